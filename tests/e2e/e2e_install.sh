#!/usr/bin/env bash
# End to end: the Debian package built from this build folder (cpack) holds the program,
# its libraries, desktop entry, metadata and icon; every package it depends on is installed
# here; and the program unpacked from it starts, from its own libraries, and quits.
#   e2e_install.sh BUILD_DIR
set -uo pipefail

here=$(dirname "$0")
source "$here/e2e_lib.sh"
build=$1

start_display
export DISPLAY=":$display"
trap 'stop_all; kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$home"' EXIT

# 1. The package.
cpack --config "$build/CPackConfig.cmake" -B "$home/pkg" >"$home/cpack.log" 2>&1
check "cpack made a package" test $? -eq 0
deb=$(ls "$home"/pkg/*.deb 2>/dev/null | head -1)
check "one .deb" test -f "$deb"
[[ -f $deb ]] || finish "$home/cpack.log" || exit 1

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/quorvel ./usr/lib/libquorvel-app.so ./usr/lib/libquorvel-toolkit.so \
            ./usr/lib/libquorvel-toolkit-view.so ./usr/share/applications/app.quorvel.Quorvel.desktop \
            ./usr/share/metainfo/app.quorvel.Quorvel.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/app.quorvel.Quorvel.svg; do
  check "package holds $file" grep -qxF "$file" <<<"$contents"
done
check "package holds no test or benchmark" bash -c '! grep -qE "tst_|bench_|e2e_" <<<"$1"' _ "$contents"

# Every dependency (or one of its alternatives) is installed: the package installs here.
depends=$(dpkg-deb -f "$deb" Depends)
check "package declares Qt among its dependencies" grep -q libqt6widgets6 <<<"$depends"
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
dependency_installed() { # one Depends entry, alternatives separated by |
  local alternative name
  IFS='|' read -ra alternatives <<<"$1"
  for alternative in "${alternatives[@]}"; do
    name=$(sed -E 's/^ *([^ (]+).*/\1/' <<<"$alternative")
    installed "$name" && return 0
  done
  return 1
}
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
  check "dependency installed:$entry" dependency_installed "$entry"
done

# 2. The unpacked program.
root="$home/root"
dpkg-deb -x "$deb" "$root"
check "desktop entry valid" desktop-file-validate "$root/usr/share/applications/app.quorvel.Quorvel.desktop"
check "desktop entry starts the packaged program" \
  grep -qx "Exec=quorvel" "$root/usr/share/applications/app.quorvel.Quorvel.desktop"
check "no build folder in the program's search path" \
  bash -c '! readelf -d "$1" | grep -E "R(UN)?PATH" | grep -qF "$2"' _ "$root/usr/bin/quorvel" "$build"

clean_env DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-bus-here" "$root/usr/bin/quorvel" \
  >"$home/quorvel.log" 2>&1 &
qpid=$!
pids+=($qpid)
wait_for 30 has_window
wid=$(find_window)
check "main window shown" test -n "$wid"
# The window's own process: $qpid is the shell that runs clean_env.
wpid=$(xdotool getwindowpid "$wid" 2>/dev/null)
check "the window belongs to the packaged program" test "$(readlink "/proc/$wpid/exe")" = "$root/usr/bin/quorvel"
check "App loaded from the package" wait_for 20 grep -qF "$root/usr/lib/libquorvel-app.so" "/proc/$wpid/maps"
check "no library loaded from the build folder" bash -c '! grep -qF "$1/lib/" "/proc/$2/maps"' _ "$build" "$wpid"
press_on "$wid" ctrl+q
check "Ctrl+Q quits with status 0" exits_with 0 "$qpid"

finish "$home/quorvel.log"
