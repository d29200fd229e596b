# Shared by the end-to-end scripts: the program in a private tmux server on
# an 80x25 xterm-256color pane, with no user settings reaching it.
# Usage: source it, then `e2e_start BUILD_DIR [TMUX OPTIONS...]`.

set -u

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${E2E_SOCKET:-}" ]; then
        echo "--- screen ---" >&2
        tmux -L "$E2E_SOCKET" capture-pane -p >&2 2>/dev/null || true
    fi
    exit 1
}

e2e_cleanup() {
    if [ -n "${E2E_SOCKET:-}" ]; then tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true; fi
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
    E2E_SOCKET="cq47-e2e-${2:+$2-}$$"
    trap e2e_cleanup EXIT
}

# e2e_pane_start COMMAND [VAR=VALUE...]: COMMAND in a fresh pane of
# E2E_WIDTH x E2E_HEIGHT (80x25 unless set); the variables given are added
# to, or replace, the private environment.
e2e_pane_start() {
    local command="$1" var env=()
    shift
    for var in "$@"; do env+=(-e "$var"); done
    tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -x "${E2E_WIDTH:-80}" -y "${E2E_HEIGHT:-25}" \
        -e TERM=xterm-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
        -e HOME="$E2E_DIR" -e XDG_CONFIG_HOME="$E2E_DIR" -e CQ47_CONFIG="$E2E_DIR/cq47.conf" \
        "${env[@]}" "$command" || e2e_fail "tmux would not start"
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

# e2e_wait_row ROW TEXT [what]: waits up to 10 s for TEXT to be on ROW.
e2e_wait_row() {
    e2e_poll 100 0.1 e2e_row_has "$1" "$2" || e2e_fail "${3:-row $1 never showed \"$2\"}"
}

# e2e_wait_exit [FILE]: the exit code the pane's shell wrote to FILE
# ($E2E_DIR/exit unless given), once it is there.
e2e_wait_exit() {
    local file="${1:-$E2E_DIR/exit}"
    e2e_poll 100 0.1 test -f "$file" || e2e_fail "the program did not end"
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

# e2e_wait_text TEXT [what]: waits up to 10 s for TEXT anywhere on the screen.
e2e_wait_text() {
    e2e_poll 100 0.1 e2e_screen_has "$1" || e2e_fail "${2:-the screen never showed \"$1\"}"
}

e2e_wait_text_gone() {
    e2e_poll 100 0.1 e2e_screen_lacks "$1" || e2e_fail "the screen still shows \"$1\""
}

# e2e_wait_colour_row ROW FRAGMENT what: waits up to 10 s for coloured text on
# ROW (tmux writes the foreground, then the background).
e2e_wait_colour_row() {
    e2e_poll 100 0.1 e2e_row_has "$1" "$2" -e || e2e_fail "$3: row $1 has no $(printf '%q' "$2")"
}

# e2e_press_until WHAT COMMAND... -- KEYS...: sends KEYS until COMMAND holds,
# waiting up to 2 s after each send, five sends at most.  For a key sent right
# behind others: a screen discards keys typed ahead while it was busy, so the
# first send may be dropped; the test still waits for what it checks.
e2e_press_until() {
    local what="$1" cond=() try
    shift
    while [ "$#" -gt 0 ] && [ "$1" != -- ]; do cond+=("$1"); shift; done
    shift
    for try in 1 2 3 4 5; do
        e2e_keys "$@"
        e2e_poll 20 0.1 "${cond[@]}" && return 0
    done
    e2e_fail "$what"
}

e2e_screen_differs() { [ "$(e2e_screen -e)" != "$1" ]; }

# e2e_press KEY...: sends the keys until the screen changes (colours too),
# three sends at most.  Screens drop keys typed while they draw, so a key sent
# too early goes again.
e2e_press() {
    local before try
    before=$(e2e_screen -e)
    for try in 1 2 3; do
        e2e_keys "$@"
        e2e_poll 30 0.1 e2e_screen_differs "$before" && return 0
    done
    e2e_fail "no key of $* changed the screen"
}
