"""Ctrl+F, a query, a result chosen with the keyboard, and what the workspace then shows: all
read and driven through the accessibility tree of the running quorvel (see e2e_workspace.sh,
which seeds the history this expects)."""

import datetime
import re
import sys

import a11y

QUERY = "invoice"
# Of another project than the one shown at start, and of an earlier year.
WANTED = "Prototype invoice scanning with the camera"
WANTED_DAY = datetime.date.today() - datetime.timedelta(days=400)
WANTED_PROJECT = "Mobile app"


def main():
    app = a11y.application("quorvel")
    a11y.wait_find(app, role="push button", name="Search")
    a11y.wait_find(app, role="label", name="Work")

    a11y.keys("ctrl+f")
    field = a11y.wait_find(app, role=a11y.TEXT_ROLES, name="Search")
    a11y.wait_for(lambda: "focused" in a11y.states_of(field), what="the caret in the search field")

    a11y.set_text(field, QUERY)
    count = a11y.wait_find(app, role="label", name=re.compile(r"^\d+ results for \u201c" + QUERY + "\u201d$"))
    shown = int(count.name.split()[0])
    results = a11y.wait_find(app, role="list", name="Search results")
    items = a11y.wait_for(lambda: a11y.find_all(results, role="list item", showing=False), what="result rows")
    names = [item.name for item in items]
    assert shown == len(items), f"the count line says {shown}, the list holds {len(items)}: {names}"
    assert shown >= 6, names
    assert all(QUERY in name.lower() for name in names), names
    wanted = [name for name in names if name.startswith(WANTED)]
    assert len(wanted) == 1, names
    assert f"{WANTED_DAY.day} {WANTED_DAY:%b %Y}  \u2022  Completed" in wanted[0], wanted[0]

    # Into the list with Down, along it to the wanted row, and choose it with Return.
    a11y.keys("Down")
    for _ in range(len(items)):
        current = a11y.wait_for(lambda: a11y.focused(app), what="a focused result")
        if current.name.startswith(WANTED):
            break
        a11y.keys("Down")
    else:
        raise AssertionError("the wanted result never had the focus")
    a11y.keys("Return")

    # The search ended, the field stayed, and the result's project and day are shown.
    a11y.wait_for(lambda: a11y.find(app, role="list", name="Search results") is None,
                  what="the results to give way to the day view")
    assert a11y.text_of(field) == "", repr(a11y.text_of(field))
    a11y.wait_find(app, role="label", name=WANTED_PROJECT)
    heading = f"{WANTED_DAY:%A}, {WANTED_DAY.day} {WANTED_DAY:%B}"
    a11y.wait_find(app, role="label", name=heading)
    a11y.wait_find(app, role="label", name=re.compile("^Historical standup"))
    titles = [a11y.text_of(node) for node in a11y.find_all(app, name="Task title")]
    assert WANTED in titles, titles

    # The sidebar opened the year and the month of that day and marks it.
    history = a11y.wait_find(app, role="list", name="History")
    a11y.wait_find(history, role="list item", name=str(WANTED_DAY.year), showing=False)
    day_entry = a11y.wait_find(history, role="list item", name=f"{WANTED_DAY:%a}, {WANTED_DAY.day} {WANTED_DAY:%b}",
                               showing=False)
    assert day_entry.description == "selected", repr(day_entry.description)
    project = a11y.wait_find(app, role="push button", name=WANTED_PROJECT)
    assert project.description == "selected", repr(project.description)
    print("ok: chose", repr(WANTED), "of", shown, "results")


if __name__ == "__main__":
    try:
        main()
    except Exception:
        import traceback
        traceback.print_exc()
        try:
            a11y.dump(a11y.application("quorvel", timeout=2))
        except Exception as error:
            print("no tree to show:", error, file=sys.stderr)
        sys.exit(1)
