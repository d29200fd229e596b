#!/usr/bin/env bash
# The command-line actions from a shell: two radios programmed at once from
# one loop into one shared trace file, a second writer on a port in use, the access code gone from the
# process list, and Esc stopping a read from a radio that never ends.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"
. "$(dirname "$0")/lib/radio_sim.sh"

e2e_setup "${1:?usage: fleet_shell.sh BUILD_DIR}" fleet
editor="$E2E_BIN"
export HOME="$E2E_DIR" XDG_STATE_HOME="$E2E_DIR/state" CQ47_CONFIG="$E2E_DIR/cq47.conf"
printf 'factory_code = 4830\ntrace = %s\n' "$E2E_DIR/trace.txt" > "$CQ47_CONFIG"

e2e_sim_start_as alpha
e2e_sim_start_as bravo
e2e_sim_start_as slow --pace 2400
cd "$E2E_DIR"

# A fleet file: what a first radio holds.
"$editor" --read-radio fleet.q47 --port "$E2E_DIR/alpha" 2> read.err ||
    e2e_fail "read: $(cat read.err)"

cp fleet.q47 fleet.q47.orig
# Both radios at once from one loop, each with its own ID.
pids=()
id=0041
for radio in alpha bravo; do
    "$editor" --write-radio fleet.q47 --set sel_call_id=$id --verify --port "$E2E_DIR/$radio" \
        2> "$radio.err" &
    pids+=($!)
    id=0042
done
for i in 0 1; do
    wait "${pids[$i]}" || e2e_fail "writer $i failed: $(cat alpha.err bravo.err)"
done
for radio in alpha bravo; do
    grep -q "the radio holds fleet.q47" "$radio.err" || e2e_fail "$radio not verified: $(cat "$radio.err")"
    grep -q '^END 0002' "$radio.log" || e2e_fail "$radio saw no complete write"
done
# Each radio holds its own selective-call ID, one digit value a byte.
for pair in alpha:00000401 bravo:00000402; do
    radio=${pair%%:*}
    got=$(od -An -tx1 -j $((0x3E81)) -N4 "$radio.img" | tr -d ' \n')
    [ "$got" = "${pair#*:}" ] || e2e_fail "$radio holds the ID bytes $got"
done
cmp -s fleet.q47 fleet.q47.orig || e2e_fail "--set changed the file"

# The shared trace: whole lines only, each naming its port and process.
line_re='^([0-9]{4}-[0-9]{2}-[0-9]{2} )?[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} [^ ]+ \[[0-9]+\] '
line_re+='(open [0-9]+ bit/s|(sent|recv)( [0-9a-f]{2})+|end|no DSR|time-out: .+)$'
bad=$(grep -Evc "$line_re" trace.txt || true)
[ "$bad" = 0 ] || e2e_fail "trace lines cut or spliced: $(grep -Ev "$line_re" trace.txt | head -3)"
for radio in alpha bravo; do
    ends=$(grep -c "^[0-9:.]* $E2E_DIR/$radio \[[0-9]*\] end$" trace.txt || true)
    # The write and its read-back, and alpha's first read.
    want=2; [ "$radio" = alpha ] && want=3
    [ "$ends" = "$want" ] || e2e_fail "$radio: $ends transfer ends in the trace, not $want"
done
writers=$(grep -o ' \[[0-9]*\] open' trace.txt | sort -u | wc -l)
[ "$writers" = 3 ] || e2e_fail "the trace names $writers processes, not 3"

# A second writer on a port in use fails while the first is still writing.
"$editor" --write-radio fleet.q47 --port "$E2E_DIR/slow" 2> first.err &
first=$!
e2e_poll 100 0.05 grep -q '^ERASE' slow.log 2> /dev/null || true
set +e
"$editor" --write-radio fleet.q47 --port "$E2E_DIR/slow" 2> second.err
code=$?
set -e
[ "$code" = 1 ] || e2e_fail "second writer: exit $code, $(cat second.err)"
# The cause names the first writer, which holds the lock.
grep -q "slow: held by process $first (cq47)\$" second.err || e2e_fail "second writer said: $(cat second.err)"
kill -0 "$first" 2> /dev/null || e2e_fail "the second writer waited for the first"
wait "$first" || e2e_fail "first writer: $(cat first.err)"

# The access code does not stay in the process list; the level is still reached.
e2e_sim_start_as endless --fault endless --pace 2400
printf 'factory_code = 4830\ncom1 = %s\n' "$E2E_DIR/endless" > "$CQ47_CONFIG"
e2e_pane_start "echo \$\$ > '$E2E_DIR/editor.pid'; exec '$editor' /4830" XDG_STATE_HOME="$E2E_DIR/state"
wait_for() { e2e_sim_wait_text "$1"; }
wait_for "[Factory Mode]"
cmdline=$(tr '\0' ' ' < "/proc/$(cat "$E2E_DIR/editor.pid")/cmdline")
case "$cmdline" in
*4830*) e2e_fail "the code is in the process list: $cmdline" ;;
*/xxxx*) ;;
*) e2e_fail "unexpected process list entry: $cmdline" ;;
esac

# Esc during a read from a radio that never ends: the data stay, the port is free.
before=$(e2e_screen)
e2e_sim_begin_read
wait_for "Data being obtained."
e2e_poll 200 0.05 grep -q '^READ' endless.log 2> /dev/null || e2e_fail "the read never reached the radio"
e2e_keys Escape
screen_is_before() { [ "$(e2e_screen)" = "$before" ]; }
e2e_poll 100 0.1 screen_is_before || e2e_fail "the screen differs after Esc"
flock -n -E 9 "$E2E_DIR/endless" true || e2e_fail "the port is still held"
echo "fleet shell: two radios at once, busy port refused, code hidden, Esc stops a read"
