/*
 * Drives a text terminal as the program's PC-style screen and keyboard. start() takes over the
 * terminal, turns its terminfo entry into tables for the TerminalWriter and key sequences for the
 * KeyDecoder, and after that ncurses draws only the too-small notice. present() keeps a copy of
 * the cells and sends a frame through the writer; pump_keys() takes a resize first, then reads raw
 * bytes into input_ and decodes them into kbd::push_key(). shown_valid_ links the two sides:
 * whatever spoils the picture clears it, and the next present draws in full. shutdown() undoes the
 * set-up in a fixed order.
 */
#include "platform/terminal_console.h"

#include <langinfo.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "platform/terminal_signals.h"
#include "platform/terminal_writer.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

namespace {

constexpr int COLS_NEEDED = con::SCREEN_COLS;
constexpr int ROWS_NEEDED = con::SHOWN_ROWS_MIN;
// Long enough for the rest of an escape sequence, short enough to feel instant.
constexpr int ESCAPE_WAIT_MS = 25;
// Once this many undecoded bytes wait in input_, read_input still empties the descriptor but
// throws the new bytes away.
constexpr size_t INPUT_LIMIT = 65536;

// PC colour number -> terminal colour number (the PC puts blue in bit 0, ANSI red).
constexpr short PC_TO_TERMINAL[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Asks xterm-like terminals to report modified keys as escape sequences of their own. The mode
// outlives the program unless it is switched off again.
constexpr char MODIFY_OTHER_KEYS_ON[] = "\x1b[>4;1m";
constexpr char MODIFY_OTHER_KEYS_OFF[] = "\x1b[>4;0m";
constexpr char CURSOR_STYLE_UNDERLINE[] = "\x1b[4 q";
constexpr char CURSOR_STYLE_BLOCK[] = "\x1b[2 q";
constexpr char CURSOR_STYLE_DEFAULT[] = "\x1b[0 q";

using term_signals::write_all;

// tigetstr answers null for a missing capability and (char*)-1 for a name that is not a string
// capability; both become null here.
const char* capability(const char* name) {
    char* s = tigetstr(name);
    return (s && s != reinterpret_cast<char*>(-1)) ? s : nullptr;
}

// The capability as bytes to send, terminfo padding ($<..>) dropped.
std::string without_padding(const char* s) {
    std::string out;
    if (!s) return out;
    for (const char* p = s; *p; ++p) {
        // "\x1b[H$<5>" comes out as "\x1b[H". A "$<" with no closing '>' is no padding and is kept
        // as it stands.
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string plain_cap(const char* name) { return without_padding(capability(name)); }

// A parameterised capability filled in, empty when the terminal lacks it.
std::string filled_cap(const char* name, int a, int b = 0) {
    const char* s = capability(name);
    if (!s) return {};
    return without_padding(tiparm(s, a, b));
}

// What the writer fills its moves with when it first needs them.
std::string fill_capability(const std::string& cap, int a, int b) {
    return without_padding(tiparm(cap.c_str(), a, b));
}

// The capability as terminfo has it, numbers still to be filled in.
std::string raw_cap(const char* name) {
    const char* s = capability(name);
    return s ? s : "";
}

struct TerminalKey {
    const char* capability;
    uint16_t word;
    uint8_t shift;
};
// The sequence comes from terminfo at start, and an entry the terminal lacks is skipped there. kri
// and kind are terminfo's scroll keys, which xterm-style entries use for Shift-Up and Shift-Down.
constexpr TerminalKey TERMINAL_KEYS[] = {
    {"kf1", key::F1, 0},
    {"kf2", key::F2, 0},
    {"kf3", key::F3, 0},
    {"kf4", key::F4, 0},
    {"kf5", key::F5, 0},
    {"kf6", key::F6, 0},
    {"kf7", key::F7, 0},
    {"kf8", key::F8, 0},
    {"kf9", key::F9, 0},
    {"kf10", key::F10, 0},
    {"khome", key::HOME, 0},
    {"kend", key::END, 0},
    {"kich1", key::INS, 0},
    {"kdch1", key::DEL, 0},
    {"kpp", key::PGUP, 0},
    {"knp", key::PGDN, 0},
    {"kcuu1", key::UP, 0},
    {"kcud1", key::DOWN, 0},
    {"kcub1", key::LEFT, 0},
    {"kcuf1", key::RIGHT, 0},
    {"kent", key::ENTER, 0},
    {"kHOM", key::HOME, key::LEFT_SHIFT},
    {"kEND", key::END, key::LEFT_SHIFT},
    {"kIC", key::INS, key::LEFT_SHIFT},
    {"kDC", key::DEL, key::LEFT_SHIFT},
    {"kLFT", key::LEFT, key::LEFT_SHIFT},
    {"kRIT", key::RIGHT, key::LEFT_SHIFT},
    {"kri", key::UP, key::LEFT_SHIFT},
    {"kind", key::DOWN, key::LEFT_SHIFT},
    {"kPRV", key::PGUP, key::LEFT_SHIFT},
    {"kNXT", key::PGDN, key::LEFT_SHIFT},
};

// Line and block characters for a terminal that cannot show them as Unicode.
struct AcsFallback {
    // An inclusive range of code page 437 codes that share one line drawing letter: 0xBC to 0xBE,
    // three bottom right corners, all become 'j'.
    uint8_t first, last;
    char acs;
};
constexpr AcsFallback ACS_FALLBACK[] = {
    {0xC4, 0xC4, 'q'}, {0xCD, 0xCD, 'q'}, {0xB3, 0xB3, 'x'}, {0xBA, 0xBA, 'x'}, {0xDA, 0xDA, 'l'},
    {0xC9, 0xC9, 'l'}, {0xD5, 0xD6, 'l'}, {0xBF, 0xBF, 'k'}, {0xBB, 0xBB, 'k'}, {0xB7, 0xB8, 'k'},
    {0xC0, 0xC0, 'm'}, {0xC8, 0xC8, 'm'}, {0xD3, 0xD4, 'm'}, {0xD9, 0xD9, 'j'}, {0xBC, 0xBE, 'j'},
    {0xC3, 0xC3, 't'}, {0xCC, 0xCC, 't'}, {0xC6, 0xC7, 't'}, {0xB4, 0xB4, 'u'}, {0xB5, 0xB6, 'u'},
    {0xB9, 0xB9, 'u'}, {0xC1, 0xC1, 'v'}, {0xCA, 0xCA, 'v'}, {0xCF, 0xD0, 'v'}, {0xC2, 0xC2, 'w'},
    {0xCB, 0xCB, 'w'}, {0xD1, 0xD2, 'w'}, {0xC5, 0xC5, 'n'}, {0xCE, 0xCE, 'n'}, {0xD7, 0xD8, 'n'},
    {0xB0, 0xB2, 'a'}, {0xDB, 0xDF, '0'}, {0x18, 0x18, '-'}, {0x19, 0x19, '.'}, {0x1A, 0x1A, '+'},
    {0x1B, 0x1B, ','}, {0xF8, 0xF8, 'f'}, {0xF1, 0xF1, 'g'}, {0x04, 0x04, '`'}, {0x07, 0x07, '~'},
    {0xF3, 0xF3, 'y'}, {0xF2, 0xF2, 'z'}, {0xE3, 0xE3, '{'}, {0x9C, 0x9C, '}'},
};

// The environment names a UTF-8 locale that may not be installed.
bool asks_for_utf8() {
    // The first variable that is set and not empty decides, in the order the C library uses:
    // LC_ALL=C with LANG=en_US.UTF-8 gives false.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v)
            return std::strstr(v, "UTF-8") || std::strstr(v, "utf8") || std::strstr(v, "UTF8");
    }
    return false;
}

bool starts_with(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// While active_ is false the public methods other than start() leave the terminal alone, so they
// may be called before start and after shutdown; present() still stores its picture then.
class TerminalConsole final : public con::ConsoleBackend {
public:
    bool start(std::string& error);
    void present(const con::Cell* cells, int cursor_x, int cursor_y, uint16_t cursor_shape,
                 bool full) override;
    void pump_keys() override;
    void wait_input(int timeout_ms) override;
    void bell() override;
    void shutdown() override;

private:
    void set_up_colours(termout::Look* looks, termout::Capabilities& caps);
    void set_up_glyphs(termout::Glyph* glyphs, termout::Capabilities& caps);
    void set_up_writer();
    void set_up_restore_bytes();
    void draw(bool full);
    void draw_notice();
    void send(const std::string& bytes);
    bool too_small() const { return LINES < ROWS_NEEDED || COLS < COLS_NEEDED; }
    // Rows of the screen the terminal shows, from con::first_shown_row().
    int shown_rows() const;
    void take_window_change();
    void read_input();
    // Keys are read and dropped while `drop` is set.
    void decode_input(bool drop);
    uint8_t held_modifiers() const;
    [[noreturn]] void hang_up();

    SCREEN* screen_ = nullptr;
    bool active_ = false;
    bool linux_console_ = false;
    bool cursor_style_ = false;
    bool modify_other_keys_ = false;
    bool utf8_ = true;

    termout::TerminalWriter writer_;
    // Collects the bytes of a whole frame, cursor included, so that they go out in one send.
    std::string out_;

    std::vector<con::Cell> last_;  // what the program last presented
    int writer_rows_ = 0;          // the rows the writer's tables are made for
    // True while the terminal is known to show the last frame. When false, the next present()
    // draws everything instead of the differences.
    bool shown_valid_ = false;
    bool have_picture_ = false;
    int cursor_x_ = 1, cursor_y_ = 1;
    uint16_t shape_ = con::CURSOR_UNDERLINE;
    // -1 until the first frame or notice has set the cursor.
    int shown_visibility_ = -1;
    uint16_t shown_style_ = 0;

    keydec::KeyDecoder decoder_;
    std::string input_;
    // Monotonic time in ms when the front of input_ was first found incomplete, or -1 when no
    // sequence is pending.
    int64_t incomplete_since_ = -1;
};

// The checks that need no clean-up come first. Once the signals are taken over, a failure has to
// give them back before it returns.
bool TerminalConsole::start(std::string& error) {
    if (active_) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "standard input and output must be a terminal";
        return false;
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term || std::strcmp(term, "dumb") == 0) {
        error = "TERM does not name a terminal type this program can drive";
        return false;
    }
    // Only the character type: numbers must keep printing with a decimal point.
    if (!std::setlocale(LC_CTYPE, "") && asks_for_utf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
    // Asks the locale now in force, not the environment, since setlocale may have failed or fallen
    // back.
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    if (!term_signals::take_over(error)) return false;

    set_escdelay(ESCAPE_WAIT_MS);
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
        error = std::string("unknown terminal type \"") + term + "\"";
        term_signals::give_back();
        return false;
    }
    set_term(screen_);
    raw();  // Ctrl-C, Ctrl-\ and Ctrl-Z are keys, not signals
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Keys are read straight from the descriptor and not with getch, but this still matters: it
    // puts the terminal in the keypad mode in which it sends the sequences terminfo lists.
    keypad(stdscr, TRUE);
    typeahead(-1);  // a present is drawn whole even while keys are waiting
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);

    linux_console_ = starts_with(term, "linux");
    if (linux_console_) {
        // The byte carries the request in and the answer out. TERM may say "linux" where standard
        // input is no Linux virtual console, as in a remote session; the ioctl fails there and
        // held keys are not asked for.
        char probe = TIOCL_GETSHIFTSTATE;
        linux_console_ = ioctl(STDIN_FILENO, TIOCLINUX, &probe) == 0;
    }
    // The Linux console knows neither and would take them for other things.
    cursor_style_ = !starts_with(term, "linux");
    modify_other_keys_ = !starts_with(term, "linux");

    // Must come before set_up_writer(), whose row count depends on con::screen_rows().
    con::set_terminal_size(COLS, LINES);
    set_up_writer();
    for (const TerminalKey& k : TERMINAL_KEYS)
        if (const char* s = capability(k.capability)) decoder_.add_sequence(s, k.word, k.shift);
    decoder_.set_utf8(utf8_);
    // The bytes that put the terminal back are registered before arm() is called.
    set_up_restore_bytes();

    if (modify_other_keys_)
        write_all(STDOUT_FILENO, MODIFY_OTHER_KEYS_ON, sizeof MODIFY_OTHER_KEYS_ON - 1);
    term_signals::arm();
    active_ = true;
    shown_valid_ = false;
    return true;
}

int TerminalConsole::shown_rows() const {
    // The smaller of the terminal's height and the rows left from the first shown one. With 25
    // screen rows and first row 2 that is 25 - 2 + 1 = 24, even on a terminal of 30 lines.
    return std::min(LINES, con::screen_rows() - con::first_shown_row() + 1);
}

void TerminalConsole::set_up_writer() {
    // At least one row, so the writer is not given a count of zero or less.
    const int rows = std::max(shown_rows(), 1);
    termout::Capabilities caps;
    caps.sgr0 = plain_cap("sgr0");
    caps.bold = plain_cap("bold");
    caps.reverse = plain_cap("rev");
    caps.acs_on = plain_cap("smacs");
    caps.acs_off = plain_cap("rmacs");
    caps.clear = plain_cap("clear");
    caps.clear_eol = plain_cap("el");
    caps.carriage_return = plain_cap("cr");
    caps.right1 = plain_cap("cuf1");
    caps.left1 = plain_cap("cub1");
    caps.up1 = plain_cap("cuu1");
    caps.down1 = plain_cap("cud1");
    caps.home = plain_cap("home");
    caps.cup = raw_cap("cup");
    caps.column = raw_cap("hpa");
    caps.row = raw_cap("vpa");
    caps.right = raw_cap("cuf");
    caps.left = raw_cap("cub");
    caps.up = raw_cap("cuu");
    caps.down = raw_cap("cud");
    caps.erase = raw_cap("ech");
    caps.fill = fill_capability;
    // A line feed moves straight down only where the tty sends it as it is.
    termios tio{};
    if (tcgetattr(STDOUT_FILENO, &tio) != 0) {
        // The tty settings are unknown here, so a line feed cannot be relied on as a plain
        // downward move.
        if (caps.down1 == "\n") caps.down1.clear();
    } else {
        // With both flags set the tty sends "\r\n" for "\n", so the cursor also goes back to the
        // first column.
        caps.newline_returns = (tio.c_oflag & OPOST) && (tio.c_oflag & ONLCR);
    }
    caps.cursor_hidden = plain_cap("civis");
    caps.cursor_normal = plain_cap("cnorm");
    caps.cursor_tall = plain_cap("cvvis");
    caps.background_erase = tigetflag("bce") > 0;
    // A terminal with automatic margins but without the xenl delay scrolls as soon as its bottom
    // right cell is written. tigetflag gives -1 for a name that is not a flag, hence the
    // comparisons with zero.
    caps.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;

    termout::Look looks[256];
    termout::Glyph glyphs[256];
    set_up_colours(looks, caps);
    set_up_glyphs(glyphs, caps);
    writer_.set_up(caps, looks, glyphs);
    writer_.set_rows(rows);
    writer_rows_ = rows;
}

void TerminalConsole::set_up_colours(termout::Look* looks, termout::Capabilities& caps) {
    // start_color tells how many colours the terminal has.
    if (has_colors()) start_color();
    const bool colours = has_colors() && capability("setaf") && capability("setab");
    const bool sixteen = colours && COLORS >= 16;
    for (int a = 0; a < 256; ++a) {
        // The index is a PC attribute byte: the low four bits are the foreground, bits 4 to 6 the
        // background, and bit 7 has no effect on the look. 0x1E is foreground 14 on background 1,
        // which the table turns into terminal colours 11 on 4. With eight colours it is 3 in bold
        // on 4.
        const int fg = a & 0x0F;
        const int bg = (a >> 4) & 0x07;
        termout::Look& l = looks[a];
        l = {};
        if (!colours) {
            // Without colours the bright bit becomes bold and any background other than black
            // becomes reverse, so 0x1E is shown bold and reversed.
            l.bold = (a & 0x08) != 0;
            l.reverse = (a & 0x70) != 0;
            continue;
        }
        l.bg = PC_TO_TERMINAL[bg];
        if (sixteen) {
            l.fg = PC_TO_TERMINAL[fg];
            continue;
        }
        // Eight colours: bright foregrounds as bold; black on black is a
        // blank, dark grey on black light grey.
        l.fg = PC_TO_TERMINAL[fg & 7];
        l.bold = (fg & 8) != 0;
        if (l.fg == 0 && l.bg == 0) {
            l.blank = (fg & 8) == 0;
            l.fg = 7;
            l.bold = false;
        }
    }
    if (!colours) return;
    for (int c = 0; c < (sixteen ? 16 : 8); ++c) caps.fg[c] = filled_cap("setaf", c);
    // Eight are enough even with sixteen colours: a background has three bits, and the table maps
    // 0 to 7 onto 0 to 7.
    for (int c = 0; c < 8; ++c) caps.bg[c] = filled_cap("setab", c);
}

void TerminalConsole::set_up_glyphs(termout::Glyph* glyphs, termout::Capabilities& caps) {
    const bool have_acs = !caps.acs_on.empty();
    const char* acs_map = capability("acsc");
    for (int c = 0; c < 256; ++c) {
        const char32_t u = cp437::to_unicode(static_cast<uint8_t>(c));
        termout::Glyph& g = glyphs[c];
        g = {};
        g.blank = u == U' ' || u == U'\u00A0';
        char mb[MB_LEN_MAX];
        std::mbstate_t state{};
        // wcrtomb gives (size_t)-1 when the locale has no such character. The length check keeps
        // the copy inside g.bytes.
        const size_t n = std::wcrtomb(mb, static_cast<wchar_t>(u), &state);
        if (n != static_cast<size_t>(-1) && n <= sizeof g.bytes) {
            std::memcpy(g.bytes, mb, n);
            g.len = static_cast<uint8_t>(n);
            continue;
        }
        // A locale without the character: the terminal's line drawing set, else '?'.
        g.bytes[0] = '?';
        g.len = 1;
        for (const AcsFallback& f : ACS_FALLBACK) {
            if (c < f.first || c > f.last) continue;
            // With no way to switch to the line drawing set the '?' stays.
            if (!have_acs) break;
            // acsc pairs the line drawing letter with what the terminal sends for it.
            char sent = f.acs;
            // For 0xC4 the letter is 'q'. If acsc holds the pair "q" and byte 0xC4, that byte is
            // sent; if it has no pair for 'q', the letter itself is.
            if (acs_map)
                for (const char* p = acs_map; p[0] && p[1]; p += 2)
                    if (p[0] == f.acs) sent = p[1];
            g.bytes[0] = sent;
            g.acs = true;
        }
    }
}

void TerminalConsole::set_up_restore_bytes() {
    if (modify_other_keys_) term_signals::add_reset_bytes(MODIFY_OTHER_KEYS_OFF);
    if (cursor_style_) term_signals::add_reset_bytes(CURSOR_STYLE_DEFAULT);
    // The order counts: plain attributes, a visible cursor and the normal keypad come before
    // rmcup, which leaves the alternate screen.
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"})
        term_signals::add_reset_bytes(capability(name));
}

// `cells` must hold con::screen_rows() full rows of COLS_NEEDED cells. They are copied before
// anything is checked, so the picture is kept even when it cannot be shown.
void TerminalConsole::present(const con::Cell* cells, int cursor_x, int cursor_y,
                              uint16_t cursor_shape, bool full) {
    last_.assign(cells, cells + con::screen_rows() * COLS_NEEDED);
    have_picture_ = true;
    cursor_x_ = cursor_x;
    cursor_y_ = cursor_y;
    shape_ = cursor_shape;
    if (!active_) return;
    if (too_small()) {
        // A notice already on the screen is not painted again at every present, only when a frame
        // stood there or a full draw is asked for.
        if (shown_valid_ || full) draw_notice();
        return;
    }
    draw(full || !shown_valid_);
}

void TerminalConsole::send(const std::string& bytes) {
    if (!bytes.empty()) write_all(STDOUT_FILENO, bytes.data(), bytes.size());
}

void TerminalConsole::draw(bool full) {
    out_.clear();
    const int first = con::first_shown_row();
    const int rows = shown_rows();
    // The writer's tables are made for a fixed number of rows, so they are rebuilt before a frame
    // of another height.
    if (rows != writer_rows_) set_up_writer();
    writer_.frame(last_.data() + (first - 1) * COLS_NEEDED, full, out_);
    shown_valid_ = true;
    const bool hidden = (shape_ & 0x2000) != 0;
    const int visibility = hidden ? 0 : (shape_ == con::CURSOR_TALL ? 2 : 1);
    // The program counts cells from 1 and from its own top row, the writer from 0 and from the
    // first row shown. With first = 2, a cursor on row 10 gives y = 9 and goes to the writer as 8.
    // The clamps keep a cursor outside the shown part on its edge.
    const int x = std::clamp(cursor_x_, 1, COLS_NEEDED);
    const int y = std::clamp(cursor_y_ - first + 1, 1, rows);
    writer_.cursor(x - 1, y - 1, visibility, out_);
    shown_visibility_ = visibility;
    // Sent only when the shape changes. A hidden cursor leaves shown_style_ alone, so coming back
    // in the same shape needs no new sequence.
    if (cursor_style_ && !hidden && shown_style_ != shape_) {
        out_ += visibility == 2 ? CURSOR_STYLE_BLOCK : CURSOR_STYLE_UNDERLINE;
        shown_style_ = shape_;
    }
    send(out_);
}

void TerminalConsole::draw_notice() {
    shown_valid_ = false;
    // ncurses draws the notice: it finds the terminal plain and we trust nothing after it.
    out_.clear();
    writer_.plain(out_);
    send(out_);
    writer_.forget();
    wclear(stdscr);
    wattrset(stdscr, A_NORMAL);
    char text[128];
    std::snprintf(text, sizeof text, "cq47 needs a terminal of at least %dx%d; this one is %dx%d.",
                  COLS_NEEDED, ROWS_NEEDED, COLS, LINES);
    mvwaddstr(stdscr, 0, 0, text);
    if (shown_visibility_ != 0) curs_set(0);
    shown_visibility_ = 0;
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalConsole::take_window_change() {
    if (!term_signals::take_window_change()) return;
    winsize ws{};
    // resize_term updates LINES and COLS, which too_small() and shown_rows() read, so it has to
    // run before both. A reported size of zero is ignored and the old one stays.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resize_term(ws.ws_row, ws.ws_col);
    shown_valid_ = false;
    if (too_small()) {
        draw_notice();
        return;
    }
    // The program's screens take the new rows at once, boxes and all, and
    // the whole of it is drawn in one go.
    con::set_terminal_size(COLS, LINES);
    con::invalidate();
    if (have_picture_) con::flush();
}

void TerminalConsole::read_input() {
    // Bounded so that a flood of input cannot hold the program here: 64 rounds of 512 bytes are at
    // most 32768 bytes a call. The poll with no timeout keeps read() from blocking.
    for (int round = 0; round < 64; ++round) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return;
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
        char buf[512];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n > 0) {
            if (input_.size() < INPUT_LIMIT) input_.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        hang_up();  // end of file or an error: the terminal is gone
    }
}

// Asks the Linux console which modifier keys are down at this moment, since its key bytes often do
// not tell. Either Shift key is reported as the left one. Elsewhere, or when the ioctl fails, the
// answer is 0.
uint8_t TerminalConsole::held_modifiers() const {
    if (!linux_console_) return 0;
    char state = TIOCL_GETSHIFTSTATE;
    if (ioctl(STDIN_FILENO, TIOCLINUX, &state) != 0) return 0;
    const unsigned bits = static_cast<unsigned char>(state);
    uint8_t flags = 0;
    if (bits & (1u << KG_SHIFT)) flags |= key::LEFT_SHIFT;
    if (bits & (1u << KG_CTRL)) flags |= key::CTRL;
    if (bits & (1u << KG_ALT)) flags |= key::ALT;
    return flags;
}

void TerminalConsole::decode_input(bool drop) {
    const int64_t now = clk::monotonic_ms();
    size_t pos = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(input_.data());
    while (pos < input_.size()) {
        // A lone Escape looks like the start of a sequence, so it stays in input_ at first. When
        // ESCAPE_WAIT_MS have passed, `waited` tells the decoder to wait no longer. More bytes do
        // not restart the clock; only a decoded item does.
        const bool waited = incomplete_since_ >= 0 && now - incomplete_since_ >= ESCAPE_WAIT_MS;
        const keydec::Decoded d = decoder_.decode(data + pos, input_.size() - pos, waited);
        if (d.outcome == keydec::Outcome::INCOMPLETE) {
            if (incomplete_since_ < 0) incomplete_since_ = now;
            break;
        }
        incomplete_since_ = -1;
        // A length of 0 counts as 1, so the loop moves on at every turn.
        pos += d.length > 0 ? d.length : 1;
        // Dropped keys are still decoded, so that no half of a sequence is left to be read as
        // typing later.
        if (d.outcome == keydec::Outcome::KEY && !drop)
            kbd::push_key(d.key.word, d.key.shift | held_modifiers(), d.key.typed);
    }
    // What remains is the unfinished sequence, which the next read adds to.
    input_.erase(0, pos);
}

void TerminalConsole::pump_keys() {
    if (!active_) return;
    // Behind the too-small notice nothing the user cannot see may change:
    // keys that arrive with a resize to or from a small window go too.
    const bool was_small = too_small();
    take_window_change();
    read_input();
    decode_input(was_small || too_small());
}

void TerminalConsole::wait_input(int timeout_ms) {
    if (!active_) return;
    if (incomplete_since_ >= 0) {
        // A pending sequence shortens the wait so that it is settled in time: 10 ms after an
        // Escape at most 15 ms are left, even if the caller asked to wait for ever (-1). With none
        // left it returns at once, for pump_keys() to decode.
        const int64_t left = ESCAPE_WAIT_MS - (clk::monotonic_ms() - incomplete_since_);
        if (left <= 0) return;
        if (timeout_ms < 0 || timeout_ms > left) timeout_ms = static_cast<int>(left);
    }
    // The second descriptor ends the wait on a resize. Nothing is read here; that is left to
    // pump_keys().
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {term_signals::window_change_fd(), POLLIN, 0}};
    poll(p, 2, timeout_ms);
}

void TerminalConsole::bell() {
    if (active_) beep();
}

// Puts the terminal back first, then dies of SIGHUP under its default action, so the parent sees a
// hang-up. _exit with 128 + SIGHUP covers the case where the signal does not end the process, for
// example because it is blocked.
void TerminalConsole::hang_up() {
    shutdown();
    signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);
    _exit(128 + SIGHUP);
}

