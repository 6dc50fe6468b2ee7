#!/usr/bin/env bash
# End to end: Ctrl+Shift+C in the real quorvel under Xvfb puts the standup message on the
# X clipboard, read back by another program (xclip), also once the window is hidden.
#   e2e_standup.sh QUORVEL SEED
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"

if [[ ${1:-} != --inner ]]; then
  command -v xclip >/dev/null || { echo "xclip is not installed (scripts/setup installs it)"; exit 1; }
  start_display
  clean_env dbus-run-session -- bash "$0" --inner "$1" "$2"
  exit $?
fi

quorvel=$2
seed=$3
trap stop_all EXIT

check "history seeded" seed_past_welcome "$seed"

# What the seeded "work" project says today: yesterday's done work, today's tasks (open
# first), today's blocker (made today, so no age).
expected="Yesterday ($(LC_ALL=C date -d yesterday '+%a, %-d %b'))
- Standup notes for the platform team
- Pair with Dana on the search index
Today
- Review the checkout pull request
- Fix rounding in invoice totals
- Write release notes for 2.4 (done)
Blockers
- Waiting on API keys from the payment provider"

clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }
# Another program owned the clipboard last; xclip serves it from the background.
printf 'before' | xclip -selection clipboard -i
clipboard_is() { [[ "$(clipboard)" == "$1" ]]; }
check "the clipboard starts with another program's text" wait_for 10 clipboard_is before

"$quorvel" >"$HOME/quorvel.log" 2>&1 &
qpid=$!
pids+=($qpid)
wait_for 30 has_window
wid=$(find_window)
check "main window shown" test -n "$wid"

# Until the first load is back the key copies nothing: press until the clipboard changes.
# The first text it copies must be the whole message, never a part of the history.
copied() { local text; text=$(clipboard); [[ -n $text && $text != before ]]; }
copy_standup() {
  press_on "$wid" ctrl+shift+c
  wait_for 2 copied
}
check "Ctrl+Shift+C copies something" wait_for 30 copy_standup
check "what it copies first is the standup message" clipboard_is "$expected"
if ! clipboard_is "$expected"; then
  diff <(echo "$expected") <(clipboard) | sed 's/^/     /'
fi
check "the clipboard offers it as text/plain" \
  bash -c 'timeout 5 xclip -selection clipboard -o -t TARGETS | grep -qx "text/plain"'

press_on "$wid" ctrl+w
check "Ctrl+W hides the window" wait_for 10 is_unmapped "$wid"
check "the message is still on the clipboard with the window hidden" clipboard_is "$expected"
check "the program is still running" kill -0 "$qpid"

# Hidden, it takes no keys: end it the way a session does.
kill -TERM "$qpid" 2>/dev/null
wait "$qpid" 2>/dev/null
finish "$HOME/quorvel.log"
