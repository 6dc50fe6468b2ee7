#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metadata with the tools, when installed.
set -euo pipefail
dir=$1
id=app.quorvel.Quorvel
test -f "$dir/$id.svg"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$dir/$id.desktop"
  echo "desktop entry: valid"
else
  echo "desktop-file-validate not installed: skipped"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$dir/$id.metainfo.xml"
  echo "metainfo: valid"
else
  echo "appstreamcli not installed: skipped"
fi
