#!/usr/bin/env bash
# Channels 1-20 of one file copied into another through the channel table,
# in tmux: marked with Ctrl+B, Ctrl+G 20, Ctrl+B, copied with Ctrl+C, the
# other file loaded, pasted with Ctrl+V over its channels, and saved.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"

e2e_setup "${1:?usage: copy_channels.sh BUILD_DIR}" copy
: > "$E2E_DIR/cq47.conf"
cd "$E2E_DIR"
{
    echo "Location,Name,Frequency,Mode,Comment"
    for i in $(seq 20); do printf '%d,HARB%02d,8.%03d00,USB,\n' "$i" "$i" "$((200 + i))"; done
} > harbour.csv
{
    echo "Location,Name,Frequency,Mode,Comment"
    for i in $(seq 25); do printf '%d,OTHER%02d,5.%03d00,LSB,\n' "$i" "$i" "$i"; done
} > customer.csv
CQ47_CONFIG=/dev/null "$E2E_BIN" --import-csv harbour.csv harbour.q47
CQ47_CONFIG=/dev/null "$E2E_BIN" --import-csv customer.csv customer.q47
e2e_pane_start "cd '$E2E_DIR' && '$E2E_BIN' harbour.q47; exec sleep 600"

shows() { e2e_screen_has "$1"; }

e2e_past_title
e2e_wait_row 8 "001  08.20100"
e2e_press_until "Ctrl+B marked nothing" e2e_row_has 8 "001" -e -- C-b
e2e_press_until "Ctrl+G opened no box" shows "Channel number (1-500):" -- C-g
e2e_keys 2 0 Enter
e2e_wait_row 8 "020  08.22000" "Ctrl+G 20 did not bring channel 20 to the cursor row"
e2e_press_until "the second Ctrl+B did not end the block" e2e_screen_has "F1/Help (H)" -- C-b
e2e_keys C-c

e2e_press_until "F2 opened no menu" shows "Load CH Data(L)" -- F2
e2e_keys l
e2e_wait_text " Load CH Data"
e2e_keys c u s t o m e r . q 4 7 Enter
e2e_wait_text "customer.q47" "the other file was not loaded"
e2e_wait_row 8 "001  05.00100"

e2e_press_until "Ctrl+V asked nothing" shows "Paste overwrites channels in use. OK?" -- C-v
e2e_keys y
e2e_wait_row 8 "001  08.20100" "the paste did not reach channel 1"

e2e_save_over_and_quit

dump() { CQ47_CONFIG=/dev/null "$E2E_BIN" --dump "$1" | grep -E '^[0-9]{3} '; }
[ "$(dump customer.q47 | head -20)" = "$(dump harbour.q47)" ] ||
    e2e_fail "channels 1-20 differ: $(dump customer.q47 | head -20)"
[ "$(dump customer.q47 | sed -n 21p | cut -c1-13)" = "021  05.02100" ] ||
    e2e_fail "channel 21 of the customer's file changed: $(dump customer.q47 | sed -n 21p)"
echo "PASS"
