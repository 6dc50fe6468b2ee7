"""A full disk while typing: the folder of tasks.sqlite is a small tmpfs that fills up after
the first title is stored. More typing is refused with the "Could not save" bar, the text stays
on screen and the file keeps every row it had, whole; once the space is freed, the next edit
saves again and the file holds every character typed; refused again and freed with no edit
after it, quitting writes it. Where no tmpfs can be mounted (or QUORVEL_E2E_NO_MOUNT is set),
a library preloaded into the program fails its writes in that folder with ENOSPC while the
disk is to be full, which SQLite reports as the same full disk.

    e2e_journey.sh e2e_journey_full_disk.py QUORVEL FULL_DISK_SHIM
"""

import errno
import os
import subprocess
import sys

# A mount namespace of our own, entered before anything else runs: the tmpfs is then seen by
# this script and the program only, and goes away with them even if both are killed.
if os.environ.pop("QUORVEL_E2E_OWN_MOUNTS", None) is None and subprocess.run(
    ["unshare", "--mount", "--propagation", "private", "true"], capture_output=True
).returncode == 0:
    os.execvpe(
        "unshare",
        ["unshare", "--mount", "--propagation", "private", sys.executable, "-B", *sys.argv],
        dict(os.environ, QUORVEL_E2E_OWN_MOUNTS="1"),
    )

import signal  # noqa: E402

import a11y  # noqa: E402
import journey  # noqa: E402
from journey import check, check_equal  # noqa: E402

quorvel = sys.argv[1]
shim = sys.argv[2]
DAY = "2026-12-16"
FOLDER = journey.DATABASE.parent
FILLER = FOLDER / "filler"
FIRST, MORE = "Draft the quarterly report", " and send it to Dana"
SECOND, LAST = "Call the printer service", " before noon"
REFUSED = f"Could not save: database or disk is full ({journey.DATABASE})"


# Where no tmpfs can be mounted: while this file exists, the preloaded library refuses the
# program's writes in the folder with ENOSPC.
FULL_FLAG = journey.HOME / "disk-full"
mounted = False


def mount_small_disk():
    """A 1 MiB tmpfs over the documents folder; the reason when it cannot be mounted."""
    FOLDER.mkdir(parents=True, exist_ok=True)
    if os.environ.get("QUORVEL_E2E_NO_MOUNT"):
        return "QUORVEL_E2E_NO_MOUNT is set"
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m,mode=0700", "tmpfs", str(FOLDER)],
                          capture_output=True, text=True)
    return None if done.returncode == 0 else (done.stderr.strip() or f"mount exited {done.returncode}")


def unmount_small_disk():
    if subprocess.run(["umount", str(FOLDER)], capture_output=True).returncode != 0:
        subprocess.run(["umount", "--lazy", str(FOLDER)], capture_output=True)


