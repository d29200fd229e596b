#!/usr/bin/env bash
# F4 Write and F4 Read in the running editor, in tmux, against the simulated
# radio on a pseudo-terminal behind COM1.
set -euo pipefail

build=$(cd "${1:?usage: transfer_menu.sh BUILD_DIR}" && pwd)
editor="$build/cq47"
sim="$build/cq47-radio-sim"
for f in "$editor" "$sim"; do
    [ -x "$f" ] || { echo "missing $f"; exit 1; }
done
command -v tmux > /dev/null || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d)
socket="cq47-e2e-transfer-$$"
sim_pid=""
cleanup() {
    tmux -L "$socket" kill-server 2> /dev/null || true
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2> /dev/null || true
        wait "$sim_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$sim" --link "$work/com1" --image "$work/radio.img" --log "$work/frames.log" > "$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    [ -L "$work/com1" ] && break
    sleep 0.05
done
[ -L "$work/com1" ] || { echo "the simulated radio did not start"; cat "$work/sim.out"; exit 1; }
printf 'com1 = %s\ncom2 = %s\n' "$work/com1" "$work/no-com2" > "$work/cq47.conf"

screen_text() { tmux -L "$socket" capture-pane -p -t e2e; }
# Waits (at most 20 s) until the screen shows the text.
wait_for() {
    for _ in $(seq 200); do
        if screen_text | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    echo "never shown: $1"
    echo "---- screen ----"
    screen_text
    echo "---- radio ----"
    cat "$work/frames.log" 2> /dev/null || true
    exit 1
}
keys() { tmux -L "$socket" send-keys -t e2e "$@"; }

cd "$work"
tmux -L "$socket" new-session -d -s e2e -x 80 -y 25 \
    "env CQ47_CONFIG='$work/cq47.conf' TERM=xterm-256color '$editor'; sleep 30"

# The main screen is up once the key bar shows the Transfer key.
wait_for "F4/Transfer(T)"
sleep 0.5

keys F4
wait_for "Write CH Data(W)"
keys W
wait_for "Then press the space bar on PC."
wait_for "[COM1:9600bps]"
keys Space
wait_for "Data output complete. Channel data has now been transferred."
keys Enter
grep -q '^END 0002' "$work/frames.log" || { echo "no end frame reached the radio"; exit 1; }
grep -q '^WRITE c000 a5' "$work/frames.log" || { echo "channel 1 was not written"; exit 1; }

keys F4
wait_for "Read CH Data(R)"
keys R
wait_for " Reading the channel data from radio "
keys Space
wait_for "Data input complete.  Channel data has now been transferred."
keys Enter
grep -q '^READ 0000' "$work/frames.log" || { echo "no read frame reached the radio"; exit 1; }
echo "transfer e2e: ok"
