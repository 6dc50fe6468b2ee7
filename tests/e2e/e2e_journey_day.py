"""One day's work as the keyboard does it: Ctrl+N, a title, Return, a second, Ctrl+Shift+N, a
blocker; the first task completed with its button; the second deleted and brought back with
Undo. The file is read row by row after each step, and the undone row must be the row it was.

    e2e_journey.sh e2e_journey_day.py QUORVEL
"""

import sys

import a11y
import journey
from journey import check, check_equal

quorvel = sys.argv[1]
DAY = "2026-12-16"
FIRST, SECOND, BLOCKER = "Review the release notes", "Book the demo room", "Waiting for the test machine"
COLUMNS = ("id, title, date_created, date_assigned, date_worked_on, is_completed, is_locked, is_blocker, "
           "notes, priority, rich_notes, project_id")


def rows():
    return journey.query(f"SELECT {COLUMNS} FROM tasks_table WHERE date_assigned = ? ORDER BY is_blocker, priority",
                         (DAY,))


def summary():
    # title, completed, blocker; in the file's order of kind, then priority
    return [(r[1], r[5], r[7]) for r in rows()]


def stored(expected):
    return journey.wait_stored(summary, expected)


def day():
    program = journey.start_past_welcome(quorvel, f"{DAY} 09:00:00", "Wednesday, 16 December")
    app = program.app

    program.keys("ctrl+n")
    journey.focused_empty_title(app)
    program.type(FIRST)
    program.keys("Return")
    journey.focused_empty_title(app)
    program.type(SECOND)
    program.keys("ctrl+shift+n")
    journey.focused_empty_title(app)
    program.type(BLOCKER)
    check("typed rows are stored with their kinds and order",
          stored([(FIRST, 0, 0), (SECOND, 0, 0), (BLOCKER, 0, 1)]))

    a11y.press(a11y.find(journey.row_of(app, FIRST), role=a11y.BUTTON_ROLES, name="Mark complete"))
    check("the first task is completed by its button", stored([(FIRST, 1, 0), (SECOND, 0, 0), (BLOCKER, 0, 1)]))
    check("and counted", a11y.wait_find(app, name="1 of 2 tasks complete") is not None)

    before = rows()
    second = next(r for r in before if r[1] == SECOND)
    a11y.press(a11y.find(journey.row_of(app, SECOND), role=a11y.BUTTON_ROLES, name="Delete task"))
    check("deleting takes the row out of the file", stored([(FIRST, 1, 0), (BLOCKER, 0, 1)]))
    check("and off the screen", a11y.wait_for(lambda: SECOND not in journey.titles(app), what="the row gone"))
    check("a bar names what was deleted",
          a11y.wait_find(app, name=f"\u201c{SECOND}\u201d deleted") is not None)

    a11y.press(a11y.wait_find(app, role=a11y.BUTTON_ROLES, name="Undo"))
    back = a11y.wait_for(lambda: rows() == before and before, 10, what="the deleted row back")
    check("Undo brings back the very row it was, every column", back, f"got {rows()!r}, expected {before!r}")
    check("the undone row is on screen again", a11y.wait_for(lambda: SECOND in journey.titles(app), what="the row back"))
    check_equal("in its place", [r for r in rows() if r[0] == second[0]], [second])
    check_equal("Ctrl+Q quits with status 0", program.quit(), 0)
    check_equal("and the file still holds the day", summary(), [(FIRST, 1, 0), (SECOND, 0, 0), (BLOCKER, 0, 1)])


journey.run(day)
