#!/usr/bin/env bash
# The settings editors at the factory level, in tmux: an option stepped in
# F3, a byte typed in F7, a temperature value typed in F8, then the factory
# write to the simulated radio, which must change the factory block and
# nothing else.
set -euo pipefail
. "$(dirname "$0")/lib/tmux_session.sh"
. "$(dirname "$0")/lib/radio_sim.sh"

e2e_setup "${1:?usage: settings_editors.sh BUILD_DIR}" settings
e2e_sim_start
log="$E2E_SIM_LOG"
radio="$E2E_DIR/radio.img"
printf 'com1 = %s\ncom2 = %s\nfactory_code = 4830\n' "$E2E_DIR/com1" "$E2E_DIR/no-com2" \
    > "$E2E_DIR/cq47.conf"
e2e_pane_start "cd '$E2E_DIR' && '$E2E_BIN' /4830; exec sleep 600"

wait_for() { e2e_sim_wait_text "$1"; }

# ends N: waits up to 20 s until the radio has seen N end frames.
ends() { e2e_poll 200 0.1 has_ends "$1" || e2e_fail "the radio saw fewer than $1 end frames"; }
has_ends() { [ "$(grep -c '^END ' "$log" 2> /dev/null || true)" -ge "$1" ]; }

press() { e2e_press "$@"; }

# factory_write_yes: says yes to the factory write's question and waits
# until it is done.
factory_write_yes() {
    wait_for "Overwrite?"
    e2e_keys y
    wait_for "Factory data output complete."
    e2e_keys Enter
    e2e_wait_text_gone "Factory data output complete."
}

# byte OFFSET: the radio's memory byte at OFFSET, in two hex digits.
byte() { od -An -tx1 -j "$1" -N1 "$radio" | tr -d ' \n'; }

wait_for "[Factory Mode]"

# The radio first gets the whole image of the data as they are at start.
e2e_sim_write
ends 1
# F9 in the option list writes the factory block as it is at start, which
# the channel write leaves alone.
press F3
wait_for " Edit option data "
wait_for "F9/Write Factory"
e2e_keys F9
factory_write_yes
ends 2
press Escape
e2e_wait_text_gone " Edit option data "
[ "$(byte $((0x45FE)))$(byte $((0x45FF)))" = a569 ] || e2e_fail "no factory block in the radio"
cp "$radio" "$E2E_DIR/before.img"

# F3: VOX Gain is item 26 of the list; it lies outside the factory block.
vox_before=$(byte $((0x3F57)))
press F3
wait_for " Edit option data "
for _ in $(seq 25); do press Down; done
vox_row=$(e2e_screen | grep -F " VOX Gain:")
press Space
[ "$(e2e_screen | grep -F " VOX Gain:")" != "$vox_row" ] || e2e_fail "VOX Gain did not step"
press Escape
e2e_wait_text_gone " Edit option data "

# F7: the first byte line, SQL Tight Data, typed as 123.
press F7
wait_for " Edit factory data "
press Down
press 1
wait_for "F4/Cancel"
e2e_keys 2 3 Enter
wait_for " SQL Tight Data:      123"
press Escape
e2e_wait_text_gone " Edit factory data "

# F8: the first cell, DTCXO1 at -20, typed as -7.
press F8
wait_for " Edit factory temp data "
press -l -- "-"
wait_for "F4/Cancel"
e2e_keys 7 Enter
wait_for "DTCXO1:         -7"
press Escape
e2e_wait_text_gone " Edit factory temp data "

# F9 in the option list sends the block with both edits.
press F3
wait_for " Edit option data "
wait_for "F9/Write Factory"
e2e_keys F9
factory_write_yes
ends 3
press Escape
e2e_wait_text_gone " Edit option data "

# The second factory write changed the byte and the value typed and nothing
# else: not the stepped option, which is no part of the block.
[ "$(byte $((0x4408)))" = 7b ] || e2e_fail "SQL Tight Data in the radio is $(byte $((0x4408)))"
[ "$(byte $((0x4434)))" = f9 ] || e2e_fail "DTCXO1 -20 in the radio is $(byte $((0x4434)))"
[ "$(byte $((0x3F57)))" = "$vox_before" ] || e2e_fail "the factory write changed VOX Gain"
changed=$(cmp -l "$E2E_DIR/before.img" "$radio" | awk '{ printf "%x ", $1 - 1 }' || true)
[ "$changed" = "4408 4434 " ] || e2e_fail "the radio's memory changed at: $changed"
# Only factory addresses were written after the channel write.
sed -n '/^END /,$p' "$log" | sed 1d | grep -E '^(WRITE|ERASE) ' > "$E2E_DIR/factory.log" ||
    e2e_fail "the factory write sent no frames"
if grep -E '^WRITE ' "$E2E_DIR/factory.log" | grep -qvE '^WRITE 0[cd][0-9a-f]{2} '; then
    e2e_fail "the factory write wrote outside the factory block: $(cat "$E2E_DIR/factory.log")"
fi

e2e_quit
echo "settings editors e2e: ok"
