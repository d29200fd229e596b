#!/usr/bin/env bash
# `make run`: the editor with the simulated radio behind COM1.
#   bash tools/run_with_sim.sh BUILD_DIR [editor arguments...]
# CQ47_SIM_ARGS passes options to the radio, e.g. "--pace 9600" or
# "--fault write-nak=3" (cq47-radio-sim --help lists them).  CQ47_SIM_STATE
# names another folder for the radio's memory and the editor's settings.
set -euo pipefail

build=${1:-build}
shift || true
sim="$build/cq47-radio-sim"
editor="$build/cq47"
state=${CQ47_SIM_STATE:-$build/radio-sim}  # the radio's memory lives on between runs
link="$state/com1"
conf="$state/cq47.conf"

if [ ! -x "$sim" ]; then
    echo "run_with_sim: $sim is missing; build first" >&2
    exit 1
fi
mkdir -p "$state"
# Absolute, so the editor finds the line from any directory.
state=$(cd "$state" && pwd)
link="$state/com1"
conf="$state/cq47.conf"

# The user's settings file, found as the editor finds it.
user_conf=""
if [ -n "${CQ47_CONFIG:-}" ]; then
    user_conf=$CQ47_CONFIG
elif [ -f "${XDG_CONFIG_HOME:-$HOME/.config}/cq47/cq47.conf" ]; then
    user_conf="${XDG_CONFIG_HOME:-$HOME/.config}/cq47/cq47.conf"
elif [ -f "$build/cq47.conf" ]; then
    user_conf="$build/cq47.conf"
fi

{
    echo "# Written by tools/run_with_sim.sh: COM1 is the simulated radio."
    if [ -n "$user_conf" ] && [ -r "$user_conf" ]; then
        grep -E '^[[:space:]]*(factory_code|service_code|com2|printer)[[:space:]]*=[[:space:]]*[^[:space:]]' "$user_conf" || true
    fi
    echo "com1 = $link"
} > "$conf"

# shellcheck disable=SC2086  # the radio's options are words on purpose
"$sim" --link "$link" --image "$state/radio.img" ${CQ47_SIM_ARGS:-} > "$state/sim.out" 2> "$state/sim.err" &
sim_pid=$!
stop_sim() {
    kill "$sim_pid" 2> /dev/null || true
    wait "$sim_pid" 2> /dev/null || true
}
trap stop_sim EXIT

for _ in $(seq 100); do
    [ -L "$link" ] && [ -s "$state/sim.out" ] && break
    if ! kill -0 "$sim_pid" 2> /dev/null; then
        echo "run_with_sim: the radio did not start:" >&2
        cat "$state/sim.err" >&2
        exit 1
    fi
    sleep 0.05
done
if [ ! -L "$link" ]; then
    echo "run_with_sim: the radio did not show its line in time" >&2
    exit 1
fi

if [ -x "$editor" ]; then
    CQ47_CONFIG="$conf" "$editor" "$@"
else
    echo "Simulated radio on $(cat "$state/sim.out") (link $link); no editor yet. Ctrl-C stops it."
    wait "$sim_pid"
fi
