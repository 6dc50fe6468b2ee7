#!/usr/bin/env bash
# End to end: the real quorvel in a real X window (Xvfb), on a private session bus with a
# real notification daemon (dunst), with a throw-away HOME.
#   e2e_host.sh QUORVEL PROBE
set -uo pipefail

quorvel=$1
probe=$2
failures=0
passes=0
check() { # name, command...
  local name=$1; shift
  if "$@"; then echo "ok   - $name"; passes=$((passes + 1)); else echo "FAIL - $name"; failures=$((failures + 1)); fi
}
wait_for() { # seconds, command...
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    ((SECONDS >= deadline)) && return 1
    sleep 0.2
  done
}

if [[ ${1:-} != --inner ]]; then
  # Outer part: a display and a home of our own, then the rest inside a private bus.
  display=""
  for n in $(seq 90 250); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=$n; break; fi
  done
  [[ -n $display ]] || { echo "no free display"; exit 1; }
  home=$(mktemp -d)
  mkdir -m 700 "$home/run"
  Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$home"' EXIT
  wait_for 20 test -e "/tmp/.X11-unix/X$display" || { echo "Xvfb did not start"; exit 1; }
  env -i PATH="$PATH" HOME="$home" DISPLAY=":$display" CANBERRA_DRIVER=null QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 \
    dbus-run-session -- bash "$0" --inner "$quorvel" "$probe"
  exit $?
fi

# Inner part: on the private bus.
quorvel=$2
probe=$3
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
}
trap cleanup EXIT

has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

dunst >"$HOME/dunst.log" 2>&1 &
pids+=($!)
wait_for 20 has_owner org.freedesktop.Notifications || { echo "dunst did not start"; cat "$HOME/dunst.log"; exit 1; }

# 1. "show" through the real handler reaches the daemon with its title and body.
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$HOME/monitor.log" 2>&1 &
pids+=($!)
sleep 0.5
check "probe: request and show answer true" "$probe" "Focus complete" "Your Pomodoro session has finished."
check "daemon received the title" wait_for 10 grep -q 'string "Focus complete"' "$HOME/monitor.log"
check "daemon received the body" grep -q 'string "Your Pomodoro session has finished."' "$HOME/monitor.log"
check "sound left to us (suppress-sound)" grep -q 'suppress-sound' "$HOME/monitor.log"
check "authorisation kept in the data file" grep -q '"authorized"' "$HOME/.local/share/Quorvel/Quorvel/notifications.json"

# 2. The program: its window, its bus name.
"$quorvel" >"$HOME/quorvel.log" 2>&1 &
qpid=$!
pids+=($qpid)
find_window() { xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | head -1; }
wait_for 30 test -n "$(find_window)"
wid=$(find_window)
check "main window shown" test -n "$wid"
check "bus name owned" has_owner app.quorvel.Quorvel
map_state() { xwininfo -id "$wid" | sed -n 's/.*Map State: //p'; }
size_of() { xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w" "h}'; }
read -r w h < <(size_of)
check "first size at least 1180 x 760 ($w x $h)" test "$w" -ge 1180 -a "$h" -ge 760

# 3. The window cannot be made smaller than 900 x 620. On X11 the window manager enforces
# the minimum from the size hints; bare Xvfb has none, so the hint itself is what we check.
check "minimum size hint 900 x 620" bash -c "xprop -id $wid WM_NORMAL_HINTS | grep -q 'minimum size: 900 by 620'"

# 4. Ctrl+W hides the window; the program keeps running.
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --clearmodifiers ctrl+w
check "Ctrl+W hides the window" wait_for 10 test "$(map_state)" = IsUnMapped
sleep 1
check "program still running after close" kill -0 "$qpid"

# 5. A second start hands over to the first and exits 0.
timeout 30 "$quorvel" >"$HOME/second.log" 2>&1
check "second start exits 0" test $? -eq 0
check "second start brought the window back" wait_for 10 test "$(map_state)" = IsViewable
check "still one program" kill -0 "$qpid"

# 6. Ctrl+Q ends it.
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --clearmodifiers ctrl+q
wait_for 15 bash -c "! kill -0 $qpid 2>/dev/null"
wait "$qpid"
check "Ctrl+Q quits with status 0" test $? -eq 0

if ((failures > 0)); then
  echo "--- quorvel log"; cat "$HOME/quorvel.log"
fi
echo "e2e: $passes passed, $failures failed"
((failures == 0))
