#!/usr/bin/env bash
# The factory write at the factory level, in tmux: F7, F2 answered No sends
# nothing at all; F2 answered Yes writes the edited factory block into the
# simulated radio, in the transfer window, and says when it is done.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"
. "$(dirname "$0")/lib/radio_sim.sh"

e2e_setup "${1:?usage: factory_write_guard.sh BUILD_DIR}" factory-guard
e2e_sim_start
log="$E2E_SIM_LOG"
radio="$E2E_DIR/radio.img"
printf 'com1 = %s\nfactory_code = 4830\n' "$E2E_DIR/com1" > "$E2E_DIR/cq47.conf"
e2e_pane_start "cd '$E2E_DIR' && '$E2E_BIN' /4830; exec sleep 600"

byte() { od -An -tx1 -j "$1" -N1 "$radio" | tr -d ' \n'; }
shows() { e2e_screen_has "$1"; }
press() { e2e_press "$@"; }

e2e_sim_wait_text "[Factory Mode]"
e2e_press_until "F7 did not open the factory data" shows " Edit factory data " -- F7
# SQL Tight Data typed as 123, so the block sent differs from the radio's.
press Down
e2e_press_until "no entry field" shows "F4/Cancel" -- 1
e2e_keys 2 3 Enter
e2e_sim_wait_text " SQL Tight Data:      123"

e2e_press_until "F2 asked nothing" shows "Overwrite?" -- F2
e2e_screen_has "factory alignment data" || e2e_fail "the question does not say what is overwritten"
e2e_keys n
e2e_wait_text_gone "Overwrite?"
# The answer came before the line was opened: nothing can still be on its way.
[ ! -s "$log" ] || e2e_fail "the radio saw frames after No: $(cat "$log")"

e2e_press_until "F2 asked nothing the second time" shows "Overwrite?" -- F2
e2e_keys y
e2e_sim_wait_text "Factory data output complete."
grep -q '^END 0000' "$log" || e2e_fail "no factory end frame"
e2e_keys Enter
e2e_wait_text_gone "Factory data output complete."
e2e_sim_wait_text " Edit factory data "

[ "$(byte $((0x4408)))" = 7b ] || e2e_fail "SQL Tight Data in the radio is $(byte $((0x4408)))"
[ "$(byte $((0x45FE)))$(byte $((0x45FF)))" = a569 ] || e2e_fail "no factory block in the radio"
if grep -E '^(WRITE|ERASE) ' "$log" | grep -qvE '^(ERASE 0008|WRITE 0[cd][0-9a-f]{2} )'; then
    e2e_fail "the factory write sent more than the factory block"
fi
echo "PASS"
