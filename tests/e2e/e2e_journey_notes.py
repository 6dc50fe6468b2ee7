"""A project of its own: created from the sidebar, a task added and completed there, notes with
a list written in the notes sheet and previewed in the row; then analytics, switched from the
new project to "Work".

    e2e_journey.sh e2e_journey_notes.py QUORVEL
"""

import re
import subprocess
import sys

import a11y
import journey
from journey import check, check_equal

quorvel = sys.argv[1]
DAY = "2026-12-16"
TASK = "Plant the tulip bulbs"




def visible_windows():
    listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""], capture_output=True, text=True)
    return set(listed.stdout.split())


def completed_count(app):
    """The figure shown before "tasks completed" in the analytics sheet."""
    caption = a11y.wait_find(app, role="label", name="tasks completed")
    parent = caption.parent
    index = caption.getIndexInParent()
    return parent.getChildAtIndex(index - 1).name


def notes_journey():
    program = journey.start_past_welcome(quorvel, f"{DAY} 10:00:00", "Wednesday, 16 December")
    app = program.app

    # A project from the sidebar.
    a11y.press(a11y.wait_find(app, role=a11y.BUTTON_ROLES, name="New project"))
    name = a11y.wait_find(app, role=a11y.TEXT_ROLES, name="Project name")
    a11y.set_text(name, "Garden")
    a11y.press(a11y.wait_find(app, role="push button", name="Create"))
    a11y.gone(app, role=a11y.TEXT_ROLES, name="Project name")
    check("the new project is shown", a11y.wait_find(app, role="label", name="Garden") is not None)
    garden = a11y.wait_for(lambda: journey.query("SELECT id FROM project_folders WHERE name = 'Garden'"), 10,
                           what="the project in the file")[0][0]
    check("and stored beside Work", garden != "work")

    # A task there, completed.
    program.keys("ctrl+n")
    a11y.wait_for(lambda: (a11y.focused(app) or app).name == "Task title", what="the caret in a new title")
    program.type(TASK)
    stored = a11y.wait_for(
        lambda: journey.query("SELECT project_id, date_assigned FROM tasks_table WHERE title = ?", (TASK,)), 10,
        what="the task in the file",
    )
    check_equal("the task belongs to the new project", stored, [(garden, DAY)])
    a11y.press(a11y.find(journey.row_of(app, TASK), name="Mark complete"))
    a11y.wait_find(app, name="1 of 1 tasks complete")

    # Notes with a list, through the sheet.
    a11y.press(a11y.find(journey.row_of(app, TASK), name="Add notes"))
    sheet = a11y.wait_find(app, name="Task notes")
    editor = a11y.wait_find(sheet, role=a11y.TEXT_ROLES, name="Notes")
    check("the editor has the caret",
          a11y.wait_for(lambda: "focused" in a11y.states_of(editor), what="the caret in the notes editor"))
    # Keys go to the sheet, which has the keyboard: not through the main window.
    program.type("Before the frost:")
    a11y.keys("Return")
    a11y.press(a11y.wait_find(sheet, name="Bulleted list"))
    program.type("tulips")
    a11y.keys("Return")
    program.type("daffodils")
    a11y.press(a11y.wait_find(app, role="push button", name="Save notes"))
    a11y.gone(app, name="Task notes")
    notes, rich = a11y.wait_for(
        lambda: [r for r in journey.query("SELECT notes, rich_notes FROM tasks_table WHERE title = ?", (TASK,))
                 if r[0]][0], 10, what="the notes in the file",
    )
    check("the Markdown holds the list", re.fullmatch(r"Before the frost:\n\n?[-*] tulips\n[-*] daffodils", notes),
          repr(notes))
    check("the document is stored too", rich is not None and "tulips" in rich and "daffodils" in rich, rich)

    row = journey.row_of(app, TASK)
    check("the row shows its notes", a11y.wait_find(row, name="NOTES") is not None)
    preview = a11y.wait_find(row, name="Notes")
    shown = a11y.text_of(preview)
    check("the preview shows the list", "tulips" in shown and "daffodils" in shown, repr(shown))
    check("rendered, not the Markdown marks", not re.search(r"^[-*] ", shown, re.M), repr(shown))
    check("the notes button reads \"Edit notes\"", a11y.find(row, name="Edit notes") is not None)

    # Analytics opens on the shown project and switches to Work.
    a11y.press(a11y.wait_find(app, role=a11y.BUTTON_ROLES, name="Analytics"))
    check("analytics opens on Garden", a11y.wait_find(app, name="Completed tasks in Garden") is not None)
    check_equal("with its completed task", completed_count(app), "1")
    # The open menu is a pop-up, which the accessibility tree leaves out: a screen reader follows
    # it by its focus, and the user picks with the arrow keys.
    before = visible_windows()
    a11y.press(a11y.wait_find(app, name="Project: Garden"))
    a11y.wait_for(lambda: visible_windows() - before, 10, what="the project menu")
    a11y.keys("Down", "Return")
    check("switched to Work", a11y.wait_find(app, name="Completed tasks in Work") is not None)
    check_equal("which has none in these months", completed_count(app), "0")
    a11y.keys("Escape")
    a11y.gone(app, name="Completed tasks in Work")
    check_equal("Ctrl+Q quits with status 0", program.quit(), 0)


journey.run(notes_journey)
