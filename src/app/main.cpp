// Plokka: the title window, then the main menu and the game. Of the arguments the program reads
// only --help and --version, and of the environment only the variables that name the player's
// folders; the toolkit reads its usual ones, and any other argument is ignored.
#include <QApplication>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/Display.h"
#include "app/EndSignals.h"
#include "app/FileLocations.h"
#include "app/Program.h"
#include "platform/ProgramDirectory.h"
#include "platform/qt/Fonts.h"

namespace {

constexpr const char* kUsage =
    "Usage: plokka [--help | --version]\n"
    "A falling-block puzzle game: steer the pieces with the arrow keys, turn them with Z and X\n"
    "(changeable in Options) and fill whole rows to clear them.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Settings and high scores live in plkconfig.ini and Highscore.dat beside the program, or,\n"
    "where its folder cannot be written, in ~/.config/plokka and ~/.local/share/plokka.\n"
    "See plokka(6).\n";

// The text for an argument that asks a question instead of starting the game. Answered before
// anything else, so that it needs no display.
std::optional<std::string> AnswerToArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") return kUsage;
        if (argument == "--version") return std::string("plokka ") + PLOKKA_VERSION + "\n";
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answer = AnswerToArguments(argc, argv)) {
        std::fputs(answer->c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (const auto problem = DisplayProblem(CurrentDisplayEnvironment(argc, argv))) {
        ReportDisplayProblem(*problem);
        return 1;
    }
    // The id names the desktop entry, so the desktop can tell which entry the windows belong to:
    // Wayland takes it as the app id, and X11 as the window class.
    QGuiApplication::setDesktopFileName(PLOKKA_APP_ID);
    QCoreApplication::setApplicationName(PLOKKA_APP_ID);
    InstallPlatformFailureHandler();
    QApplication app(argc, argv);
    RemovePlatformFailureHandler();
    // Between two windows, and while a paused game is hidden behind its message box, no window
    // is on the screen; the program ends only when the player ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();
    const EndSignals endSignals;

    Program program(
        FileLocations::Choose(ProgramDirectory(), ReadUserFolderVariables(), FolderIsWritable));
    program.Start();
    return QApplication::exec();
}
