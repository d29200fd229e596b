#!/usr/bin/env bash
# Channel editing in the running editor, in tmux: a frequency, a refused
# frequency, an alpha tag and the clock shift that only Shift+Space changes.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"

e2e_setup "${1:?usage: channel_edit.sh BUILD_DIR}" channel
command -v perl > /dev/null || e2e_fail "perl is not installed"
printf 'com1 = %s\ncom2 = %s\n' "$E2E_DIR/no-com1" "$E2E_DIR/no-com2" > "$E2E_DIR/cq47.conf"

# One cursor move, then wait until the main loop shows the cursor on the cell.
move_right_to() {
    e2e_keys Right
    e2e_wait_output "$1" e2e_highlight 8
}

# Extended keys let Shift+Space through as a key of its own.
e2e_extended_keys
e2e_pane_start "cd '$E2E_DIR' && '$E2E_BIN'; echo \"exit code \$?\"; exec sleep 600"

e2e_wait_text "F1/Help (H)"
e2e_wait_output "3:001" e2e_highlight 8

move_right_to "8:03.00000"
e2e_keys 1 4 . 0 7 Enter
e2e_wait_output "14.07000" e2e_cells 8 8 8
e2e_wait_output "14.07000" e2e_cells 18 8 8
e2e_wait_text "F1/Help (H)"

# Over the top of the range: the message, and the old value stays.
e2e_keys 3 5 . Enter
e2e_wait_text "The Freq. Over! max range."
e2e_keys Enter
e2e_wait_text "F1/Help (H)"
e2e_wait_output "8:14.07000" e2e_highlight 8
e2e_screen | grep -qF "The Freq. Over!" && e2e_fail "the message box stayed"

move_right_to "18:14.07000"
move_right_to "28:USB "
move_right_to "34:Hi "
move_right_to "39:  CH-001"
e2e_keys n e t 1 Enter
e2e_wait_output "NET1    " e2e_cells 39 8 8
e2e_wait_output "39:NET1    " e2e_highlight 8

move_right_to "50:Aut"
move_right_to "56:Off"
move_right_to "62:off"
move_right_to "68:off"
e2e_keys S-Space
e2e_wait_output "68:on " e2e_highlight 8
e2e_keys S-Space
e2e_wait_output "68:off" e2e_highlight 8
# Ctrl+Space does the same on any terminal.
e2e_keys C-Space
e2e_wait_output "68:on " e2e_highlight 8
e2e_keys C-Space
e2e_wait_output "68:off" e2e_highlight 8

e2e_keys F2
e2e_wait_text "Quit Editor(Q)"
e2e_keys q
e2e_wait_text "Channel data not saved. Quit frequency programming. OK?"
e2e_keys y
e2e_wait_text "exit code 0"
echo "channel edit e2e: ok"
