"""Reading and driving the real program through the accessibility tree (AT-SPI).

Used by the end-to-end journeys with Debian's python3 (python3-pyatspi). Everything waits
on a condition with a deadline; nothing sleeps a fixed time.
"""

import time

import pyatspi


class NotFound(AssertionError):
    pass


class Abort(Exception):
    """Raised by a condition that can never come true any more; wait_for passes it on."""


def wait_for(condition, timeout=20.0, what="a condition"):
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
            raise NotFound(f"timed out waiting for {what}" + (f" ({last_error})" if last_error else ""))
        time.sleep(0.1)


def application(name, timeout=30.0):
    """The running application of that name on the accessibility bus."""

    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == name:
                return app
        return None

    return wait_for(find, timeout, f"application {name!r}")


def is_showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def is_checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def role_name(node):
    return node.getRoleName()


def walk(node, showing_only=True):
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
            if showing_only and not is_showing(child):
                continue
            children.append(child)
        stack.extend(reversed(children))


def find_all(root, name=None, role=None, showing_only=True):
    """Nodes with that accessible name and/or role name ("push button", "label", ...)."""
    return [
        node
        for node in walk(root, showing_only)
        if (name is None or node.name == name) and (role is None or role_name(node) == role)
    ]


def find(root, name=None, role=None, timeout=20.0, showing_only=True):
    """The first node with that name and/or role, once it is there."""
    return wait_for(
        lambda: next(iter(find_all(root, name, role, showing_only)), None),
        timeout,
        f"{role or 'node'} {name!r}",
    )


def gone(root, name=None, role=None, timeout=20.0):
    """Waits until no shown node has that name and/or role."""
    wait_for(lambda: not find_all(root, name, role), timeout, f"{role or 'node'} {name!r} to go")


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
    raise NotFound(f"{node.name!r} has no action")


def text(node):
    """The node's text: its Text interface when it has one, else its name."""
    try:
        content = node.queryText()
        return content.getText(0, content.characterCount)
    except NotImplementedError:
        return node.name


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

    return wait_for(still, timeout, f"{node.name!r} to stop moving")
