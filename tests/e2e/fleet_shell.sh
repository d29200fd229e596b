#!/usr/bin/env bash
# The command-line actions from a shell: two radios programmed at once from
# one loop, a second writer on a port in use, the access code gone from the
# process list, and Esc stopping a read from a radio that never ends.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"

build=$(cd "${1:?usage: fleet_shell.sh BUILD_DIR}" && pwd)
editor="$build/cq47"
sim="$build/cq47-radio-sim"
[ -x "$editor" ] || e2e_fail "no program at $editor"
[ -x "$sim" ] || e2e_fail "no simulated radio at $sim"
command -v tmux > /dev/null || e2e_fail "tmux is not installed"

E2E_DIR=$(mktemp -d)
E2E_SOCKET="cq47-e2e-fleet-$$"
sim_pids=()
cleanup() {
    for pid in "${sim_pids[@]}"; do
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    e2e_cleanup
}
trap cleanup EXIT
export HOME="$E2E_DIR" XDG_STATE_HOME="$E2E_DIR/state" CQ47_CONFIG="$E2E_DIR/cq47.conf"
printf 'factory_code = 4830\n' > "$CQ47_CONFIG"

# start_radio NAME [ARGS...]: a simulated radio behind $E2E_DIR/NAME.
start_radio() {
    local name=$1
    shift
    "$sim" --link "$E2E_DIR/$name" --image "$E2E_DIR/$name.img" --log "$E2E_DIR/$name.log" "$@" \
        > "$E2E_DIR/$name.out" 2>&1 &
    sim_pids+=($!)
    for _ in $(seq 100); do
        [ -L "$E2E_DIR/$name" ] && return 0
        sleep 0.05
    done
    e2e_fail "the simulated radio $name did not start: $(cat "$E2E_DIR/$name.out")"
}

start_radio alpha
start_radio bravo
start_radio slow --pace 2400
cd "$E2E_DIR"

# A fleet file: what a first radio holds.
"$editor" --read-radio fleet.q47 --port "$E2E_DIR/alpha" 2> read.err ||
    e2e_fail "read: $(cat read.err)"

# Both radios at once from one loop.
pids=()
for radio in alpha bravo; do
    "$editor" --write-radio fleet.q47 --verify --port "$E2E_DIR/$radio" 2> "$radio.err" &
    pids+=($!)
done
for i in 0 1; do
    wait "${pids[$i]}" || e2e_fail "writer $i failed: $(cat alpha.err bravo.err)"
done
for radio in alpha bravo; do
    grep -q "the radio holds fleet.q47" "$radio.err" || e2e_fail "$radio not verified: $(cat "$radio.err")"
    grep -q '^END 0002' "$radio.log" || e2e_fail "$radio saw no complete write"
done

# A second writer on a port in use fails while the first is still writing.
"$editor" --write-radio fleet.q47 --port "$E2E_DIR/slow" 2> first.err &
first=$!
for _ in $(seq 100); do
    grep -q '^ERASE' slow.log 2> /dev/null && break
    sleep 0.05
done
set +e
"$editor" --write-radio fleet.q47 --port "$E2E_DIR/slow" 2> second.err
code=$?
set -e
[ "$code" = 1 ] || e2e_fail "second writer: exit $code, $(cat second.err)"
grep -q "in use by another program" second.err || e2e_fail "second writer said: $(cat second.err)"
kill -0 "$first" 2> /dev/null || e2e_fail "the second writer waited for the first"
wait "$first" || e2e_fail "first writer: $(cat first.err)"

# The access code does not stay in the process list; the level is still reached.
start_radio endless --fault endless --pace 2400
printf 'factory_code = 4830\ncom1 = %s\n' "$E2E_DIR/endless" > "$CQ47_CONFIG"
tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -x 80 -y 25 \
    -e TERM=xterm-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
    -e HOME="$E2E_DIR" -e XDG_STATE_HOME="$E2E_DIR/state" -e CQ47_CONFIG="$CQ47_CONFIG" \
    "echo \$\$ > '$E2E_DIR/editor.pid'; exec '$editor' /4830" || e2e_fail "tmux would not start"
wait_for() {
    for _ in $(seq 200); do
        if e2e_screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    e2e_fail "never shown: $1"
}
wait_for "[Factory Mode]"
cmdline=$(tr '\0' ' ' < "/proc/$(cat "$E2E_DIR/editor.pid")/cmdline")
case "$cmdline" in
*4830*) e2e_fail "the code is in the process list: $cmdline" ;;
*/xxxx*) ;;
*) e2e_fail "unexpected process list entry: $cmdline" ;;
esac

# Esc during a read from a radio that never ends: the data stay, the port is free.
before=$(e2e_screen)
e2e_keys F4
wait_for "Read CH Data(R)"
e2e_keys R
wait_for "Then press the space bar on PC."
e2e_keys Space
wait_for "Data being obtained."
for _ in $(seq 100); do
    grep -q '^READ' endless.log 2> /dev/null && break
    sleep 0.05
done
sleep 0.5
e2e_keys Escape
for _ in $(seq 100); do
    [ "$(e2e_screen)" = "$before" ] && break
    sleep 0.1
done
[ "$(e2e_screen)" = "$before" ] || e2e_fail "the screen differs after Esc"
flock -n -E 9 "$E2E_DIR/endless" true || e2e_fail "the port is still held"
echo "fleet shell: two radios at once, busy port refused, code hidden, Esc stops a read"
