# Shared by the end-to-end scripts: the program in a private tmux server on
# an 80x25 xterm-256color pane, with no user settings reaching it.
# Usage: source it, then `e2e_start BUILD_DIR [TMUX OPTIONS...]`.

set -u

# How long each wait lasts before it fails, in seconds: long, so that a
# loaded machine only makes a test slower.
E2E_WAIT="${E2E_WAIT:-20}"
E2E_STARTS=0
E2E_TMUX_SETUP=()

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${E2E_SOCKET:-}" ]; then
        echo "--- screen ---" >&2
        tmux -L "$E2E_SOCKET" capture-pane -p >&2 2>/dev/null || true
    fi
    exit 1
}

# e2e_stop_server: the tmux server ended, and gone once this returns; a
# server that is still ending refuses a new one on its socket.
e2e_stop_server() {
    local pid
    pid=$(tmux -L "$E2E_SOCKET" display -p '#{pid}' 2>/dev/null) || pid=""
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    if [ -n "$pid" ]; then e2e_poll "$((E2E_WAIT * 20))" 0.05 e2e_process_gone "$pid" || true; fi
}

e2e_process_gone() { ! kill -0 "$1" 2>/dev/null; }

e2e_cleanup() {
    if [ -n "${E2E_SOCKET:-}" ]; then e2e_stop_server; fi
    if [ -n "${E2E_DIR:-}" ]; then rm -rf "$E2E_DIR"; fi
}

# e2e_setup BUILD_DIR [NAME]: the program checked, a private folder and tmux
# socket, both gone on exit; for scripts that start their own pane.
e2e_setup() {
    E2E_BUILD="$(cd "$1" && pwd)" || e2e_fail "no build folder $1"
    E2E_BIN="$E2E_BUILD/cq47"
    [ -x "$E2E_BIN" ] || e2e_fail "no program at $E2E_BIN"
    command -v tmux >/dev/null || e2e_fail "tmux is not installed"
    E2E_DIR="$(mktemp -d)"
    # Each start its own socket, in the test's folder where the path is short
    # enough for one.
    E2E_STARTS=$((E2E_STARTS + 1))
    E2E_SOCKET="cq47-e2e-${2:+$2-}$$-$E2E_STARTS"
    if [ "${#E2E_DIR}" -lt 64 ]; then export TMUX_TMPDIR="$E2E_DIR"; fi
    E2E_TMUX_SETUP=()
    trap e2e_cleanup EXIT
}

# e2e_extended_keys: panes started from here on get keys such as
# Shift+Space as keys of their own.
e2e_extended_keys() {
    E2E_TMUX_SETUP=(set -s extended-keys on \; set -as terminal-features 'xterm*:extkeys' \;)
}

# e2e_pane_start COMMAND [VAR=VALUE...]: COMMAND in a fresh pane of
# E2E_WIDTH x E2E_HEIGHT (80x25 unless set), in a session named E2E_SESSION
# when that is set; the variables given are added to, or replace, the
# private environment.
e2e_pane_start() {
    local var
    E2E_START_COMMAND=("$1")
    shift
    for var in "$@"; do E2E_START_COMMAND=(-e "$var" "${E2E_START_COMMAND[@]}"); done
    # A server still ending (its last session gone) refuses the client, and
    # a client can fail on a busy machine: it tries again until E2E_WAIT is up.
    e2e_poll "$((E2E_WAIT * 10))" 0.1 e2e_try_start || e2e_fail "tmux would not start: $E2E_START_SAID"
}

e2e_try_start() {
    local name=()
    if [ -n "${E2E_SESSION:-}" ]; then name=(-s "$E2E_SESSION"); fi
    E2E_START_SAID=$(tmux -L "$E2E_SOCKET" -f /dev/null start-server \; "${E2E_TMUX_SETUP[@]}" \
        new-session -d "${name[@]}" -x "${E2E_WIDTH:-80}" -y "${E2E_HEIGHT:-25}" \
        -e TERM=xterm-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
        -e HOME="$E2E_DIR" -e XDG_CONFIG_HOME="$E2E_DIR" -e CQ47_CONFIG="$E2E_DIR/cq47.conf" \
        "${E2E_START_COMMAND[@]}" 2>&1) && return 0
    # The pane may have started all the same.
    if [ -n "${E2E_SESSION:-}" ]; then
        tmux -L "$E2E_SOCKET" has-session -t "=$E2E_SESSION" 2>/dev/null
    else
        tmux -L "$E2E_SOCKET" has-session 2>/dev/null
    fi
}

