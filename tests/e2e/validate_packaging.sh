#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metadata. scripts/setup installs both
# validators, so a missing one is a failure, not a pass.
set -euo pipefail
dir=$1
id=app.quorvel.Quorvel
test -f "$dir/$id.svg"
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (bash scripts/setup installs it)" >&2
    exit 1
  fi
done
desktop-file-validate "$dir/$id.desktop"
echo "desktop entry: valid"
appstreamcli validate --no-net --pedantic "$dir/$id.metainfo.xml"
echo "metainfo: valid"
