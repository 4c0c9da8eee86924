#!/bin/sh
# Stands in for the link's second editor: the same editor (the program that
# started this script), playing a script of its own. The editor for
# other.txt is given a trace file of its own.
case "$*" in
*other.txt) export KESTO_TRACE="$PWD/other.trace" ;;
esac
KESTO_SCRIPT="$PWD/child.script" exec "$(readlink "/proc/$PPID/exe")" "$@"
