#!/bin/bash
# F1 on the receive frequency column shows its topic, F1 again the help
# index, Esc closes the help and the table is back exactly as it was.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_start "$1"

e2e_past_title
e2e_keys Right
e2e_wait_colour_row 8 $'\e[30m\e[47m03.00000' "cursor on the receive frequency"
before="$(e2e_look)"

e2e_keys F1
e2e_wait_row 5 "[Help]" "F1 opened no help box"
e2e_wait_text "RECEIVE FREQUENCY (Rx Freq.)" "the receive frequency topic is not shown"
e2e_wait_text "tens of MHz first"
e2e_wait_row 22 "[↑↓] [PgUp/PgDn] [F1] [Esc]"
e2e_wait_row 25 "F1/Help Index"
e2e_screen | grep -qF "RECEIVE FREQUENCY" || e2e_fail "lost the topic"

e2e_keys Down
e2e_wait_text_gone "RECEIVE FREQUENCY (Rx Freq.)"
e2e_keys Up
e2e_wait_text "RECEIVE FREQUENCY (Rx Freq.)" "Up did not scroll back"

e2e_keys F1
e2e_wait_row 5 "[Help Index]" "F1 in the help opened no index"
e2e_wait_text "Receive frequency (Rx Freq.)"
e2e_wait_row 22 "[↑↓] [PgUp/PgDn] [Enter] [Esc/F1]"
e2e_wait_row 25 "F1/Cancel"

e2e_keys Escape
e2e_wait_text_gone "Help Index"
for i in $(seq 1 100); do
    [ "$(e2e_look)" = "$before" ] && break
    [ "$i" = 100 ] && e2e_fail "the table did not come back as it was"
    sleep 0.1
done

# Alt+H is F1 too.
e2e_keys M-h
e2e_wait_row 5 "[Help]" "Alt+H opened no help"
e2e_keys Escape
e2e_wait_text_gone "[Help]"

e2e_quit_and_expect_clean_exit
echo "PASS"