# e2e_start BUILD_DIR [WIDTH HEIGHT]
e2e_start() {
    local E2E_WIDTH="${2:-80}" E2E_HEIGHT="${3:-25}"
    e2e_setup "$1"
    : >"$E2E_DIR/cq47.conf"
    # The pane's shell notes the terminal settings before and after, and the exit code.
    cat >"$E2E_DIR/run.sh" <<SCRIPT
stty -g >"$E2E_DIR/stty.before"
"$E2E_BIN"
echo \$? >"$E2E_DIR/exit.tmp"
stty -g >"$E2E_DIR/stty.after"
mv "$E2E_DIR/exit.tmp" "$E2E_DIR/exit"
exec sleep 600
SCRIPT
    e2e_pane_start "bash $E2E_DIR/run.sh"
}

# e2e_poll TIMES PAUSE COMMAND...: true as soon as COMMAND is, tried TIMES
# times PAUSE seconds apart.
e2e_poll() {
    local times="$1" pause="$2" i
    shift 2
    for i in $(seq 1 "$times"); do
        if "$@"; then return 0; fi
        sleep "$pause"
    done
    return 1
}

e2e_keys() { tmux -L "$E2E_SOCKET" send-keys "$@"; }

e2e_screen() { tmux -L "$E2E_SOCKET" capture-pane -p "$@"; }

# The screen as it looks: each text character with its colours, each blank
# with its background only (a blank shows no foreground, so the program may
# write it in any); bold with a colour is its bright colour.  Blanks after a
# line's last character are left out: tmux keeps cleared cells apart from
# written ones, and whether a blank was cleared or written is no part of
# the look.  Options to
# capture-pane may follow, e.g. -t SESSION; `--eight` first maps dark grey
# to light grey, as a terminal of eight colours shows it.
e2e_look() {
    local eight=0
    if [ "${1:-}" = --eight ]; then eight=1; shift; fi
    e2e_screen -e -N "$@" | awk -v eight="$eight" '
    function sgr(params,   n, p, i) {
        n = split(params, p, ";")
        if (n == 0 || params == "") { fg = "d"; bg = "d"; attrs = ""; bold = 0; return }
        for (i = 1; i <= n; i++) {
            if (p[i] == "" || p[i] == 0) { fg = "d"; bg = "d"; attrs = ""; bold = 0 }
            else if (p[i] == 38 || p[i] == 48) {
                code = p[i]
                v = (p[i + 1] == 5) ? p[i + 2] : p[i + 2] "," p[i + 3] "," p[i + 4]
                i += (p[i + 1] == 5) ? 2 : 4
                if (code == 38) fg = v; else bg = v
            }
            else if (p[i] == 39) fg = "d"
            else if (p[i] == 49) bg = "d"
            else if ((p[i] >= 30 && p[i] <= 37) || (p[i] >= 90 && p[i] <= 97)) fg = p[i]
            else if ((p[i] >= 40 && p[i] <= 47) || (p[i] >= 100 && p[i] <= 107)) bg = p[i]
            else if (p[i] == 7) { if (!index(attrs, "r")) attrs = attrs "r" }
            else if (p[i] == 1) bold = 1
            else if (p[i] == 22) bold = 0
            else if (!index(attrs, "a" p[i] ";")) attrs = attrs "a" p[i] ";"
        }
    }
    function shown_fg(   f) {
        f = fg
        if (bold && f >= 30 && f <= 37) f += 60
        if (eight && f == 90) f = 37
        return f (bold && !(f >= 90 && f <= 97) ? "b" : "")
    }
    BEGIN { fg = "d"; bg = "d"; attrs = ""; bold = 0 }
    # tmux carries the colours from one line to the next.
    {
        out = ""; said_bg = ""; said_fg = ""; keep = 0
        line = $0
        while (length(line) > 0) {
            if (substr(line, 1, 2) == "\033[") {
                end = index(line, "m")
                sgr(substr(line, 3, end - 3))
                line = substr(line, end + 1)
                continue
            }
            c = substr(line, 1, 1)
            line = substr(line, 2)
            front = shown_fg() attrs
            back = (index(attrs, "r") ? "r" shown_fg() : bg)
            if (back != said_bg) { out = out "{b" back "}"; said_bg = back }
            if (c != " " && front != said_fg) { out = out "{f" front "}"; said_fg = front }
            out = out c
            if (c != " ") keep = length(out)
        }
        print substr(out, 1, keep)
    }'
}

# Row n (from 1) of the screen, with colours when the second argument is -e.
e2e_row() { e2e_screen ${2:-} | sed -n "${1}p"; }

