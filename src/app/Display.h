#pragma once

#include <optional>
#include <string>

// What the program can tell about its display before it starts the toolkit.
struct DisplayEnvironment {
    // The toolkit's platform was chosen explicitly (QT_QPA_PLATFORM or a -platform argument);
    // the toolkit is then left to judge it.
    bool platformChosen = false;
    std::string display;         // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
};

DisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv);

// The reason no display can be opened, or nothing when the toolkit may try.
std::optional<std::string> DisplayProblem(const DisplayEnvironment& environment);

// Prints "plokka: cannot open the display: <reason>" on stderr.
void ReportDisplayProblem(const std::string& reason);

// While installed, a toolkit that fails to start its platform plugin (an X server that cannot
// be reached, say) makes the program print one clear line and exit with status 1, instead of
// aborting. Installed around the construction of the application object only.
void InstallPlatformFailureHandler();
void RemovePlatformFailureHandler();
