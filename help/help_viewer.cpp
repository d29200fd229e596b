#include "help/help_viewer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "help/help_reader.h"
#include "help/help_topics.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "screen/attributes.h"
#include "screen/list_view.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"

namespace {

constexpr int BOX_LEFT = 9, BOX_TOP = 5, BOX_RIGHT = 72, BOX_BOTTOM = 22;
constexpr int TEXT_LEFT = 10, TEXT_TOP = 6, TEXT_COLUMNS = 62, TEXT_ROWS = 16;
constexpr int TITLE_COLUMN = 12;
constexpr int MAX_LINE_COUNT = 30;
constexpr int PAGE_STEPS = 8;
constexpr size_t KEY_KEPT = 79;
constexpr size_t PICKED_KEY_KEPT = 70;

const char* const HELP_KEYS[4] = {"F1/Help Index     ", "F2/               ", "F3/               ",
                                  "F4/               "};
const char* const INDEX_KEYS[4] = {"F1/Cancel         ", "F2/               ", "F3/               ",
                                   "F4/               "};
const char TEXT_FOOT[] = "[\x18\x19] [PgUp/PgDn] [F1] [Esc]";
const char INDEX_FOOT[] = "[\x18\x19] [PgUp/PgDn] [Enter] [Esc/F1]";
constexpr int TEXT_FOOT_COLUMN = 43;
constexpr int INDEX_FOOT_COLUMN = 37;

enum class TextEnd {
    ESCAPE,
    INDEX,
    FAILED
};

struct IndexPosition {
    int top = 0;
    int line = 0;
};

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
    dsp_kage(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1);
    put_label(TITLE_COLUMN, BOX_TOP, ("[" + std::string(title) + "]").c_str());
    put_label(foot_column, BOX_BOTTOM, foot);
    con::textattr(ATTR_BOX_TEXT);
}

ListView text_area(ListDrawLine draw, void* context) {
    ListView view;
    view.left = TEXT_LEFT;
    view.first_row = TEXT_TOP;
    view.right = TEXT_LEFT + TEXT_COLUMNS - 1;
    view.rows = TEXT_ROWS;
    view.draw = draw;
    view.context = context;
    return view;
}

// The help text has no known length: the view is given room to scroll both
// ways, and its draw callback writes the line just read.
void draw_read_line(const ListView& view, int line, int, bool) {
    const auto* text = static_cast<const HelpLine*>(view.context);
    put_text(view.left, view.first_row + line, text->text, TEXT_COLUMNS, ATTR_BOX_TEXT);
}

void make_room(ListView& view) {
    view.top = 1;
    view.count = view.rows + 2;
}

// Reads lines without showing them, to carry the reading position from one
// edge of the page to the other.
void pass_lines(HelpWindow& window, bool forward, int lines) {
    HelpLine skipped;
    for (int i = 0; i < lines; ++i)
        if (!help_next_line(window, forward, skipped)) return;
}

TextEnd dsp_help_text(HelpWindow& window) {
    window.lowest = 0;
    const long position = std::ftell(window.file);
    if (position < 0 || std::fseek(window.file, 0, SEEK_END) != 0) return TextEnd::FAILED;
    const long length = std::ftell(window.file);
    if (length < 0 || length > INT32_MAX || position > length) return TextEnd::FAILED;
    window.current = static_cast<int32_t>(position);
    window.end = static_cast<int32_t>(length);
    if (!help_read_block(window, window.current)) return TextEnd::FAILED;

    HelpLine line;
    ListView view = text_area(draw_read_line, &line);
    view.has_cursor = false;
    int count = 0;
    while (count < TEXT_ROWS && help_next_line(window, true, line)) list_draw_line(view, count++);
    bool forward = true;

    auto down = [&] {
        if (count < TEXT_ROWS) return;
        if (!forward) {
            pass_lines(window, true, TEXT_ROWS);
            forward = true;
        }
        if (!help_next_line(window, true, line)) return;
        make_room(view);
        list_down(view);
    };
    auto up = [&] {
        if (forward) {
            // Only the lines on the page: a short page holds fewer than 16.
            pass_lines(window, false, count < TEXT_ROWS ? count : TEXT_ROWS);
            forward = false;
        }
        if (!help_next_line(window, false, line)) return;
        make_room(view);
        list_up(view);
        if (count < MAX_LINE_COUNT) ++count;
    };

    for (;;) {
        discard_keys();
        switch (wait_key()) {
        case key::ESC:
            return TextEnd::ESCAPE;
        case key::F1:
            return TextEnd::INDEX;
        case key::DOWN:
            down();
            break;
        case key::UP:
            up();
            break;
        case key::PGDN:
            for (int i = 0; i < PAGE_STEPS; ++i) down();
            break;
        case key::PGUP:
            for (int i = 0; i < PAGE_STEPS; ++i) up();
            break;
        default:
            break;
        }
    }
}

void draw_index_line(const ListView& view, int line, int entry, bool current) {
    const char* title = entry < HELPINDEX_COUNT ? HELPINDEX_TABLE[entry].title.c_str() : "";
    put_text(view.left, view.first_row + line, title, TEXT_COLUMNS,
             current ? ATTR_FIELD : ATTR_BOX_TEXT);
}

// Scrolls the index by whole lines while the highlighted line stays put.
void page_index(ListView& view, bool up) {
    view.has_cursor = false;
    list_draw_line(view, view.line);
    for (int i = 0; i < PAGE_STEPS; ++i)
        if (!(up ? list_up(view) : list_down(view))) break;
    view.has_cursor = true;
    list_draw_line(view, view.line);
}

// True when a subject was picked; its key is then in key.
bool dsp_help_index(IndexPosition& position, char* key) {
    if (HELPINDEX_COUNT == 0 || !HELPINDEX_TABLE[0].has_key) return false;
    dsp_funckey(INDEX_KEYS);
    ListView view = text_area(draw_index_line, nullptr);
    view.count = HELPINDEX_COUNT;
    list_show(view, position.top, position.line);
    bool picked = false;
    for (bool done = false; !done;) {
        discard_keys();
        switch (wait_key()) {
        case key::ESC:
        case key::F1:
            done = true;
            break;
        case key::ENTER: {
            const HelpIndexLine& entry = HELPINDEX_TABLE[list_current(view)];
            if (!entry.has_key) break;
            std::snprintf(key, PICKED_KEY_KEPT + 1, "%s", entry.key.c_str());
            picked = done = true;
            break;
        }
        case key::UP:
            list_up(view);
            break;
        case key::DOWN:
            list_down(view);
            break;
        case key::PGUP:
            page_index(view, true);
            break;
        case key::PGDN:
            page_index(view, false);
            break;
        default:
            break;
        }
    }
    position = {view.top, view.line};
    return picked;
}

}  // namespace

void dsp_help(const char* key) {
    HelpWindow window;
    if (key == nullptr || !obtain_help_window(window)) return;
    TEXT_SAVE* bar = save_text(1, 25, 79, 25);
    TEXT_SAVE* box = bar ? save_text(BOX_LEFT, BOX_TOP, BOX_RIGHT + 2, BOX_BOTTOM + 1) : nullptr;
    if (box == nullptr) {
        // Without a saved screen the help could not be taken away again.
        load_text(bar);
        return;
    }
    dsp_funckey(HELP_KEYS);
    char topic[KEY_KEPT + 1];
    std::snprintf(topic, sizeof topic, "%s", key);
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
            check_box("No help message in the subject.", 0);
        }
        const TextEnd end = dsp_help_text(window);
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
