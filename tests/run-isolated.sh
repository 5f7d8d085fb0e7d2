#!/bin/sh
# Runs one test program with a home, configuration, data, cache and runtime folder
# of its own, made fresh and removed afterwards: no test reads or writes the user's
# files (the file dialog keeps its history in the configuration folder), and two
# test programs running at once never see each other's.
set -u
home="$(mktemp -d "${TMPDIR:-/tmp}/tollenbrix-test.XXXXXXXX")" || exit 1
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config"
export XDG_DATA_HOME="$home/.local/share"
export XDG_STATE_HOME="$home/.local/state"
export XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$@"
