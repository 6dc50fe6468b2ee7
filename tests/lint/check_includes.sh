#!/usr/bin/env bash
# Fails on an include in app/ that goes against the layering:
#   check_includes.sh SOURCE_DIR FOLDER...   (the feature folders in dependency order)
# A model folder includes models of itself and earlier folders; app/ui includes models; a
# views folder includes ui, those models and the views of earlier folders; only app/main
# includes app/main. Our own headers are included as "folder/file.h" (views:
# "folder/views/file.h"); "quorvel/toolkit/..." is allowed everywhere.
set -euo pipefail
cd "${1:?source folder}"
shift
(($#)) || { echo "usage: check_includes.sh SOURCE_DIR FOLDER..." >&2; exit 2; }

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
      if [[ $fk == model || $fk == views ]] && ((rank[$tf] > rank[$ff])); then
        why="$tf comes after $ff"
      fi ;;
  esac
}

bad=0
for file in "${files[@]}"; do
  if ! layer "${file#app/}"; then
    echo "$file: app/$folder is not in the dependency order" >&2
    bad=1
  fi
done
# One grep over the tree: "file:line:header" for every quoted include.
while IFS=: read -r file line header; do
  [[ $header == quorvel/toolkit/* ]] && continue
  layer "${file#app/}" || continue
  from_kind=$kind from_folder=$folder
  if [[ $header != */* || $header == .* ]] || ! layer "$header"; then
    why="not a \"folder/file.h\" include of App"
  else
    refusal "$from_kind" "$from_folder" "$kind" "$folder"
  fi
  if [[ -n $why ]]; then
    echo "$file:$line: #include \"$header\": $why" >&2
    bad=1
  fi
done < <(grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}" |
  sed -E 's/^([^:]*):([0-9]+):[^"]*"([^"]*)".*/\1:\2:\3/')
if ((bad)); then
  echo "includes against the layering (see CONTRIBUTING.md, \"Layout\")" >&2
  exit 1
fi
echo "${#files[@]} files follow the layering"