def fill_disk():
    """Writes a filler file until the disk refuses even a byte (or marks it full)."""
    if not mounted:
        FULL_FLAG.touch()
        return True
    fd = os.open(FILLER, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    try:
        size = 1 << 16
        while size:
            try:
                if os.write(fd, b"\xa5" * size) < size:
                    size //= 2
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
                size //= 2
    finally:
        os.close(fd)
    return os.statvfs(FOLDER).f_bavail == 0


def free_disk():
    (FILLER if mounted else FULL_FLAG).unlink()


def snapshot():
    """Every row of every table, in rowid order: what the file holds, whole."""
    tables = [name for (name,) in journey.query(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")]
    return {table: journey.query(f"SELECT rowid, * FROM \"{table}\" ORDER BY rowid") for table in tables}


def check_rows(name, actual, expected):
    """Compares rows by id, printing only the ones that differ."""
    differ = sorted(key for key in actual.keys() | expected.keys() if actual.get(key) != expected.get(key))
    return check(name, not differ,
                 "\n     ".join(f"{key}: got {actual.get(key)!r}, expected {expected.get(key)!r}" for key in differ))


def tasks(snap):
    return {row[2]: row for row in snap["tasks_table"]}  # by title (rowid, id, title, ...)


def integrity():
    return journey.query("PRAGMA integrity_check")


def stored_titles():
    return sorted(title for (title,) in journey.query("SELECT title FROM tasks_table WHERE date_assigned = ?", (DAY,)))


def wait_stored(expected):
    return journey.wait_stored(stored_titles, expected)


def focused_title(app, text):
    def ready():
        node = a11y.focused(app)
        return node if node is not None and node.name == "Task title" and a11y.text_of(node) == text else None

    return a11y.wait_for(ready, what=f"the caret in the title {text!r}")


def full_disk():
    preload = None if mounted else {"LD_PRELOAD": shim, "QUORVEL_FULL_DISK_DIR": os.path.realpath(FOLDER),
                                     "QUORVEL_FULL_DISK_FLAG": str(FULL_FLAG)}
    program = journey.start_past_welcome(quorvel, f"{DAY} 09:00:00", "Wednesday, 16 December", preload)
    app = program.app

    program.keys("ctrl+n")
    journey.focused_empty_title(app)
    program.type(FIRST)
    check("the first title is stored", wait_stored(sorted([FIRST])))
    check_equal("the file is sound", integrity(), [("ok",)])
    before = snapshot()

    check("the disk is full to the last byte", fill_disk())
    focused_title(app, FIRST)
    program.keys("End")
    program.type(MORE)
    check("the refusal is shown in the bar",
          a11y.wait_for(lambda: a11y.find(app, name=REFUSED), 15, what=f"the bar {REFUSED!r}") is not None)
    check("the typed text stays on screen", a11y.wait_for(lambda: FIRST + MORE in journey.titles(app), 5,
                                                          what="the whole title on screen"))
    check("the row is marked as not saved",
          a11y.wait_find(journey.row_of(app, FIRST + MORE), role="label", name="Not saved") is not None)
    check_equal("nothing stored is lost or changed, row by row", snapshot(), before)
    check_equal("the file is sound while full", integrity(), [("ok",)])

    # A new task is refused too, with the bar shown again once dismissed: the file does not
    # change and the refused title stays.
    a11y.press(a11y.find(app, role=a11y.BUTTON_ROLES, name="Dismiss"))
    a11y.gone(app, name=REFUSED)
    program.keys("ctrl+n")
    check("the new task is refused with the same bar", a11y.wait_find(app, name=REFUSED) is not None)
    check_equal("the file is unchanged by it", snapshot(), before)
    check_equal("the refused title is still on screen", journey.titles(app).count(FIRST + MORE), 1)

    free_disk()
    # The next edit saves, and the refused title is written again with it.
    journey.title_field(app, FIRST + MORE)
    program.keys("ctrl+n")
    journey.focused_empty_title(app)
    program.type(SECOND)
    check("once space is freed, the next edit saves and the refused title is written",
          wait_stored(sorted([FIRST + MORE, SECOND])))
    check("the mark is gone from the row",
          a11y.wait_for(lambda: a11y.find(journey.row_of(app, FIRST + MORE), name="Not saved") is None,
                        10, what="the mark gone"))
    check_equal("both titles on screen", sorted(t for t in journey.titles(app) if t), sorted([FIRST + MORE, SECOND]))

    saved = snapshot()

    # Full once more, and freed with no edit after it: quitting writes what was refused.
    check("the disk is full again", fill_disk())
    focused_title(app, SECOND)
    program.keys("End")
    program.type(LAST)
    a11y.wait_find(journey.row_of(app, SECOND + LAST), role="label", name="Not saved")
    check_equal("the second refusal changes nothing stored", snapshot(), saved)
    free_disk()
    check_equal("Ctrl+Q quits with status 0", program.quit(), 0)
    check_equal("the file is sound after quitting", integrity(), [("ok",)])
    # The lock that keeps a second program off the file stays: removing it would race.
    check_equal("no journal or copy left beside it", sorted(set(os.listdir(FOLDER)) - {"tasks.sqlite.lock"}),
                ["tasks.sqlite"])
    after = snapshot()
    expected = {row[1]: row for row in before["tasks_table"]}
    for old, typed in ((tasks(before)[FIRST], FIRST + MORE), (tasks(saved)[SECOND], SECOND + LAST)):
        expected[old[1]] = old[:2] + (typed,) + old[3:]
    check_rows("every row whole: those stored before, and both refused titles with every character typed",
               {row[1]: row for row in after["tasks_table"]}, expected)
    check_equal("no other table changed",
                {t: rows for t, rows in after.items() if t != "tasks_table"},
                {t: rows for t, rows in before.items() if t != "tasks_table"})

def stop(signum, frame):
    raise SystemExit(128 + signum)


for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
    signal.signal(signum, stop)
problem = mount_small_disk()
mounted = problem is None
print("full disk: a tmpfs of 1 MiB" if mounted
      else f"full disk: writes refused with ENOSPC by a preloaded library (no tmpfs: {problem})")
try:
    journey.run(full_disk)
finally:
    if mounted:
        unmount_small_disk()
