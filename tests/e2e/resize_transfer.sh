#!/usr/bin/env bash
# The window goes from 80x25 to 100x40 and back while a read from the
# simulated radio runs: each size is drawn whole at once with the transfer
# window on it, the read completes, and the editor then shows what the same
# read shows without a resize.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"
. "$(dirname "$0")/lib/radio_sim.sh"

e2e_setup "${1:?usage: resize_transfer.sh BUILD_DIR}" resize
# Slow enough for the resizes to fall inside the read.
e2e_sim_start --pace 9600
printf 'com1 = %s\ncom2 = %s\n' "$E2E_DIR/com1" "$E2E_DIR/no-com2" > "$E2E_DIR/cq47.conf"
e2e_pane_start "cd '$E2E_DIR' && '$E2E_BIN'; exec sleep 600"
e2e_sim_wait_text "F4/Transfer(T)"
done_text="Data input complete.  Channel data has now been transferred."
wait_done() { e2e_poll 600 0.1 e2e_screen_has "$done_text" || e2e_fail "the read did not complete"; }
resize() { tmux -L "$E2E_SOCKET" resize-window -x "$1" -y "$2"; }
# The editor drawn at HEIGHT rows under the transfer window: what tmux keeps
# of the old picture on a resize has neither the frame's top nor its bottom
# line where they belong.
transfer_drawn_at() {
    local height="$1"
    e2e_row_has 1 "╔══" && e2e_row_has $((height - 1)) "╚══" &&
        e2e_row_has "$height" "F4/Cancel" && e2e_row_has $((height - 2)) "$(printf '%03d  ' $((height - 9)))" &&
        e2e_screen_has " Reading the channel data from radio " && e2e_screen_has "Data being obtained."
}

e2e_sim_begin_read
e2e_sim_wait_text "Data being obtained."
resize 100 40
e2e_poll 100 0.1 transfer_drawn_at 40 || e2e_fail "the screen was not drawn whole at 100x40"
resize 80 25
e2e_poll 100 0.1 transfer_drawn_at 25 || e2e_fail "the screen was not drawn whole at 80x25 again"
e2e_screen_has "$done_text" && e2e_fail "the read ended before the resizes were done: nothing was tried"
wait_done
e2e_keys Enter
e2e_wait_row 25 "F2/File & Quit(F)" "the editor's key bar did not come back"
after_resizes="$(e2e_look)"

e2e_sim_begin_read
wait_done
e2e_keys Enter
e2e_wait_row 25 "F2/File & Quit(F)"
[ "$(e2e_look)" = "$after_resizes" ] || e2e_fail "the screen after the resizes differs from a read without them"
grep -q '^READ 0000' "$E2E_SIM_LOG" || e2e_fail "no read frame reached the radio"
echo "PASS"
