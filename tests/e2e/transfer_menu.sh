#!/usr/bin/env bash
# F4 Write and F4 Read in the running editor, in tmux, against the simulated
# radio on a pseudo-terminal behind COM1.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"
. "$(dirname "$0")/lib/radio_sim.sh"

e2e_setup "${1:?usage: transfer_menu.sh BUILD_DIR}" transfer
e2e_sim_start
log="$E2E_SIM_LOG"
printf 'com1 = %s\ncom2 = %s\n' "$E2E_DIR/com1" "$E2E_DIR/no-com2" > "$E2E_DIR/cq47.conf"
e2e_pane_start "cd '$E2E_DIR' && '$E2E_BIN'; exec sleep 600"
wait_for() { e2e_sim_wait_text "$1"; }

wait_for "F4/Transfer(T)"

e2e_sim_write "[COM1:9600bps]"
grep -q '^END 0002' "$log" || e2e_fail "no end frame reached the radio"
grep -q '^WRITE c000 a5' "$log" || e2e_fail "channel 1 was not written"

e2e_sim_read " Reading the channel data from radio "
grep -q '^READ 0000' "$log" || e2e_fail "no read frame reached the radio"

# `make run`: its script puts a radio behind COM1 and stops it when the editor ends.
e2e_sim_stop
tmux -L "$E2E_SOCKET" kill-server 2> /dev/null || true
run_dir="$E2E_DIR/run"
log="$run_dir/frames.log"
E2E_SIM_LOG="$log"
mkdir -p "$run_dir"
runner=$(cd "$(dirname "$0")/../../tools" && pwd)/run_with_sim.sh
cat > "$E2E_DIR/make_run.sh" << SCRIPT
CQ47_SIM_STATE='$run_dir' CQ47_SIM_ARGS='--log $log' bash '$runner' '$E2E_BUILD'
echo \$? > '$E2E_DIR/make_run.exit'
exec sleep 600
SCRIPT
e2e_pane_start "bash '$E2E_DIR/make_run.sh'" CQ47_CONFIG=
wait_for "F4/Transfer(T)"
[ -L "$run_dir/com1" ] || e2e_fail "make run: COM1 is not the radio's line"
[ ! -e "$run_dir/cq47.conf" ] || e2e_fail "make run: a settings file of its own was written"
e2e_sim_read
grep -q '^READ 0000' "$log" || e2e_fail "make run: no read frame reached the radio"
e2e_quit
[ "$(e2e_wait_exit "$E2E_DIR/make_run.exit")" = 0 ] || e2e_fail "make run did not end with the editor"
grep -q '^BYTES ' "$log" || e2e_fail "make run: the radio was not stopped"
[ ! -e "$run_dir/com1" ] || e2e_fail "make run: the radio's line is still there"
echo "transfer e2e: ok"
