# The simulated radio behind COM1 for the end-to-end scripts that transfer.
# Usage: source it after tmux_session.sh, set E2E_DIR, then
# `e2e_sim_start SIM [SIM OPTIONS...]`; the radio's line is $E2E_DIR/com1,
# its memory $E2E_DIR/radio.img and its frame log $E2E_SIM_LOG.  The exit
# trap stops the radio and then cleans up the tmux session.

E2E_SIM_PID=""
E2E_SIM_LOG=""

e2e_sim_cleanup() {
    if [ -n "$E2E_SIM_PID" ]; then
        kill "$E2E_SIM_PID" 2> /dev/null || true
        wait "$E2E_SIM_PID" 2> /dev/null || true
    fi
    e2e_cleanup
}

e2e_sim_start() {
    local sim="$1"
    shift
    E2E_SIM_LOG="$E2E_DIR/frames.log"
    trap e2e_sim_cleanup EXIT
    "$sim" --link "$E2E_DIR/com1" --image "$E2E_DIR/radio.img" --log "$E2E_SIM_LOG" "$@" \
        > "$E2E_DIR/sim.out" 2>&1 &
    E2E_SIM_PID=$!
    for _ in $(seq 100); do
        [ -L "$E2E_DIR/com1" ] && return 0
        sleep 0.05
    done
    e2e_fail "the simulated radio did not start: $(cat "$E2E_DIR/sim.out")"
}

# e2e_sim_wait_text TEXT: up to 20 s for TEXT anywhere on the screen; on
# failure the frames the radio saw are shown too.
e2e_sim_wait_text() {
    for _ in $(seq 200); do
        if e2e_screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    echo "--- frames the radio saw ---" >&2
    cat "$E2E_SIM_LOG" >&2 2> /dev/null || true
    e2e_fail "never shown: $1"
}
