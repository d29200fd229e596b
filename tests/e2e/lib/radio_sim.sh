# Simulated radios for the end-to-end scripts that transfer.
# Usage: source it after tmux_session.sh, call e2e_setup, then
# `e2e_sim_start [SIM OPTIONS...]`: the radio's line is $E2E_DIR/com1, its
# memory $E2E_DIR/radio.img and its frame log $E2E_SIM_LOG.  More radios:
# `e2e_sim_start_as NAME [SIM OPTIONS...]`.  The exit trap stops the radios
# and then cleans up the tmux session.

E2E_SIM_PIDS=()
E2E_SIM_LOG=""

e2e_sim_stop() {
    local pid
    for pid in "${E2E_SIM_PIDS[@]}"; do
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    E2E_SIM_PIDS=()
}

e2e_sim_cleanup() {
    e2e_sim_stop
    e2e_cleanup
}

# e2e_sim_launch NAME LINK IMAGE LOG OUTPUT [SIM OPTIONS...]
e2e_sim_launch() {
    local name="$1" link="$2" image="$3" log="$4" out="$5"
    shift 5
    local sim="$E2E_BUILD/cq47-radio-sim"
    [ -x "$sim" ] || e2e_fail "no simulated radio at $sim"
    trap e2e_sim_cleanup EXIT
    "$sim" --link "$link" --image "$image" --log "$log" "$@" > "$out" 2>&1 &
    E2E_SIM_PIDS+=($!)
    e2e_poll 100 0.05 test -L "$link" ||
        e2e_fail "the simulated radio $name did not start: $(cat "$out")"
}

e2e_sim_start() {
    E2E_SIM_LOG="$E2E_DIR/frames.log"
    e2e_sim_launch com1 "$E2E_DIR/com1" "$E2E_DIR/radio.img" "$E2E_SIM_LOG" "$E2E_DIR/sim.out" "$@"
}

# e2e_sim_start_as NAME [SIM OPTIONS...]: a radio behind $E2E_DIR/NAME, its
# memory NAME.img and its frame log NAME.log there.
e2e_sim_start_as() {
    local name="$1"
    shift
    e2e_sim_launch "$name" "$E2E_DIR/$name" "$E2E_DIR/$name.img" "$E2E_DIR/$name.log" \
        "$E2E_DIR/$name.out" "$@"
}

# e2e_sim_wait_text TEXT: up to 20 s for TEXT anywhere on the screen; on
# failure the frames the radio saw are shown too.
e2e_sim_wait_text() {
    e2e_poll 200 0.1 e2e_screen_has "$1" && return 0
    if [ -n "$E2E_SIM_LOG" ]; then
        echo "--- frames the radio saw ---" >&2
        cat "$E2E_SIM_LOG" >&2 2> /dev/null || true
    fi
    e2e_fail "never shown: $1"
}

# e2e_sim_begin_read [PROMPT]: F4 Read CH Data, then the space bar once
# PROMPT (the space bar request unless given) shows.
e2e_sim_begin_read() {
    e2e_keys F4
    e2e_sim_wait_text "Read CH Data(R)"
    e2e_keys R
    e2e_sim_wait_text "${1:-Then press the space bar on PC.}"
    e2e_keys Space
}

# e2e_sim_read [PROMPT]: a whole read, its closing notice answered.
e2e_sim_read() {
    e2e_sim_begin_read "$@"
    e2e_sim_wait_text "Data input complete.  Channel data has now been transferred."
    e2e_keys Enter
}

# e2e_sim_write [PROMPT...]: a whole F4 Write CH Data, each PROMPT shown
# before the space bar, its closing notice answered.
e2e_sim_write() {
    local prompt
    e2e_keys F4
    e2e_sim_wait_text "Write CH Data(W)"
    e2e_keys W
    for prompt in "$@"; do e2e_sim_wait_text "$prompt"; done
    e2e_sim_wait_text "Then press the space bar on PC."
    e2e_keys Space
    e2e_sim_wait_text "Data output complete. Channel data has now been transferred."
    e2e_keys Enter
}
