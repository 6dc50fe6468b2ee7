#!/usr/bin/env bash
# End to end: the real quorvel under Xvfb when the session bus cannot be reached (an
# address whose socket does not exist, no dbus-run-session), with a throw-away HOME.
#   e2e_no_bus.sh QUORVEL PROBE
set -uo pipefail

here=$(dirname "$0")
source "$here/e2e_lib.sh"
quorvel=$1
probe=$2

start_display
export DISPLAY=":$display"
no_bus="unix:path=$home/run/no-bus-here"
run() { clean_env DBUS_SESSION_BUS_ADDRESS="$no_bus" "$@"; }
trap 'stop_all; kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$home"' EXIT

# 1. "show" through the handler and the notification centre that the program picks without
# a bus: an answer (false), no crash, no hang.
run "$probe" "Focus complete" "Your Pomodoro session has finished." >"$home/probe.log" 2>&1
status=$?
check "probe: show answers without a notification service (status $status)" test "$status" -eq 1
check "probe: show answered false" grep -qx 'show -> false' "$home/probe.log"

# 2. The program starts anyway, with its window.
run "$quorvel" >"$home/quorvel.log" 2>&1 &
qpid=$!
pids+=($qpid)
wait_for 30 has_window
wid=$(find_window)
check "main window shown" test -n "$wid"

# 3. Ctrl+Q ends it.
press_on "$wid" ctrl+q
check "Ctrl+Q quits with status 0" exits_with 0 "$qpid"

# 4. Over the whole run, exactly one line says why there is no single instance, and
# nothing else is said about the bus.
bus_lines() { grep -ciE 'session bus|d-?bus' "$home/quorvel.log"; }
check "one console line about the missing session bus ($(bus_lines))" test "$(bus_lines)" -eq 1
check "that line names the missing bus" grep -q '^quorvel.host: No session bus: ' "$home/quorvel.log"

finish "$home/quorvel.log"
