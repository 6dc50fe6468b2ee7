"""Reading and driving the real program through the accessibility tree (AT-SPI).

Used by the end-to-end journeys with Debian's python3 (python3-pyatspi). Waiting is on a
condition with a deadline; nothing sleeps a fixed time. `find` looks once, `wait_find` waits.
A role may be one name or a tuple of them (TEXT_ROLES), a name a string or a compiled pattern.
Keys go through xdotool: AT-SPI cannot hold a modifier across a key.

    import a11y
    app = a11y.application("Quorvel")
    a11y.press(a11y.wait_find(app, name="Contact support"))
"""

import re
import subprocess
import sys
import time

import pyatspi

TEXT_ROLES = ("text", "entry", "password text")
BUTTON_ROLES = ("push button", "toggle button", "button")


class Timeout(AssertionError):
    pass


class Abort(Exception):
    """Raised by a condition that can never come true any more; wait_for passes it on."""


def wait_for(condition, timeout=15.0, interval=0.1, what="a condition"):
    """Polls `condition` until it returns something true; returns that, or raises."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Abort:
            raise
        except Exception as error:  # the tree changes under us while it is read
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


def application(name, timeout=30.0):
    """The running application whose AT-SPI name is `name` (case does not matter)."""

    def find_app():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and (app.name or "").lower() == name.lower():
                return app
        return None

    return wait_for(find_app, timeout, what=f"the application {name!r} on the accessibility bus")


def is_showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def is_checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def role_of(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def walk(node, showing=True):
    """Every node under `node` (depth first), skipping hidden subtrees when asked."""
    stack = [node]
    while stack:
        current = stack.pop()
        if current is None:
            continue
        yield current
        try:
            count = current.childCount
        except Exception:
            continue
        children = []
        for index in range(count):
            child = current.getChildAtIndex(index)
            if child is None:
                continue
            if showing and not is_showing(child):
                continue
            children.append(child)
        stack.extend(reversed(children))


def _role_matches(node, role):
    if role is None:
        return True
    return role_of(node) in ((role,) if isinstance(role, str) else tuple(role))


def _name_matches(node, name):
    if name is None:
        return True
    actual = node.name or ""
    return bool(name.search(actual)) if isinstance(name, re.Pattern) else actual == name


def find_all(root, role=None, name=None, showing=True, limit=None):
    """Nodes under root with that role name ("push button", "label", ...) and accessible name,
    depth first. With `showing`, only what is on screen."""
    found = []
    for node in walk(root, showing):
        if node is root:
            continue
        if _name_matches(node, name) and _role_matches(node, role):
            found.append(node)
            if limit is not None and len(found) >= limit:
                break
    return found


def find(root, role=None, name=None, showing=True):
    """The first matching node, or None."""
    hits = find_all(root, role, name, showing, limit=1)
    return hits[0] if hits else None


def wait_find(root, role=None, name=None, showing=True, timeout=20.0):
    """The first matching node, waiting until there is one."""
    return wait_for(lambda: find(root, role, name, showing), timeout, what=f"a {role or 'node'} named {name!r}")


def gone(root, role=None, name=None, timeout=20.0):
    """Waits until no shown node has that role and name."""
    wait_for(lambda: not find(root, role, name), timeout, what=f"the {role or 'node'} {name!r} to go")


def press(node):
    """Runs the node's press (or toggle, or click) action, as an assistive tool would."""
    actions = node.queryAction()
    names = [actions.getName(index) for index in range(actions.nActions)]
    for wanted in ("Press", "press", "Toggle", "toggle", "click", "SetFocus"):
        if wanted in names:
            actions.doAction(names.index(wanted))
            return
    if names:
        actions.doAction(0)
        return
    raise AssertionError(f"{node.name!r} has no action")


def text_of(node):
    """The node's text: its Text interface when it has one, else its name."""
    try:
        content = node.queryText()
        return content.getText(0, content.characterCount)
    except NotImplementedError:
        return node.name or ""


def extents(node):
    """(x, y, width, height) on the screen."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def settled_extents(node, timeout=10.0):
    """The node's extents once they stop changing (a page sliding in moves everything on it)."""
    last = [None]

    def still():
        now = extents(node)
        if now == last[0]:
            return now
        last[0] = now
        time.sleep(0.15)
        return None

    return wait_for(still, timeout, what=f"{node.name!r} to stop moving")


def states_of(accessible):
    """The state names of an object: {"focused", "showing", "checked", ...}."""
    names = set()
    state_set = accessible.getState()
    for state in state_set.getStates():
        names.add(pyatspi.stateToString(state).replace("STATE_", "").lower())
    return names


def focused(root):
    """The object that has the keyboard focus, or None."""
    hits = [a for a in find_all(root, showing=True) if "focused" in states_of(a)]
    return hits[-1] if hits else None


def actions_of(accessible):
    action = accessible.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def do_action(accessible, name=None):
    """Runs an action of the object: by name ("Press", "SetFocus", ...) or its first one."""
    action = accessible.queryAction()
    for i in range(action.nActions):
        if name is None or action.getName(i).lower() == name.lower():
            return action.doAction(i)
    raise AssertionError(f"{accessible.name!r} has no action {name!r}: {actions_of(accessible)}")


def grab_focus(accessible):
    return accessible.queryComponent().grabFocus()


def set_text(accessible, value):
    """Replaces the text of an editable object, as typing or pasting would."""
    editable = accessible.queryEditableText()
    if not editable.setTextContents(value):
        raise AssertionError(f"could not set the text of {accessible.name!r}")


def keys(*chords, pause=0.15):
    """Presses keys or chords in turn ("Down", "Return", "ctrl+f", "ctrl+shift+n") on the
    focused window. Through xdotool: AT-SPI's key synthesis takes X keycodes for presses and
    cannot hold a modifier across a key, so shortcuts are out of its reach."""
    for chord in chords:
        subprocess.run(["xdotool", "key", "--clearmodifiers", chord], check=True)
        time.sleep(pause)


def dump(root, depth=0, max_depth=12, out=sys.stderr):
    """Prints the tree under root: role, name and states, for a failing test's log."""
    if depth > max_depth:
        return
    try:
        states = ",".join(sorted(s for s in states_of(root) if s in ("focused", "showing", "checked", "selected")))
        print(f"{'  ' * depth}{role_of(root)} {root.name!r} [{states}]", file=out)
        for i in range(root.childCount):
            child = root.getChildAtIndex(i)
            if child is not None:
                dump(child, depth + 1, max_depth, out)
    except Exception as error:
        print(f"{'  ' * depth}<gone: {error}>", file=out)
