// Plokka: the title window, then the main menu and the game. The program reads no arguments of
// its own, and of the environment only the variables that name the player's folders; the
// toolkit reads its usual ones.
#include <QApplication>

#include "app/Display.h"
#include "app/FileLocations.h"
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

    Program program(
        FileLocations::Choose(ProgramDirectory(), ReadUserFolderVariables(), FolderIsWritable));
    program.Start();
    return QApplication::exec();
}
