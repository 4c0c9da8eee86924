#!/usr/bin/env bash
# Whole editor sessions on large files, run through the real program in
# headless mode, beside the same work done by vim:
#
#   bench/sessions.sh [path/to/kesto] [LINES...]
#
# For each size (default 10^4, 10^5 and 10^6 lines of 60 bytes) it makes a
# file and runs one session: start on the file (to its first screen update),
# go to the last line, edit it, insert a line and delete it, undo, save
# through the file chooser, quit. It prints wall time and peak memory of
# Kesto and of `vim -u NONE -es` doing the same edits, and their ratios.
# Each is run SESSIONS_RUNS times (default 5), the two taking turns on fresh
# copies of the file; the times are medians, the time ratio is the median
# of the runs' own ratios, and the memory is the largest peak.
# vim's batch has no undo step: in -es mode one undo takes back the whole
# batch, which is not the same work.
# Needs GNU time (/usr/bin/time, package "time") and vim.
# With KESTO_RUN_WITH set (a command and its arguments, split at blanks),
# Kesto runs through it: KESTO_RUN_WITH=qemu-arm for the ARM build of
# `make armhf` (its memory is then qemu's, the program's and the emulator's).
set -euo pipefail
cd "$(dirname "$0")/.."

kesto="$(realpath -m "${1:-build/app/kesto}")"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)

[ -x "$kesto" ] || { echo "sessions: $kesto is not built (make test builds it)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "sessions: GNU time is missing (apt-get install time)" >&2; exit 1; }
have_vim=1
command -v vim >/dev/null || { have_vim=0; echo "sessions: vim is missing; its columns stay empty" >&2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Go to line ">>" (the last line), then edit, insert after, delete, undo,
# save at the chooser's OK button, quit.
cat >"$work/session" <<'EOF'
hold OK
menu Search > Go to line
key UP
key UP
key RIGHT
key OK
key OK
key OK
type edited
hold OK
menu Edit > Insert After
type inserted
hold OK
menu Edit > Delete
hold OK
menu Undo
hold OK
menu File > Save
tap 150 560
hold OK
menu File > Quit
EOF

runs="${SESSIONS_RUNS:-5}"
run_with=()
read -r -a run_with <<<"${KESTO_RUN_WITH:-}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "sessions: SESSIONS_RUNS must be a whole number from 1" >&2; exit 1; }

# Runs the rest as a command; prints "SECONDS KILOBYTES", the wall time to
# the millisecond.
measure() {
    local t0=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
        echo "sessions: '$*' failed:" >&2
        cat "$work/stderr" >&2
        exit 1
    }
    local t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" -v kb="$(cat "$work/time")" 'BEGIN { printf "%.3f %d\n", b - a, kb }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

printf '| lines | Kesto s | vim s | ratio | Kesto MB | vim MB | ratio |\n'
printf '|---|---|---|---|---|---|---|\n'
for n in "${sizes[@]}"; do
    original="$work/original.txt"
    file="$work/doc.txt"
    # 59 characters and a line end: 60 bytes a line.
    awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "%09d the quick brown fox jumps over the lazy dog 0123\n", i }' >"$original"

    ktimes=() vtimes=() ratios=() kkb=0 vkb=0
    for ((r = 0; r < runs; r++)); do
        cp "$original" "$file"
        # Each run starts with nothing left to write back: the writeback of
        # the copy, or of the other program's save, is no part of its time.
        sync
        read -r ks kb < <(cd "$work" && KESTO_SCRIPT="$work/session" KESTO_CONFIG="$work/kesto.cfg" \
            KESTO_CLIPBOARD="$work/clip.txt" KESTO_STATE="$work/state" KESTO_APP=/bin/true \
            measure "${run_with[@]}" "$kesto" "$file")
        if ! grep -qx edited "$file"; then
            echo "sessions: the session did not save the edited line at $n lines" >&2
            exit 1
        fi
        ktimes+=("$ks")
        ((kb > kkb)) && kkb=$kb
        if [ "$have_vim" = 1 ]; then
            cp "$original" "$work/vim.txt"
            sync
            read -r vs kb < <(measure vim -u NONE -i NONE -n -es -c '$' -c 's/.*/edited/' \
                -c "put ='inserted'" -c 'delete' -c 'wq' "$work/vim.txt")
            vtimes+=("$vs")
            ratios+=("$(ratio "$ks" "$vs")")
            ((kb > vkb)) && vkb=$kb
        fi
    done
    kmed=$(printf '%s\n' "${ktimes[@]}" | median)
    if [ "$have_vim" = 1 ]; then
        vmed=$(printf '%s\n' "${vtimes[@]}" | median)
        rmed=$(printf '%s\n' "${ratios[@]}" | median)
        printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$n" "$kmed" "$vmed" "$rmed" \
            "$(mb "$kkb")" "$(mb "$vkb")" "$(ratio "$kkb" "$vkb")"
    else
        printf '| %s | %s | - | - | %s | - | - |\n' "$n" "$kmed" "$(mb "$kkb")"
    fi
done
