"""What every journey needs besides the accessibility tree (a11y.py): starting and quitting
the real program (on a shifted clock when asked), its files as a person's disk holds them, and
checks that are counted and printed.

Runs inside e2e_journey.sh: HOME is a throw-away folder, the session bus is private, dunst
writes each notification it shows to HOME/notifications.log as "title|body".
"""

import configparser
import hashlib
import os
import pathlib
import re
import sqlite3
import subprocess
import sys
import traceback

import a11y

HOME = pathlib.Path(os.environ["HOME"])
PREFERENCES = HOME / ".config/Quorvel/Quorvel.conf"
DATABASE = HOME / "Documents/tasks.sqlite"
NOTIFICATIONS_DATA = HOME / ".local/share/Quorvel/Quorvel/notifications.json"
NOTIFICATIONS_SHOWN = HOME / "notifications.log"
LOG = HOME / "quorvel.log"

failures = []
started = []


def check(name, condition, detail=None):
    print(("ok   - " if condition else "FAIL - ") + name, flush=True)
    if not condition:
        failures.append(name)
        if detail is not None:
            print(f"     {detail}", flush=True)
    return condition


def check_equal(name, actual, expected):
    return check(name, actual == expected, f"got {actual!r}, expected {expected!r}")


def past_welcome(notifications_enabled=False):
    """Preferences of someone who pressed "Get started" and answered the offer earlier."""
    PREFERENCES.parent.mkdir(parents=True, exist_ok=True)
    PREFERENCES.write_text(
        "[General]\nhasCompletedOnboarding=true\nnotification_onboarding_asked=true\n"
        f"notifications_enabled={'true' if notifications_enabled else 'false'}\n"
    )


def start_past_welcome(quorvel, day, heading, environment=None):
    """Someone past the welcome starts quorvel at `day` ("yyyy-mm-dd hh:mm:ss"); the program
    once the workspace shows the day's `heading`."""
    past_welcome()
    program = Program(quorvel, day=day, environment=environment)
    a11y.wait_find(program.app, role="label", name=heading)
    return program


def preferences():
    """The preferences file as {key: text}, empty when there is none."""
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    if PREFERENCES.exists():
        parser.read(PREFERENCES)
    return dict(parser["General"]) if parser.has_section("General") else {}


def query(sql, parameters=()):
    """Rows of the database file, read the way the sqlite3 shell would (read only)."""
    connection = sqlite3.connect(f"file:{DATABASE}?mode=ro", uri=True)
    try:
        return connection.execute(sql, parameters).fetchall()
    finally:
        connection.close()


def wait_stored(read, expected, timeout=10):
    """Waits until read() of the file gives `expected`; else prints what it gives and is False."""
    try:
        return a11y.wait_for(lambda: read() == expected, timeout, what=f"the file to hold {expected!r}")
    except a11y.Timeout:
        print(f"     the file holds {read()!r}", flush=True)
        return False


def digest(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


# The day view's rows, as assistive technology sees them.
def titles(app):
    """The titles of the rows on screen, in order."""
    return [a11y.text_of(n) for n in a11y.find_all(app, role=a11y.TEXT_ROLES, name="Task title")]


def title_field(app, text):
    return a11y.wait_for(
        lambda: next(
            (n for n in a11y.find_all(app, role=a11y.TEXT_ROLES, name="Task title") if a11y.text_of(n) == text), None
        ),
        what=f"the row {text!r}",
    )


def row_of(app, text):
    """The row showing `text`: the nearest ancestor of its title holding a completion button."""
    node = title_field(app, text)
    while node is not None:
        if a11y.find(node, role=a11y.BUTTON_ROLES, name=re.compile(r"^Mark (complete|open)$")):
            return node
        node = node.parent
    raise AssertionError(f"no row around {text!r}")


def focused_empty_title(app):
    def ready():
        node = a11y.focused(app)
        return node if node is not None and node.name == "Task title" and a11y.text_of(node) == "" else None

    return a11y.wait_for(ready, what="an empty title with the caret in it")


class Program:
    """One run of quorvel. With `day` ("yyyy-mm-dd hh:mm:ss") it runs under faketime, its clock
    starting at that moment and going on at the normal pace (or `speed` times faster)."""

    def __init__(self, quorvel, day=None, speed=None, environment=None):
        command = [quorvel]
        environment = dict(os.environ, **(environment or {}))
        if day is not None:
            start = f"@{day}" + (f" x{speed}" if speed else "")
            command = ["faketime", "-f", start] + command
        if day is not None or "LD_PRELOAD" in environment:
            # faketime preloads its library ahead of everything, as LD_PRELOAD does; a
            # sanitizer build then refuses to start unless told that its runtime need not
            # come first.
            sanitizer = environment.get("ASAN_OPTIONS", "")
            environment["ASAN_OPTIONS"] = (sanitizer + ":" if sanitizer else "") + "verify_asan_link_order=0"
        log = open(LOG, "a")
        log.write(f"--- {' '.join(command)}\n")
        log.flush()
        self.process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=environment)
        started.append(self.process)
        self.app = a11y.wait_for(
            lambda: self.running() and a11y.application("Quorvel", 0.5), 60, what="Quorvel on the bus"
        )
        self.window = a11y.wait_for(window_id, 30, what="the main window")

    def running(self):
        if self.process.poll() is not None:
            raise a11y.Abort(f"quorvel ended with status {self.process.returncode}")
        return True

    def keys(self, *chords):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
        a11y.keys(*chords)

    def type(self, text):
        """Types like a person, key by key, into whatever has the keyboard focus."""
        subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)

    def quit(self):
        """Ctrl+Q; the exit status, or None when it had to be killed."""
        self.keys("ctrl+q")
        try:
            return self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None


def window_id():
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Quorvel$"], capture_output=True, text=True
    ).stdout.split()
    return found[0] if found else None


def run(journey):
    """Runs the journey, prints the tally and the program's log on failure, and exits."""
    try:
        journey()
    except Exception:
        traceback.print_exc()
        failures.append("the journey was cut short")
        for process in started:
            if process.poll() is None:
                try:
                    a11y.dump(a11y.application("Quorvel", timeout=2))
                except Exception as error:
                    print("no tree to show:", error, file=sys.stderr)
                break
    finally:
        for process in started:
            if process.poll() is None:
                process.kill()
                process.wait()
    if failures and LOG.exists():
        print("--- quorvel.log\n" + LOG.read_text())
    print(f"e2e: {len(failures)} failed")
    sys.exit(1 if failures else 0)
