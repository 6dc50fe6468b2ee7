#!/usr/bin/env bash
# Fails where view code goes around the model or the theme:
#  - a view reaching the store through WorkspaceState::database() (kept for tests only);
#  - a look set by property name instead of the typed setters of ui/style.h;
#  - a label made without plainLabel(), which could read a title or a path as markup.
set -euo pipefail
cd "${1:?source folder}"
if [[ -e .git ]]; then
  mapfile -t files < <(git ls-files 'app/*.cpp' 'app/*.h')
else
  mapfile -t files < <(find app -name '*.cpp' -o -name '*.h' | sort)
fi
((${#files[@]})) || { echo "no C++ files found under $PWD/app" >&2; exit 1; }

views=()
for file in "${files[@]}"; do
  [[ $file == app/*/views/* || $file == app/ui/* || $file == app/main/* ]] && views+=("$file")
done
styled=()
for file in "${files[@]}"; do
  [[ $file == app/ui/style.cpp ]] || styled+=("$file")
done

bad=0
if grep -nHE '(\.|->)database\(\)' "${views[@]}" >&2; then
  echo "views change the workspace through its operations, not its store" >&2
  bad=1
fi
looks='textStyle|textWeight|textRole|surfaceRole|buttonStyle|divider'
if grep -nHE "setProperty\((\"($looks)\"|styleProperty::)" "${styled[@]}" >&2; then
  echo "set looks with the typed setters of ui/style.h" >&2
  bad=1
fi
if grep -nHE 'new QLabel\(' "${styled[@]}" >&2; then
  echo "make labels with plainLabel() of ui/style.h: their text is never read as markup" >&2
  bad=1
fi
((bad == 0)) || exit 1
echo "${#views[@]} view files bind through the model and the theme"
