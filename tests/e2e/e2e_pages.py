"""The pages of the real program, as a person using a screen reader's tree would reach them:
Ctrl+comma opens Settings, "Sage" is chosen and kept across a restart, and the support page
shows the host's version and hands the support e-mail to the desktop's mail handler.

    e2e_pages.py QUORVEL SUPPORT_ADDRESS VERSION   (inside e2e_pages.sh)
"""

import datetime
import os
import pathlib
import re
import subprocess
import sys

import a11y

quorvel, address, version = sys.argv[1:4]
home = pathlib.Path(os.environ["HOME"])
preferences = home / ".config/Quorvel/Quorvel.conf"
mail_log = home / "mail.txt"
failures = []


def check(name, condition):
    print(("ok   - " if condition else "FAIL - ") + name, flush=True)
    if not condition:
        failures.append(name)


def prepare_home():
    # Past the welcome screen and the one-time notifications offer: the workspace is first.
    preferences.parent.mkdir(parents=True, exist_ok=True)
    preferences.write_text("[General]\nhasCompletedOnboarding=true\nnotification_onboarding_asked=true\n")
    # A mail handler that writes down the link it is opened with.
    recorder = home / "record-mail"
    recorder.write_text('#!/bin/sh\nprintf \'%s\\n\' "$1" >> "$HOME/mail.txt"\n')
    recorder.chmod(0o755)
    applications = home / ".local/share/applications"
    applications.mkdir(parents=True, exist_ok=True)
    (applications / "e2e-mail.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=E2E mail\nNoDisplay=true\n"
        f"Exec={recorder} %u\nMimeType=x-scheme-handler/mailto;\n"
    )
    subprocess.run(["xdg-mime", "default", "e2e-mail.desktop", "x-scheme-handler/mailto"], check=True)


started = []


def start():
    log = open(home / "quorvel.log", "a")
    process = subprocess.Popen([quorvel], stdout=log, stderr=subprocess.STDOUT)
    started.append(process)
    app = a11y.wait_for(lambda: running(process) and a11y.application("Quorvel", 0.5), 60, what="Quorvel on the bus")
    window = a11y.wait_for(lambda: window_id(), 30, what="the main window")
    return process, app, window


def running(process):
    if process.poll() is not None:
        raise a11y.Abort(f"quorvel ended with status {process.returncode}")
    return True


def window_id():
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Quorvel$"], capture_output=True, text=True
    ).stdout.split()
    return found[0] if found else None


def keys(window, combination):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    subprocess.run(["xdotool", "key", "--clearmodifiers", combination], check=True)


def quit_program(process, window):
    keys(window, "ctrl+q")
    try:
        return process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        process.kill()
        return None


def stored_theme():
    for line in preferences.read_text().splitlines():
        if line.startswith("settings_theme="):
            return line.split("=", 1)[1]
    return None


def open_settings(app, window):
    keys(window, "ctrl+comma")
    return a11y.wait_find(app, name="Sage")


def accent_shown_at(box, colour):
    """Whether the screen shows exactly `colour` somewhere inside the box."""
    x, y, width, height = box
    shot = home / "shot.png"
    subprocess.run(["import", "-window", "root", str(shot)], check=True)
    colours = subprocess.run(
        ["convert", str(shot), "-crop", f"{width}x{height}+{x}+{y}", "-unique-colors", "txt:-"],
        capture_output=True,
        text=True,
    ).stdout.lower()
    return colour.lower() in colours


# The accent text colour of the light theme: the toolbar's folder icon and the check mark.
GRAPHITE_ACCENT = "#5E5E5E"
SAGE_ACCENT = "#4F6357"


def toolbar_folder_box(app):
    """The workspace toolbar's folder icon, in the accent colour: the node after the "›"."""
    separator = a11y.wait_find(app, role="label", name="\u203a")
    folder = separator.parent.getChildAtIndex(separator.getIndexInParent() + 1)
    return a11y.settled_extents(folder)


def toolbar_accent_is(app, colour, other):
    box = toolbar_folder_box(app)
    return a11y.wait_for(lambda: accent_shown_at(box, colour) and not accent_shown_at(box, other), 10,
                         what=f"the toolbar accent {colour}")


