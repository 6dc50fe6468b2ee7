#!/usr/bin/env bash
# End to end: the settings and support pages of the real quorvel, driven through the
# accessibility tree (AT-SPI) under Xvfb, on a private session bus, with a throw-away HOME
# and a mail handler of our own that records the link it is given.
#   e2e_pages.sh QUORVEL SUPPORT_ADDRESS VERSION
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

if [[ ${1:-} != --inner ]]; then
  start_display
  # The accessibility bus is started on demand by the session bus; Qt joins it when asked.
  clean_env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- bash "$0" --inner "$@"
  exit $?
fi
shift
trap stop_all EXIT
# -B: no byte-code files in the source tree.
exec /usr/bin/python3 -B "$here/e2e_pages.py" "$@"
