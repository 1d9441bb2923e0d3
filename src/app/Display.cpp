#include "app/Display.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The first line the platform printed before it gave up: the cause, such as "could not connect
// to display :99", where later lines only tell that the plugin could not be loaded.
std::string& FirstPlatformWarning() {
    static std::string warning;
    return warning;
}

void PlatformFailureHandler(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    const QByteArray text = message.toLocal8Bit();
    if (type != QtFatalMsg) {
        if (FirstPlatformWarning().empty() && context.category &&
            std::strncmp(context.category, "qt.qpa", 6) == 0) {
            FirstPlatformWarning() = text.toStdString();
        }
        std::fprintf(stderr, "%s\n",
                     qFormatLogMessage(type, context, message).toLocal8Bit().constData());
        return;
    }
    std::string reason = FirstPlatformWarning();
    if (reason.empty()) reason = text.left(text.indexOf('\n')).toStdString();
    ReportDisplayProblem(reason);
    // Nothing is open yet: no file, no sound device. Leave without unwinding a half-built
    // toolkit.
    std::_Exit(1);
}

}  // namespace

DisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv) {
    DisplayEnvironment environment;
    environment.platformChosen = !Variable("QT_QPA_PLATFORM").empty();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            environment.platformChosen = true;
        }
    }
    environment.display = Variable("DISPLAY");
    environment.waylandDisplay = Variable("WAYLAND_DISPLAY");
    return environment;
}

std::optional<std::string> DisplayProblem(const DisplayEnvironment& environment) {
    if (environment.platformChosen) return std::nullopt;
    if (environment.display.empty() && environment.waylandDisplay.empty()) {
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    return std::nullopt;
}

void ReportDisplayProblem(const std::string& reason) {
    std::fprintf(stderr, "plokka: cannot open the display: %s\n", reason.c_str());
}

void InstallPlatformFailureHandler() { qInstallMessageHandler(PlatformFailureHandler); }

void RemovePlatformFailureHandler() { qInstallMessageHandler(nullptr); }
