#!/bin/bash
# Every signal that ends the editor gives the terminal back first: settings,
# main screen, cursor and modifyOtherKeys as found. PIPE and XFSZ end nothing.
. "$(dirname "$0")/lib/tmux_session.sh"
build="$1"
ulimit -c 0  # the crash signals would leave core files behind

MODIFY_OTHER_KEYS_ON=$'\e[>4;1m'
MODIFY_OTHER_KEYS_OFF=$'\e[>4;0m'

start_editor() {
    e2e_start "$build"
    # What the program writes from here on; the start sends modifyOtherKeys on.
    tmux -L "$E2E_SOCKET" pipe-pane -o "cat >> '$E2E_DIR/output'"
    e2e_past_title
    [ "$(e2e_pane '#{alternate_on}')" = 1 ] || e2e_fail "the editor is not on the alternate screen"
    pid="$(pgrep -P "$(e2e_pane '#{pane_pid}')" -x cq47)" || e2e_fail "cannot find the program"
}

output_has() { grep -qF -- "$1" "$E2E_DIR/output" 2> /dev/null; }

# signal, and how the program ends: "ends" (by that signal) or "runs" on.
while read -r sig outcome; do
    start_editor
    kill "-$sig" "$pid"
    if [ "$outcome" = runs ]; then
        # The signal is pending before the key is sent, so it is handled first.
        e2e_keys Down
        e2e_wait_colour_row 9 $'\e[30m\e[47m002' "keys after SIG$sig"
        [ -f "$E2E_DIR/exit" ] && e2e_fail "SIG$sig ended the program"
        e2e_quit_and_expect_clean_exit
    else
        code="$(e2e_wait_exit)"
        [ "$code" = $((128 + $(kill -l "$sig"))) ] || e2e_fail "exit code $code after SIG$sig"
        e2e_expect_terminal_restored
        # pipe-pane writes behind the pane
        e2e_poll 100 0.05 output_has "$MODIFY_OTHER_KEYS_OFF" ||
            e2e_fail "modifyOtherKeys left on after SIG$sig"
        output="$(cat "$E2E_DIR/output")"
        last_on="${output##*"$MODIFY_OTHER_KEYS_ON"}"
        [ "$last_on" != "${last_on#*"$MODIFY_OTHER_KEYS_OFF"}" ] ||
            e2e_fail "modifyOtherKeys switched on again after SIG$sig"
    fi
    e2e_cleanup
    E2E_SOCKET=""
    E2E_DIR=""
done <<'TABLE'
TERM ends
HUP ends
INT ends
QUIT ends
USR1 ends
USR2 ends
ALRM ends
VTALRM ends
PROF ends
XCPU ends
IO ends
SYS ends
TRAP ends
SEGV ends
BUS ends
FPE ends
ILL ends
ABRT ends
RTMIN ends
PIPE runs
XFSZ runs
TABLE
echo "PASS"
