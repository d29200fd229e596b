/*
 * Guards the promise that reset_program_state() returns the program to its state before start-up.
 * The first test dirties globals in many modules, calls the reset once and checks the values. The
 * second makes sure no global is forgotten: it runs nm over the built library, reduces the listing
 * to pairs of source file and plain name, and compares these with image_fields() for the settings
 * block and with a hand-kept inventory for the rest. A new writable global therefore fails the
 * second test until someone has placed it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "editor/channel_block.h"
#include "editor/main_loop.h"
#include "editor/program_state.h"
#include "editor/table_keys.h"
#include "editor/undo_history.h"
#include "fake_serial_device.h"
#include "help/help_topics.h"
#include "link/clone_read.h"
#include "link/serial_driver.h"
#include "platform/config_file.h"
#include "program/channel_record.h"
#include "program/program_globals.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio_screens/transfer_window.h"
#include "screen/relayout.h"
#include "screen/toolkit.h"
#include "test_help_support.h"

// Every piece of state a run leaves behind, then the one reset: all of it
// is as before start-up, so one call is all a fixture needs.
TEST_F(HelpTest, OneResetPutsBackEverythingARunLeaves) {
    // These two are saved before anything is changed, so the checks after the reset compare with
    // the real starting values and not with numbers copied into the test.
    const uint8_t voxgain = VOXGAIN;
    const CH_REC blank = CHDATA[3];
    install(crlf_lines({"%a x%Subject", "!a", "text"}));
    ASSERT_EQ(HELPKEY_COUNT, 1);
    // The driver is handed a pointer to this local object. The reset has to close the device,
    // which is_open shows below, and it runs while the object still exists.
    FakeSerialDevice device;
    com_use_device(&device);
    ASSERT_EQ(com_open(0, 0), 0);
    RXD_COUNT = 3;
    // The mark is set before CHDATA[3] changes and the step is recorded after it, so there is a
    // difference to record. The ASSERT makes sure a step really exists; otherwise the later check
    // for an empty history would prove nothing.
    undo_mark();
    CHDATA[3].empty = 0;
    ASSERT_TRUE(undo_record(1));
    EXTEND = 2;
    // Adding one gives a value that differs from the starting one whatever that is: even 255 wraps
    // to 0 through the cast.
    VOXGAIN = static_cast<uint8_t>(voxgain + 1);
    CLONEBUFF[100] = 0x5A;
    std::strcpy(EDITNAME, "other.q47");
    std::strcpy(TOP_TITLE, "title");
    DOT_COUNT = 7;
    cursor_disp(2);
    EDIT_CURSOR.top = 100;
    EDIT_CURSOR.line = 5;
    EDIT_CURSOR.col = 3;
    EDIT_CURSOR.shown = EDIT_CURSOR.marked = EDIT_CURSOR.editing = true;
    set_screen_painter(dsp_blue_back);
    CONFIG.com1 = "/dev/elsewhere";
    CONFIG.trace = "trace.txt";
    CHANNEL_BLOCK = {2, 5, true, ChannelSet().set(7)};
    COPIED_CHANNELS.resize(3);
    FIND_TEXT = "harbour";
    MARK_TEXT = "USB";
    std::strcpy(RADIO_SERIAL_ID, "0A1B2C3D");

    reset_program_state();

    EXPECT_EQ(EXTEND, 0);
    EXPECT_EQ(VOXGAIN, voxgain);
    EXPECT_EQ(std::memcmp(&CHDATA[3], &blank, sizeof blank), 0);
    EXPECT_EQ(CLONEBUFF[100], 0);
    EXPECT_STREQ(EDITNAME, "noname.q47");
    EXPECT_STREQ(TOP_TITLE, "");
    EXPECT_STREQ(CMDEXE_CD, "");
    EXPECT_EQ(COM_ACTIVE, 0);
    EXPECT_FALSE(device.is_open);
    EXPECT_EQ(RXD_COUNT, 0);
    EXPECT_EQ(DOT_COUNT, 0);
    EXPECT_EQ(CURSOR_TYPE, 1);
    EXPECT_EQ(HELPKEY_COUNT, 0);
    EXPECT_EQ(HELPINDEX_COUNT, 0);
    EXPECT_EQ(undo_count(), 0u);
    EXPECT_EQ(EDIT_CURSOR.top, 0);
    EXPECT_EQ(EDIT_CURSOR.line, 0);
    EXPECT_EQ(EDIT_CURSOR.col, 0);
    EXPECT_FALSE(EDIT_CURSOR.shown || EDIT_CURSOR.marked || EDIT_CURSOR.editing);
    EXPECT_EQ(screen_painter(), nullptr);
    EXPECT_EQ(CONFIG.com1, "/dev/ttyS0");
    EXPECT_EQ(CONFIG.trace, "");
    EXPECT_EQ(CHANNEL_BLOCK.first, -1);
    EXPECT_FALSE(CHANNEL_BLOCK.marking);
    EXPECT_TRUE(CHANNEL_BLOCK.chosen.none());
    EXPECT_TRUE(COPIED_CHANNELS.empty());
    EXPECT_EQ(FIND_TEXT, "");
    EXPECT_EQ(MARK_TEXT, "");
    EXPECT_STREQ(RADIO_SERIAL_ID, "");
}

namespace {

// A writable object of the program's own, as the built library holds it:
// the source file it comes from and its name (namespaces and parameter
// lists left out).
struct StateObject {
    std::string file;
    std::string name;
    // std::set orders and finds its elements with this alone. Two objects with the same file and
    // plain name count as one, for instance statics of the same name in two overloads of a
    // function.
    bool operator<(const StateObject& o) const {
        return std::tie(file, name) < std::tie(o.file, o.name);
    }
};

// Brings a demangled name into the form the inventory uses.
// "fact_items()::{lambda()#1}::operator()() const::gain_labels[abi:cxx11]" first loses its tag and
// " const", then its parentheses, and ends as "fact_items::{lambda#1}::operator::gain_labels".
std::string plain_name(std::string name) {
    // This has to come before the parentheses are removed. Otherwise "(anonymous
    // namespace)::g_open" would lose just the bracketed part and stay as "::g_open", which matches
    // no entry.
    for (const char* drop : {"(anonymous namespace)::", "[abi:cxx11]", " const"})
        for (size_t at; (at = name.find(drop)) != std::string::npos;)
            name.erase(at, std::strlen(drop));
    // Parameter lists, innermost first.
    for (size_t close; (close = name.find(')')) != std::string::npos;) {
        // The first ')' and the nearest '(' before it always form an innermost pair, so nested
        // lists vanish from the inside out: "f(void (*)(int))" becomes "f(void (int))", then
        // "f(void )", then "f". A ')' with no partner ends the loop, which could not make progress
        // on it.
        const size_t open = name.rfind('(', close);
        if (open == std::string::npos) break;
        name.erase(open, close - open + 1);
    }
    return name;
}

// Every object of the library that the program can write, read from its
// symbol table: bss and data, not read-only after relocation, not what the
// compiler adds (guards of function statics, exception tables, the
// sanitizers' own under reserved names).
std::set<StateObject> writable_objects(const std::string& library) {
    std::set<StateObject> found;
    // The sysv format separates its columns with '|', and -C demangles the names. If nm is not
    // installed, popen() still succeeds because the shell starts; the listing is then empty, and
    // so is the returned set.
    FILE* nm = popen(("nm -f sysv -C --defined-only '" + library + "' 2>/dev/null").c_str(), "r");
    if (nm == nullptr) return found;
    std::string file;
    char line[4096];
    while (std::fgets(line, sizeof line, nm) != nullptr) {
        std::string l(line);
        if (!l.empty() && l.back() == '\n') l.pop_back();
        if (l.rfind("Symbols from ", 0) == 0) {
            // A heading opens the symbols of each archive member, and its file name holds for the
            // lines up to the next heading. "Symbols from libcq47core.a[undo_history.cpp.o]:"
            // gives "undo_history.cpp.o", and dropping the last two characters leaves
            // "undo_history.cpp".
            const size_t open = l.rfind('['), close = l.rfind(']');
            file = open != std::string::npos && close > open ? l.substr(open + 1, close - open - 1)
                                                             : "";
            if (file.size() > 2 && file.ends_with(".o")) file.resize(file.size() - 2);
            continue;
        }
        std::vector<std::string> cols;
        std::stringstream row(l);
        for (std::string col; std::getline(row, col, '|');) cols.push_back(col);
        // A symbol line has seven columns, with the name first and the section last. Blank lines
        // and other text fall short of that and are passed over.
        if (cols.size() < 7) continue;
        std::string section = cols[6];
        // The columns are padded with blanks. Without this trim the prefix tests below would fail
        // on a padded section name, and a name with blanks at its end would match no inventory
        // entry.
        section.erase(0, section.find_first_not_of(' '));
        std::string name = cols[0];
        name.erase(name.find_last_not_of(' ') + 1);
        // Prefixes are compared because a section can carry a suffix, as in ".data.rel.local".
        // ".data.rel.ro" also begins with ".data", so it needs its own exclusion: it is written
        // during relocation and read-only afterwards. The .tbss and .tdata sections hold
        // thread-local objects.
        const bool writable = (section.starts_with(".bss") || section.starts_with(".data") ||
                               section.starts_with(".tbss") || section.starts_with(".tdata")) &&
                              !section.starts_with(".data.rel.ro");
        if (!writable || name.starts_with("guard variable for ") || name.starts_with("DW.ref.") ||
            name.starts_with("__"))
            continue;
        found.insert({file, plain_name(name)});
    }
    pclose(nm);
    return found;
}

}  // namespace

// Every writable object of the library, and what it is.  The program's state
// is put back by reset_program_state(); the rest lives as long as the
// process and no run changes it, or belongs to the platform.
constexpr const char* RESET = "put back by reset_program_state";
constexpr const char* CONSTANT = "a constant, made before main";
constexpr const char* BUILT_ONCE = "a table built on first use from constants";
constexpr const char* PLATFORM = "the platform's, set up by its backend for the process";
// The settings block's variables: each one is a field of image_fields() (put
// back from there by init_settings_block) or named here: the three it puts
// back by name, and the empty object that runs it at load (an optimised
// build leaves that out).
constexpr const char* SETTINGS_BLOCK_FILE = "settings_block.cpp";
// These names are allowed but not required: the test does not complain if one of them is absent
// from the library.
const char* const SETTINGS_OUTSIDE_FIELDS[] = {"EXTEND", "RSSPEED", "CPUVERSION",
                                               "defaults_at_load"};

struct Known {
    const char* file;
    const char* name;
    // For the reader alone; the test compares just the file and the name.
    const char* what;
};
// Names must be written as plain_name() leaves them, and files without a directory. The order of
// the rows does not matter, since they are copied into a set.
const Known INVENTORY[] = {
    {"change_tracking.cpp", "COMPARE_BUFF", RESET},
    {"change_tracking.cpp", "SNAPSHOT_BUFF", RESET},
    {"channel_block.cpp", "CHANNEL_BLOCK", RESET},
    {"channel_block.cpp", "COPIED_CHANNELS", RESET},
    {"channel_record.cpp", "CHDATA", RESET},
    {"chirp_csv.cpp", "COMMENT", CONSTANT},
    {"chirp_csv.cpp", "comment_fields::ids", BUILT_ONCE},
    {"chirp_csv.cpp", "DUPLEX", CONSTANT},
    {"chirp_csv.cpp", "FREQUENCY", CONSTANT},
    {"chirp_csv.cpp", "LOCATION", CONSTANT},
    {"chirp_csv.cpp", "MODE", CONSTANT},
    {"chirp_csv.cpp", "NAME", CONSTANT},
    {"chirp_csv.cpp", "OFFSET", CONSTANT},
    {"clock.cpp", "clk::g_source", PLATFORM},
    {"clone_read.cpp", "RADIO_SERIAL_ID", RESET},
    {"config_file.cpp", "CONFIG", RESET},
    {"console.cpp", "con::g", PLATFORM},
    {"console.cpp", "con::g_backend", PLATFORM},
    {"console.cpp", "con::g_resize_hook", RESET},  // with the screen painter
    {"cups_library.cpp", "cupslib::loaded::state", PLATFORM},
    {"factory_items.cpp", "fact_items::table", BUILT_ONCE},
    {"factory_items.cpp", "fact_items::{lambda#1}::operator::gain_labels", BUILT_ONCE},
    {"factory_items.cpp", "fact_items::{lambda#1}::operator::gain_names", BUILT_ONCE},
    {"factory_items.cpp", "fact_items::{lambda#1}::operator::power_labels", BUILT_ONCE},
    {"factory_items.cpp", "fact_items::{lambda#1}::operator::power_names", BUILT_ONCE},
    {"help_hook.cpp", "handler_", RESET},
    {"help_topics.cpp", "HELPINDEX_COUNT", RESET},
    {"help_topics.cpp", "HELPINDEX_TABLE", RESET},
    {"help_topics.cpp", "HELPKEY_COUNT", RESET},
    {"help_topics.cpp", "HELPKEY_TABLE", RESET},
    {"help_topics.cpp", "g_too_slow", RESET},
    {"keyboard.cpp", "kbd::g_queue", PLATFORM},
    {"keyboard.cpp", "kbd::g_shift", PLATFORM},
    {"keyboard.cpp", "kbd::g_typed", PLATFORM},
    {"keyboard.cpp", "kbd::g_word", PLATFORM},
    {"main_loop.cpp", "EDIT_CURSOR", RESET},
    {"option_table.cpp", "rows::table", BUILT_ONCE},
    {"option_table.cpp", "rows::{lambda#1}::operator::selcal", BUILT_ONCE},
    {"option_table.cpp", "rows::{lambda#1}::operator::telcal", BUILT_ONCE},
    {"program_globals.cpp", "CMDEXE_CD", RESET},
    {"program_globals.cpp", "EDITNAME", RESET},
    {"program_globals.cpp", "PORT_GIVEN", RESET},
    {"program_globals.cpp", "START_CD", RESET},
    {"program_globals.cpp", "TOP_TITLE", RESET},
    {"radio_image.cpp", "CLONEBUFF", RESET},
    {"radio_image.cpp", "image_layout::fields", BUILT_ONCE},
    {"relayout.cpp", "g_open", RESET},  // as far as g_open_count goes
    {"relayout.cpp", "g_open_count", RESET},
    {"relayout.cpp", "g_painter", RESET},
    {"serial_device.cpp", "serial::g_line", PLATFORM},
    {"serial_device.cpp", "serial::system_serial_device::device", PLATFORM},
    {"serial_driver.cpp", "COM_ACTIVE", RESET},
    {"serial_driver.cpp", "RXD_BUFF", RESET},
    {"serial_driver.cpp", "RXD_COUNT", RESET},
    {"serial_driver.cpp", "RXD_HEAD", RESET},
    {"serial_driver.cpp", "RXD_TAIL", RESET},
    {"serial_driver.cpp", "g_bit_rate", RESET},
    {"serial_driver.cpp", "g_device", RESET},
    {"serial_driver.cpp", "g_fault", RESET},
    {"serial_driver.cpp", "g_fault_text", RESET},
    {"serial_driver.cpp", "g_port_name", RESET},
    {"serial_driver.cpp", "g_reading", RESET},
    {"serial_driver.cpp", "g_trace", RESET},
    {"serial_driver.cpp", "g_transfer_end", RESET},
    {"serial_driver.cpp", "g_transfer_limit_ms", RESET},
    {"set_values.cpp", "setting_names::names", BUILT_ONCE},
    {"set_values.cpp", "factory_fields::fields", BUILT_ONCE},
    {"table_keys.cpp", "FIND_TEXT", RESET},
    {"table_keys.cpp", "MARK_TEXT", RESET},
    {"terminal_console.cpp", "start_terminal_console::console", PLATFORM},
    {"terminal_signals.cpp", "term_signals::g_alt_stack", PLATFORM},
    {"terminal_signals.cpp", "term_signals::g_ending_installed", PLATFORM},
    {"terminal_signals.cpp", "term_signals::g_hooks", PLATFORM},
    {"terminal_signals.cpp", "term_signals::g_old_tstp", PLATFORM},
    {"terminal_signals.cpp", "term_signals::g_old_winch", PLATFORM},
    {"terminal_signals.cpp", "term_signals::g_restore", PLATFORM},
    {"terminal_signals.cpp", "term_signals::g_terminal_installed", PLATFORM},
    {"terminal_signals.cpp", "term_signals::g_wake_pipe", PLATFORM},
    {"terminal_writer.cpp", "termout::FilledTable::at::none", CONSTANT},
    {"toolkit.cpp", "CURSOR_TYPE", RESET},
    {"transfer_window.cpp", "DOT_COUNT", RESET},
    {"undo_history.cpp", "DONE", RESET},
    {"undo_history.cpp", "MARK", RESET},
    {"undo_history.cpp", "SETTINGS_NOW", RESET},
    {"undo_history.cpp", "STEPS", RESET},
    {"undo_history.cpp", "TABLE_COPY", RESET},
    {"undo_history.cpp", "settings_size::size", BUILT_ONCE},
};

// A global added without a reset passes every test that does not know it:
// the built library names each one, and each must be known here, so the
// one who adds it decides where it is put back.
TEST(ProgramState, EveryWritableObjectOfTheLibraryIsKnown) {
    const std::set<StateObject> built = writable_objects(CQ47_BINARY_DIR "/libcq47core.a");
    // With an empty set the first loop below would pass without checking anything, so the test
    // stops here instead.
    ASSERT_FALSE(built.empty()) << "nm listed nothing in the library";
    std::set<std::string> fields;
    for (const ImageField& f : image_fields()) fields.insert(f.name);
    for (const char* name : SETTINGS_OUTSIDE_FIELDS) fields.insert(name);
    std::set<StateObject> known;
    for (const Known& k : INVENTORY) known.insert({k.file, k.name});

    for (const StateObject& o : built) {
        // The settings block is matched by name against its own field list, so a new setting needs
        // an entry in image_fields() and none in the inventory.
        if (o.file == SETTINGS_BLOCK_FILE) {
            EXPECT_TRUE(fields.contains(o.name))
                << o.name << " in " << o.file << " is no field of image_fields(), so "
                << "init_settings_block does not put it back";
        } else {
            EXPECT_TRUE(known.contains(o)) << o.file << ": " << o.name
                                           << " is a writable object nobody has placed: put it "
                                              "back in reset_program_state() and name it in "
                                              "this test's inventory (or say there why it is "
                                              "no state of a run)";
        }
    }
    // The reverse check keeps the inventory from going stale. An object that is renamed or moved
    // to another file fails twice: its new name is unknown above, and its old entry is no longer
    // found here.
    for (const Known& k : INVENTORY)
        EXPECT_TRUE(built.contains({k.file, k.name}))
            << k.file << ": " << k.name << " is in the inventory but not in the library";
}
