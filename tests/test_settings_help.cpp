// F1 in the settings editors and their entry fields, with the help file that
// ships with the program.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_words.h"
#include "radio/settings_block.h"
#include "settings/factory_editor.h"
#include "settings/option_list.h"
#include "settings/settings_editors.h"
#include "settings/temperature_editor.h"
#include "test_help_support.h"

namespace {

// Read in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string.
std::string shipped_file() {
    std::ifstream in(std::string(CQ47_SOURCE_DIR) + "/data/" + HELP_FILE_NAME, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every cell and attribute, and where the cursor is and how it looks.
struct Screen {
    std::vector<std::string> rows;
    int x, y, cursor_type;
    bool operator==(const Screen&) const = default;
};

Screen screen_now() {
    Screen s{{}, con::wherex(), con::wherey(), CURSOR_TYPE};
    for (int y = 1; y <= con::SCREEN_ROWS; ++y) {
        // A row's string is its text followed by its attribute bytes, so a change of colour alone
        // also makes two screens differ.
        std::string r = headless::row(y);
        for (int x = 1; x <= con::SCREEN_COLS; ++x) r += static_cast<char>(headless::attr(x, y));
        s.rows.push_back(r);
    }
    return s;
}

using SettingsHelp = HelpTest;

}  // namespace

TEST_F(SettingsHelp, F1ShowsTheEditorsTopicAndTheScreenComesBack) {
    install(shipped_file());
    struct Case {
        const char* what;
        void (*editor)();
        std::vector<uint16_t> to_f1;  // keys before F1
        std::vector<uint16_t> out;    // keys after the help, to leave
        const char* first_line;       // of the topic
    };
    const uint16_t DIGIT = key::word_for_char('5');
    // The last keys differ because an open entry field takes one ESC to close and the list or grid
    // behind it another.
    const Case cases[] = {
        {"option list", edit_common, {key::DOWN}, {key::ESC}, " OPTION SETTINGS (F3)"},
        {"factory list", edit_fact_data, {}, {key::ESC}, " FACTORY DATA AND TEMPERATURE DATA"},
        {"serial ID field",
         edit_fact_data,
         {key::word_for_char('a')},
         {key::ESC, key::ESC},
         " FACTORY DATA AND TEMPERATURE DATA"},
        {"byte field",
         edit_fact_data,
         {key::DOWN, DIGIT},
         {key::ESC, key::ESC},
         " FACTORY DATA AND TEMPERATURE DATA"},
        {"temperature grid",
         edit_temp_data,
         {key::RIGHT},
         {key::ESC},
         " FACTORY DATA AND TEMPERATURE DATA"},
        {"temperature field",
         edit_temp_data,
         {key::word_for_char('-'), DIGIT},
         {key::ESC, key::ESC},
         " FACTORY DATA AND TEMPERATURE DATA"},
    };
    for (const Case& c : cases) {
        init_settings_block();
        // Must follow init_settings_block, which sets EXTEND back to 0.
        EXTEND = 2;
        for (uint16_t k : c.to_f1) headless::key(k);
        // Shared by two callbacks that run later, inside c.editor(): one fills it just before F1
        // is read, the other compares it once ESC has closed the help.
        auto before = std::make_shared<Screen>();
        headless::at_wait([before] { *before = screen_now(); });
        headless::key(key::F1);
        headless::at_wait([&c] {
            EXPECT_EQ(text(12, 5, 6), "[Help]") << c.what;
            const std::string first(c.first_line);
            EXPECT_EQ(text(10, 6, static_cast<int>(first.size())), first) << c.what;
        });
        headless::key(key::ESC);
        headless::at_wait([before, &c] { EXPECT_TRUE(screen_now() == *before) << c.what; });
        for (uint16_t k : c.out) headless::key(k);
        // Up to here keys and checks were only queued; the editor now plays them in that order.
        c.editor();
        // A key left over would mean that the editor returned before the script's end, for
        // instance because the ESC meant for the help had closed the editor too.
        EXPECT_EQ(headless::pending(), 0u) << c.what;
    }
}
