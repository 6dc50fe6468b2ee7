"""Faults a person meets: a damaged tasks.sqlite at start is named in the main area and left as
it was; a second Quorvel started meanwhile brings the first one forward and ends.

    e2e_journey.sh e2e_journey_faults.py QUORVEL
"""

import os
import subprocess
import sys

import a11y
import journey
from journey import check, check_equal

quorvel = sys.argv[1]


def map_state(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    return next((line.split(":", 1)[1].strip() for line in info.splitlines() if "Map State:" in line), None)


def error_text(app):
    label = a11y.wait_for(
        lambda: next((n for n in a11y.find_all(app, role="label") if str(journey.DATABASE) in (n.name or "")), None),
        30, what="a message naming the file",
    )
    return label.name


def faults_journey():
    journey.past_welcome()
    journey.DATABASE.parent.mkdir(parents=True, exist_ok=True)
    # A file that lost its first pages: the rest of a real database, as a bad copy leaves it.
    journey.DATABASE.write_bytes(b"\0" * 1024 + os.urandom(7168) + b"Email the supplier" * 40)
    before = journey.digest(journey.DATABASE)
    folder_before = sorted(os.listdir(journey.DATABASE.parent))

    program = journey.Program(quorvel)
    app = program.app
    message = error_text(app)
    check("the main area names the damaged file", message.endswith(str(journey.DATABASE)), message)
    check("no day view over it", a11y.find(app, role="push button", name="Add task") is None)
    check("the toolbar still works", a11y.find(app, role=a11y.BUTTON_ROLES, name="Search") is not None)

    # A second start while the first runs, hidden: the first comes back, the second ends.
    program.keys("ctrl+w")
    a11y.wait_for(lambda: map_state(program.window) == "IsUnMapped", 10, what="the window hidden")
    second = subprocess.run([quorvel], capture_output=True, text=True, timeout=30)
    check_equal("the second start ends with status 0", second.returncode, 0)
    check("the first window comes forward",
          a11y.wait_for(lambda: map_state(program.window) == "IsViewable", 10, what="the window shown"))
    check("still one program, still saying so", program.process.poll() is None and error_text(app) == message)
    check_equal("Ctrl+Q quits with status 0", program.quit(), 0)

    check_equal("the file is untouched", journey.digest(journey.DATABASE), before)
    # The lock that keeps a second program off the file stays: removing it would race.
    beside = sorted(set(os.listdir(journey.DATABASE.parent)) - {"tasks.sqlite.lock"})
    check_equal("no journal, copy or new database beside it", beside, folder_before)


journey.run(faults_journey)
