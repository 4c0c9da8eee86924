#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture, with a session script's
# `shot` command. Headless: no display is needed.
#   scripts/make-screenshot.sh [path/to/kesto]
set -euo pipefail
cd "$(dirname "$0")/.."
kesto="${1:-build/app/kesto}"
[ -x "$kesto" ] || { echo "make-screenshot: $kesto is not built (make test builds it)" >&2; exit 1; }
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
cat >"$script" <<'SCRIPT'
# A key press shows in the status line; a held OK opens the menu.
key DOWN
hold OK 1
shot docs/screenshot.png
SCRIPT
mkdir -p docs
env -u KESTO_TRACE KESTO_SCRIPT="$script" "$kesto" samples/welcome.txt </dev/null
echo "wrote docs/screenshot.png"
