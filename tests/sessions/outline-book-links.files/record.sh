#!/bin/sh
# Stands in for the second editor: shows each argument it got.
for a in "$@"; do printf 'arg [%s]\n' "$a" >&2; done
