#!/usr/bin/env bash
# Runs one end-to-end session against the real executable:
#
#   run-session.sh KESTO_BINARY FILE.session
#
# A session file is a session script (the README's script language). Lines
# at its top may set up the run:
#   #!args ARG...        the command-line arguments, split at blanks
#   #!env NAME=VALUE     an environment variable for the run ($TMP expands)
#   #!setup COMMAND      a shell command run as root in the private folder
#                        after the files are copied in, in order ($TMP
#                        expands): a pipe, a lock on a folder, a link
#   #!user NAME          runs the editor as that user (through setpriv, with
#                        the user's own group and no others); the private
#                        folder and its files become the user's before the
#                        setup commands run, and a copy of the script and of
#                        the program in .run/ there is what runs
#   #!fsize KIB          runs the editor under a file size limit of KIB KiB
#   #!no-emulator WHY    the session cannot run through KESTO_RUN_WITH
#                        (below): there it is skipped (exit 77), saying why
#   #!before SCRIPT      first plays SCRIPT (a file of the private folder,
#                        from FILE.files/) in a run of its own, with the
#                        same arguments, environment and user, before the
#                        setup commands; its trace (before.trace) is not
#                        compared, and its end without Quit leaves the
#                        recovery journal as a killed editor does
# Beside it:
#   FILE.trace           the expected trace, compared exactly (required)
#   FILE.stderr          the expected standard error (optional; without it
#                        standard error is not compared)
#   FILE.status          the expected exit status (optional; default 0)
#   FILE.files/          files copied into the private folder before the run
#                        (optional)
#   FILE.expect/         files the private folder must hold after the run,
#                        each compared byte for byte (optional)
# With KESTO_RUN_WITH set (a command and its arguments, split at blanks,
# such as qemu-arm for a build for ARM), the editor runs through it.
# With KESTO_SESSION_OUT=DIR set, the run's trace and standard error are
# also kept as DIR/NAME.trace and DIR/NAME.stderr.
# The run happens in a fresh private folder, which is also the working
# folder, with KESTO_SCRIPT=FILE.session and KESTO_TRACE, KESTO_CONFIG,
# KESTO_CLIPBOARD, KESTO_APP and KESTO_STATE inside it. In the trace and
# standard error the private folder's path reads as $TMP, so expected
# files can name it. On a difference the script prints it and exits 1.
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 KESTO_BINARY FILE.session" >&2
    exit 2
fi
binary=$(realpath "$1")
session=$(realpath "$2")
base=${session%.session}
name=$(basename "$base")

if [ ! -x "$binary" ]; then
    echo "$name: $binary is not an executable" >&2
    exit 2
fi
if [ ! -f "$base.trace" ]; then
    echo "$name: $base.trace is missing" >&2
    exit 2
fi

# A fixed folder, not TMPDIR: the path's length shows in traces (a
# keyboard's buffer is sized to its text), so it must not vary.
tmp=$(mktemp -d /tmp/kesto-session-XXXXXX) || exit 2
tmp=$(realpath "$tmp")
trap 'chmod -R u+rwx "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
if [ -d "$base.files" ]; then
    cp -R "$base.files/." "$tmp/"
fi

args=()
envs=()
setups=()
befores=()
user=
fsize=unlimited
no_emulator=
while IFS= read -r line; do
    case "$line" in
        '#!args '*)
            read -r -a more <<<"${line#'#!args '}"
            args+=("${more[@]}")
            ;;
        '#!env '*)
            setting=${line#'#!env '}
            envs+=("${setting//\$TMP/$tmp}")
            ;;
        '#!setup '*)
            setup=${line#'#!setup '}
            setups+=("${setup//\$TMP/$tmp}")
            ;;
        '#!user '*) user=${line#'#!user '} ;;
        '#!before '*) befores+=("${line#'#!before '}") ;;
        '#!fsize '*) fsize=${line#'#!fsize '} ;;
        '#!no-emulator '*) no_emulator=${line#'#!no-emulator '} ;;
        *) break ;;
    esac
done <"$session"

