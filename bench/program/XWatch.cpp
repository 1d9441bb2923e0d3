// Times windows on an X server from its own event stream, so no polling delay enters the
// figures:
//
//   plokka_xwatch start NAME PROGRAM [ARGS...]
//       Starts PROGRAM and prints "PID MAPPED DRAWN" once a top-level window named NAME is
//       mapped and the program has first drawn into it, both in milliseconds from just before
//       the program was started. Then waits for the program to end and exits with its status.
//   plokka_xwatch key NAME KEYSYM NEXT
//       Gives the mapped window NAME the focus, presses and releases KEYSYM through XTest and
//       prints "MAPPED DRAWN" for the top-level window named NEXT, in milliseconds from the
//       press.
//   plokka_xwatch click NAME X Y NEXT
//       Moves the pointer to X, Y in the mapped window NAME and lets the program see it there,
//       then presses and releases the first mouse button through XTest and prints
//       "MAPPED DRAWN" for the top-level window named NEXT, in milliseconds from the press.
//
// Drawing is seen through the DAMAGE extension: every top-level window is watched from its
// creation, so no drawing can come before the watch.
// Gives up after 10 s with status 2.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

// libXtst and libXdamage are installed without their headers; these are the declarations of
// the little used here.
extern "C" {
int XTestFakeKeyEvent(Display* display, unsigned int keycode, Bool isPress, unsigned long delay);
int XTestFakeButtonEvent(Display* display, unsigned int button, Bool isPress, unsigned long delay);
int XTestFakeMotionEvent(Display* display, int screen, int x, int y, unsigned long delay);
Bool XDamageQueryExtension(Display* display, int* eventBase, int* errorBase);
XID XDamageCreate(Display* display, Drawable drawable, int level);
}
constexpr int kDamageReportNonEmpty = 3;
constexpr int kDamageNotify = 0;
struct DamageNotifyEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Drawable drawable;
    XID damage;
    int level;
    Bool more;
    Time timestamp;
    XRectangle area;
    XRectangle geometry;
};

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(10);

// A window can go before its name is read; that is no error here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::string WindowName(Display* display, Window window) {
    XTextProperty property{};
    if (!XGetWMName(display, window, &property) || !property.value) return {};
    std::string name(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return name;
}

bool IsMappedWithName(Display* display, Window window, const std::string& name) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    return attributes.map_state == IsViewable && WindowName(display, window) == name;
}

// The top-level window of that name that is mapped; says so on the standard error when none is.
std::optional<Window> FindMapped(Display* display, const std::string& name) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (IsMappedWithName(display, children[i], name)) found = children[i];
    }
    if (children) XFree(children);
    if (!found) std::fprintf(stderr, "xwatch: no mapped window \"%s\"\n", name.c_str());
    return found;
}

int damageEventBase = 0;

struct Shown {
    Window window;
    double mappedMs;
    double drawnMs;
};

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Waits for a top-level window named name to be mapped and then drawn into; root must have
// been selected for SubstructureNotifyMask before the window could be created.
std::optional<Shown> WaitForShown(Display* display, const std::string& name,
                                  Clock::time_point start) {
    std::optional<Shown> shown;
    while (Clock::now() < start + kTimeout) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                XDamageCreate(display, event.xcreatewindow.window, kDamageReportNonEmpty);
            } else if (!shown && event.type == MapNotify &&
                       WindowName(display, event.xmap.window) == name) {
                shown = Shown{event.xmap.window, MillisecondsSince(start), 0};
            } else if (shown && event.type == damageEventBase + kDamageNotify &&
                       reinterpret_cast<DamageNotifyEvent&>(event).drawable == shown->window) {
                shown->drawnMs = MillisecondsSince(start);
                return shown;
            }
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    return std::nullopt;
}

// Prints when the window named `next` was mapped and drawn, from `start`; 2 when it never was.
int ReportShown(Display* display, const std::string& next, Clock::time_point start) {
    const auto shown = WaitForShown(display, next, start);
    if (!shown) {
        std::fprintf(stderr, "xwatch: no window \"%s\" drawn\n", next.c_str());
        return 2;
    }
    std::printf("%.1f %.1f\n", shown->mappedMs, shown->drawnMs);
    return 0;
}

int Start(Display* display, const std::string& name, char** command) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    if (child < 0) return 2;
    const auto shown = WaitForShown(display, name, start);
    if (!shown) {
        std::fprintf(stderr, "xwatch: no window \"%s\" drawn\n", name.c_str());
        return 2;
    }
    std::printf("%d %.1f %.1f\n", static_cast<int>(child), shown->mappedMs, shown->drawnMs);
    std::fflush(stdout);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int Key(Display* display, const std::string& name, const char* keysym, const std::string& next) {
    const auto window = FindMapped(display, name);
    if (!window) return 2;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym));
    XSetInputFocus(display, *window, RevertToParent, CurrentTime);
    XSync(display, False);
    const auto start = Clock::now();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    return ReportShown(display, next, start);
}

int Click(Display* display, const std::string& name, int x, int y, const std::string& next) {
    const auto window = FindMapped(display, name);
    if (!window) return 2;
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, *window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
    // The button under the pointer redraws itself as hovered; that drawing is not the click's.
    usleep(200'000);
    const auto start = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    return ReportShown(display, next, start);
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xwatch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    int damageErrorBase = 0;
    if (!XDamageQueryExtension(display, &damageEventBase, &damageErrorBase)) {
        std::fprintf(stderr, "xwatch: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    if (argc >= 4 && std::strcmp(argv[1], "start") == 0) return Start(display, argv[2], argv + 3);
    if (argc == 5 && std::strcmp(argv[1], "key") == 0)
        return Key(display, argv[2], argv[3], argv[4]);
    if (argc == 6 && std::strcmp(argv[1], "click") == 0)
        return Click(display, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    std::fprintf(stderr,
                 "usage: plokka_xwatch start NAME PROGRAM [ARGS...]\n"
                 "       plokka_xwatch key NAME KEYSYM NEXT\n"
                 "       plokka_xwatch click NAME X Y NEXT\n");
    return 2;
}
