"""Every screen of the real program, walked as a screen reader and a keyboard user meet it: each
interactive control needs an accessible name, and Tab from the screen's start must reach it.

Screens: the welcome screen and the notifications offer (a new home), then with a seeded
history the workspace, the focus, notes and analytics sheets, settings, support and the
new-project dialog. A failure lists each offending control with its role and its path.

    e2e_a11y.py QUORVEL SEED   (inside e2e_a11y.sh)
"""

import os
import pathlib
import subprocess
import sys
import time

import a11y

quorvel, seed = sys.argv[1:3]
base = pathlib.Path(os.environ["HOME"])
failures = []
started = []

# Roles a person acts on. Text roles count only when editable; list and tree items only when
# their view takes the keyboard (they are reached through it, with the arrow keys).
CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "spin button",
    "slider", "page tab", "link", "text", "entry", "password text", "list item", "tree item",
}
ITEM_ROLES = {"list item", "tree item", "table cell"}
VIEW_ROLES = {"list", "tree", "table", "tree table", "list box"}
# Tab presses on top of the number of controls before a screen's walk gives up.
SPARE_PRESSES = 12


def check(name, condition, detail=""):
    print(("ok   - " if condition else "FAIL - ") + name, flush=True)
    if not condition:
        failures.append(name)
        if detail:
            print(detail, flush=True)


def path_of(node):
    """Role and name of each ancestor, from the window down: how a person finds the control."""
    parts = []
    current = node
    while current is not None and a11y.role_of(current) != "application":
        parts.append(f"{a11y.role_of(current)} {current.name or ''!r}")
        current = current.parent
    return " > ".join(reversed(parts))


def key_of(node):
    """Where the node sits in the tree: the indices from the application down."""
    indices = []
    current = node
    while current is not None and a11y.role_of(current) != "application":
        indices.append(current.getIndexInParent())
        current = current.parent
    return tuple(reversed(indices))


def is_control(node):
    role = a11y.role_of(node)
    if role not in CONTROL_ROLES:
        return False
    states = a11y.states_of(node)
    if "enabled" not in states and "sensitive" not in states:
        return False
    if role in a11y.TEXT_ROLES:
        return "editable" in states
    return True


def view_of(item):
    parent = item.parent
    while parent is not None and a11y.role_of(parent) not in VIEW_ROLES:
        if a11y.role_of(parent) not in ITEM_ROLES:
            return None
        parent = parent.parent
    return parent


def controls_in(root):
    found = []
    for node in a11y.walk(root):
        if node is not root and is_control(node):
            found.append(node)
    return found


def has_focus(node):
    """Whether the keyboard focus is on the node. A list keeps the focused state on its current
    item while the focus is elsewhere: an item has it only while its view has it too."""
    if "focused" not in a11y.states_of(node):
        return False
    if a11y.role_of(node) in ITEM_ROLES:
        view = view_of(node)
        return view is not None and "focused" in a11y.states_of(view)
    return True


def as_control(node):
    """A nameless part that takes the focus for its control (a text view's viewport) stands for
    the control."""
    current = node
    while not (current.name or "").strip() and a11y.role_of(current.parent) in CONTROL_ROLES:
        current = current.parent
    return current if (current.name or "").strip() else node


def focused_in(app, first):
    """The focused object, with its key, or (None, None): in the screen's window first, since an
    inactive window keeps the focused state on the control it will give the focus back to."""
    for window in [first] + windows(app):
        hits = [node for node in a11y.walk(window) if has_focus(node)]
        if hits:
            node = as_control(hits[-1])
            return node, key_of(node)
    return None, None


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount) if app.getChildAtIndex(i) is not None]


def shown_window(app, role=None, name=None):
    """A top-level window of the program that is on screen: a frame, a dialog or a sheet."""

    def find():
        for window in windows(app):
            if not a11y.is_showing(window):
                continue
            if role is not None and a11y.role_of(window) != role:
                continue
            if name is not None and window.name != name:
                continue
            return window
        return None

    return a11y.wait_for(find, 20, what=f"a shown window {role or ''} {name or ''}")


def follows(cycle, expected):
    """Whether the names in `expected` come in that order around the Tab cycle, starting from the
    first of them (Tab wraps round, so the cycle may start anywhere)."""
    if expected[0] not in cycle:
        return False
    start = cycle.index(expected[0])
    rest = iter(cycle[start:] + cycle[:start])
    return all(name in rest for name in expected)


