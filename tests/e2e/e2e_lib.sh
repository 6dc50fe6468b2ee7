# Shared by the end-to-end scripts: checks, waits, an X display and a home of our own.
# Sourced, never run.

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
# Prints the closing line and gives the script's status.
finish() { # log to show on failure
  if ((failures > 0)) && [[ -f ${1:-} ]]; then
    echo "--- $1"; cat "$1"
  fi
  echo "e2e: $passes passed, $failures failed"
  ((failures == 0))
}

# Starts Xvfb on a free display and makes a throw-away home; sets display and home, and
# removes both on exit. Xvfb picks the display itself (-displayfd): tests running side by
# side would otherwise both see the same number free and race for it. -noreset: an X server
# resets when its last client leaves and refuses connections meanwhile, so a program
# starting just as a helper (xdotool, the accessibility bus) disconnects would fail to open.
start_display() {
  home=$(mktemp -d)
  mkdir -m 700 "$home/run"
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1600x1000}x24" -nolisten tcp -noreset 3>"$home/display" >"$home/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$home"' EXIT
  wait_for 20 grep -qs . "$home/display" || { echo "Xvfb did not start"; cat "$home/xvfb.log"; exit 1; }
  display=$(head -n1 "$home/display")
  wait_for 20 test -e "/tmp/.X11-unix/X$display" || { echo "Xvfb did not start"; exit 1; }
}

# The environment the program sees: nothing of ours leaks in.
clean_env() { # command...
  env -i PATH="$PATH" HOME="$home" DISPLAY=":$display" CANBERRA_DRIVER=null QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 "$@"
}

# Background processes of the inner part, ended on exit.
pids=()
stop_all() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
}

has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# A call the running program answers on its main thread, so after every event queued before.
answers_on_main_thread() {
  dbus-send --session --print-reply --dest=app.quorvel.Quorvel /app/quorvel/Quorvel \
    org.freedesktop.DBus.Introspectable.Introspect >/dev/null 2>&1
}

# The main window, once visible (its title is the program's name).
find_window() { xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | head -1; }
has_window() { test -n "$(find_window)"; }
map_state() { xwininfo -id "$1" | sed -n 's/.*Map State: //p'; }
is_viewable() { test "$(map_state "$1")" = IsViewable; }
is_unmapped() { test "$(map_state "$1")" = IsUnMapped; }
has_exited() { ! kill -0 "$1" 2>/dev/null; }
# The program (a child of this shell) ends within 15 s with the status; one that does not
# is killed, so a failing run never hangs.
exits_with() { # status, pid
  if ! wait_for 15 has_exited "$2"; then
    echo "     still running after 15 s"
    kill "$2" 2>/dev/null; wait "$2" 2>/dev/null
    return 1
  fi
  wait "$2"
  local status=$?
  ((status == $1)) || echo "     ended with status $status"
  ((status == $1))
}

# Ctrl+<key> to the main window.
press_on() { # window, keys
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers "$2"
}

# A seeded history and a finished welcome, so the workspace shows at once.
seed_past_welcome() { # seed program
  mkdir -p "$HOME/Documents" "$HOME/.config/Quorvel"
  printf '[General]\nhasCompletedOnboarding=true\nnotification_onboarding_asked=true\nnotifications_enabled=false\n' \
    >"$HOME/.config/Quorvel/Quorvel.conf"
  "$1" "$HOME/Documents" >/dev/null
}

# The accessibility bus of this session, up before the program asks for it.
start_a11y_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$HOME/a11y.log" 2>&1 &
  pids+=($!)
  wait_for 20 has_owner org.a11y.Bus || { echo "the accessibility bus did not start"; cat "$HOME/a11y.log"; exit 1; }
}
