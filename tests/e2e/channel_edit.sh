#!/usr/bin/env bash
# Channel editing in the running editor, in tmux: a frequency, a refused
# frequency, an alpha tag and the clock shift that only Shift+Space changes.
set -euo pipefail

build=$(cd "${1:?usage: channel_edit.sh BUILD_DIR}" && pwd)
editor="$build/cq47"
[ -x "$editor" ] || { echo "missing $editor"; exit 1; }
command -v tmux > /dev/null || { echo "tmux is not installed"; exit 1; }
command -v perl > /dev/null || { echo "perl is not installed"; exit 1; }

work=$(mktemp -d)
# The server's socket lives in the work directory and goes with it.
export TMUX_TMPDIR="$work"
socket="cq47-e2e-channel"
cleanup() {
    tmux -L "$socket" kill-server 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
printf 'com1 = %s\ncom2 = %s\n' "$work/no-com1" "$work/no-com2" > "$work/cq47.conf"

screen_text() { tmux -L "$socket" capture-pane -p -t e2e; }
# Characters x to x+len-1 of screen row y (both from 1).
cells() { screen_text | sed -n "${2}p" | perl -CS -ne "chomp; print substr(\$_, $1 - 1, $3), qq(\n)"; }
# "x:text" of the cells of row y whose background differs from the rest of
# the row: the editor's cursor cell.
cursor_cell() {
    tmux -L "$socket" capture-pane -e -p -t e2e -S $(($1 - 1)) -E $(($1 - 1)) | perl -CS -ne '
        chomp; my (@ch, @bg); my $bg = "default";
        while (length) {
            if (s/^\e\[([0-9;:]*)m//) {
                my @p = length $1 ? split(/[;:]/, $1) : (0);
                while (@p) {
                    my $x = shift @p; $x = 0 if $x eq "";
                    if ($x == 0 || $x == 49) { $bg = "default" }
                    elsif (($x >= 40 && $x <= 47) || ($x >= 100 && $x <= 107)) { $bg = $x }
                    elsif ($x == 38 || $x == 48) {
                        my $m = shift @p // 0;
                        my @c = $m == 5 ? (shift @p) : splice(@p, 0, 3);
                        $bg = "48:" . join(",", map { $_ // "" } @c) if $x == 48;
                    }
                }
            } elsif (s/^\e[^A-Za-z]*[A-Za-z]//) {
            } else { s/^(.)//s; push @ch, $1; push @bg, $bg; }
        }
        my %n; $n{$_}++ for @bg;
        my ($common) = sort { $n{$b} <=> $n{$a} } keys %n;
        my ($start, $text);
        for my $i (0 .. $#ch) {
            next if $bg[$i] eq $common;
            $start //= $i + 1; $text .= $ch[$i];
        }
        print defined $start ? "$start:$text\n" : "none\n";'
}
fail() {
    echo "$1"
    echo "---- screen ----"
    screen_text
    exit 1
}
# Waits (at most 20 s) until a command's output equals the value.
wait_until() {
    local want=$1
    shift
    for _ in $(seq 200); do
        [ "$("$@" 2> /dev/null)" = "$want" ] && return 0
        sleep 0.1
    done
    fail "never got '$want' from: $* (last: '$("$@" 2> /dev/null)')"
}
wait_for() {
    for _ in $(seq 200); do
        if screen_text | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    fail "never shown: $1"
}
keys() { tmux -L "$socket" send-keys -t e2e "$@"; }
# One cursor move, then wait until the main loop shows the cursor on the cell.
move_right_to() {
    keys Right
    wait_until "$1" cursor_cell 8
}

cd "$work"
# Extended keys let Shift+Space through as a key of its own.
tmux -L "$socket" -f /dev/null start-server \; \
    set -s extended-keys on \; \
    set -as terminal-features 'xterm*:extkeys' \; \
    new-session -d -s e2e -x 80 -y 25 \
    "env HOME='$work' CQ47_CONFIG='$work/cq47.conf' TERM=xterm-256color '$editor'; echo \"exit code \$?\"; sleep 30"

wait_for "F1/Help (H)"
wait_until "3:001" cursor_cell 8

move_right_to "8:03.00000"
keys 1 4 . 0 7 Enter
wait_until "14.07000" cells 8 8 8
wait_until "14.07000" cells 18 8 8
wait_for "F1/Help (H)"

# Over the top of the range: the message, and the old value stays.
keys 3 5 . Enter
wait_for "The Freq. Over! max range."
keys Enter
wait_for "F1/Help (H)"
wait_until "8:14.07000" cursor_cell 8
screen_text | grep -qF "The Freq. Over!" && fail "the message box stayed"

move_right_to "18:14.07000"
move_right_to "28:USB "
move_right_to "34:Hi "
move_right_to "39:  CH-001"
keys n e t 1 Enter
wait_until "NET1    " cells 39 8 8
wait_until "39:NET1    " cursor_cell 8

move_right_to "50:Aut"
move_right_to "56:Off"
move_right_to "62:off"
move_right_to "68:off"
keys S-Space
wait_until "68:on " cursor_cell 8
keys S-Space
wait_until "68:off" cursor_cell 8
# Ctrl+Space does the same on any terminal.
keys C-Space
wait_until "68:on " cursor_cell 8
keys C-Space
wait_until "68:off" cursor_cell 8

keys F2
wait_for "Quit Editor(Q)"
keys q
wait_for "Channel data not saved. Quit frequency programming. OK?"
keys y
wait_for "exit code 0"
echo "channel edit e2e: ok"
