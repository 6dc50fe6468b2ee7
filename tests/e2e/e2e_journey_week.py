"""A working week on a shifted clock: tasks and a blocker typed on Monday, one completed; on
Tuesday the open ones are carried, say where they came from, and lead back to Monday, which
can still be changed; search finds the carried item once per day.

    e2e_journey.sh e2e_journey_week.py QUORVEL
"""

import re
import sys

import a11y
import journey
from journey import check, check_equal

quorvel = sys.argv[1]
MONDAY, TUESDAY = "2026-12-14", "2026-12-15"
REPORT, SUPPLIER, LEGAL = "Draft the quarterly report", "Email the supplier", "Waiting on legal review"
CARRIED = re.compile(r"^Carried from 14 Dec 2026")










def day_rows(day):
    return journey.query(
        "SELECT id, title, date_created, is_completed, is_blocker, project_id FROM tasks_table"
        " WHERE date_assigned = ? ORDER BY is_blocker, priority",
        (day,),
    )


def stored(day, expected):
    return a11y.wait_for(
        lambda: [row[1:] for row in day_rows(day)] == expected and expected, 10, what=f"the rows of {day}: {expected}"
    )


def monday():
    program = journey.Program(quorvel, day=f"{MONDAY} 09:00:00")
    app = program.app
    check("Monday is shown", a11y.wait_find(app, role="label", name="Monday, 14 December") is not None)

    program.keys("ctrl+n")
    journey.focused_empty_title(app)
    program.type(REPORT)
    program.keys("Return")
    journey.focused_empty_title(app)
    program.type(SUPPLIER)
    program.keys("ctrl+shift+n")
    journey.focused_empty_title(app)
    program.type(LEGAL)
    check(
        "two tasks and a blocker typed are stored",
        stored(
            MONDAY,
            [
                (REPORT, MONDAY, 0, 0, "work"),
                (SUPPLIER, MONDAY, 0, 0, "work"),
                (LEGAL, MONDAY, 0, 1, "work"),
            ],
        ),
    )

    a11y.press(a11y.find(journey.row_of(app, SUPPLIER), name="Mark complete"))
    check("completing one counts it", a11y.wait_find(app, name="1 of 2 tasks complete") is not None)
    check("and stores it", stored(MONDAY, [(REPORT, MONDAY, 0, 0, "work"), (SUPPLIER, MONDAY, 1, 0, "work"),
                                           (LEGAL, MONDAY, 0, 1, "work")]))
    check_equal("Ctrl+Q quits with status 0", program.quit(), 0)
    return day_rows(MONDAY)


def tuesday(monday_rows):
    program = journey.Program(quorvel, day=f"{TUESDAY} 09:00:00")
    app = program.app
    check("Tuesday is shown", a11y.wait_find(app, role="label", name="Tuesday, 15 December") is not None)
    a11y.wait_find(app, name="0 of 1 tasks complete")
    check_equal("the open task and the open blocker are carried", sorted(journey.titles(app)), sorted([REPORT, LEGAL]))
    check_equal("both say where they came from", len(a11y.find_all(app, name=CARRIED)), 2)

    carried = day_rows(TUESDAY)
    by_id = {row[0]: row for row in monday_rows}
    check_equal("carried copies in the file", [row[1:] for row in carried],
                [(REPORT, MONDAY, 0, 0, "work"), (LEGAL, MONDAY, 0, 1, "work")])
    check(
        "each copy is its Monday row's id with the day's suffix",
        all(row[0].endswith(f"_roll_{TUESDAY}") and row[0][: -len(f"_roll_{TUESDAY}")] in by_id for row in carried),
        carried,
    )
    check_equal("Monday's rows are untouched", day_rows(MONDAY), monday_rows)
    check_equal("both days are recorded", journey.query("SELECT date FROM standup_days ORDER BY date"),
                [(MONDAY,), (TUESDAY,)])

    # Following the link goes back to Monday, which still takes changes.
    link = a11y.find(journey.row_of(app, REPORT), name=CARRIED)
    a11y.press(link)
    check("the link leads to Monday", a11y.wait_find(app, role="label", name="Monday, 14 December") is not None)
    check("shown as history", a11y.wait_find(app, name=re.compile("^Historical standup")) is not None)
    check_equal("with its own three rows", sorted(journey.titles(app)), sorted([REPORT, SUPPLIER, LEGAL]))
    a11y.press(a11y.find(journey.row_of(app, REPORT), name="Mark complete"))
    report_stored = a11y.wait_for(
        lambda: [r[3] for r in day_rows(MONDAY) if r[1] == REPORT] == [1], 10, what="Monday's report completed"
    )
    check("Monday's task can still be completed", report_stored)
    check("Tuesday's copy stays open", [r[3] for r in day_rows(TUESDAY) if r[1] == REPORT] == [0])

    # Search finds the carried task once on each day.
    program.keys("ctrl+f")
    field = a11y.wait_find(app, role=a11y.TEXT_ROLES, name="Search")
    # Not just "quarterly": a demo row of the history has that word too.
    a11y.set_text(field, "quarterly report")
    count = a11y.wait_find(app, role="label", name=re.compile(r"^\d+ results? for \u201cquarterly report\u201d$"))
    results = a11y.wait_find(app, role="list", name="Search results")
    items = [item.name for item in a11y.find_all(results, role="list item", showing=False)]
    check_equal("two results", count.name, "2 results for \u201cquarterly report\u201d")
    days = [sum(day in n for n in items) for day in ("14 Dec 2026", "15 Dec 2026")]
    check_equal("one on each day", days, [1, 1])
    check("both the report", all(n.startswith(REPORT) for n in items), items)
    check_equal("Ctrl+Q quits with status 0", program.quit(), 0)


def week():
    journey.past_welcome()
    tuesday(monday())


journey.run(week)
