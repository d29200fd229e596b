#!/bin/bash
# A help file beside the program that never ends a read (a named pipe, an
# endless device): the title comes at once, and F1 says the file is not
# found within two seconds.
. "$(dirname "$0")/lib/tmux_session.sh"
e2e_setup "$1" help-unusable

mkdir "$E2E_DIR/bin"
cp "$E2E_BIN" "$E2E_DIR/bin/cq47"
: >"$E2E_DIR/cq47.conf"

for kind in fifo device; do
    rm -f "$E2E_DIR/bin/CQ47.HLP" "$E2E_DIR/exit"
    if [ "$kind" = fifo ]; then
        mkfifo "$E2E_DIR/bin/CQ47.HLP"
    else
        ln -s /dev/zero "$E2E_DIR/bin/CQ47.HLP"
    fi
    cat >"$E2E_DIR/run.sh" <<SCRIPT
"$E2E_DIR/bin/cq47"
echo \$? >"$E2E_DIR/exit.tmp"
mv "$E2E_DIR/exit.tmp" "$E2E_DIR/exit"
exec sleep 600
SCRIPT
    e2e_pane_start "bash $E2E_DIR/run.sh"
    e2e_poll 20 0.1 e2e_row_has 13 "Version 1.05" || e2e_fail "$kind: no title within two seconds"
    e2e_keys Space
    e2e_wait_row 25 "F2/File & Quit(F)" "$kind: the editor screen never showed"
    e2e_keys F1
    e2e_poll 20 0.1 e2e_screen_has "Help file not found." ||
        e2e_fail "$kind: F1 gave no message within two seconds"
    e2e_keys Enter
    e2e_wait_text_gone "Help file not found."
    e2e_quit
    [ "$(e2e_wait_exit)" = 0 ] || e2e_fail "$kind: the editor did not end cleanly"
    e2e_stop_server
done
echo "PASS"
