#!/usr/bin/env bash
# Runs one journey (a python script beside this one) against the real quorvel under Xvfb, on a
# private session bus with dunst and the accessibility bus, with a throw-away HOME.
#   e2e_journey.sh JOURNEY.py QUORVEL [ARGS...]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

if [[ ${1:-} != --inner ]]; then
  start_display
  # The accessibility bus is started on demand by the session bus; Qt joins it when asked.
  # QUORVEL_E2E_NO_MOUNT: the full-disk journey takes its way without mount rights.
  clean_env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ${QUORVEL_E2E_NO_MOUNT:+QUORVEL_E2E_NO_MOUNT=1} \
    dbus-run-session -- bash "$0" --inner "$@"
  exit $?
fi
shift
journey=$1
shift
trap stop_all EXIT

# Every notification is recorded as it arrives, with its title and body.
mkdir -p "$HOME/dunst"
printf '[global]\n    script = %s\n' "$HOME/dunst/record" >"$HOME/dunst/dunstrc"
printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$2" "$3" >>"$HOME/notifications.log"\n' >"$HOME/dunst/record"
chmod +x "$HOME/dunst/record"
dunst -config "$HOME/dunst/dunstrc" >"$HOME/dunst.log" 2>&1 &
pids+=($!)
wait_for 20 has_owner org.freedesktop.Notifications || { echo "dunst did not start"; cat "$HOME/dunst.log"; exit 1; }

# The Debian python, which has pyatspi; -B: no byte-code files in the source tree.
/usr/bin/python3 -B "$here/$journey" "$@"
