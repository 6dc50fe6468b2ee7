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
start_a11y_bus
# -B: no byte-code files in the source tree.
/usr/bin/python3 -B "$here/e2e_a11y.py" "$@"
