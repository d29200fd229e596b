/*
 * Shows a help topic in a framed box over the current screen and lets the user change to an index
 * of topics and back. dsp_help saves the screen, then loops: it opens the file, seeks to the
 * topic, and dsp_help_text shows the text and returns how it was left. On F1 dsp_help_index writes
 * the picked key into the same topic buffer, which the next pass looks up. The starting point
 * travels as the file's own seek position, so nothing may move it between the two calls.
 */
#include "help/help_viewer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "help/help_reader.h"
#include "help/help_topics.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/list_loop.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

namespace {

constexpr int BOX_LEFT = 9, BOX_TOP = 5, BOX_RIGHT = 72, BOX_BOTTOM = 22;
// Columns 10 to 71 and rows 6 to 21 exactly fill the inside of the frame, so these change together
// with the BOX values.
constexpr int TEXT_LEFT = 10, TEXT_TOP = 6, TEXT_COLUMNS = 62, TEXT_ROWS = 16;
constexpr int TITLE_COLUMN = 12;
constexpr int MAX_LINE_COUNT = 30;
constexpr int PAGE_STEPS = 8;
constexpr size_t KEY_KEPT = 79;
// Must stay within KEY_KEPT, because dsp_help_index writes up to this many characters and a
// terminator into dsp_help's topic buffer.
constexpr size_t PICKED_KEY_KEPT = 70;

const char* const HELP_KEYS[4] = {"F1/Help Index     ", "F2/               ", "F3/               ",
                                  "F4/               "};
const char* const INDEX_KEYS[4] = {"F1/Cancel         ", "F2/               ", "F3/               ",
                                   "F4/               "};
const char TEXT_FOOT[] = "[\x18\x19] [PgUp/PgDn] [F1] [Esc]";
const char INDEX_FOOT[] = "[\x18\x19] [PgUp/PgDn] [Enter] [Esc/F1]";
// The feet are 27 and 33 characters long, so these two columns make both end in column 69.
constexpr int TEXT_FOOT_COLUMN = 43;
constexpr int INDEX_FOOT_COLUMN = 37;

// What dsp_help does next depends on this: INDEX opens the index, the other two leave the help.
enum class TextEnd {
    ESCAPE,
    INDEX,
    FAILED
};

// Kept by dsp_help across passes, so the index reopens where it was left.
struct IndexPosition {
    int top = 0;
    int line = 0;
};

// Writes exactly width cells: short text is filled up with spaces, which wipes what stood there,
// and longer text is cut. Width must not exceed con::SCREEN_COLS, the size of the cell buffer.
void put_text(int x, int y, const char* text, int width, uint8_t attr) {
    con::Cell cells[con::SCREEN_COLS];
    const size_t length = std::strlen(text);
    for (int i = 0; i < width; ++i)
        cells[i] = {static_cast<size_t>(i) < length ? static_cast<uint8_t>(text[i]) : uint8_t{' '},
                    attr};
    con::puttext(x, y, x + width - 1, y, cells);
}

void put_label(int x, int y, const char* text) {
    put_text(x, y, text, static_cast<int>(std::strlen(text)), ATTR_BOX_TITLE);
}

void dsp_help_box(const char* title, int foot_column, const char* foot) {
    dsp_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 1, 0);
    // Reaches two columns and one row past the frame, which is why dsp_help saves that larger
    // area.
    dsp_kage(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    put_label(TITLE_COLUMN, BOX_TOP, ("[" + std::string(title) + "]").c_str());
    put_label(foot_column, BOX_BOTTOM, foot);
    con::textattr(ATTR_BOX_TEXT);
}

ListView text_area(ListDrawLine draw) {
    ListView view;
    view.left = TEXT_LEFT;
    view.first_row = TEXT_TOP;
    view.right = TEXT_LEFT + TEXT_COLUMNS - 1;
    view.rows = TEXT_ROWS;
    view.draw = std::move(draw);
    return view;
}

// The text being read: the help text has no known length, so the view
// scrolls through help_scroll, which reads the line that comes in.
struct HelpText {
    HelpWindow& window;
    HelpLine line;        // the line last read, which the draw callback writes
    int count = 0;        // lines shown, at most MAX_LINE_COUNT
    bool forward = true;  // the direction of the last reading
};

// Writes the line last read, whichever row is asked for, so a row must be drawn before the next
// line is read.
void draw_read_line(const HelpText& text, const ListView& view, int line) {
    put_text(view.left, view.first_row + line, text.line.text, TEXT_COLUMNS, ATTR_BOX_TEXT);
}

// Reads lines without showing them, to carry the reading position from one
// edge of the page to the other.
void pass_lines(HelpWindow& window, bool forward, int lines) {
    HelpLine skipped;
    for (int i = 0; i < lines; ++i)
        if (!help_next_line(window, forward, skipped)) return;
}

// The reading position sits below the page after reading forward and at the start of its top line
// after reading backward. On a turn it must first cross the page: with 16 lines shown, going back
// passes those 16, and the next read gives the line above them.
bool help_scroll(HelpText& text, ListView& view, bool forward) {
    // A page that is not full already ends with the last line of the text, so there is nothing
    // below to bring in.
    if (forward && text.count < TEXT_ROWS) return false;
    if (text.forward != forward) {
        // Only the lines on the page: a short page holds fewer than 16.
        const int on_page = !forward && text.count < TEXT_ROWS ? text.count : TEXT_ROWS;
        pass_lines(text.window, forward, on_page);
        // Stored before the read, because the position has already crossed the page even if no
        // further line is found.
        text.forward = forward;
    }
    if (!help_next_line(text.window, forward, text.line)) return false;
    list_scroll_in(view, forward);
    if (!forward && text.count < MAX_LINE_COUNT) ++text.count;
    return true;
}

TextEnd dsp_help_text(HelpWindow& window) {
    // Lets the user scroll back past the start of the topic, up to the top of the file.
    window.lowest = 0;
    const long position = std::ftell(window.file);
    if (position < 0 || std::fseek(window.file, 0, SEEK_END) != 0) return TextEnd::FAILED;
    const long length = std::ftell(window.file);
    // The reader keeps its positions in int32_t, so a length that does not fit is refused before
    // the casts.
    if (length < 0 || length > INT32_MAX || position > length) return TextEnd::FAILED;
    window.current = static_cast<int32_t>(position);
    window.end = static_cast<int32_t>(length);
    // The window is reused from topic to topic while the file is opened anew, so old contents must
    // not be taken for this file's. The seek to the end does no harm, as the block read seeks for
    // itself.
    if (!help_read_block(window, window.current)) return TextEnd::FAILED;

    // Both callbacks below hold this by reference, so it must live until run_list returns.
    HelpText text{window, {}, 0, true};
    ListView view = text_area(
        [&text](const ListView& v, int line, int, bool) { draw_read_line(text, v, line); });
    view.has_cursor = false;
    view.scroll = [&text](ListView& v, bool forward) { return help_scroll(text, v, forward); };
    view.page_lines = PAGE_STEPS;
    // Marker lines are skipped and do not stop the reading, so after a short topic the page goes
    // on with the text that follows it.
    while (text.count < TEXT_ROWS && help_next_line(window, true, text.line))
        list_draw_line(view, text.count++);

    TextEnd end = TextEnd::ESCAPE;
    run_list(view, [&end](uint16_t k) {
        if (k != key::ESC && k != key::F1) return ListStep::PASS;
        end = k == key::ESC ? TextEnd::ESCAPE : TextEnd::INDEX;
        return ListStep::DONE;
    });
    return end;
}

void draw_index_line(const ListView& view, int line, int entry, bool current) {
    const char* title = entry < HELPINDEX_COUNT ? HELPINDEX_TABLE[entry].title.c_str() : "";
    put_text(view.left, view.first_row + line, title, TEXT_COLUMNS,
             current ? ATTR_FIELD : ATTR_BOX_TEXT);
}

// True when a subject was picked; its key is then in key.
bool dsp_help_index(IndexPosition& position, char* key) {
    // An index that is empty or starts with a blank line is not shown; dsp_help then leaves the
    // help.
    if (HELPINDEX_COUNT == 0 || !HELPINDEX_TABLE[0].has_key) return false;
    dsp_funckey(INDEX_KEYS);
    ListView view = text_area(draw_index_line);
    view.count = HELPINDEX_COUNT;
    // Paging scrolls by whole lines while the highlighted line stays put.
    view.page_lines = PAGE_STEPS;
    list_show(view, position.top, position.line);
    bool picked = false;
    run_list(view, [&](uint16_t k) {
        if (k == key::ESC || k == key::F1) return ListStep::DONE;
        if (k != key::ENTER) return ListStep::PASS;
        const HelpIndexLine& entry = HELPINDEX_TABLE[list_current(view)];
        // Enter on a blank line picks nothing and the index stays open.
        if (!entry.has_key) return ListStep::GO_ON;
        std::snprintf(key, PICKED_KEY_KEPT + 1, "%s", entry.key.c_str());
        picked = true;
        return ListStep::DONE;
    });
    // Saved on cancel as well as on a pick.
    position = {view.top, view.line};
    return picked;
}

}  // namespace