e2e_row_has() { e2e_row "$1" ${3:-} | grep -qF -- "$2"; }
e2e_screen_has() { e2e_screen | grep -qF -- "$1"; }
e2e_screen_lacks() { ! e2e_screen_has "$1"; }

# e2e_cells X Y LENGTH: the characters X to X+LENGTH-1 of row Y (both from 1).
e2e_cells() { e2e_screen | sed -n "${2}p" | perl -CS -ne "chomp; print substr(\$_, $1 - 1, $3), qq(\n)"; }

# e2e_highlight ROW: "x:text" of the cells of ROW whose background differs
# from the rest of the row (a list's cursor), "none" when there are none.
e2e_highlight() {
    e2e_screen -e -S $(($1 - 1)) -E $(($1 - 1)) | perl -CS -ne '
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

e2e_output_is() { [ "$("${@:2}" 2>/dev/null)" = "$1" ]; }

# e2e_wait_output WANT COMMAND...: waits up to E2E_WAIT seconds for what
# COMMAND prints to be WANT.
e2e_wait_output() {
    e2e_poll "$((E2E_WAIT * 10))" 0.1 e2e_output_is "$@" ||
        e2e_fail "never got '$1' from: ${*:2} (last: '$("${@:2}" 2>/dev/null)')"
}

# e2e_wait_row ROW TEXT [what]: waits up to E2E_WAIT seconds for TEXT to be on ROW.
e2e_wait_row() {
    e2e_poll "$((E2E_WAIT * 10))" 0.1 e2e_row_has "$1" "$2" || e2e_fail "${3:-row $1 never showed \"$2\"}"
}

# e2e_wait_exit [FILE]: the exit code the pane's shell wrote to FILE
# ($E2E_DIR/exit unless given), once it is there.
e2e_wait_exit() {
    local file="${1:-$E2E_DIR/exit}"
    e2e_poll "$((E2E_WAIT * 10))" 0.1 test -f "$file" || e2e_fail "the program did not end"
    cat "$file"
}

e2e_pane() { tmux -L "$E2E_SOCKET" display -p "$1"; }

# The terminal as the program found it: main screen, cursor shown, same settings.
e2e_expect_terminal_restored() {
    [ "$(e2e_pane '#{alternate_on}')" = 0 ] || e2e_fail "the alternate screen is still on"
    [ "$(e2e_pane '#{cursor_flag}')" = 1 ] || e2e_fail "the cursor is still hidden"
    cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" ||
        e2e_fail "terminal settings differ: $(cat "$E2E_DIR/stty.before") / $(cat "$E2E_DIR/stty.after")"
}

# From the title box to the channel table.
e2e_past_title() {
    e2e_wait_row 13 "Version 1.05" "the title box never showed"
    e2e_keys Space
    e2e_wait_row 25 "F2/File & Quit(F)" "the editor screen never showed"
}

# Quit through the File menu, answered Yes.
e2e_quit() {
    e2e_keys F2
    e2e_wait_text "Quit Editor(Q)"
    e2e_keys q
    e2e_wait_text "Quit frequency programming. OK?"
    e2e_keys y
}

# Save under the file's own name (answering the overwrite question), quit,
# and wait until the editor has ended in a pane started by e2e_pane_start
# with "; exec sleep 600" after it.
e2e_save_over_and_quit() {
    e2e_press_until "F2 opened no menu" e2e_screen_has "Save CH Data(S)" -- F2
    e2e_keys s
    e2e_wait_text " Save CH Data"
    e2e_keys Enter
    e2e_wait_text "The same file name already exists. Overwrite?"
    e2e_keys y
    e2e_wait_text_gone " Save CH Data"
    e2e_quit
    e2e_poll 100 0.1 test -n "$(tmux -L "$E2E_SOCKET" list-panes -F '#{pane_current_command}' |
        grep -x sleep)" || e2e_fail "the editor did not end"
}

# Quit with nothing unsaved: the program ends with code 0 and the terminal is
# as it was found.
e2e_quit_and_expect_clean_exit() {
    e2e_quit
    local code
    code="$(e2e_wait_exit)"
    [ "$code" = 0 ] || e2e_fail "exit code $code"
    e2e_expect_terminal_restored
}

# e2e_wait_text TEXT [what]: waits up to E2E_WAIT seconds for TEXT anywhere on the screen.
e2e_wait_text() {
    e2e_poll "$((E2E_WAIT * 10))" 0.1 e2e_screen_has "$1" || e2e_fail "${2:-the screen never showed \"$1\"}"
}

e2e_wait_text_gone() {
    e2e_poll "$((E2E_WAIT * 10))" 0.1 e2e_screen_lacks "$1" || e2e_fail "the screen still shows \"$1\""
}