void TerminalConsole::shutdown() {
    if (!active_) return;
    // Cleared first, so a second call returns at once.
    active_ = false;
    // Plain colours and the cursor shown, and ncurses told where the cursor is.
    out_.clear();
    writer_.plain(out_);
    out_ += plain_cap("cnorm");
    send(out_);
    writer_.forget();
    // The old position is given as unknown (-1, -1), which makes ncurses move to the bottom left
    // without relying on where it thinks the cursor is.
    mvcur(-1, -1, LINES - 1, 0);
    endwin();
    if (modify_other_keys_)
        write_all(STDOUT_FILENO, MODIFY_OTHER_KEYS_OFF, sizeof MODIFY_OTHER_KEYS_OFF - 1);
    if (cursor_style_)
        write_all(STDOUT_FILENO, CURSOR_STYLE_DEFAULT, sizeof CURSOR_STYLE_DEFAULT - 1);
    // Comes after endwin(), which sets terminal modes itself, so these settings are the last to be
    // applied.
    term_signals::restore_settings();
    term_signals::give_back();
    // Last, because plain_cap() and endwin() above still need the screen's data.
    delscreen(screen_);
    screen_ = nullptr;
}

}  // namespace

// The console is static and lasts until the program ends, so the caller must not delete the
// pointer. Calling again while it is active returns the same one; after a failure the result is
// null and `error` says why.
con::ConsoleBackend* start_terminal_console(std::string& error) {
    static TerminalConsole console;
    if (!console.start(error)) return nullptr;
    return &console;
}
