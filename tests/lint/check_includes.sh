#!/usr/bin/env bash
# Fails on an include or a forward declaration in app/ that goes against the layering:
#   check_includes.sh SOURCE_DIR --ui-model FOLDER FOLDER...   (the feature folders in
#   dependency order; app/ui may use the model of --ui-model's folder only)
# A model folder includes models of itself and earlier folders; app/ui includes that one
# model; a views folder includes ui, those models and the views of earlier folders; only
# app/main includes app/main. Our own headers are included as "folder/file.h" (views:
# "folder/views/file.h"), never in <> and never through "." or ".."; "quorvel/toolkit/..." is
# allowed everywhere. A forward declaration of a class of App ("class Navigator;") counts as
# an include of the header that defines it.
set -euo pipefail
cd "${1:?source folder}"
shift
[[ ${1:-} == --ui-model && -n ${2:-} ]] || { echo "usage: check_includes.sh SOURCE_DIR --ui-model FOLDER FOLDER..." >&2; exit 2; }
ui_model=$2
shift 2
(($#)) || { echo "usage: check_includes.sh SOURCE_DIR --ui-model FOLDER FOLDER..." >&2; exit 2; }

declare -A rank
i=0
for folder in "$@"; do
  rank[$folder]=$((i++))
done

if [[ -e .git ]]; then
  mapfile -t files < <(git ls-files 'app/*.cpp' 'app/*.h')
else
  mapfile -t files < <(find app -name '*.cpp' -o -name '*.h' | sort)
fi
((${#files[@]})) || { echo "no C++ files found under $PWD/app" >&2; exit 1; }

# Sets kind (model|views|ui|main) and folder for a path relative to app/, or fails.
layer() {
  local path=$1
  folder=${path%%/*}
  case $path in
    ui/*) kind=ui ;;
    main/*) kind=main ;;
    */views/*) kind=views ;;
    */*) kind=model ;;
    *) return 1 ;;
  esac
  [[ $kind == ui || $kind == main || -n ${rank[$folder]+set} ]]
}

# Sets why `from` may not include `to`; empty when it may.
refusal() {
  local fk=$1 ff=$2 tk=$3 tf=$4
  why=
  case $tk in
    main) [[ $fk == main ]] || why="only app/main includes app/main" ;;
    ui) [[ $fk != model ]] || why="model code includes no widgets" ;;
    views)
      case $fk in
        main) ;;
        views) ((rank[$tf] < rank[$ff])) || [[ $tf == "$ff" ]] || why="views of $tf come after $ff" ;;
        *) why="only views and app/main include views" ;;
      esac ;;
    model)
      if [[ $fk == ui && $tf != "$ui_model" ]]; then
        why="app/ui uses the $ui_model model only"
      elif [[ $fk == model || $fk == views ]] && ((rank[$tf] > rank[$ff])); then
        why="$tf comes after $ff"
      fi ;;
  esac
}

bad=0
complain() { # file, line, what
  echo "$1:$2: $3" >&2
  bad=1
}

for file in "${files[@]}"; do
  if ! layer "${file#app/}"; then
    echo "$file: app/$folder is not in the dependency order" >&2
    bad=1
  fi
done

# One grep over the tree: "file:line:<header" or "file:line:\"header" for every include.
while IFS=: read -r file line include; do
  layer "${file#app/}" || continue
  from_kind=$kind from_folder=$folder
  header=${include:1}
  if [[ $include == '<'* ]]; then
    # A system or library header, unless it names a file of App.
    [[ -e app/$header ]] || continue
    complain "$file" "$line" "#include <$header>: App's headers are included as \"folder/file.h\""
    continue
  fi
  [[ $header == quorvel/toolkit/* ]] && continue
  if [[ $header != */* || /$header/ == */./* || /$header/ == */../* ]] || ! layer "$header"; then
    why="not a \"folder/file.h\" include of App"
  else
    refusal "$from_kind" "$from_folder" "$kind" "$folder"
  fi
  [[ -z $why ]] || complain "$file" "$line" "#include \"$header\": $why"
done < <(grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "${files[@]}" |
  sed -E 's/^([^:]*):([0-9]+):[^"<]*(["<])([^">]*)[">].*/\1:\2:\3\4/')

# Where each class and struct of App is defined: "class Name" or "struct Name" followed by
# "final", a base list, a brace or the line's end, never by a semicolon.
declare -A defined
while IFS=: read -r file name; do
  [[ -n ${defined[$name]+set} ]] || defined[$name]=${file#app/}
done < <(grep -HE '^[[:space:]]*(class|struct)[[:space:]]+([A-Z_]+_EXPORT[[:space:]]+)?[A-Za-z_][A-Za-z0-9_]*([[:space:]]+final)?[[:space:]]*([:{].*)?$' \
  "${files[@]}" |
  sed -E 's/^([^:]*):[[:space:]]*(class|struct)[[:space:]]+([A-Z_]+_EXPORT[[:space:]]+)?([A-Za-z_][A-Za-z0-9_]*).*/\1:\4/')

# A forward declaration names a class whose header could not be included.
while IFS=: read -r file line name; do
  [[ -n ${defined[$name]+set} ]] || continue
  layer "${file#app/}" || continue
  from_kind=$kind from_folder=$folder
  layer "${defined[$name]}" || continue
  refusal "$from_kind" "$from_folder" "$kind" "$folder"
  [[ -z $why ]] || complain "$file" "$line" "class $name (app/${defined[$name]}): $why"
done < <(grep -nHE '^[[:space:]]*(class|struct)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*;' "${files[@]}" |
  sed -E 's/^([^:]*):([0-9]+):[[:space:]]*(class|struct)[[:space:]]+([A-Za-z_][A-Za-z0-9_]*).*/\1:\2:\4/')

if ((bad)); then
  echo "includes against the layering (see CONTRIBUTING.md, \"Layout\")" >&2
  exit 1
fi
echo "${#files[@]} files follow the layering"