def walk_screen(screen, app, root, x_window, order_expected=None):
    """Names first, then Tab through the screen from where it starts; `order_expected` names
    controls that Tab must visit in that order, as they are read on the screen."""
    controls = controls_in(root)
    check(f"{screen}: has controls to walk", bool(controls))
    unnamed = [c for c in controls if not (c.name or "").strip()]
    check(f"{screen}: every control has an accessible name ({len(controls)} controls)", not unnamed,
          "\n".join(f"     unnamed {a11y.role_of(c)}: {path_of(c)}" for c in unnamed))

    wanted = {}
    for c in controls:
        if a11y.role_of(c) in ITEM_ROLES:
            view = view_of(c)
            if view is None:
                continue
            wanted.setdefault(key_of(view), (view, []))[1].append(c)
        else:
            wanted.setdefault(key_of(c), (c, []))[1].append(c)

    window = root
    while a11y.role_of(window.parent) != "application":
        window = window.parent
    reached = set()
    order = []
    unnamed_stops = []
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=False)
    start_node, previous = focused_in(app, window)
    if previous is not None:
        reached.add(previous)
        order.append((a11y.role_of(start_node), start_node.name or ""))
    for _ in range(len(wanted) + SPARE_PRESSES):
        if all(k in reached or any(k == r[: len(k)] for r in reached) for k in wanted):
            break
        a11y.keys("Tab", pause=0)
        try:
            now = a11y.wait_for(lambda: (lambda f: f[1] if f[1] is not None and f[1] != previous else None)(
                focused_in(app, window)), 3, interval=0.05, what="the focus to move")
        except a11y.Timeout:
            now = previous
        if now is not None and now not in reached:
            node = focused_in(app, window)[0]
            order.append((a11y.role_of(node), node.name or "") if node is not None else ("?", ""))
            if node is not None and not (node.name or "").strip():
                unnamed_stops.append(node)
        if now is not None:
            reached.add(now)
        previous = now

    print(f"     {screen}, Tab order: " + ", ".join(f"{role} {name!r}" for role, name in order), flush=True)
    if order_expected:
        check(f"{screen}: Tab goes in reading order", follows([name for _, name in order], order_expected),
              f"     expected in this order: {order_expected}")
    check(f"{screen}: every Tab stop has a name", not unnamed_stops,
          "\n".join(f"     unnamed Tab stop {a11y.role_of(n)}: {path_of(n)}" for n in unnamed_stops))
    # A view counts as reached when it or one of its items has the focus.
    missed = [entry for key, entry in wanted.items()
              if key not in reached and not any(key == r[: len(key)] for r in reached)]
    check(f"{screen}: Tab reaches every control ({len(reached)} stops for {len(wanted)} controls and views)",
          not missed,
          "\n".join(f"     not reached by Tab: {a11y.role_of(node)} {node.name or ''!r}: {path_of(node)}"
                    for node, _ in missed))


def start(home, extra_env=None):
    env = dict(os.environ, HOME=str(home), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    env.update(extra_env or {})
    log = open(base / "quorvel.log", "a")
    process = subprocess.Popen([quorvel], stdout=log, stderr=subprocess.STDOUT, env=env)
    started.append(process)

    def on_bus():
        if process.poll() is not None:
            raise a11y.Abort(f"quorvel ended with status {process.returncode}")
        return a11y.application("Quorvel", 0.5)

    app = a11y.wait_for(on_bus, 60, what="Quorvel on the bus")
    return process, app, x_window_named("^Quorvel$")


def x_window_named(pattern):
    def find():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                               capture_output=True, text=True).stdout.split()
        return found[-1] if found else None

    return a11y.wait_for(find, 30, what=f"the X window {pattern}")


def quit_program(process, x_window):
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=False)
    a11y.keys("ctrl+q")
    try:
        process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        process.kill()


def welcome():
    home = base / "welcome"
    home.mkdir()
    process, app, x_window = start(home)
    frame = shown_window(app, role="frame")
    a11y.wait_find(frame, name="Get started")
    walk_screen("welcome", app, frame, x_window)

    a11y.press(a11y.find(frame, name="Get started"))
    offer = shown_window(app, name="Stay on track")
    a11y.wait_find(offer, name="Not now")
    walk_screen("notifications offer", app, offer, x_window_named("^Stay on track$"))
    a11y.press(a11y.find(offer, name="Not now"))
    a11y.wait_find(app, name="Add task")
    quit_program(process, x_window)


def seeded_home():
    home = base / "seeded"
    (home / "Documents").mkdir(parents=True)
    (home / ".config/Quorvel").mkdir(parents=True)
    subprocess.run([seed, str(home / "Documents")], check=True)
    (home / ".config/Quorvel/Quorvel.conf").write_text(
        "[General]\nhasCompletedOnboarding=true\nnotification_onboarding_asked=true\nnotifications_enabled=false\n")
    return home


