"""Walks through the program's five windows with the keyboard and reads each one through AT-SPI,
as a screen reader does: every object in a shown window has a name, each window's controls and
surfaces say their purpose, the high-score list reads its fifteen entries, and the game's panels
read their numbers and announce each new one once.

Runs under a session bus of its own (dbus-run-session). Usage: read_windows.py PROGRAM
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

GUARD_SECONDS = 30


class Failure(Exception):
    pass


def pump():
    """Hands the events that have come in to their listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, condition):
    """The first true value of condition(), polled until the guard runs out."""
    deadline = time.monotonic() + GUARD_SECONDS
    while time.monotonic() < deadline:
        pump()
        try:
            value = condition()
        except GLib.Error:
            value = None  # an object that went away while it was read
        if value:
            return value
        time.sleep(0.05)
    raise Failure("waited in vain for " + what)


def start_x_server(work):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        raise Failure("Xvfb did not start")
    return server, ":" + number


def states(accessible):
    return accessible.getState()


def is_shown(accessible):
    return states(accessible).contains(pyatspi.STATE_SHOWING)


def children(accessible):
    return [accessible.getChildAtIndex(k) for k in range(accessible.childCount)]


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


class Program:
    def __init__(self, path, work, display):
        folder = os.path.join(work, "program")
        os.mkdir(folder)
        shutil.copy(path, folder)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        self.display = display
        self.log = os.path.join(work, "program.log")
        self.process = subprocess.Popen(
            [os.path.join(folder, os.path.basename(path))], cwd="/", env=env,
            stdout=open(self.log, "w"), stderr=subprocess.STDOUT)

    def application(self):
        if self.process.poll() is not None:
            raise Failure("the program ended early, status %d" % self.process.returncode)
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def window(self, title, holding=None):
        """The shown window of that title, holding an object of that name if one is given."""
        def find():
            app = self.application()
            for window in children(app) if app else []:
                if window.name == title and is_shown(window) and (
                        holding is None or any(d.name == holding for d in descendants(window))):
                    return window
            return None
        return wait_for('the window "%s"' % title, find)

    def press(self, title, *keys):
        ids = wait_for('the X window "%s"' % title, lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
            env=dict(os.environ, DISPLAY=self.display), capture_output=True,
            text=True).stdout.split())
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[0], "key", "--delay", "20", *keys],
                       env=dict(os.environ, DISPLAY=self.display), check=True, timeout=30)


def press_button(window, name):
    button = next(d for d in descendants(window)
                  if d.getRole() == pyatspi.ROLE_PUSH_BUTTON and d.name == name)
    actions = button.queryAction()
    press = [k for k in range(actions.nActions) if actions.getName(k) == "Press"]
    expect(press, 'the button "%s" cannot be pressed' % name)
    actions.doAction(press[0])


def read(window):
    """Every object of the window as (role, name), in the order a screen reader walks them."""
    return [(d.getRoleName(), d.name) for d in descendants(window)]


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_all_named(title, objects):
    unnamed = [role for role, name in objects if not name.strip()]
    expect(not unnamed, '"%s" has objects without a name: %s' % (title, unnamed))


def expect_holds(title, objects, wanted):
    missing = [item for item in wanted if item not in objects]
    expect(not missing, '"%s" lacks %s; it reads %s' % (title, missing, objects))


def check_title_and_menu(program):
    title = read(program.window("Plokka", holding="CLICK TO CONTINUE!"))
    expect_all_named("Plokka", title)
    program.press("Plokka", "space")
    menu = read(program.window("Main Menu"))
    expect_all_named("Main Menu", menu)
    expect_holds("Main Menu", menu, [("push button", "Play!"), ("push button", "Options"),
                                     ("push button", "High Score"), ("push button", "End")])


