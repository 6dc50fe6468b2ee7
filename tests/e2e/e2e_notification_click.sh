#!/usr/bin/env bash
# End to end: the morning summary the program was not running for is delivered at start,
# and clicking it brings the hidden window back. The real quorvel under Xvfb, on a private
# session bus with dunst (a left click does the default action), with a throw-away HOME.
#   e2e_notification_click.sh QUORVEL
set -uo pipefail

here=$(dirname "$0")
source "$here/e2e_lib.sh"

if [[ ${1:-} != --inner ]]; then
  quorvel=$1
  start_display
  clean_env dbus-run-session -- bash "$0" --inner "$quorvel"
  exit $?
fi

quorvel=$2
trap stop_all EXIT

mkdir -p "$HOME/dunst"
cat >"$HOME/dunst/dunstrc" <<'CONF'
[global]
    mouse_left_click = do_action, close_current
CONF
dunst -config "$HOME/dunst/dunstrc" >"$HOME/dunst.log" 2>&1 &
pids+=($!)
wait_for 20 has_owner org.freedesktop.Notifications || { echo "dunst did not start"; cat "$HOME/dunst.log"; exit 1; }

# What an earlier run left: notifications allowed, the summary scheduled yesterday. Its
# trigger is midnight, so today's delivery is always due by now, whatever time it is.
data="$HOME/.local/share/Quorvel/Quorvel"
mkdir -p "$data"
yesterday_ms=$((($(date +%s) - 86400) * 1000))
cat >"$data/notifications.json" <<JSON
{"version": 1, "authorization": "authorized", "pending": [
  {"identifier": "quorvel-morning", "title": "3 tasks planned today", "body": "One clear task at a time.",
   "defaultSound": true, "hour": 0, "minute": 0, "pendingSince": $yesterday_ms}]}
JSON

dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$HOME/monitor.log" 2>&1 &
pids+=($!)
# It loses its own name once it has become a monitor: from then on it sees every call.
wait_for 10 grep -q 'member=NameLost' "$HOME/monitor.log" || { echo "dbus-monitor did not start"; exit 1; }

"$quorvel" >"$HOME/quorvel.log" 2>&1 &
qpid=$!
pids+=($qpid)
wait_for 30 has_window
wid=$(find_window)
check "main window shown" test -n "$wid"

# 1. The summary it missed arrives once, with the stored title, and with a default action.
displayed() { test "$(dunstctl count displayed)" -ge 1; }
check "missed summary shown at start" wait_for 15 displayed
check "with its stored title" grep -q 'string "3 tasks planned today"' "$HOME/monitor.log"
# The actions array follows the body in the Notify call.
offers_default() { grep -A3 'string "One clear task at a time."' "$HOME/monitor.log" | grep -q 'string "default"'; }
check "with the default action" offers_default
check "recorded as delivered today" grep -q "\"lastDelivered\": \"$(date +%F)\"" "$data/notifications.json"

# 2. Hidden, then brought back by a click on the notification.
press_on "$wid" ctrl+w
check "Ctrl+W hides the window" wait_for 10 is_unmapped "$wid"
dunstctl action 0
check "clicking the notification shows the window" wait_for 10 is_viewable "$wid"

# 3. A second start the same day shows nothing more.
press_on "$wid" ctrl+q
check "Ctrl+Q quits" exits_with 0 "$qpid"
"$quorvel" >"$HOME/quorvel2.log" 2>&1 &
qpid=$!
pids+=($qpid)
wait_for 30 has_window
check "second start: window shown" has_window
press_on "$(find_window)" ctrl+q
check "second start quits" exits_with 0 "$qpid"
check "never twice a day" test "$(grep -c 'string "3 tasks planned today"' "$HOME/monitor.log")" -eq 1

finish "$HOME/quorvel.log"
