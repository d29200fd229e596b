#!/usr/bin/env bash
# Twenty harbour channels marked by a condition (Ctrl+K harb), set to Low
# power in the bulk edit box (Ctrl+E, Down, Backspace, Enter), saved; the
# file is byte for byte what --edit --where harb all.power=Low makes.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"

e2e_setup "${1:?usage: bulk_edit.sh BUILD_DIR}" bulk
: > "$E2E_DIR/cq47.conf"
cd "$E2E_DIR"
{
    echo "Location,Name,Frequency,Mode,Comment"
    for i in $(seq 20); do printf '%d,HARB%02d,8.%03d00,USB,\n' "$i" "$i" "$((200 + i))"; done
    for i in $(seq 21 25); do printf '%d,SHIP%02d,5.%03d00,LSB,\n' "$i" "$i" "$i"; done
} > plan.csv
CQ47_CONFIG=/dev/null "$E2E_BIN" --import-csv plan.csv plan.q47
cp plan.q47 expected.q47
CQ47_CONFIG=/dev/null "$E2E_BIN" --edit expected.q47 --where harb all.power=Low
e2e_pane_start "cd '$E2E_DIR' && '$E2E_BIN' plan.q47; exec sleep 600"

e2e_past_title
e2e_wait_row 8 "001  08.20100"
e2e_press_until "Ctrl+K opened no box" e2e_screen_has " Mark " -- C-k
e2e_keys h a r b
e2e_wait_text "harb"
e2e_keys Enter
e2e_wait_text "Marked: 20 channels" "the condition marked no twenty channels"

e2e_press_until "Ctrl+E opened no box" e2e_screen_has " Bulk edit " -- C-e
e2e_wait_text "Enter changes 0 of 20 channels"
e2e_press Down
e2e_press BSpace
e2e_wait_text "Enter changes 20 of 20 channels" "Backspace on Tx Power did not choose Low"
e2e_keys Enter
e2e_wait_text_gone " Bulk edit "
e2e_wait_row 8 "USB   Low" "channel 1 did not go to Low power"

e2e_save_over_and_quit

cmp plan.q47 expected.q47 || e2e_fail "the saved file differs from what --edit makes"
echo "PASS"