def check_options(program):
    program.press("Main Menu", "alt+o")
    options = read(program.window("Game Options"))
    expect_all_named("Game Options", options)
    samples = ["Background colour"] + ["Colour of the " + kind for kind in (
        "square", "bar", "L shape", "J shape", "T shape", "S shape", "Z shape")]
    slots = ["Background Music", "Single", "Double", "Triple", "Plokka", "Game Over"]
    expect_holds("Game Options", options,
                 [("push button", name) for name in samples]
                 + [("text", slot) for slot in slots]
                 + [("push button", "Choose the file for " + slot) for slot in slots]
                 + [("text", "Rotate Counter-Clockwise"), ("text", "Rotate clockwise")])
    program.press("Game Options", "alt+m")


def check_high_scores(program):
    program.window("Main Menu")
    program.press("Main Menu", "alt+h")
    window = program.window("Plokka Highscores!")
    scores = read(window)
    expect_all_named("Plokka Highscores!", scores)
    lists = [d for d in descendants(window) if d.getRole() == pyatspi.ROLE_LIST]
    expect(len(lists) == 1 and lists[0].name == "High scores", "no list named High scores")
    rows = [(row.getRoleName(), row.name) for row in children(lists[0])]
    expect(rows == [("list item", "0 points, 0 lines")] * 15,
           "the list of a blank table reads %s" % rows)
    program.press("Plokka Highscores!", "alt+m")


def check_game(program):
    program.window("Main Menu")
    # A screen reader reads a name again when told that it changed: AT-SPI's event carries no
    # name of its own.
    announced = []
    pyatspi.Registry.registerEventListener(announced.append,
                                           "object:property-change:accessible-name")
    program.press("Main Menu", "alt+p")
    window = program.window("Plokka", holding="Playfield")
    game = read(window)
    expect_all_named("Plokka", game)
    expect_holds("Plokka", game, [("canvas", "Playfield"), ("label", "Points: none"),
                                  ("label", "Level: 0"), ("label", "Lines: 0")])
    expect(any(role == "image" and name.startswith("Next piece: ") for role, name in game),
           "the preview does not tell the next piece: %s" % game)

    # Down to the floor: the piece lands and the points panel shows its first number, once.
    points = next(d for d in descendants(window) if d.name == "Points: none")
    pump()
    del announced[:]
    for _ in range(30):
        program.press("Plokka", "Down")
        pump()
        if points.name != "Points: none":
            break
    expect(points.name == "Points: 0", "the points panel reads %r" % points.name)
    wait_for("the announcement of the points", lambda: any(e.source == points for e in announced))
    from_points = [e for e in announced if e.source == points]
    expect(len(from_points) == 1, "the points panel announced %d names" % len(from_points))
    pyatspi.Registry.deregisterEventListener(announced.append,
                                             "object:property-change:accessible-name")

    # The game's End, then the high-score window's button, pressed as a screen reader presses
    # them, end the program.
    press_button(window, "End")
    scores = program.window("Plokka Highscores!")
    press_button(scores, next(d.name for d in descendants(scores)
                              if d.getRole() == pyatspi.ROLE_PUSH_BUTTON))
    status = program.process.wait(timeout=GUARD_SECONDS)
    expect(status == 0, "the program ended with status %d" % status)


def main():
    work = tempfile.mkdtemp(prefix="plokka-accessibility-")
    server = program = None
    try:
        # The accessibility bus must be there before the program starts, or Qt's bridge never
        # connects to it.
        pyatspi.Registry.getDesktop(0).childCount
        server, display = start_x_server(work)
        program = Program(sys.argv[1], work, display)
        for check in (check_title_and_menu, check_options, check_high_scores, check_game):
            check(program)
            print("accessibility: %s passed" % check.__name__)
        return 0
    except Failure as failure:
        print("accessibility: FAILED: %s" % failure, file=sys.stderr)
        if program is not None:
            with open(program.log) as log:
                sys.stderr.write(log.read()[-4000:])
        return 1
    finally:
        if program is not None and program.process.poll() is None:
            program.process.kill()
            program.process.wait()
        if server is not None:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
