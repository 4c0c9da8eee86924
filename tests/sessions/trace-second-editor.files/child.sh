#!/bin/sh
# Stands in for the link's second editor: the same editor (the program that
# started this script), playing a script of its own. The editor for
# other.txt is given a trace file of its own.
case "$*" in
*other.txt) export KESTO_TRACE="$PWD/other.trace" ;;
esac
export KESTO_SCRIPT="$PWD/child.script"
if [ -z "${KESTO_RUN_WITH:-}" ]; then
    exec "$(readlink "/proc/$PPID/exe")" "$@"
fi
# Under an emulator (KESTO_RUN_WITH, run-session.sh) the program that
# started this script is the emulator; the editor is the first argument
# after the emulator's own.
words=$(echo "$KESTO_RUN_WITH" | wc -w)
editor=$(tr '\0' '\n' <"/proc/$PPID/cmdline" | sed -n "$((words + 1))p")
exec $KESTO_RUN_WITH "$editor" "$@"
