#include "settings/option_items.h"

#include <string_view>
#include <utility>

#include "platform/key_words.h"
#include "screen/toolkit.h"

namespace {

void draw_option(int item, int line) {
    char text[OPTION_LINE_WIDTH + 1];
    option_line_text(item, text, sizeof text);
    // The line may hold a NUL (a digit byte of 0xD0): its width is fixed.
    dsp_fixed_text(OPTION_COLUMN, OPTION_FIRST_ROW + line,
                   std::string_view(text, OPTION_LINE_WIDTH), OPTION_LINE_WIDTH);
}

int edit_option(int item, uint16_t k) {
    if (!key::is_space(k) && k != key::ENTER && k != key::BACKSPACE) return 0;
    if (option_shown_only(item)) return 0;
    option_step(item, k != key::BACKSPACE && !shift_key_with(k));
    return 0;
}

template <size_t... I>
constexpr std::array<OptionDisplay, OPTION_COUNT> make_displays(std::index_sequence<I...>) {
    return {{+[](int line) { draw_option(static_cast<int>(I), line); }...}};
}
template <size_t... I>
constexpr std::array<OptionEdit, OPTION_COUNT> make_edits(std::index_sequence<I...>) {
    return {{+[](uint16_t k, int) { return edit_option(static_cast<int>(I), k); }...}};
}

}  // namespace

const std::array<OptionDisplay, OPTION_COUNT> OPTION_ITEMS =
    make_displays(std::make_index_sequence<OPTION_COUNT>());
const std::array<OptionEdit, OPTION_COUNT> OPTION_EDITS =
    make_edits(std::make_index_sequence<OPTION_COUNT>());
