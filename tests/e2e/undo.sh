#!/bin/bash
# A channel deleted with Shift+Del comes back with Ctrl+Z, goes again with
# Ctrl+Y, and after a last Ctrl+Z Quit sees no unsaved change.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_start "$1"

e2e_past_title
e2e_wait_row 8 "001  03.00000"

e2e_keys S-DC
e2e_wait_row 8 "001  --.-----" "Shift+Del did not delete channel 1"
e2e_keys C-z
e2e_wait_row 8 "001  03.00000" "Ctrl+Z did not bring channel 1 back"
e2e_keys C-y
e2e_wait_row 8 "001  --.-----" "Ctrl+Y did not delete channel 1 again"
e2e_keys C-z
e2e_wait_row 8 "001  03.00000" "the second Ctrl+Z did not bring channel 1 back"

e2e_quit_and_expect_clean_exit
echo "PASS"
