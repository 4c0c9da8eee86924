#!/usr/bin/env bash
# Smoke test of the emulator window under Xvfb: the program opens its window,
# paints, reacts to a key, a click and a long press, writes a screenshot of
# what it painted on F12, and exits with status 0 when asked to close
# (SIGTERM). Without a display it must exit with status 1 and one line on
# standard error naming KESTO_SCRIPT. Every wait is bounded, and the
# program's files (settings, clipboard, state) go to a scratch folder.
#   scripts/smoke-window.sh [path/to/kesto]
# SMOKE_KEEP=FILE keeps a copy of the screenshot.
set -euo pipefail
# The binary is named from where the script was started; the rest from the tree.
if [ -n "${1:-}" ]; then kesto="$(realpath -m "$1")"; fi
cd "$(dirname "$0")/.."
kesto="${kesto:-$(realpath -m build/app/kesto)}"
sample="$(realpath samples/welcome.txt)"
[ -x "$kesto" ] || { echo "smoke: $kesto is not built (make test builds it)" >&2; exit 1; }
for tool in Xvfb xdotool timeout; do
  command -v "$tool" >/dev/null || { echo "smoke: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work="$(mktemp -d)"
# Nothing of the person's own settings is read or written.
export KESTO_CONFIG="$work/home/config/kesto.cfg" KESTO_CLIPBOARD="$work/home/kestobuffer.txt" \
  KESTO_APP="$work/home/bin/kesto.app" KESTO_STATE="$work/home/state"
unset KESTO_TRACE KESTO_TRACE_OPEN KESTO_SCREEN KESTO_FLASH
xvfb_pid=""
kesto_pid=""
cleanup() {
  [ -n "$kesto_pid" ] && kill "$kesto_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "smoke: FAILED: $*" >&2
  if [ -s "$work/trace" ]; then echo "-- last trace lines:" >&2; tail -n 15 "$work/trace" >&2; fi
  if [ -s "$work/stderr" ]; then echo "-- standard error:" >&2; cat "$work/stderr" >&2; fi
  exit 1
}

updates() {
  if [ -f "$work/trace" ]; then grep -c '^PartialUpdate ' "$work/trace" || true; else echo 0; fi
}
trace_lines() { if [ -f "$work/trace" ]; then wc -l <"$work/trace"; else echo 0; fi; }
has_more_trace() { [ "$(trace_lines)" -gt "$1" ]; }

# Whether the PNG in $1 shows a picture: some dark and some light pixels.
# Decoded with python3 when there is one; else a blank panel is told by
# its size, as a white 600x800 PNG compresses to a few kilobytes.
painted_png() {
  if command -v python3 >/dev/null; then
    python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, w, h, depth, ctype = 8, b"", 0, 0, 0, 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(ctype)
if depth != 8 or channels is None:
    sys.exit("unexpected PNG format (depth %d, colour type %d)" % (depth, ctype))
raw, bpp, stride = zlib.decompress(idat), channels, w * channels
prev, dark, light, at = bytearray(stride), 0, 0, 0
for _ in range(h):
    f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    for i in range(0, stride, channels):
        if line[i] < 96: dark += 1
        elif line[i] > 160: light += 1
    prev = line
if dark * 1000 < w * h or light * 10 < w * h:
    sys.exit("the picture is blank (%d dark, %d light of %d pixels)" % (dark, light, w * h))
PY
  else
    [ "$(wc -c <"$1")" -gt 6000 ] || { echo "the PNG is too small to hold a picture" >&2; return 1; }
  fi
}

# Waits up to $1 tenths of a second for the command in the rest to succeed,
# and fails early when the program has gone.
wait_until() {
  local tenths="$1"; shift
  for _ in $(seq 1 "$tenths"); do
    "$@" && return 0
    if [ -n "$kesto_pid" ] && ! kill -0 "$kesto_pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

# 1. Without a display: status 1 and one line naming KESTO_SCRIPT.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u KESTO_SCRIPT timeout 20 "$kesto" "$sample" \
  </dev/null >/dev/null 2>"$work/nodisplay"
status=$?
set -e
[ "$status" -eq 1 ] || fail "without a display the status was $status, not 1"
[ "$(wc -l <"$work/nodisplay")" -eq 1 ] || fail "without a display: not one line: $(cat "$work/nodisplay")"
grep -q 'KESTO_SCRIPT' "$work/nodisplay" || fail "the no-display line does not name KESTO_SCRIPT"
echo "smoke: without a display: $(cat "$work/nodisplay")"

# 2. Xvfb picks a free display number itself and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until 100 test -s "$work/display" || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n 1 "$work/display")"
echo "smoke: Xvfb on $DISPLAY"

# 3. The window: runs from the scratch folder, so the screenshot lands there.
(
  cd "$work"
  exec env -u KESTO_SCRIPT -u WAYLAND_DISPLAY KESTO_TRACE="$work/trace" KESTO_SCALE=1 \
    timeout 60 "$kesto" "$sample" </dev/null 2>"$work/stderr"
) &
kesto_pid=$!

has_updates() { [ "$(updates)" -ge "$1" ]; }
wait_until 200 has_updates 1 || fail "the window never painted"
wid=""
find_window() { wid="$(xdotool search --name 'Kesto' 2>/dev/null | head -n 1)"; [ -n "$wid" ]; }
wait_until 100 find_window || fail "no window named Kesto"
echo "smoke: window $wid painted ($(updates) update(s))"
# No window manager runs under Xvfb: give the window the focus ourselves.
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

before="$(updates)"
xdotool key --clearmodifiers Down
wait_until 50 has_updates $((before + 1)) || fail "no update after the Down key"
echo "smoke: the Down key was answered: $(grep '^PartialUpdate ' "$work/trace" | tail -n 1)"

before="$(trace_lines)"
xdotool mousemove --window "$wid" 120 200 click 1
wait_until 50 has_more_trace "$before" || fail "nothing in the trace after a click"
echo "smoke: the click was answered: $(tail -n 1 "$work/trace")"
# A tap on a row may open the keyboard to edit it: Esc (Back) cancels it.
if tail -n +"$((before + 1))" "$work/trace" | grep -q '^OpenKeyboard '; then
  xdotool key --clearmodifiers Escape
  wait_until 50 grep -q '^-> keyboard none$' "$work/trace" || fail "Esc did not cancel the keyboard"
  echo "smoke: the click opened the keyboard and Esc cancelled it"
fi

# A finger held still opens the editor's menu by a long press; Esc
# (Back) closes it. Then a held Enter (OK) opens it by its repeats.
menus() { grep -c '^OpenMenu ' "$work/trace" || true; }
has_menus() { [ "$(menus)" -ge "$1" ]; }
xdotool mousemove --window "$wid" 200 300 mousedown 1
sleep 1.5
xdotool mouseup 1
wait_until 50 has_menus 1 || fail "a finger held still did not open the menu"
grep -q '^OpenMenu 200 300$' "$work/trace" ||
  echo "smoke: note: the menu opened at $(grep '^OpenMenu' "$work/trace" | head -n 1), not at the finger"
xdotool key --clearmodifiers Escape
wait_until 50 grep -q '^-> menu ' "$work/trace" || fail "Esc did not close the menu"
echo "smoke: a long press opened the menu and Esc closed it"
xdotool keydown Return
sleep 1
xdotool keyup Return
wait_until 50 has_menus 2 || fail "a held Enter did not open the menu"
closed="$(grep -c '^-> menu ' "$work/trace" || true)"
xdotool key --clearmodifiers Escape
has_closed() { [ "$(grep -c '^-> menu ' "$work/trace" || true)" -gt "$closed" ]; }
wait_until 50 has_closed || fail "Esc did not close the second menu"
echo "smoke: a held Enter opened the menu"

xdotool key --clearmodifiers F12
has_shot() { compgen -G "$work/kesto-*.png" >/dev/null; }
wait_until 50 has_shot || fail "F12 wrote no screenshot"
shot="$(compgen -G "$work/kesto-*.png" | head -n 1)"
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$shot is not a PNG"
# The panel itself, 600x800, not the window.
size="$(od -An -tu1 -j16 -N8 "$shot" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')"
[ "$size" = "600x800" ] || fail "the screenshot is $size, not the panel's 600x800"
why="$(painted_png "$shot" 2>&1)" || fail "the screenshot $shot: $why"
[ -z "${SMOKE_KEEP:-}" ] || cp "$shot" "$SMOKE_KEEP"
echo "smoke: F12 wrote $(basename "$shot") ($size)"

# 4. A close request ends the program cleanly.
kill -TERM "$kesto_pid"
set +e
wait "$kesto_pid"
status=$?
set -e
kesto_pid=""
[ "$status" -ne 124 ] || fail "SIGTERM did not end the program (timeout stopped it)"
[ "$status" -eq 0 ] || fail "closing gave status $status, not 0"
echo "smoke: closed with status 0"
echo "smoke: passed"
