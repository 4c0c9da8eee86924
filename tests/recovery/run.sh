#!/usr/bin/env bash
# Killed editing sessions, many at once:
#
#   run.sh PROGRAM KESTO FIRST LAST FAULTS
#
# PROGRAM is kesto_killed_sessions; seeds FIRST to LAST each play a random
# session in KESTO, kill it with SIGKILL at a random point and check what the
# next start recovers. Each runs as nobody in a folder of its own (the
# sessions save with the quick key and autosave only, into that folder). A
# seed that fails leaves its folder as FAULTS/SEED: the session script, the
# trace of the killed run, its state folder with the journal, and the trace
# played in process with the state after each script line (played).
# With KESTO_RUN_WITH set (a command and its arguments, split at blanks,
# such as qemu-arm for an ARM build), both programs run through it.
# Exits 0 when every seed passed, 1 when one failed, and 77 (skipped)
# without root, which running as nobody takes.
set -u

if [ $# -ne 5 ]; then
    echo "usage: $0 PROGRAM KESTO FIRST LAST FAULTS" >&2
    exit 2
fi
program=$(realpath "$1")
kesto=$(realpath "$2")
first=$3
last=$4
faults=$5

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "killed sessions skipped: they need root and setpriv to run as nobody" >&2
    exit 77
fi

root=$(mktemp -d /tmp/kesto-killed-XXXXXX) || exit 2
trap 'rm -rf "$root"' EXIT
chmod 711 "$root"
cp "$program" "$root/program"
cp "$kesto" "$root/kesto"
for ((s = first; s <= last; s++)); do
    mkdir "$root/$s"
    chown nobody:nogroup "$root/$s"
done
export root KESTO_RUN_WITH="${KESTO_RUN_WITH:-}"
seq "$first" "$last" | xargs -P "$(nproc)" -I{} bash -c '
    cd "$root/$1" || exit 0
    read -r -a run_with <<<"$KESTO_RUN_WITH"
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        "${run_with[@]}" "$root/program" "$root/kesto" "$1" >out 2>err
    echo $? >status
' _ {}

failed=()
killed=0 later=0
for ((s = first; s <= last; s++)); do
    status=$(cat "$root/$s/status" 2>/dev/null || echo none)
    grep -q ': killed,' "$root/$s/out" 2>/dev/null && killed=$((killed + 1))
    # Recovered more than the screen had shown: written, then killed before
    # the screen update.
    grep -q 'past the last acknowledged' "$root/$s/out" 2>/dev/null && later=$((later + 1))
    if [ "$status" != 0 ]; then
        failed+=("$s")
        rm -rf "${faults:?}/$s"
        mkdir -p "$faults"
        cp -R "$root/$s" "$faults/$s"
        echo "seed $s: status $status; $(head -c 2000 "$root/$s/err")" >&2
    fi
done
echo "killed sessions: seeds $first to $last, $killed killed mid-session" \
    "($later recovered a change written but not yet shown); ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ] || { echo "kept in $faults: ${failed[*]}" >&2; exit 1; }
