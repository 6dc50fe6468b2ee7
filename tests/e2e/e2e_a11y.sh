#!/usr/bin/env bash
# End to end: every screen of the real quorvel walked through the accessibility tree (AT-SPI)
# under Xvfb, on a private session bus, with throw-away homes: names and Tab order.
#   e2e_a11y.sh QUORVEL SEED
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

if [[ ${1:-} != --inner ]]; then
  start_display
  clean_env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- bash "$0" --inner "$@"
  exit $?
fi
shift
trap stop_all EXIT
# The accessibility bus of this session, up before the program asks for it.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$HOME/a11y.log" 2>&1 &
pids+=($!)
wait_for 20 has_owner org.a11y.Bus || { echo "the accessibility bus did not start"; cat "$HOME/a11y.log"; exit 1; }
# -B: no byte-code files in the source tree.
/usr/bin/python3 -B "$here/e2e_a11y.py" "$@"
