"""First start, as a new user meets it: the welcome screen, "Get started", the one-time
notifications offer answered, the workspace on "Work" and today; then a second start goes
straight to the workspace and asks nothing.

    e2e_journey.sh e2e_journey_first_start.py QUORVEL
"""

import datetime
import json
import sys

import a11y
import journey
from journey import check, check_equal

quorvel = sys.argv[1]


def today_heading():
    today = datetime.date.today()
    return f"{today:%A}, {today.day} {today:%B}"


def authorization():
    if not journey.NOTIFICATIONS_DATA.exists():
        return None
    return json.loads(journey.NOTIFICATIONS_DATA.read_text()).get("authorization")


def first_start():
    program = journey.Program(quorvel)
    app = program.app
    check("the welcome screen is first", a11y.wait_find(app, name="Welcome to Quorvel") is not None)
    check("no workspace behind it", a11y.find(app, role="push button", name="Add task") is None)
    check("no database before \"Get started\"", not journey.DATABASE.exists())
    check("onboarding not marked done yet", "hasCompletedOnboarding" not in journey.preferences())

    a11y.press(a11y.wait_find(app, role="push button", name="Get started"))
    offer = a11y.wait_find(app, name="Stay on track")
    check("the notifications offer follows", offer is not None)
    prefs = journey.preferences()
    check_equal("onboarding stored as done", prefs.get("hasCompletedOnboarding"), "true")
    check_equal("the offer is marked as asked before it is answered", prefs.get("notification_onboarding_asked"), "true")
    check("the welcome screen is gone", a11y.find(app, name="Welcome to Quorvel") is None)

    a11y.press(a11y.wait_find(app, role="push button", name="Allow notifications"))
    a11y.gone(app, name="Stay on track")
    check(
        "allowing switches notifications on",
        a11y.wait_for(lambda: journey.preferences().get("notifications_enabled") == "true", 10, what="the switch"),
    )
    check_equal("and the desktop's permission is kept", authorization(), "authorized")

    check("the workspace shows \"Work\"", a11y.wait_find(app, role="label", name="Work") is not None)
    check("and today", a11y.wait_find(app, role="label", name=today_heading()) is not None)
    check("with nothing planned yet", a11y.wait_find(app, name="0 of 0 tasks complete") is not None)
    check("and its empty text", a11y.wait_find(app, name="Add the first task for today.") is not None)

    today = datetime.date.today().isoformat()
    check_equal("the database is at version 6", journey.query("PRAGMA user_version"), [(6,)])
    check_equal("today is recorded", journey.query("SELECT date FROM standup_days"), [(today,)])
    check_equal("the default project is there", journey.query("SELECT id, name FROM project_folders"), [("work", "Work")])
    demo = journey.query("SELECT count(*) FROM tasks_table WHERE id LIKE 'work_demo_%'")
    check_equal("the demo history is in place", demo, [(8,)])
    check_equal("nothing is on today", journey.query("SELECT count(*) FROM tasks_table WHERE date_assigned = ?", (today,)), [(0,)])
    check_equal("Ctrl+Q quits with status 0", program.quit(), 0)


def second_start():
    before = journey.preferences()
    program = journey.Program(quorvel)
    app = program.app
    check("the workspace comes first", a11y.wait_find(app, role="push button", name="Add task") is not None)
    a11y.wait_find(app, role="label", name=today_heading())
    # The offer would come after the first frame; a search opened and closed is a user's turn
    # through the event loop after it.
    program.keys("ctrl+f")
    field = a11y.wait_find(app, role=a11y.TEXT_ROLES, name="Search")
    a11y.set_text(field, "planning")
    a11y.wait_find(app, role="list", name="Search results")
    a11y.set_text(field, "")
    a11y.gone(app, role="list", name="Search results")
    check("no welcome screen", a11y.find(app, name="Welcome to Quorvel") is None)
    check("no notifications offer", a11y.find(app, name="Stay on track") is None)
    check_equal("the preferences are as they were", journey.preferences(), before)
    check_equal("Ctrl+Q quits with status 0", program.quit(), 0)


def journey_():
    first_start()
    second_start()


journey.run(journey_)
