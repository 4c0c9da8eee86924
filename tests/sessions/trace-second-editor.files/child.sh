#!/bin/sh
# Stands in for the link's second editor: the same editor (the program that
# started this script), playing a script of its own.
KESTO_SCRIPT="$PWD/child.script" exec "$(readlink "/proc/$PPID/exe")" "$@"
