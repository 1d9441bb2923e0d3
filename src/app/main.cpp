// Plokka: the title window, then the main menu and the game. The program reads no arguments or
// environment variables of its own; the toolkit reads its usual ones.
#include <QApplication>

#include "app/Display.h"
#include "app/Program.h"
#include "platform/ProgramDirectory.h"
#include "platform/qt/Fonts.h"

int main(int argc, char** argv) {
    if (const auto problem = DisplayProblem(CurrentDisplayEnvironment(argc, argv))) {
        ReportDisplayProblem(*problem);
        return 1;
    }
    InstallPlatformFailureHandler();
    QApplication app(argc, argv);
    RemovePlatformFailureHandler();
    // Between two windows, and while a paused game is hidden behind its message box, no window
    // is on the screen; the program ends only when the player ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();

    Program program(ProgramDirectory());
    program.Start();
    return QApplication::exec();
}
