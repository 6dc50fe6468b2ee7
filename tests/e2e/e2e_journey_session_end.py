"""The session ends while a title is still held back: a new task's title is typed and, before
its delayed save, the program gets SIGTERM (logout, shutdown, a plain kill), SIGINT (Ctrl+C in
a terminal) or SIGHUP. Each must end it as "Quit" does: the title in the file, exit status 0,
and nothing of the run left in the temporary folder.

    e2e_journey.sh e2e_journey_session_end.py QUORVEL
"""

import os
import signal
import sys
import time

import a11y
import journey
from journey import check, check_equal

quorvel = sys.argv[1]
TEMPORARY = journey.HOME / "tmp"


def stored_titles():
    return [r[0] for r in journey.query("SELECT title FROM tasks_table WHERE id NOT LIKE 'work_demo_%' "
                                        "ORDER BY date_created, priority")]


def end_with(sent, title, earlier):
    # On the real clock: under faketime the signal would reach faketime, not the program.
    journey.past_welcome()
    program = journey.Program(quorvel)
    app = program.app
    a11y.wait_find(app, role="push button", name="Add task")
    program.keys("ctrl+n")
    field = journey.focused_empty_title(app)
    program.type(title)
    a11y.wait_for(lambda: a11y.text_of(field) == title, what="the whole title on screen")
    shown = time.monotonic()
    held_back = title not in stored_titles()
    program.process.send_signal(sent)
    elapsed_ms = (time.monotonic() - shown) * 1000
    name = signal.Signals(sent).name
    print(f"     {name} sent {elapsed_ms:.0f} ms after the title showed", flush=True)
    check(f"{name}: the title was still held back when the signal came", held_back)
    try:
        status = program.process.wait(timeout=15)
    except Exception:
        program.process.kill()
        status = None
    check_equal(f"{name}: the program ends with status 0", status, 0)
    check_equal(f"{name}: the typed title is in the file", stored_titles(), earlier + [title])
    check_equal(f"{name}: the run left nothing in the temporary folder", sorted(os.listdir(TEMPORARY)), [])


def session_end():
    TEMPORARY.mkdir(mode=0o700)
    # The program's temporary folder, so what a run leaves there is ours to see.
    os.environ["TMPDIR"] = str(TEMPORARY)
    titles = []
    for sent, title in ((signal.SIGTERM, "Send the report before logout"),
                        (signal.SIGINT, "Interrupted in a terminal"),
                        (signal.SIGHUP, "Terminal closed while typing")):
        end_with(sent, title, titles)
        titles.append(title)


journey.run(session_end)
