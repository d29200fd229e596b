#!/usr/bin/env bash
# F4 Write and F4 Read in the running editor, in tmux, against the simulated
# radio on a pseudo-terminal behind COM1.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"

build=$(cd "${1:?usage: transfer_menu.sh BUILD_DIR}" && pwd)
editor="$build/cq47"
sim="$build/cq47-radio-sim"
[ -x "$editor" ] || e2e_fail "no program at $editor"
[ -x "$sim" ] || e2e_fail "no simulated radio at $sim"
command -v tmux > /dev/null || e2e_fail "tmux is not installed"

E2E_DIR=$(mktemp -d)
E2E_SOCKET="cq47-e2e-transfer-$$"
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2> /dev/null || true
        wait "$sim_pid" 2> /dev/null || true
    fi
    e2e_cleanup
}
trap cleanup EXIT

log="$E2E_DIR/frames.log"
"$sim" --link "$E2E_DIR/com1" --image "$E2E_DIR/radio.img" --log "$log" > "$E2E_DIR/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    [ -L "$E2E_DIR/com1" ] && break
    sleep 0.05
done
[ -L "$E2E_DIR/com1" ] || e2e_fail "the simulated radio did not start: $(cat "$E2E_DIR/sim.out")"
printf 'com1 = %s\ncom2 = %s\n' "$E2E_DIR/com1" "$E2E_DIR/no-com2" > "$E2E_DIR/cq47.conf"

tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -x 80 -y 25 \
    -e TERM=xterm-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
    -e HOME="$E2E_DIR" -e XDG_CONFIG_HOME="$E2E_DIR" -e CQ47_CONFIG="$E2E_DIR/cq47.conf" \
    "cd '$E2E_DIR' && '$editor'; exec sleep 600" || e2e_fail "tmux would not start"

# wait_for TEXT: up to 20 s for TEXT anywhere on the screen.
wait_for() {
    for _ in $(seq 200); do
        if e2e_screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    echo "--- frames the radio saw ---" >&2
    cat "$log" >&2 2> /dev/null || true
    e2e_fail "never shown: $1"
}

wait_for "F4/Transfer(T)"

e2e_keys F4
wait_for "Write CH Data(W)"
e2e_keys W
wait_for "[COM1:9600bps]"
wait_for "Then press the space bar on PC."
e2e_keys Space
wait_for "Data output complete. Channel data has now been transferred."
e2e_keys Enter
grep -q '^END 0002' "$log" || e2e_fail "no end frame reached the radio"
grep -q '^WRITE c000 a5' "$log" || e2e_fail "channel 1 was not written"

e2e_keys F4
wait_for "Read CH Data(R)"
e2e_keys R
wait_for " Reading the channel data from radio "
e2e_keys Space
wait_for "Data input complete.  Channel data has now been transferred."
e2e_keys Enter
grep -q '^READ 0000' "$log" || e2e_fail "no read frame reached the radio"

# `make run`: its script puts a radio behind COM1 and stops it when the editor ends.
kill "$sim_pid" 2> /dev/null || true
wait "$sim_pid" 2> /dev/null || true
sim_pid=""
tmux -L "$E2E_SOCKET" kill-server 2> /dev/null || true
run_dir="$E2E_DIR/run"
log="$run_dir/frames.log"
mkdir -p "$run_dir"
runner=$(cd "$(dirname "$0")/../../tools" && pwd)/run_with_sim.sh
cat > "$E2E_DIR/make_run.sh" << SCRIPT
CQ47_SIM_STATE='$run_dir' CQ47_SIM_ARGS='--log $log' bash '$runner' '$build'
echo \$? > '$E2E_DIR/make_run.exit'
exec sleep 600
SCRIPT
tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -x 80 -y 25 \
    -e TERM=xterm-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
    -e HOME="$E2E_DIR" -e XDG_CONFIG_HOME="$E2E_DIR" -e CQ47_CONFIG= \
    "bash '$E2E_DIR/make_run.sh'" || e2e_fail "tmux would not start"
wait_for "F4/Transfer(T)"
[ -L "$run_dir/com1" ] || e2e_fail "make run: COM1 is not the radio's line"
[ ! -e "$run_dir/cq47.conf" ] || e2e_fail "make run: a settings file of its own was written"
e2e_keys F4
wait_for "Read CH Data(R)"
e2e_keys R
wait_for "Then press the space bar on PC."
e2e_keys Space
wait_for "Data input complete.  Channel data has now been transferred."
e2e_keys Enter
grep -q '^READ 0000' "$log" || e2e_fail "make run: no read frame reached the radio"
e2e_keys F2
wait_for "Quit Editor(Q)"
e2e_keys q
wait_for "Quit frequency programming. OK?"
e2e_keys y
for _ in $(seq 100); do
    [ -f "$E2E_DIR/make_run.exit" ] && break
    sleep 0.1
done
[ "$(cat "$E2E_DIR/make_run.exit" 2> /dev/null)" = 0 ] || e2e_fail "make run did not end with the editor"
grep -q '^BYTES ' "$log" || e2e_fail "make run: the radio was not stopped"
[ ! -e "$run_dir/com1" ] || e2e_fail "make run: the radio's line is still there"
echo "transfer e2e: ok"
