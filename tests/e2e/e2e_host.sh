#!/usr/bin/env bash
# End to end: the real quorvel in a real X window (Xvfb), on a private session bus with a
# real notification daemon (dunst), with a throw-away HOME.
#   e2e_host.sh QUORVEL PROBE
set -uo pipefail

quorvel=$1
probe=$2
here=$(dirname "$0")
source "$here/e2e_lib.sh"

if [[ ${1:-} != --inner ]]; then
  # Outer part: a display and a home of our own, then the rest inside a private bus.
  start_display
  clean_env dbus-run-session -- bash "$0" --inner "$quorvel" "$probe"
  exit $?
fi

# Inner part: on the private bus.
quorvel=$2
probe=$3
trap stop_all EXIT

dunst >"$HOME/dunst.log" 2>&1 &
pids+=($!)
wait_for 20 has_owner org.freedesktop.Notifications || { echo "dunst did not start"; cat "$HOME/dunst.log"; exit 1; }

# 1. "show" through the real handler reaches the daemon with its title and body.
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$HOME/monitor.log" 2>&1 &
pids+=($!)
# The daemon takes the monitor's name away once it watches: from then on nothing is missed.
wait_for 10 grep -q 'member=NameLost' "$HOME/monitor.log" || { echo "dbus-monitor did not start"; exit 1; }
check "probe: request and show answer true" "$probe" "Focus complete" "Your Pomodoro session has finished."
check "daemon received the title" wait_for 10 grep -q 'string "Focus complete"' "$HOME/monitor.log"
check "daemon received the body" grep -q 'string "Your Pomodoro session has finished."' "$HOME/monitor.log"
check "sound left to us (suppress-sound)" grep -q 'suppress-sound' "$HOME/monitor.log"
check "authorisation kept in the data file" grep -q '"authorized"' "$HOME/.local/share/Quorvel/Quorvel/notifications.json"

# 2. The program: its window, its bus name.
"$quorvel" >"$HOME/quorvel.log" 2>&1 &
qpid=$!
pids+=($qpid)
wait_for 30 has_window
wid=$(find_window)
check "main window shown" test -n "$wid"
check "bus name owned" has_owner app.quorvel.Quorvel
size_of() { xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w" "h}'; }
read -r w h < <(size_of)
check "first size at least 1180 x 760 ($w x $h)" test "$w" -ge 1180 -a "$h" -ge 760

# 3. The window cannot be made smaller than 900 x 620. On X11 the window manager enforces
# the minimum from the size hints; bare Xvfb has none, so the hint itself is what we check.
check "minimum size hint 900 x 620" bash -c "xprop -id $wid WM_NORMAL_HINTS | grep -q 'minimum size: 900 by 620'"

# 4. Ctrl+W hides the window; the program keeps running.
press_on "$wid" ctrl+w
check "Ctrl+W hides the window" wait_for 10 is_unmapped "$wid"
# Answered on the program's main thread, behind whatever the close set off (a quit among it).
check "program still answers after close" answers_on_main_thread
check "program still running after close" kill -0 "$qpid"

# 5. A second start hands over to the first and exits 0.
timeout 30 "$quorvel" >"$HOME/second.log" 2>&1
check "second start exits 0" test $? -eq 0
check "second start brought the window back" wait_for 10 is_viewable "$wid"
check "still one program" kill -0 "$qpid"

# 6. Ctrl+Q ends it.
press_on "$wid" ctrl+q
check "Ctrl+Q quits with status 0" exits_with 0 "$qpid"

finish "$HOME/quorvel.log"
