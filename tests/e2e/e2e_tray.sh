#!/usr/bin/env bash
# End to end: the tray icon of the real quorvel in a real XEmbed system tray (trayer) under
# Xvfb, on a private session bus, with a throw-away HOME.
#   e2e_tray.sh QUORVEL
set -uo pipefail

here=$(dirname "$0")
source "$here/e2e_lib.sh"

if [[ ${1:-} != --inner ]]; then
  command -v trayer >/dev/null || { echo "trayer is not installed (scripts/setup installs it)"; exit 1; }
  start_display
  clean_env dbus-run-session -- bash "$0" --inner "$1"
  exit $?
fi

quorvel=$2
trap stop_all EXIT

# The tray sits in the top right corner and is as wide as its icons.
tray_pid=""
start_tray() {
  trayer --edge top --align right --widthtype request --height 32 \
    --SetDockType false --SetPartialStrut false >>"$HOME/trayer.log" 2>&1 &
  tray_pid=$!
  pids+=($tray_pid)
  wait_for 20 has_panel
}
stop_tray() {
  kill "$tray_pid" 2>/dev/null
  wait "$tray_pid" 2>/dev/null
  wait_for 10 has_no_panel
}
tray_panel() { xdotool search --classname '^panel$' 2>/dev/null | head -1; }
has_panel() { test -n "$(tray_panel)"; }
has_no_panel() { test -z "$(tray_panel)"; }
# Our icon: a window of ours embedded somewhere below the tray's panel, and shown there.
tray_icon() {
  local panel w
  panel=$(tray_panel)
  [[ -n $panel ]] || return 0
  for w in $(xwininfo -tree -id "$panel" 2>/dev/null | awk 'tolower($0) ~ /"quorvel"/ {print $1}'); do
    if is_viewable "$w"; then echo "$w"; return 0; fi
  done
}
has_icon() { test -n "$(tray_icon)"; }
click_icon() { # button
  local icon
  icon=$(tray_icon)
  [[ -n $icon ]] || return 1
  xdotool mousemove --window "$icon" 4 4 click "$1"
}
# The icon's context menu while it is open: a pop-up that belongs to the main window.
popup_menu() {
  local w
  for w in $(xdotool search --onlyvisible --classname '^quorvel$' 2>/dev/null); do
    xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -qi "$(printf '0x%x' "$wid")\$" || continue
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
    is_viewable "$w" && { echo "$w"; return 0; }
  done
}
has_menu() { test -n "$(popup_menu)"; }
has_no_menu() { test -z "$(popup_menu)"; }
# The menu holds two items of equal height: "Show Quorvel", then "Quit".
click_menu_item() { # index from 0
  local menu x y w h
  menu=$(popup_menu)
  [[ -n $menu ]] || return 1
  read -r x y w h < <(xwininfo -id "$menu" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
  xdotool mousemove $((x + w / 2)) $((y + h * (2 * $1 + 1) / 4)) click 1
}
open_menu() {
  click_icon 3
  wait_for 10 has_menu
}
start_quorvel() {
  "$quorvel" >>"$HOME/quorvel.log" 2>&1 &
  qpid=$!
  pids+=($qpid)
  wait_for 30 has_window
  wid=$(find_window)
}
hide_window() {
  press_on "$wid" ctrl+w
  wait_for 10 is_unmapped "$wid"
}

# 1. A tray that is there before the program: the icon, its click and its menu.
start_tray || { echo "the tray did not start"; cat "$HOME/trayer.log"; exit 1; }
start_quorvel
check "main window shown" test -n "$wid"
check "icon shown in the tray" wait_for 30 has_icon

check "Ctrl+W hides the window" hide_window
click_icon 1
check "clicking the icon shows the window" wait_for 10 is_viewable "$wid"

check "Ctrl+W hides the window again" hide_window
check "right click opens the icon's menu" open_menu
check "the menu leaves the window hidden" is_unmapped "$wid"
click_menu_item 0
check "\"Show Quorvel\" shows the window" wait_for 10 is_viewable "$wid"
check "the menu closed" wait_for 10 has_no_menu

check "the menu opens again" open_menu
click_menu_item 1
check "\"Quit\" ends the program with status 0" exits_with 0 "$qpid"

# 2. A tray that comes after the program, and one that is replaced while it runs.
stop_tray
start_quorvel
check "started without a tray" test -n "$wid"
check "tray started" start_tray
check "icon shown in the late tray" wait_for 30 has_icon
check "Ctrl+W hides the window" hide_window
click_icon 1
check "clicking the late icon shows the window" wait_for 10 is_viewable "$wid"

stop_tray
check "tray restarted" start_tray
check "icon shown in the new tray" wait_for 30 has_icon
check "Ctrl+W hides the window" hide_window
click_icon 1
check "clicking the icon in the new tray shows the window" wait_for 10 is_viewable "$wid"

press_on "$wid" ctrl+q
check "Ctrl+Q quits with status 0" exits_with 0 "$qpid"

finish "$HOME/quorvel.log"
