#!/bin/bash
# A window too small asks for a larger one and the program goes on once it is
# resized; interrupt keys do nothing; SIGTERM gives the terminal back.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_start "$1" 70 20

e2e_wait_text "needs a terminal of at least 80x24; this one is 70x20" "no notice on a small window"
tmux -L "$E2E_SOCKET" resize-window -x 80 -y 25
e2e_wait_row 13 "Version 1.05" "the title did not come back after the resize"
e2e_keys Space
e2e_wait_row 25 "F2/File & Quit(F)" "the editor screen never showed"

# Ctrl-C, Ctrl-\ and Ctrl-Z are only keys here.
# Down behind them is read only after them: once it moves the cursor, they
# have been read.
e2e_keys C-c 'C-\' C-z
left_first() { ! e2e_row_has 8 $'\e[30m\e[47m001' -e; }
e2e_press_until "keys after the interrupt keys" left_first -- Down
[ -f "$E2E_DIR/exit" ] && e2e_fail "an interrupt key ended the program"
e2e_wait_row 25 "F2/File & Quit(F)"

pid="$(pgrep -P "$(e2e_pane '#{pane_pid}')" -x cq47)" || e2e_fail "cannot find the program"
kill -TERM "$pid"
code="$(e2e_wait_exit)"
[ "$code" = 143 ] || e2e_fail "exit code $code after SIGTERM"
e2e_expect_terminal_restored
echo "PASS"
