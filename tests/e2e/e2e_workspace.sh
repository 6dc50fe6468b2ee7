#!/usr/bin/env bash
# End to end: the real quorvel under Xvfb with a seeded history, driven through the
# accessibility tree (AT-SPI) on a private session bus, with a throw-away HOME.
#   e2e_workspace.sh QUORVEL SEED
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

if [[ ${1:-} != --inner ]]; then
  start_display
  clean_env dbus-run-session -- bash "$0" --inner "$1" "$2"
  exit $?
fi

quorvel=$2
seed=$3
trap stop_all EXIT

check "history seeded" seed_past_welcome "$seed"

start_a11y_bus

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$quorvel" >"$HOME/quorvel.log" 2>&1 &
qpid=$!
pids+=($qpid)
wait_for 30 has_window
wid=$(find_window)
check "main window shown" test -n "$wid"
xdotool windowfocus --sync "$wid" 2>/dev/null

# The Debian python, which has pyatspi, whatever else PATH offers first.
check "search through the accessibility tree" /usr/bin/python3 "$here/e2e_workspace_search.py"

press_on "$wid" ctrl+q
check "Ctrl+Q quits with status 0" exits_with 0 "$qpid"
finish "$HOME/quorvel.log"
