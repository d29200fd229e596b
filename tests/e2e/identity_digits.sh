#!/usr/bin/env bash
# The radio's own identity typed in the option list, in tmux: "Sel Call ID:"
# in one run of the list, two telephone memories in two more, the last run
# undone with Ctrl+Z; the write to the simulated radio carries the digits at
# their places in its memory.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"
. "$(dirname "$0")/lib/radio_sim.sh"

e2e_setup "${1:?usage: identity_digits.sh BUILD_DIR}" identity
e2e_sim_start
radio="$E2E_DIR/radio.img"
printf 'com1 = %s\n' "$E2E_DIR/com1" > "$E2E_DIR/cq47.conf"
e2e_pane_start "cd '$E2E_DIR' && '$E2E_BIN'; exec sleep 600"

shows() { e2e_screen_has "$1"; }
# bytes OFFSET COUNT: the radio's memory there, in hex digits.
bytes() { od -An -tx1 -j "$1" -N"$2" "$radio" | tr -d ' \n'; }

press() { e2e_press "$@"; }

# back_in_table: the option list has gone and the table waits for a key.
back_in_table() {
    e2e_wait_text_gone " Edit option data "
    e2e_wait_row 25 "F2/File & Quit(F)" "the table's key bar did not come back"
}

# item N VALUE SHOWN: in a fresh run of the option list, Down to item N (0 is
# the first), VALUE typed and Enter until the line shows SHOWN; Esc.
item() {
    local n="$1" value="$2" i
    press F3
    e2e_sim_wait_text " Edit option data "
    for i in $(seq "$n"); do press Down; done
    press "${value:0:1}"
    e2e_sim_wait_text "F4/Cancel"
    e2e_keys "${value:1}" Enter
    e2e_sim_wait_text "$3"
    press Escape
    back_in_table
}

e2e_past_title
item 1 0042 "Sel Call ID:         0042"
item 13 5551234 "Tel Call Memory 1:   5551234000000000"
item 14 777 "Tel Call Memory 2:   7770000000000000"
# The table's screen does not show the options: the list tells what Ctrl+Z did.
e2e_keys C-z
press F3
e2e_sim_wait_text " Edit option data "
e2e_sim_wait_text "Tel Call Memory 2:   0000000000000000"
e2e_screen_has "Tel Call Memory 1:   5551234000000000" || e2e_fail "Ctrl+Z undid more than one run"
press Escape
back_in_table

e2e_sim_write
[ "$(bytes $((0x3E81)) 4)" = 00000402 ] || e2e_fail "Sel Call ID in the radio: $(bytes $((0x3E81)) 4)"
[ "$(bytes $((0x3EAE)) 16)" = 05050501020304000000000000000000 ] ||
    e2e_fail "Tel Call Memory 1 in the radio: $(bytes $((0x3EAE)) 16)"
[ "$(bytes $((0x3EBE)) 16)" = 00000000000000000000000000000000 ] ||
    e2e_fail "the undone Tel Call Memory 2 in the radio: $(bytes $((0x3EBE)) 16)"
echo "PASS"
