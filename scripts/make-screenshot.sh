#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture, with a session script's
# `shot` command. Headless: no display is needed. The editor starts from
# empty settings in a scratch folder, which is also its home, so nobody's
# own settings (the editor's, or the font configuration's) are read or
# changed and the picture depends only on the tree and the installed fonts.
#   scripts/make-screenshot.sh [path/to/kesto]
set -euo pipefail
if [ -n "${1:-}" ]; then kesto="$(realpath -m "$1")"; fi
cd "$(dirname "$0")/.."
kesto="${kesto:-build/app/kesto}"
[ -x "$kesto" ] || { echo "make-screenshot: $kesto is not built (make test builds it)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/session" <<'SCRIPT'
# Down moves the focus; a held OK opens the menu.
key DOWN
hold OK 1
shot docs/screenshot.png
SCRIPT
mkdir -p docs
env -u KESTO_TRACE -u KESTO_SCREEN -u KESTO_TRACE_OPEN -u FONTCONFIG_FILE -u FONTCONFIG_PATH \
  HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_CACHE_HOME="$work/.cache" \
  XDG_STATE_HOME="$work/.local/state" XDG_DATA_HOME="$work/.local/share" \
  KESTO_SCRIPT="$work/session" \
  KESTO_CONFIG="$work/config/kesto.cfg" KESTO_CLIPBOARD="$work/kestobuffer.txt" \
  KESTO_APP="$work/bin/kesto.app" KESTO_STATE="$work/state" \
  "$kesto" samples/welcome.txt </dev/null
echo "wrote docs/screenshot.png"