run_with=()
read -r -a run_with <<<"${KESTO_RUN_WITH:-}"
if [ ${#run_with[@]} -gt 0 ] && [ -n "$no_emulator" ]; then
    echo "$name: skipped under ${run_with[*]}: $no_emulator" >&2
    exit 77
fi
as_user=()
if [ -n "$user" ]; then
    # The user may not reach the tree: the script and the program go along.
    mkdir "$tmp/.run" && cp "$session" "$binary" "$tmp/.run/" || exit 2
    session="$tmp/.run/$(basename "$session")"
    binary="$tmp/.run/$(basename "$binary")"
    chown -R "$user:$(id -gn "$user")" "$tmp" || exit 2
    as_user=(setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups)
fi
# The editor as the run below starts it, on another script and trace.
run_editor() {
    local script=$1 trace=$2
    cd "$tmp" &&
        ulimit -f "$fsize" &&
        exec "${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY \
            KESTO_SCRIPT="$script" \
            KESTO_TRACE="$trace" \
            KESTO_CONFIG="$tmp/config/kesto.cfg" \
            KESTO_CLIPBOARD="$tmp/kestobuffer.txt" \
            KESTO_APP="$binary" \
            KESTO_STATE="$tmp/state" \
            "${envs[@]}" \
            "${run_with[@]}" "$binary" "${args[@]}"
}
for before in "${befores[@]}"; do
    (run_editor "$tmp/$before" "$tmp/before.trace") >/dev/null 2>&1 || {
        echo "$name: the run before failed: $before" >&2
        exit 2
    }
done
for setup in "${setups[@]}"; do
    (cd "$tmp" && bash -c "$setup") || {
        echo "$name: setup failed: $setup" >&2
        exit 2
    }
done

status=0
(run_editor "$session" "$tmp/trace.out") >"$tmp/stdout.out" 2>"$tmp/stderr.out" || status=$?

failed=0
expected_status=0
if [ -f "$base.status" ]; then
    expected_status=$(tr -d '[:space:]' <"$base.status")
fi
if [ "$status" != "$expected_status" ]; then
    echo "$name: exit status $status, expected $expected_status" >&2
    failed=1
fi

# The private folder's path reads as $TMP; then the files must be equal,
# byte for byte.
tmp_pattern=$(printf '%s' "$tmp" | sed 's/[][\\.*^$|]/\\&/g')
normalise() {
    sed "s|$tmp_pattern|\$TMP|g" "$1"
}
compare() {
    local what=$1 expected=$2 actual=$3
    normalise "$actual" >"$actual.cmp"
    if ! cmp -s "$expected" "$actual.cmp"; then
        echo "$name: the $what differs (- expected, + actual):" >&2
        diff -u "$expected" "$actual.cmp" | tail -n +3 >&2
        failed=1
    fi
}
touch "$tmp/trace.out"
compare trace "$base.trace" "$tmp/trace.out"
# KESTO_SESSION_OUT=DIR keeps each run's trace and standard error there, to
# look at or to take as the new expectation.
if [ -n "${KESTO_SESSION_OUT:-}" ]; then
    mkdir -p "$KESTO_SESSION_OUT"
    cp "$tmp/trace.out.cmp" "$KESTO_SESSION_OUT/$name.trace"
    normalise "$tmp/stderr.out" >"$KESTO_SESSION_OUT/$name.stderr"
fi
if [ -f "$base.stderr" ]; then
    compare "standard error" "$base.stderr" "$tmp/stderr.out"
elif [ "$failed" -ne 0 ]; then
    echo "$name: standard error was:" >&2
    normalise "$tmp/stderr.out" >&2
fi
if [ -d "$base.expect" ]; then
    while IFS= read -r -d '' expected; do
        rel=${expected#"$base.expect/"}
        if [ ! -f "$tmp/$rel" ]; then
            echo "$name: $rel was not written" >&2
            failed=1
            continue
        fi
        compare "file $rel" "$expected" "$tmp/$rel"
    done < <(find "$base.expect" -type f -print0 | sort -z)
fi
exit "$failed"
