#!/usr/bin/env bash
# The harness's press, against a small program that logs every key: a key
# goes once, only when the program waits for one (a screen drops keys typed
# while it is busy), and a key that changes nothing fails with the screen
# shown, never sent again (a key that draws late would be taken twice).
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"

e2e_setup "${1:?usage: press_once.sh BUILD_DIR}" press
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3) || e2e_fail "python3 is not installed"
# x: shows the keys so far; s: shows nothing new; b: busy a second, then
# drops what was typed meanwhile, as a screen that draws anew does.
E2E_BIN="$E2E_DIR/key-logger"
cat > "$E2E_BIN" << PROGRAM
#!$python
import os, select, sys, termios, time, tty
tty.setraw(0)
def show(text):
    os.write(1, b"\x1b[H\x1b[2J" + text.encode())
keys = ""
show("ready")
while True:
    select.select([0], [], [])
    key = os.read(0, 1).decode()
    keys += key
    with open(sys.argv[1], "w") as log:
        log.write(keys)
    if key == "x":
        show("keys " + keys)
    elif key == "b":
        show("busy")
        time.sleep(1)
        termios.tcflush(0, termios.TCIFLUSH)
        show("done " + keys)
PROGRAM
chmod +x "$E2E_BIN"
e2e_pane_start "'$E2E_BIN' '$E2E_DIR/keys'; exec sleep 600"
e2e_wait_text "ready"

logged() { cat "$E2E_DIR/keys" 2> /dev/null; }

e2e_press x
e2e_wait_text "keys x"

# Sent while the program is busy, x would be dropped.  Only where the kernel
# shows what a process waits in can the press know it is busy.
sent=x
if e2e_wait_is_shown; then
    e2e_press b
    e2e_press x
    sent=xbx
    e2e_wait_text "keys $sent"
else
    echo "the kernel hides what a process waits in: the press goes by the screen alone"
fi

if out=$( (E2E_WAIT=2 e2e_press s) 2>&1); then
    e2e_fail "a press that changed nothing passed"
fi
grep -qF -- "--- screen ---" <<< "$out" && grep -qF "keys $sent" <<< "$out" ||
    e2e_fail "the failed press did not show the screen: $out"
e2e_wait_idle
[ "$(logged)" = "${sent}s" ] || e2e_fail "the program got $(logged), not ${sent}s"
echo "PASS"
