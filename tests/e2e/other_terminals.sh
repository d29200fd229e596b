#!/bin/bash
# Through terminals that are not xterm (screen and linux: eight colours,
# bright as bold, other cursor and erase sequences) every screen looks as it
# does through xterm, cell for cell.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_setup "$1" terms
: >"$E2E_DIR/cq47.conf"

# start_as SESSION TERM: the program in a session of its own (tmux sets the
# pane's TERM itself, so the program gets its own through env).
start_as() { E2E_SESSION="$1" e2e_pane_start "env TERM=$2 $E2E_BIN"; }
has_text() { tmux -L "$E2E_SOCKET" capture-pane -p -t "$1" | grep -qF -- "$2"; }
same_look() { [ "$(e2e_look --eight -t ref)" = "$(e2e_look --eight -t "$1")" ]; }

for term in screen linux; do
    start_as ref xterm-256color
    start_as other "$term"
    # Each row: the keys, then a text both screens must show before they are compared.
    while IFS='|' read -r keys text; do
        for s in ref other; do
            # shellcheck disable=SC2086  # the keys are words on purpose
            [ -n "$keys" ] && tmux -L "$E2E_SOCKET" send-keys -t "$s" $keys
            e2e_poll 100 0.1 has_text "$s" "$text" || e2e_fail "$term: \"$text\" never showed after $keys ($s)"
        done
        e2e_poll 100 0.1 same_look other || {
            diff <(e2e_look --eight -t ref) <(e2e_look --eight -t other) | cat -v >&2
            e2e_fail "$term: the screen after ${keys:-start} differs from xterm's"
        }
    done <<'STEPS'
|Version 1.05
Space|F2/File & Quit(F)
Down Down|║ 003  --.-----
NPage|║ 032
Up|║ 017
F1|[Help]
F1|[Help Index]
Escape|F2/File & Quit(F)
F2|Quit Editor(Q)
Escape|F3/Option(O)
F3|Edit option data
Down Down|Sel Call Memory 2
F1|[Help]
Escape|Edit option data
Escape|F3/Option(O)
STEPS
    tmux -L "$E2E_SOCKET" kill-session -t ref
    tmux -L "$E2E_SOCKET" kill-session -t other
done
echo "PASS"
