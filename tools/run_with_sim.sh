#!/usr/bin/env bash
# `make run`: the editor with the simulated radio behind COM1.
#   bash tools/run_with_sim.sh [--build] BUILD_DIR [editor arguments...]
# --build first builds quietly (one line when something is built, the log on
# a failure).  The editor reads the user's settings file itself; only COM1 is
# replaced, through CQ47_COM1, and a printer is named, through CQ47_PRINTER,
# for a user whose file names none: printouts are appended to
# STATE/printout.txt.  The transfer backups go to STATE/cq47/backups.  It runs in a folder of its own (STATE/files),
# so files saved there stay out of the source tree; relative file names among
# the arguments are taken from where `make` was started (CQ47_RUN_FROM, else
# the current folder).
# CQ47_SIM_ARGS passes options to the radio, e.g. "--pace 9600" or
# "--fault write-nak=3" (cq47-radio-sim --help lists them).  CQ47_SIM_STATE
# names another folder for the radio's memory and the saved files.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
quiet_build=false
if [ "${1:-}" = --build ]; then
    quiet_build=true
    shift
fi
build=${1:-build}
shift || true
run_from=${CQ47_RUN_FROM:-$PWD}
[ -d "$run_from" ] || run_from=$PWD

if $quiet_build; then
    mkdir -p "$build"
    log="$build/make-run-build.log"
    status=0
    {
        [ -f "$build/Makefile" ] || [ -f "$build/build.ninja" ] ||
            cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        # The program and the radio only: the tests and benches wait for make test.
        env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS cmake --build "$build" --target cq47 cq47-radio-sim \
            -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"
    } > "$log" 2>&1 || status=$?
    if [ "$status" != 0 ]; then
        cat "$log" >&2
        echo "make run: the build failed (log in $log)" >&2
        exit "$status"
    fi
    # A terminal gets coloured step lines: the colours go before counting.
    steps=$(sed -E 's/\x1b\[[0-9;]*[A-Za-z]//g' "$log" | grep -E '^\[ *[0-9]+%\] (Building|Linking)' || true)
    compiled=$(grep -c 'Building' <<< "$steps" || true)
    linked=$(grep -oE 'Linking [A-Za-z+]+ [a-z ]+ [^ ]+' <<< "$steps" | sed -E 's/.* //; s|.*/||' |
        tr '\n' ' ' | sed 's/ $//' || true)  # nothing linked: grep finds nothing
    if [ -n "$steps" ]; then
        [ "$compiled" = 1 ] && files=file || files=files
        echo "make run: compiled $compiled $files${linked:+, linked $linked} (log in $log)"
    elif grep -q '^-- Configuring' "$log"; then
        echo "make run: configured the build, nothing to compile (log in $log)"
    fi
fi

sim="$build/cq47-radio-sim"
editor="$build/cq47"
state=${CQ47_SIM_STATE:-$build/radio-sim}  # the radio's memory lives on between runs

if [ ! -x "$sim" ]; then
    echo "run_with_sim: $sim is missing; build first" >&2
    exit 1
fi
mkdir -p "$state/files"
# Absolute, so the editor finds the line and its files from its own folder.
state=$(cd "$state" && pwd)
build=$(cd "$build" && pwd)
editor="$build/cq47"
sim="$build/cq47-radio-sim"
link="$state/com1"

# File names relative to where the user started, written relative to the
# editor's folder (so they stay words that cannot be taken for options);
# options (/C2, /CODE, -h) and absolute paths as they are.
args=()
after_dashes=false
for word in "$@"; do
    if $after_dashes || { [ "${word#/}" = "$word" ] && [ "${word#-}" = "$word" ]; }; then
        if [ "${word#/}" = "$word" ]; then
            word=$(realpath -m -s --relative-to="$state/files" "$run_from/$word")
        fi
    elif [ "$word" = -- ]; then
        after_dashes=true
    fi
    args+=("$word")
done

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

printout="$state/printout.txt"
printed_size() { stat -c %s "$printout" 2> /dev/null || echo 0; }

if [ -x "$editor" ]; then
    status=0
    before=$(printed_size)
    # Transfers with the simulated radio keep their backups here, apart from the user's.
    (cd "$state/files" && CQ47_COM1="$link" CQ47_PRINTER="file:$printout" XDG_STATE_HOME="$state" \
        exec "$editor" ${args[@]+"${args[@]}"}) || status=$?
    if [ "$(printed_size)" != "$before" ]; then
        echo "make run: the printout was appended to $printout"
    fi
    exit "$status"
else
    echo "Simulated radio on $(cat "$state/sim.out") (link $link); no editor yet. Ctrl-C stops it."
    wait "$sim_pid"
fi
