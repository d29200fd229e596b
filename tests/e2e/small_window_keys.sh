#!/bin/bash
# Keys pressed while the too-small notice shows are read and dropped: after
# the window is large again the screen is as it was before it shrank.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_start "$1"

e2e_past_title
e2e_wait_row 8 "001  03.00000"
# Two screens that differ only in the cursor's channel: Down and Up after the
# keys behind the notice show, once their screen is back, that every key typed
# before them has been read, so "nothing changed" is known and not hoped.
screens=("$(e2e_look)")
e2e_keys Down
e2e_wait_colour_row 9 $'\e[30m\e[47m002' "Down did not move the cursor"
screens+=("$(e2e_look)")
at=1
screen_is() { [ "$(e2e_look)" = "${screens[$1]}" ]; }

# Each row: the window size that is too small, then the keys sent behind it.
while read -r width height keys; do
    tmux -L "$E2E_SOCKET" resize-window -x "$width" -y "$height"
    e2e_wait_text "needs a terminal of at least 80x24; this one is ${width}x$height" "no notice at ${width}x$height"
    # shellcheck disable=SC2086  # the keys are words on purpose
    e2e_keys $keys
    tmux -L "$E2E_SOCKET" resize-window -x 80 -y 25
    e2e_wait_row 25 "F2/File & Quit(F)" "the editor screen did not come back after ${width}x$height"
    if [ "$at" = 1 ]; then e2e_keys Up; at=0; else e2e_keys Down; at=1; fi
    e2e_poll 200 0.1 screen_is "$at" ||
        e2e_fail "keys behind the notice at ${width}x$height changed the screen ($keys)"
done <<'TABLE'
79 25 Space F2
80 23 Down Down Space
60 10 F4 w
79 25 F2 q y
TABLE

[ -f "$E2E_DIR/exit" ] && e2e_fail "keys behind the notice ended the program"
[ "$at" = 1 ] && e2e_keys Up
e2e_keys Space
e2e_wait_row 8 "001  --.-----" "keys were not taken once the window was large again"
echo "PASS"
