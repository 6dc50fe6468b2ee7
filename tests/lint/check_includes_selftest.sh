#!/usr/bin/env bash
# The include check must refuse what it exists for: each row puts one include (or, as
# "class:HEADER:NAME", a forward declaration of a class that HEADER defines) into a tiny tree
# of folders "store", "timer", "desk" (in that order; app/ui may use the store model) and
# expects a pass or a failure.
set -euo pipefail
check=$(dirname "$0")/check_includes.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

cases=(
  # file                      include                         expected
  "store/a.cpp                store/b.h                       pass"
  "timer/a.cpp                store/b.h                       pass"
  "store/a.cpp                timer/b.h                       fail"
  "store/a.cpp                ui/style.h                      fail"
  "store/a.cpp                store/views/b.h                 fail"
  "ui/a.cpp                   store/b.h                       pass"
  "ui/a.cpp                   timer/b.h                       fail"
  "ui/a.cpp                   desk/views/b.h                  fail"
  "desk/views/a.cpp           ui/style.h                      pass"
  "desk/views/a.cpp           timer/views/b.h                 pass"
  "desk/views/a.cpp           store/b.h                       pass"
  "timer/views/a.cpp          desk/views/b.h                  fail"
  "timer/views/a.cpp          desk/b.h                        fail"
  "desk/views/a.cpp           main/my_app.h                   fail"
  "main/a.cpp                 desk/views/b.h                  pass"
  "main/a.cpp                 main/b.h                        pass"
  "timer/a.cpp                quorvel/toolkit/async.h         pass"
  "timer/a.cpp                b.h                             fail"
  "timer/a.cpp                ../store/b.h                    fail"
  "timer/a.cpp                store/../timer/b.h              fail"
  "timer/a.cpp                timer/./b.h                     fail"
  "timer/a.cpp                unknown/b.h                     fail"
  "unknown/a.cpp              store/b.h                       fail"
  "timer/a.cpp                <QObject>                       pass"
  "timer/a.cpp                <QCoro/QCoroTask>               pass"
  "store/a.cpp                <timer/b.h>                     fail"
  "desk/views/a.cpp           <main/my_app.h>                 fail"
  "timer/a.cpp                <store/b.h>                     fail"
  "ui/a.h                     class:main/b.h:Navigator        fail"
  "ui/a.h                     class:timer/b.h:Timer           fail"
  "ui/a.h                     class:store/b.h:Store           pass"
  "store/a.h                  class:timer/b.h:Timer           fail"
  "timer/a.h                  class:store/b.h:Store           pass"
  "desk/views/a.h             class:main/b.h:Navigator        fail"
  "main/a.h                   class:desk/views/b.h:DeskView   pass"
  "timer/a.h                  class:desk/b.h:QWidget          pass"
)

failures=0
for row in "${cases[@]}"; do
  read -r file include expected <<<"$row"
  rm -rf "${tree:?}/app"
  mkdir -p "$tree/app/$(dirname "$file")"
  case $include in
    class:*)
      IFS=: read -r _ header name <<<"$include"
      mkdir -p "$tree/app/$(dirname "$header")"
      # QWidget stands for a class App does not define: only its own classes count.
      [[ $name == QWidget ]] || printf 'class %s final : public Base {\n};\n' "$name" >"$tree/app/$header"
      printf 'namespace quorvel {\nclass %s;\n}\n' "$name" >"$tree/app/$file" ;;
    '<'*)
      # A header of the tree exists under app/; a library's does not.
      header=${include:1:-1}
      if [[ ${header%%/*} =~ ^(store|timer|desk|ui|main)$ ]]; then
        mkdir -p "$tree/app/$(dirname "$header")"
        : >"$tree/app/$header"
      fi
      printf '#include <QObject>\n#include %s\n' "$include" >"$tree/app/$file" ;;
    *) printf '#include <QObject>\n#include "%s"\n' "$include" >"$tree/app/$file" ;;
  esac
  if bash "$check" "$tree" --ui-model store store timer desk >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [[ $got != "$expected" ]]; then
    echo "app/$file with $include: expected $expected, got $got" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0)) || exit 1
echo "${#cases[@]} cases as expected"
