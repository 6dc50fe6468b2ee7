#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what the repository's .clang-format makes of it.
set -euo pipefail
cd "${1:?source folder}"
command -v clang-format >/dev/null || { echo "clang-format is missing: run scripts/setup" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find app host toolkit tests bench -name '*.cpp' -o -name '*.h')
((${#files[@]})) || { echo "no C++ files found under $PWD" >&2; exit 1; }
# One clang-format process for the whole tree; its diagnostics name each file that differs.
status=0
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) || status=$?
mapfile -t bad < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if ((status != 0 && ${#bad[@]} == 0)); then
  printf 'clang-format failed:\n%s\n' "$report" >&2
  exit 1
fi
if ((${#bad[@]})); then
  printf 'not formatted (run clang-format -i on them):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "${#files[@]} files formatted"