def sheet(app, x_window, screen, open_with, title, close_keys="Escape"):
    main = shown_window(app, role="frame")
    a11y.press(a11y.wait_find(main, name=open_with))
    window = shown_window(app, name=title)
    walk_screen(screen, app, window, x_window_named(f"^{title}$"))
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window_named(f"^{title}$")], check=False)
    a11y.keys(close_keys)
    a11y.wait_for(lambda: not a11y.is_showing(window), 20, what=f"the {screen} to close")


def workspace():
    process, app, x_window = start(seeded_home())
    main = shown_window(app, role="frame")
    a11y.wait_find(main, name="Task title", role=a11y.TEXT_ROLES)
    walk_screen("workspace", app, main, x_window,
                ["Hide sidebar", "Search", "Filter", "Analytics", "Focus", "PROJECTS", "New project", "Work",
                 "HISTORY", "Settings", "Add task", "Task title", "Add blocker"])

    # Notifications are off in this home: the focus button asks about them first.
    a11y.press(a11y.wait_find(main, name="Focus"))
    ask = shown_window(app, name="Focus notifications are off")
    walk_screen("focus notifications question", app, ask, x_window_named("^Focus notifications are off$"))
    a11y.press(a11y.find(ask, name="Continue without"))
    focus = shown_window(app, name="Focus")
    walk_screen("focus sheet", app, focus, x_window_named("^Focus$"),
                ["Close", "Focus", "Stop focus", "5m", "15m", "25m", "45m"])
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window_named("^Focus$")], check=False)
    a11y.keys("Escape")
    a11y.wait_for(lambda: not a11y.is_showing(focus), 20, what="the focus sheet to close")
    a11y.press(a11y.wait_find(main, name="Open notes editor"))
    notes = shown_window(app, name="Task notes")
    walk_screen("notes sheet", app, notes, x_window_named("^Task notes$"),
                ["Close", "Bold", "Link", "Notes", "Cancel", "Save notes"])
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window_named("^Task notes$")], check=False)
    a11y.keys("Escape")
    a11y.wait_for(lambda: not a11y.is_showing(notes), 20, what="the notes sheet to close")
    # Searching: the field and the results list (its rows are reached through it).
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=False)
    a11y.keys("ctrl+f")
    field = a11y.wait_find(main, role=a11y.TEXT_ROLES, name="Search")
    a11y.set_text(field, "invoice")
    a11y.wait_find(main, role="list", name="Search results")
    walk_screen("workspace searching", app, main, x_window)
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=False)
    a11y.set_text(field, "")
    a11y.grab_focus(field)
    a11y.keys("Escape")
    a11y.gone(main, role="list", name="Search results")

    sheet(app, x_window, "analytics sheet", "Analytics", "Activity")

    a11y.press(a11y.wait_find(main, name="New project"))
    dialog = shown_window(app, name="New project")
    walk_screen("new-project dialog", app, dialog, x_window_named("^New project$"),
                ["Project name", "Cancel", "Create"])
    a11y.press(a11y.wait_find(dialog, name="Cancel"))
    a11y.wait_for(lambda: not a11y.is_showing(dialog), 20, what="the dialog to close")

    subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=False)
    a11y.keys("ctrl+comma")
    a11y.wait_find(main, name="Sage")
    a11y.settled_extents(a11y.find(main, name="Sage"))
    walk_screen("settings", app, main, x_window,
                ["Back", "Graphite", "Slate", "Stone", "Sage", "Burgundy", "Quorvel notifications", "Contact support"])
    a11y.press(a11y.wait_find(main, name="Contact support"))
    a11y.wait_find(main, name="Contact Support")
    a11y.gone(main, name="Sage")
    walk_screen("support", app, main, x_window)
    quit_program(process, x_window)


try:
    welcome()
    workspace()
except Exception:
    failures.append("the walk was cut short")
    import traceback

    traceback.print_exc()
    for process in started:
        if process.poll() is not None:
            print(f"quorvel had ended with status {process.returncode}", file=sys.stderr)
        if process.poll() is None:
            try:
                a11y.dump(a11y.application("Quorvel", 2))
            except Exception as error:
                print("no tree to show:", error, file=sys.stderr)
finally:
    for process in started:
        if process.poll() is None:
            process.kill()
    if failures:
        print("--- quorvel.log\n" + (base / "quorvel.log").read_text())

print(f"e2e: {len(failures)} failed")
sys.exit(1 if failures else 0)
