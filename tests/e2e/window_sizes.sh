#!/bin/bash
# The default window of most terminals, 80x24, shows the whole editor from
# the title on; a window of 100x40 shows 31 channels, pages through all 500
# by 31, and leaves the columns right of the 80th blank.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_start "$1" 80 24

# 24 rows: everything one row up, the frame's top line left out.
e2e_wait_row 12 "Version 1.05" "the title box never showed on 80x24"
e2e_keys Space
e2e_wait_row 24 "F2/File & Quit(F)" "no key bar on the last row of 80x24"
e2e_row_has 1 "QM-7300 CH Data Editor Version 1.05" || e2e_fail "the title line is not on row 1"
e2e_row_has 4 "╟──" || e2e_fail "the separator line is not on row 4"
e2e_row_has 7 "001  03.00000" || e2e_fail "channel 1 is not on row 7"
e2e_row_has 22 "016  --.-----" || e2e_fail "channel 16 is not on row 22"
e2e_row_has 23 "╚══" || e2e_fail "the frame's bottom line is not on row 23"
e2e_screen_lacks "needs a terminal" || e2e_fail "80x24 shows the notice"
e2e_keys F2
e2e_wait_text "Quit Editor(Q)"
e2e_keys Escape
e2e_wait_row 24 "F2/File & Quit(F)" "the key bar did not come back"
e2e_quit_and_expect_clean_exit

# 100x40: 31 table rows, the frame under them, nothing right of column 80.
tmux -L "$E2E_SOCKET" kill-server 2> /dev/null || true
rm -f "$E2E_DIR/exit"
E2E_WIDTH=100 E2E_HEIGHT=40 e2e_pane_start "bash $E2E_DIR/run.sh"
e2e_wait_row 13 "Version 1.05" "the title box never showed on 100x40"
e2e_keys Space
e2e_wait_row 40 "F2/File & Quit(F)" "no key bar on the last row of 100x40"
e2e_row_has 38 "031  --.-----" || e2e_fail "channel 31 is not on the table's last row"
e2e_row_has 39 "╚══" || e2e_fail "the frame's bottom line is not under the table"
right_of_80() {
    e2e_screen | python3 -c 'import sys; sys.exit(any(l.rstrip("\n")[80:].strip() for l in sys.stdin))'
}
right_of_80 || e2e_fail "something is drawn right of column 80"

# PgDn by 31 rows: the last page (470 to 500) after the 16th.
top=0
for press in $(seq 1 16); do
    top=$((top + 31 > 469 ? 469 : top + 31))
    first=$(printf '%03d  ' $((top + 1)))
    e2e_press_until "PgDn $press did not show channel $((top + 1)) first" \
        e2e_row_has 8 "$first" -- PgDn
done
e2e_row_has 38 "500  --.-----" || e2e_fail "the last page does not end with channel 500"
e2e_keys PgDn
e2e_keys PgUp
e2e_wait_row 8 "439  " "PgUp from the last page did not go back 31 channels"
right_of_80 || e2e_fail "something is drawn right of column 80 after paging"
e2e_quit_and_expect_clean_exit
echo "PASS"
