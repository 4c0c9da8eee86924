#!/usr/bin/env bash
# Random sessions through the whole editor, many at once:
#
#   run.sh PROGRAM FIRST LAST STEPS FAULTS
#
# PROGRAM is kesto_random_sessions; seeds FIRST to LAST each run up to STEPS
# steps. Each runs as nobody in a folder of its own, in a mount namespace
# where every other place nobody could write (/tmp, /var/tmp, /run/lock,
# /dev/shm) is read-only: the file chooser can walk anywhere and save there.
# A seed that fails (a crash, a sanitizer report, a stale glass) leaves its
# folder as FAULTS/SEED: start.txt, run.log, replay.session, and for a stale
# glass glass.png, repaint.png and trace.txt. To play one again:
#
#   cd FAULTS/SEED && cp start.txt doc.txt &&
#     KESTO_SCRIPT=replay.session KESTO_CONFIG=kesto.cfg path/to/kesto doc.txt
#
# (as an unprivileged user: it may save wherever the session did).
# With KESTO_RUN_WITH set (a command and its arguments, split at blanks,
# such as qemu-arm for a build for ARM), each seed runs through it.
# Exits 0 when every seed passed, 1 when one failed, and 77 (skipped) when
# it cannot isolate the runs: that takes root.
set -u

if [ $# -ne 5 ]; then
    echo "usage: $0 PROGRAM FIRST LAST STEPS FAULTS" >&2
    exit 2
fi
program=$(realpath "$1")
first=$2
last=$3
steps=$4
faults=$5

if [ "$(id -u)" -ne 0 ] || ! unshare -m true 2>/dev/null || ! command -v setpriv >/dev/null; then
    echo "random sessions skipped: they need root, unshare and setpriv to run as nobody" \
        "with nowhere else to write" >&2
    exit 77
fi

root=$(mktemp -d /tmp/kesto-random-XXXXXX) || exit 2
trap 'rm -rf "$root"' EXIT
# Each seed can reach its own folder but not list the others.
chmod 711 "$root"
cp "$program" "$root/program"
for ((s = first; s <= last; s++)); do
    mkdir "$root/$s"
    chown nobody:nogroup "$root/$s"
done

# Everything below runs in the namespace: the seed folders are bound on
# themselves before the shared places become read-only, so they alone stay
# writable.
unshare -m bash -s "$root" "$first" "$last" "$steps" <<'EOF'
set -u
root=$1 first=$2 last=$3 steps=$4
mount --make-rprivate /
shared=()
for m in /tmp /var/tmp /run/lock /dev/shm; do
    [ -d "$m" ] && mount --bind "$m" "$m" && shared+=("$m")
done
for ((s = first; s <= last; s++)); do mount --bind "$root/$s" "$root/$s"; done
for m in "${shared[@]}"; do mount -o remount,bind,ro "$m"; done
export root steps KESTO_RUN_WITH="${KESTO_RUN_WITH:-}"
seq "$first" "$last" | xargs -P "$(nproc)" -I{} bash -c '
    cd "$root/$1" || exit 0
    read -r -a run_with <<<"$KESTO_RUN_WITH"
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        "${run_with[@]}" "$root/program" "$1" "$steps" >out 2>err
    echo $? >status
' _ {}
EOF

failed=()
for ((s = first; s <= last; s++)); do
    status=$(cat "$root/$s/status" 2>/dev/null || echo none)
    if [ "$status" != 0 ]; then
        failed+=("$s")
        rm -rf "${faults:?}/$s"
        mkdir -p "$faults"
        cp -R "$root/$s" "$faults/$s"
        # The fault's own line, a sanitizer's report, or else the last words.
        why=$(grep -a -m3 -E '^seed |ERROR|runtime error' "$root/$s/err" || tail -3 "$root/$s/err")
        echo "seed $s: status $status; $why" >&2
    fi
done
echo "random sessions: seeds $first to $last, up to $steps steps each; ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ] || { echo "kept in $faults: ${failed[*]}" >&2; exit 1; }
