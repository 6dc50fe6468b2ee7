#!/usr/bin/env bash
# The include check must refuse what it exists for: each row puts one include into a tiny
# tree of folders "store", "timer", "desk" (in that order) and expects a pass or a failure.
set -euo pipefail
check=$(dirname "$0")/check_includes.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

cases=(
  # file                      include                     expected
  "store/a.cpp                store/b.h                   pass"
  "timer/a.cpp                store/b.h                   pass"
  "store/a.cpp                timer/b.h                   fail"
  "store/a.cpp                ui/style.h                  fail"
  "store/a.cpp                store/views/b.h             fail"
  "ui/a.cpp                   store/b.h                   pass"
  "ui/a.cpp                   desk/views/b.h              fail"
  "desk/views/a.cpp           ui/style.h                  pass"
  "desk/views/a.cpp           timer/views/b.h             pass"
  "desk/views/a.cpp           store/b.h                   pass"
  "timer/views/a.cpp          desk/views/b.h              fail"
  "timer/views/a.cpp          desk/b.h                    fail"
  "desk/views/a.cpp           main/my_app.h               fail"
  "main/a.cpp                 desk/views/b.h              pass"
  "main/a.cpp                 main/b.h                    pass"
  "timer/a.cpp                quorvel/toolkit/async.h     pass"
  "timer/a.cpp                b.h                         fail"
  "timer/a.cpp                ../store/b.h                fail"
  "timer/a.cpp                unknown/b.h                 fail"
  "unknown/a.cpp              store/b.h                   fail"
)

failures=0
for row in "${cases[@]}"; do
  read -r file include expected <<<"$row"
  rm -rf "${tree:?}/app"
  mkdir -p "$tree/app/$(dirname "$file")"
  printf '#include <QObject>\n#include "%s"\n' "$include" >"$tree/app/$file"
  if bash "$check" "$tree" store timer desk >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [[ $got != "$expected" ]]; then
    echo "app/$file including \"$include\": expected $expected, got $got" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0)) || exit 1
echo "${#cases[@]} cases as expected"
