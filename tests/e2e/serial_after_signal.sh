#!/usr/bin/env bash
# The serial line after the editor is ended during a read: SIGTERM gives it
# back at once (not exclusive, settings as found), so an unprivileged user can
# open it; after kill -9 the simulated radio clears the exclusive flag itself.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"

build=$(cd "${1:?usage: serial_after_signal.sh BUILD_DIR}" && pwd)
editor="$build/cq47"
sim="$build/cq47-radio-sim"
[ -x "$editor" ] || e2e_fail "no program at $editor"
[ -x "$sim" ] || e2e_fail "no simulated radio at $sim"
command -v setpriv > /dev/null || e2e_fail "setpriv is not installed"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to drop to another user"; exit 0; }

E2E_DIR=$(mktemp -d)
chmod 755 "$E2E_DIR"
E2E_SOCKET="cq47-e2e-serial-$$"
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2> /dev/null || true
        wait "$sim_pid" 2> /dev/null || true
    fi
    e2e_cleanup
}
trap cleanup EXIT

# 500 channels in use, as slow as the real line: a read of some 20 s, still
# running when the signal comes.
python3 -c "
import sys
image = bytearray(b'\xff' * 17920)
for i in range(500):
    image[i * 32] = 0xA5
sys.stdout.buffer.write(image)" > "$E2E_DIR/radio.img"
"$sim" --link "$E2E_DIR/com1" --image "$E2E_DIR/radio.img" --pace 9600 --ack-wait 1000 > "$E2E_DIR/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    [ -L "$E2E_DIR/com1" ] && break
    sleep 0.05
done
[ -L "$E2E_DIR/com1" ] || e2e_fail "the simulated radio did not start: $(cat "$E2E_DIR/sim.out")"
line=$(readlink "$E2E_DIR/com1")
chmod 666 "$line"  # the user below may open it, were it not exclusive
found=$(stty -F "$line" -g)
printf 'com1 = %s\n' "$line" > "$E2E_DIR/cq47.conf"

# opens_unprivileged: true when user nobody can open the line.
opens_unprivileged() {
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        sh -c "exec 3<> '$line'" 2> /dev/null
}

# read_then_kill SIGNAL: the editor in tmux, a read begun, then the signal.
read_then_kill() {
    if tmux -L "$E2E_SOCKET" kill-server 2> /dev/null; then sleep 0.3; fi
    tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -x 80 -y 25 \
        -e TERM=xterm-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
        -e HOME="$E2E_DIR" -e XDG_CONFIG_HOME="$E2E_DIR" -e CQ47_CONFIG="$E2E_DIR/cq47.conf" \
        "cd '$E2E_DIR' && '$editor'; exec sleep 600" || e2e_fail "tmux would not start"
    e2e_wait_row 13 "Version 1.05" "the title box never showed"
    e2e_keys Space
    e2e_wait_row 25 "F4/Transfer(T)"
    e2e_keys F4
    e2e_wait_text "Read CH Data(R)"
    e2e_keys R
    e2e_wait_text "Then press the space bar on PC."
    e2e_keys Space
    sleep 2  # well into the records
    opens_unprivileged && e2e_fail "the line was not exclusive during the read"
    local pid
    pid="$(pgrep -P "$(e2e_pane '#{pane_pid}')" -x cq47)" || e2e_fail "cannot find the program"
    kill "-$1" "$pid"
    for _ in $(seq 50); do
        kill -0 "$pid" 2> /dev/null || return 0
        sleep 0.1
    done
    e2e_fail "SIG$1 did not end the editor"
}

for sig in TERM HUP; do
    read_then_kill "$sig"
    opens_unprivileged || e2e_fail "the line stayed exclusive after SIG$sig"
    [ "$(stty -F "$line" -g)" = "$found" ] || e2e_fail "the line kept the editor's settings after SIG$sig"
    sleep 2.5  # the radio gives up on the lost session before the next one
done

read_then_kill KILL
cleared=false
for _ in $(seq 100); do
    if opens_unprivileged; then cleared=true; break; fi
    sleep 0.1
done
$cleared || e2e_fail "the radio did not clear the exclusive flag after kill -9"
echo "PASS"