def journey():
    # First run: choose Sage and go back.
    process, app, window = start()
    check("the toolbar shows graphite's accent", toolbar_accent_is(app, GRAPHITE_ACCENT, SAGE_ACCENT))
    sage = open_settings(app, window)
    check("settings open with Ctrl+comma", sage is not None)
    graphite = a11y.wait_find(app, name="Graphite")
    check("graphite is the current palette", a11y.is_checked(graphite) and not a11y.is_checked(sage))
    a11y.press(sage)
    check("Sage carries the check mark", a11y.wait_for(lambda: a11y.is_checked(sage), 10, what="Sage checked"))
    check("graphite no longer does", not a11y.is_checked(graphite))
    check("the choice is stored at once", a11y.wait_for(lambda: stored_theme() == "15", 10, what="settings_theme=15"))
    a11y.press(a11y.wait_find(app, name="Back"))
    a11y.gone(app, name="Sage")
    check("back returns to the workspace", a11y.wait_find(app, name="Add task") is not None)
    check("the toolbar shows sage's accent at once", toolbar_accent_is(app, SAGE_ACCENT, GRAPHITE_ACCENT))
    check("Ctrl+Q quits with status 0", quit_program(process, window) == 0)

    # Second run: the stored palette is shown.
    check("the preferences file still holds Sage", stored_theme() == "15")
    process, app, window = start()
    check("the toolbar shows sage's accent after a restart", toolbar_accent_is(app, SAGE_ACCENT, GRAPHITE_ACCENT))
    sage = open_settings(app, window)
    check("Sage is checked after a restart", a11y.is_checked(sage))
    # The check mark is drawn in sage's accent (light appearance: no desktop portal here).
    check("the accent is sage's", accent_shown_at(a11y.settled_extents(sage), SAGE_ACCENT))

    # Backups: the day's copy, made after the first run's first load, is named on the page;
    # "Back up now" writes and verifies it again.
    copy = home / ".local/share/Quorvel/Quorvel/backups" / f"tasks-{datetime.date.today().isoformat()}.sqlite"
    check("the day's copy was made", a11y.wait_for(lambda: copy.exists(), 20, what=str(copy)))
    check("the page names the newest copy", a11y.wait_find(app, name=re.compile(r"^Last backup: ")) is not None)
    before = copy.stat().st_ino
    a11y.press(a11y.wait_find(app, name="Back up now"))
    done = a11y.wait_find(app, name=re.compile(r"^(Backed up and verified: |The backup failed: )"), timeout=30)
    check("Back up now reports a verified copy", done.name.startswith("Backed up and verified: "))
    check("the copy was written anew", copy.exists() and copy.stat().st_ino != before)

    # Support: the version the host answered, and the e-mail handed to the mail handler.
    a11y.press(a11y.wait_find(app, name="Contact support"))
    expected_version = f"Quorvel v{version}"
    check(f"support shows {expected_version}", a11y.wait_find(app, name=expected_version) is not None)
    a11y.press(a11y.wait_find(app, name="Contact Support"))
    link = a11y.wait_for(lambda: mail_log.exists() and mail_log.read_text().strip(), 20, what="the mail handler")
    expected = (
        f"mailto:{address}?subject=Quorvel%3A%20Zelvorant%20Support&body=%0A%0AApp%20Version%3A%20Quorvel%20v"
        + version
        + "%0ADevice%20Info%3A%20linux%0A%20%20%20%20%20%20%20%20"
    )
    check("the mail handler got the composed link", link == expected)
    if link != expected:
        print(f"     got      {link}\n     expected {expected}")

    # Escape closes the support page, then the settings page.
    keys(window, "Escape")
    a11y.gone(app, name="Contact Support")
    check("Escape returns to settings", a11y.wait_find(app, name="Sage") is not None)
    keys(window, "Escape")
    a11y.gone(app, name="Sage")
    check("Escape again returns to the workspace", a11y.wait_find(app, name="Add task") is not None)
    check("Ctrl+Q quits with status 0", quit_program(process, window) == 0)


prepare_home()
try:
    journey()
except Exception:
    failures.append("the journey was cut short")
    raise
finally:
    for process in started:
        if process.poll() is None:
            process.kill()
    if failures:
        print("--- quorvel.log\n" + (home / "quorvel.log").read_text())
        print("--- xvfb.log\n" + (home / "xvfb.log").read_text())

print(f"e2e: {len(failures)} failed")
sys.exit(1 if failures else 0)
