#!/bin/bash
# Start-up title, the editor screen and its colours, moving about, and Quit
# refused then confirmed; the terminal is given back as it was.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_start "$1"

e2e_wait_row 13 "Version 1.05" "the title box never showed"
e2e_wait_row 11 "QM-7300 CH Data Editor"
e2e_keys Space
e2e_wait_row 25 "F2/File & Quit(F)" "the editor screen never showed"
e2e_wait_row 7 "Ch   Rx Freq.  Tx Freq.  Mode"
e2e_wait_row 8 "001  03.00000"

# Frame bright white on blue, key bar white on cyan with the hot letter in
# light cyan, the current cell black on white.
e2e_wait_colour_row 1 $'\e[97m\e[44m╔══' "frame"
# The blanks between the labels show no foreground, so it is looked at as shown.
look_row_has() { e2e_look | sed -n "${1}p" | grep -qF -- "$2"; }
e2e_poll 100 0.1 look_row_has 25 '{b46}F2/File & Quit({f96}F{f97})' ||
    e2e_fail "key bar: row 25 is not white on cyan with the hot letter in light cyan"
e2e_wait_colour_row 8 $'\e[30m\e[47m001' "current cell"

e2e_keys Down
e2e_wait_colour_row 9 $'\e[30m\e[47m002' "cursor after Down"

e2e_keys NPage
e2e_wait_row 8 "║ 017" "PgDn did not show the next page"
e2e_wait_row 23 "║ 032"
e2e_wait_colour_row 9 $'\e[30m\e[47m018' "cursor row kept by PgDn"

e2e_keys F2
e2e_wait_text "Quit Editor(Q)" "the File menu never opened"
e2e_keys q
e2e_wait_text "Quit frequency programming. OK?" "Quit asked nothing"
e2e_keys n
e2e_wait_text_gone "Quit frequency programming. OK?"
e2e_wait_row 25 "F2/File & Quit(F)"
[ -f "$E2E_DIR/exit" ] && e2e_fail "the program ended on No"

e2e_quit_and_expect_clean_exit
echo "PASS"