# e2e_wait_colour_row ROW FRAGMENT what: waits up to E2E_WAIT seconds for coloured text on
# ROW (tmux writes the foreground, then the background).
e2e_wait_colour_row() {
    e2e_poll "$((E2E_WAIT * 10))" 0.1 e2e_row_has "$1" "$2" -e || e2e_fail "$3: row $1 has no $(printf '%q' "$2")"
}

# e2e_program_pid: the program's process in the pane (the pane's own, or one
# below it), the latest started; nothing when none runs.
e2e_program_pid() {
    local name pids found=""
    name=$(basename "${E2E_BIN:-cq47}")
    pids=$(e2e_pane '#{pane_pid}' 2>/dev/null) || return 0
    while [ -n "$pids" ]; do
        local pid next=""
        for pid in $pids; do
            [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] && found=$pid
            next="$next $(pgrep -P "$pid" | tr '\n' ' ')"
        done
        pids=$(echo $next)
    done
    echo "$found"
}

# True while the program sleeps in its wait for a key (it has drawn all it
# will draw, and drops no key sent now), or once it has ended.
e2e_program_waits() {
    local stat wchan
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    [ "${stat%% *}" = Z ] && return 0
    [ "${stat%% *}" = S ] || return 1
    wchan=$(cat "/proc/$1/wchan" 2>/dev/null)
    case "$wchan" in *poll* | *select*) return 0 ;; esac
    return 1
}

# True when the kernel names where a process waits (not every one lets a
# process see it): the tmux server, idle between panes' output, shows its
# wait at one look or another.
e2e_wait_is_shown() {
    if [ -z "${E2E_WCHAN_SHOWN:-}" ]; then
        local server
        server=$(tmux -L "$E2E_SOCKET" display -p '#{pid}' 2>/dev/null) || server=""
        E2E_WCHAN_SHOWN=no
        if [ -n "$server" ] && e2e_poll 50 0.02 e2e_waits_somewhere "$server"; then E2E_WCHAN_SHOWN=yes; fi
    fi
    [ "$E2E_WCHAN_SHOWN" = yes ]
}

e2e_waits_somewhere() {
    local wchan
    wchan=$(cat "/proc/$1/wchan" 2>/dev/null) || return 1
    [ -n "$wchan" ] && [ "$wchan" != 0 ]
}

# True when the program waits for a key now and did at the last look, and
# the screen is as it was then.
e2e_settled() {
    local now
    if [ -n "$E2E_IDLE_PID" ]; then e2e_program_waits "$E2E_IDLE_PID" || return 1; fi
    now=$(e2e_screen -e)
    if [ "$now" != "$E2E_LAST_SCREEN" ]; then
        E2E_LAST_SCREEN=$now
        return 1
    fi
    if [ -n "$E2E_IDLE_PID" ]; then e2e_program_waits "$E2E_IDLE_PID" || return 1; fi
}

# e2e_wait_idle: waits until the program waits for a key and the pane shows
# all it wrote: both hold across a look a moment apart.  Where the kernel
# hides what a process waits in, the steady screen alone.
e2e_wait_idle() {
    E2E_IDLE_PID=$(e2e_program_pid)
    if ! e2e_wait_is_shown; then E2E_IDLE_PID=""; fi
    E2E_LAST_SCREEN=""
    e2e_poll "$((E2E_WAIT * 20))" 0.05 e2e_settled ||
        e2e_fail "the program never came to wait for a key with the screen still"
}

# e2e_press_until WHAT COMMAND... -- KEYS...: once the program waits for a
# key, sends KEYS once and waits up to E2E_WAIT seconds for COMMAND to hold.
e2e_press_until() {
    local what="$1" cond=()
    shift
    while [ "$#" -gt 0 ] && [ "$1" != -- ]; do cond+=("$1"); shift; done
    shift
    e2e_wait_idle
    e2e_keys "$@"
    e2e_poll "$((E2E_WAIT * 10))" 0.1 "${cond[@]}" || e2e_fail "$what"
}

e2e_screen_differs() { [ "$(e2e_screen -e)" != "$1" ]; }

# e2e_press KEY...: once the program waits for a key, sends the keys once
# and waits up to E2E_WAIT seconds for the screen to change (colours too).
# Never twice: a key that draws late would be taken twice.
e2e_press() {
    local before
    e2e_wait_idle
    before=$(e2e_screen -e)
    e2e_keys "$@"
    e2e_poll "$((E2E_WAIT * 10))" 0.1 e2e_screen_differs "$before" ||
        e2e_fail "no key of $* changed the screen"
}
