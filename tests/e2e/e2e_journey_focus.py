"""A five-minute focus session run to its end on a clock going ten times as fast: the prompt to
turn notifications on answered, the session chosen and started in the focus sheet, the
"Focus complete" notification shown by the desktop's daemon, the session in the file, and the
morning summary scheduled with the day's count.

    e2e_journey.sh e2e_journey_focus.py QUORVEL
"""

import json
import re
import sys

import a11y
import journey
from journey import check, check_equal

quorvel = sys.argv[1]
DAY = "2026-12-16"
SPEED = 10


def morning_title():
    if not journey.NOTIFICATIONS_DATA.exists():
        return None
    pending = json.loads(journey.NOTIFICATIONS_DATA.read_text()).get("pending", [])
    return next((p.get("title") for p in pending if p.get("identifier") == "quorvel-morning"), None)


def shown_notifications():
    if not journey.NOTIFICATIONS_SHOWN.exists():
        return []
    return journey.NOTIFICATIONS_SHOWN.read_text().splitlines()


def focus_journey():
    journey.past_welcome(notifications_enabled=False)
    program = journey.Program(quorvel, day=f"{DAY} 10:00:00", speed=SPEED)
    app = program.app
    a11y.wait_find(app, role="label", name="Wednesday, 16 December")

    # Two tasks planned today, for the morning summary.
    program.keys("ctrl+n")
    a11y.wait_for(lambda: (a11y.focused(app) or app).name == "Task title", what="the caret in a new title")
    program.type("Water the plants")
    program.keys("Return")
    a11y.wait_for(lambda: a11y.text_of(a11y.focused(app)) == "", what="the caret in the next title")
    program.type("Sort the seeds")
    a11y.wait_for(lambda: len(journey.query("SELECT id FROM tasks_table WHERE date_assigned = ?", (DAY,))) == 2,
                  10, what="two tasks in the file")

    # The toolbar's Focus button asks to turn notifications on first.
    a11y.press(a11y.wait_find(app, role=a11y.BUTTON_ROLES, name="Focus"))
    check("the prompt asks for notifications", a11y.wait_find(app, name="Focus notifications are off") is not None)
    a11y.press(a11y.wait_find(app, role="push button", name="Enable"))
    a11y.gone(app, name="Focus notifications are off")
    check("the switch is on", a11y.wait_for(lambda: journey.preferences().get("notifications_enabled") == "true",
                                            10, what="notifications_enabled=true"))

    sheet = a11y.wait_find(app, role=("dialog", "frame", "window", "panel", "filler"), name="Focus")
    time_left = a11y.wait_find(sheet, name="Time left")
    shows = lambda text: a11y.wait_for(lambda: time_left.description == text, 20, what=f"the sheet to show {text}")
    a11y.press(a11y.wait_find(sheet, name="5m"))
    check("five minutes chosen", shows("05:00"))
    a11y.press(a11y.wait_find(sheet, role="push button", name="Focus"))
    check("the countdown runs", a11y.wait_find(sheet, role="push button", name="Pause") is not None)

    done = "Focus complete|Your Pomodoro session has finished."
    check("the desktop shows \"Focus complete\"",
          a11y.wait_for(lambda: done in shown_notifications(), 300 / SPEED + 30, what="the notification"))
    check("the sheet reads 00:00", shows("00:00"))
    check("and offers Focus again", a11y.wait_find(sheet, role="push button", name="Focus") is not None)
    sessions = a11y.wait_for(lambda: journey.query("SELECT date, seconds, completed FROM focus_sessions"),
                             10, what="the session in the file")
    check_equal("one completed session of 300 seconds, today", sessions, [(DAY, 300, 1)])
    check_equal("shown once", shown_notifications().count(done), 1)
    # Scheduled by the reload that follows the session's write: a moment after the row is in the file.
    summary = "2 tasks planned today"
    try:
        a11y.wait_for(lambda: morning_title() == summary, 10, what="the morning summary")
    except a11y.Timeout:
        pass
    check_equal("the morning summary counts today's tasks", morning_title(), summary)
    a11y.keys("Escape")
    a11y.gone(app, name="Time left")
    check_equal("Ctrl+Q quits with status 0", program.quit(), 0)


journey.run(focus_journey)
