#!/usr/bin/env bash
# The serial line after the editor is ended during a read: SIGTERM gives it
# back at once (not exclusive, settings as found), so an unprivileged user can
# open it; after kill -9 the simulated radio clears the exclusive flag itself.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"
. "$(dirname "$0")/lib/radio_sim.sh"

command -v setpriv > /dev/null || e2e_fail "setpriv is not installed"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to drop to another user"; exit 0; }
e2e_setup "${1:?usage: serial_after_signal.sh BUILD_DIR}" serial
chmod 755 "$E2E_DIR"

# 500 channels in use, as slow as the real line: a read of some 20 s, still
# running when the signal comes.
python3 -c "
import sys
image = bytearray(b'\xff' * 17920)
for i in range(500):
    image[i * 32] = 0xA5
sys.stdout.buffer.write(image)" > "$E2E_DIR/radio.img"
e2e_sim_start --pace 9600 --ack-wait 1000
line=$(readlink "$E2E_DIR/com1")
chmod 666 "$line"  # the user below may open it, were it not exclusive
found=$(stty -F "$line" -g)
printf 'com1 = %s\n' "$line" > "$E2E_DIR/cq47.conf"

# opens_unprivileged: true when user nobody can open the line.
opens_unprivileged() {
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        sh -c "exec 3<> '$line'" 2> /dev/null
}

gone() { ! kill -0 "$1" 2> /dev/null; }

# log_count WORD: how many lines of the radio's frame log begin with WORD.
log_count() { grep -c "^$1" "$E2E_SIM_LOG" 2> /dev/null || true; }
more_than() { [ "$(log_count "$1")" -gt "$2" ]; }

# read_then_kill SIGNAL: the editor in tmux, a read begun, then the signal.
read_then_kill() {
    e2e_stop_server
    e2e_pane_start "cd '$E2E_DIR' && '$E2E_BIN'; exec sleep 600"
    e2e_past_title
    e2e_wait_row 25 "F4/Transfer(T)"
    local reads
    reads=$(log_count READ)
    e2e_sim_begin_read
    # The radio has the read frame: from here the editor takes its records.
    e2e_poll 200 0.05 more_than READ "$reads" || e2e_fail "the read never reached the radio"
    opens_unprivileged && e2e_fail "the line was not exclusive during the read"
    local pid
    pid="$(pgrep -P "$(e2e_pane '#{pane_pid}')" -x cq47)" || e2e_fail "cannot find the program"
    kill "-$1" "$pid"
    e2e_poll 50 0.1 gone "$pid" || e2e_fail "SIG$1 did not end the editor"
}

for sig in TERM HUP; do
    lost=$(log_count NO-ACK)
    read_then_kill "$sig"
    opens_unprivileged || e2e_fail "the line stayed exclusive after SIG$sig"
    [ "$(stty -F "$line" -g)" = "$found" ] || e2e_fail "the line kept the editor's settings after SIG$sig"
    # The radio gives up on the lost session before the next one begins.
    e2e_poll 200 0.05 more_than NO-ACK "$lost" || e2e_fail "the radio never gave up the session after SIG$sig"
done

read_then_kill KILL
e2e_poll 100 0.1 opens_unprivileged || e2e_fail "the radio did not clear the exclusive flag after kill -9"
echo "PASS"