void dsp_help(const char* key) {
    HelpWindow window;
    if (key == nullptr || !obtain_help_window(window)) return;
    TEXT_SAVE* bar = save_text(1, key_bar_row(), 79, key_bar_row());
    // The second save is tried only when the first succeeded, so a null box covers the failure of
    // either.
    TEXT_SAVE* box = bar ? save_text(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1) : nullptr;
    if (box == nullptr) {
        // Without a saved screen the help could not be taken away again.
        load_text(bar);
        return;
    }
    dsp_funckey(HELP_KEYS);
    // A copy, because the index replaces the key while the caller's string is const.
    char topic[KEY_KEPT + 1];
    std::snprintf(topic, sizeof topic, "%s", key);
    // The tables are built at the first need; while they hold no topic, each call tries again.
    if (HELPKEY_COUNT == 0) make_helpkey();
    IndexPosition index;

    for (;;) {
        dsp_help_box("Help", TEXT_FOOT_COLUMN, TEXT_FOOT);
        window.file = open_help_file();
        if (window.file == nullptr) {
            check_box("Help file not found.", 0);
            break;
        }
        const int32_t position = find_help_topic(topic);
        if (position >= 0) {
            std::fseek(window.file, position, SEEK_SET);
        } else {
            // An unknown key does not end the help: the text is still shown from where the file
            // stands, and F1 still leads to the index.
            check_box("No help message in the subject.", 0);
        }
        const TextEnd end = dsp_help_text(window);
        // Closed before the index opens, which needs just the tables in memory; the next pass
        // opens the file again.
        std::fclose(window.file);
        window.file = nullptr;
        if (end != TextEnd::INDEX) break;
        dsp_help_box("Help Index", INDEX_FOOT_COLUMN, INDEX_FOOT);
        if (!dsp_help_index(index, topic)) break;
        dsp_funckey(HELP_KEYS);
    }
    load_text(box);
    load_text(bar);
}
