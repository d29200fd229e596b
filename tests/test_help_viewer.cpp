/*
 * Drives the help viewer with queued keys and checks the cells it draws, the tables it builds from
 * the help file and the screen it gives back. A typical test installs a help file, queues checks
 * and keys, and only then calls dsp_help(), which works through them in order; the expectations
 * therefore stand above the call that meets them. A check runs while the viewer waits for a key.
 * An empty queue afterwards shows that the viewer read all its keys. Later tests take away the
 * file, the memory or the time to read, and end with random bytes.
 */
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "doubles/failing_allocation.h"
#include "help/help_reader.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "test_help_support.h"

namespace {

// Everything a caller expects back after help: cells, window, attribute, cursor.
struct ScreenState {
    con::Cell cells[con::SCREEN_COLS * con::SCREEN_ROWS];
    con::TextInfo info;
    // The program's own record of the cursor is kept beside the console's shape, since restoring
    // one does not prove the other.
    int16_t cursor_type;
    uint16_t cursor_shape;

    static ScreenState take() {
        ScreenState s;
        // The corners span the whole screen, so cells outside the window that draw_caller_screen()
        // leaves set are compared too.
        con::gettext(1, 1, con::SCREEN_COLS, con::SCREEN_ROWS, s.cells);
        con::gettextinfo(&s.info);
        s.cursor_type = CURSOR_TYPE;
        s.cursor_shape = con::cursor_shape();
        return s;
    }
    bool operator==(const ScreenState& o) const {
        return std::memcmp(cells, o.cells, sizeof cells) == 0 &&
               std::memcmp(&info, &o.info, sizeof info) == 0 && cursor_type == o.cursor_type &&
               cursor_shape == o.cursor_shape;
    }
};

// A screen a caller might have: the blue back, a key bar, text in another
// window and attribute, the cursor shown.
void draw_caller_screen() {
    dsp_blue_back();
    const char* const keys[4] = {"F1/Help           ", "F2/               ", "F3/               ",
                                 "F4/Cancel         "};
    dsp_funckey(keys);
    // Neighbouring rows differ in number, last letter and attribute (row 2 has 0x12, row 7 has
    // 0x10), so a row put back one line off is noticed.
    for (int y = 2; y <= 24; ++y) {
        con::gotoxy(3, y);
        con::textattr(0x10 + y % 7);
        con::cprintf("row %02d of the caller's screen, it must come back %c", y, 'A' + y);
    }
    // Set after the rows are drawn, because positions count from the window's corner from here on.
    // Window, attribute and cursor are left at unusual values, so that help which merely resets
    // them to defaults does not pass.
    con::window(5, 6, 60, 20);
    con::textattr(0x1E);
    con::gotoxy(7, 4);
    cursor_disp(2);
}

// Searches all rows, so the tests do not depend on where the message box stands; the text has to
// fit on one row.
bool message_shown(const char* text) {
    for (int y = 1; y <= con::SCREEN_ROWS; ++y)
        if (headless::row(y).find(text) != std::string::npos) return true;
    return false;
}

// F1 on the caller's screen: "Help file not found.", Enter, and the screen back as it was.
void expect_not_found_at_f1() {
    // Draws the caller's screen itself, so a test may go on from that known screen once this
    // returns.
    draw_caller_screen();
    const ScreenState before = ScreenState::take();
    headless::at_wait([] { EXPECT_TRUE(message_shown("Help file not found.")); });
    headless::key(key::ENTER);
    dsp_help("edit_rxfreq");
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_TRUE(ScreenState::take() == before);
}

// Four digits give each line up to 9999 the same nine characters, so a fixed-width read of the
// screen can be compared exactly.
std::string numbered(int n) {
    char line[24];
    std::snprintf(line, sizeof line, "line %04d", n);
    return line;
}

}  // namespace

TEST_F(HelpTest, TopicOpensInTheBoxWithItsFrameTitleAndKeyBar) {
    // The wanted topic stands between two others: nothing before its marker may show, its index
    // line and comment are left out, and the next topic's text follows on directly.
    install(crlf_lines({"/ comment before", "!first", "First text", "!edit_rxfreq",
                        "% hidden index%Never shown", "Receive frequency", "/ a comment",
                        "second line", "!edit_txfreq", "Transmit"}));
    headless::at_wait([] {
        // The corners at 9,5 and 72,22 enclose columns 10 to 71 and rows 6 to 21, which is the
        // text area of 62 columns and 16 rows.
        EXPECT_EQ(ch(9, 5), 0xDA);
        EXPECT_EQ(ch(72, 22), 0xD9);
        EXPECT_EQ(text(12, 5, 6), "[Help]");
        EXPECT_EQ(attr(12, 5), 0x3B);
        EXPECT_EQ(text(43, 22, 27), "[\x18\x19] [PgUp/PgDn] [F1] [Esc]");
        EXPECT_EQ(attr(69, 22), 0x3B);
        EXPECT_EQ(attr(10, 6), 0x30);
        EXPECT_EQ(attr(73, 10), 0x08);  // the shadow
        EXPECT_EQ(attr(20, 23), 0x08);
        EXPECT_EQ(text(2, 25, 18), "F1/Help Index     ");
        EXPECT_EQ(text(22, 25, 18), "F2/               ");
        EXPECT_EQ(CURSOR_TYPE, 0);
    });
    expect_page({"Receive frequency", "second line", "Transmit", ""}, "from the topic on");
    headless::key(key::ESC);
    dsp_help("edit_rxfreq");
    EXPECT_EQ(headless::pending(), 0u);
}

TEST_F(HelpTest, TablesKeepFortyEightTopicsAndTheIndexLineForms) {
    std::vector<std::string> lines;
    // With " spaced key " put in front, the file has 50 markers. The table takes the first 48, so
    // topic47 gets the last place, index 47, and topic48 is left out.
    for (int i = 1; i <= 49; ++i) {
        lines.push_back("!topic" + std::to_string(i));
        lines.push_back("text of topic " + std::to_string(i));
    }
    // A key ends at a blank or a tab, and a title keeps any further %. "%blank" and "%" become
    // entries without a key, shown as three blanks, while "%gamma no second mark" gives no entry,
    // so "%more0" comes fifth.
    lines.insert(lines.begin(),
                 {"%alpha one%Alpha title", "%blank", "%beta\tskipped text%Beta %title",
                  "%gamma no second mark", "%", "! spaced key ", "spaced text"});
    for (int i = 0; i < 50; ++i) lines.push_back("%more" + std::to_string(i) + " x%More");
    install(crlf_lines(lines));

    EXPECT_EQ(HELPKEY_COUNT, 48);
    EXPECT_EQ(HELPKEY_TABLE[0].key, " spaced key ");
    EXPECT_EQ(HELPKEY_TABLE[47].key, "topic47");
    EXPECT_EQ(find_help_topic("topic48"), -1);  // the 49th marker of the file
    EXPECT_EQ(find_help_topic("Topic1"), -1);
    EXPECT_EQ(HELPINDEX_COUNT, 48);
    struct Expected {
        bool has_key;
        const char* key;
        const char* title;
    } expected[] = {{true, "alpha", "Alpha title"},
                    {false, "", "   "},
                    {true, "beta", "Beta %title"},
                    {false, "", "   "},
                    {true, "more0", "More"}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(HELPINDEX_TABLE[i].has_key, expected[i].has_key) << i;
        EXPECT_EQ(HELPINDEX_TABLE[i].key, expected[i].key) << i;
        EXPECT_EQ(HELPINDEX_TABLE[i].title, expected[i].title) << i;
    }

    // The 49th topic is "No help message in the subject.", then the file from its start.
    headless::at_wait([] { EXPECT_TRUE(message_shown("No help message in the subject.")); });
    // Enter closes the message, and the viewer then opens on the first text of the file, whatever
    // topic that belongs to.
    headless::key(key::ENTER);
    expect_page({"spaced text", "text of topic 1"}, "the file's first text");
    headless::key(key::ESC);
    dsp_help("topic48");
    // Keys count case and spaces.
    expect_page({"spaced text", "text of topic 1"}, "the spaced key");
    headless::key(key::ESC);
    dsp_help(" spaced key ");
    EXPECT_EQ(headless::pending(), 0u);
}

TEST_F(HelpTest, TextLinesAreCutExpandedAndSplitAsTheViewerShowsThem) {
    const std::string hundred(100, 'h');
    const std::string long_line = std::string(256, 'a') + "bcd";
    // The literal with control bytes is split because a hex escape would otherwise take the
    // following b or c as another digit.
    install("!cuts\r\n" +
            crlf_lines({"\tx", "ab\tc",
                        "a\x01"
                        "b\x1b"
                        "c\rd",
                        hundred, "next", long_line, std::string(256, 'e'), "after",
                        std::string(78, 'z') + "\ty"}) +
            "last without end");
    // A lone carriage return shows as a blank, like other control bytes. The 259-byte line is read
    // as 256 and 3 bytes, so "bcd" gets a row of its own; the line of exactly 256 bytes leaves no
    // empty row behind. The last line has no end and is not shown.
    expect_page(
        {"        x", "ab      c", "a b c d", std::string(62, 'h'), "next", std::string(62, 'a'),
         "bcd", std::string(62, 'e'), "after", std::string(62, 'z'), ""},
        "tabs, control bytes, the 62 columns and the 256 bytes");
    headless::at_wait([] { EXPECT_EQ(ch(18, 6), 'x'); });  // column 8 of the text area
    headless::key(key::ESC);
    dsp_help("cuts");
}

TEST_F(HelpTest, LineFeedsAloneAreNoLineEnds) {
    std::string body = "!lf\n";
    // Each word takes 7 bytes, so the body has 4 + 100 * 7 = 704 bytes: two full lines of 256 and
    // 192 bytes left over, too few for a third line.
    for (int i = 0; i < 100; ++i) body += "word " + std::to_string(i % 10) + "\n";
    install(body);
    EXPECT_EQ(find_help_topic("lf"), 0);  // the table still finds the marker
    // The viewer reads 256-byte lines from the marker on; the marker's line
    // is passed over as one, the rest of the file has no full line.
    std::string second = body.substr(256, 62);
    for (char& c : second)
        if (c == '\n') c = ' ';
    expect_page({second.substr(0, second.find_last_not_of(' ') + 1), ""}, "256-byte lines");
    headless::key(key::ESC);
    dsp_help("lf");
}

TEST_F(HelpTest, ScrollingRunsIntoTheNextTopicAndBack) {
    // The file has 22 lines of text, 20 of topic one and 2 of topic two, so the last full page of
    // 16 starts at the seventh.
    std::vector<std::string> lines = {"!one"};
    for (int i = 1; i <= 20; ++i) lines.push_back("one " + std::to_string(i));
    lines.insert(lines.end(), {"/ comment", "!two", "%two index%Two", "two 1", "two 2", "!three"});
    install(crlf_lines(lines));
    std::vector<std::string> first_page;
    for (int i = 1; i <= 16; ++i) first_page.push_back("one " + std::to_string(i));
    expect_page(first_page, "first page");
    headless::key(key::DOWN);
    expect_page({"one 2"}, "one down");
    // A page step is 8 lines. From "one 2" that would lead to "one 10", but the view stops at "one
    // 7", where the page is still full.
    headless::keys({key::PGDN});
    expect_page({"one 7", "one 8", "one 9", "one 10", "one 11", "one 12", "one 13", "one 14",
                 "one 15", "one 16", "one 17", "one 18", "one 19", "one 20", "two 1", "two 2"},
                "past the end of the topic, markers and comments left out");
    headless::key(key::DOWN);
    expect_page({"one 7"}, "nothing below");
    headless::key(key::UP);
    expect_page({"one 6", "one 7"}, "one up");
    // Eight lines up from "one 6" would pass the start, so the view stops at "one 1".
    headless::key(key::PGUP);
    expect_page(first_page, "back to the top of the file");
    // Up at the top must change nothing, not even a hidden position, or the Down after it would
    // not lead to "one 2".
    headless::keys({key::UP, key::DOWN});
    expect_page({"one 2", "one 3"}, "down after up");
    headless::key(key::ESC);
    dsp_help("one");
}

TEST_F(HelpTest, AShortTopicAtTheEndScrollsOnlyBack) {
    // A topic opened near the end may leave rows empty below its text. Down cannot move from
    // there, while Up brings in earlier lines, passing over the markers.
    install(crlf_lines({"!a", "a 1", "a 2", "a 3", "!b", "b 1", "b 2", "!end"}));
    expect_page({"", ""}, "a marker as the last line shows nothing");
    headless::key(key::DOWN);
    expect_page({""}, "Down does nothing");
    headless::key(key::UP);
    expect_page({"b 2", ""}, "Up shows the line before the marker");
    headless::keys({key::UP, key::UP});
    expect_page({"a 3", "b 1", "b 2", ""}, "and the ones before that");
    headless::key(key::ESC);
    dsp_help("end");

    expect_page({"b 1", "b 2", ""}, "a short page");
    headless::key(key::UP);
    expect_page({"a 3", "b 1", "b 2", ""}, "a short page scrolls back by one line");
    headless::key(key::ESC);
    dsp_help("b");
}

TEST_F(HelpTest, ALongFileIsReadThroughTheWindowBothWays) {
    std::vector<std::string> lines = {"!top"};
    for (int i = 0; i < 4000; ++i) {
        lines.push_back(numbered(i));
        // Comments are strewn in to show that scrolling counts only the lines it shows, in both
        // directions.
        if (i % 100 == 50) lines.push_back("/ comment " + std::to_string(i));
    }
    const std::string file = crlf_lines(lines);
    // Keeps the test meaningful: the file has to be several times the window, so that the viewer
    // must read it in parts.
    ASSERT_GT(file.size(), 5u * HELP_WINDOW_SIZE);
    install(file);
    // t: the line in the top row.  Far down by pages and lines, and back.
    int t = 0;
    auto check = [&t](const char* what) {
        // The check runs much later, inside dsp_help(), when t has already moved on, so the
        // present value is copied.
        const int top = t;
        headless::at_wait([top, what] {
            EXPECT_EQ(text(10, 6, 9), numbered(top)) << what << " " << top;
            EXPECT_EQ(text(10, 21, 9), numbered(top + 15)) << what << " " << top;
        });
    };
    check("start");
    for (int i = 0; i < 200; ++i) {
        headless::key(key::PGDN);
        t += 8;
        if (i % 37 == 0) check("paging down");
    }
    for (int i = 0; i < 30; ++i) headless::key(key::DOWN);
    t += 30;
    check("lines down");
    for (int i = 0; i < 150; ++i) {
        // Every fifth key goes down, so the direction changes often. Of 150 keys, 30 add 1 and 120
        // take off 8, which leads from 1630 to 700.
        headless::key(i % 5 ? key::PGUP : key::DOWN);
        t += i % 5 ? -8 : 1;
        if (i % 23 == 0) check("paging up");
    }
    check("back up");
    for (int i = 0; i < 300; ++i) headless::key(key::PGUP);
    t = 0;
    check("the start again");
    headless::key(key::ESC);
    dsp_help("top");
    EXPECT_EQ(headless::pending(), 0u);
}

TEST_F(HelpTest, TheIndexPicksSubjectsAndKeepsItsPlace) {
    std::vector<std::string> lines = {"%rx Receive%Receive frequency", "%",
                                      "%tx Transmit%Transmit frequency"};
    // Subject n is entry n + 3, counted from 0, after the receive, blank and transmit entries.
    // With 16 rows, the first page ends at entry 15, "Subject 12".
    for (int i = 0; i < 20; ++i)
        lines.push_back("%t" + std::to_string(i) + " x%Subject " + std::to_string(i));
    lines.insert(lines.end(), {"!rx", "rx text", "!tx", "tx text"});
    for (int i = 0; i < 20; ++i)
        lines.insert(lines.end(), {"!t" + std::to_string(i), "text " + std::to_string(i)});
    install(crlf_lines(lines));

    headless::key(key::F1);
    headless::at_wait([] {
        EXPECT_EQ(text(12, 5, 12), "[Help Index]");
        EXPECT_EQ(text(37, 22, 33), "[\x18\x19] [PgUp/PgDn] [Enter] [Esc/F1]");
        EXPECT_EQ(attr(37, 22), 0x3B);
        EXPECT_EQ(text(2, 25, 18), "F1/Cancel         ");
        EXPECT_EQ(text(10, 6, 62), std::string("Receive frequency") + std::string(45, ' '));
        // The first and the last column are both checked, since the highlight covers the full 62
        // columns and not just the title.
        EXPECT_EQ(attr(10, 6), 0x1F);
        EXPECT_EQ(attr(71, 6), 0x1F);
        EXPECT_EQ(text(10, 7, 3), "   ");
        EXPECT_EQ(attr(10, 7), 0x30);
        EXPECT_EQ(text(10, 21, 10), "Subject 12");
    });
    // A blank line cannot be picked; the highlight passes it.
    headless::keys({key::DOWN, key::ENTER, key::DOWN});
    headless::at_wait([] { EXPECT_EQ(attr(10, 8), 0x1F); });
    headless::key(key::ENTER);
    headless::at_wait([] {
        EXPECT_EQ(text(12, 5, 6), "[Help]");
        EXPECT_EQ(text(10, 6, 7), "tx text");
        EXPECT_EQ(text(2, 25, 18), "F1/Help Index     ");
    });
    // Back in the index at the same place; PgDn moves the list, not the highlight.
    headless::key(key::F1);
    headless::at_wait([] { EXPECT_EQ(attr(10, 8), 0x1F); });
    // Eight entries on would start the list at 8, but it stops at 7. The highlight stays in row 8,
    // which now holds entry 9, "Subject 6".
    headless::key(key::PGDN);
    headless::at_wait([] {
        EXPECT_EQ(text(10, 6, 9), "Subject 4");  // 23 entries: the last page starts at 7
        EXPECT_EQ(text(10, 21, 10), "Subject 19");
        EXPECT_EQ(attr(10, 8), 0x1F);
        EXPECT_EQ(text(10, 8, 9), "Subject 6");
        EXPECT_EQ(attr(10, 9), 0x30);
    });
    // Thirteen steps take the highlight from row 8 to row 21; the fourteenth already finds no
    // further entry.
    for (int i = 0; i < 14; ++i) headless::key(key::DOWN);
    headless::at_wait([] { EXPECT_EQ(attr(10, 21), 0x1F); });
    headless::key(key::DOWN);  // nothing below the last entry
    headless::at_wait([] {
        EXPECT_EQ(text(10, 21, 10), "Subject 19");
        EXPECT_EQ(attr(10, 21), 0x1F);
    });
    // The list goes back to entry 0 while the highlight stays in row 21, so Enter now picks
    // "Subject 12".
    headless::keys({key::PGUP});
    headless::at_wait([] {
        EXPECT_EQ(text(10, 6, 17), "Receive frequency");
        EXPECT_EQ(attr(10, 21), 0x1F);
        EXPECT_EQ(text(10, 21, 10), "Subject 12");
    });
    headless::key(key::ENTER);
    headless::at_wait([] { EXPECT_EQ(text(10, 6, 8), "text 12 "); });
    headless::keys({key::F1, key::ESC});  // Esc in the index closes the help altogether
    dsp_help("rx");
    EXPECT_EQ(headless::pending(), 0u);

    // Each call starts at the first entry again; F1 in the index closes too.
    headless::key(key::F1);
    headless::at_wait([] { EXPECT_EQ(attr(10, 6), 0x1F); });
    headless::key(key::F1);
    dsp_help("rx");
    EXPECT_EQ(headless::pending(), 0u);
}

TEST_F(HelpTest, AnIndexThatBeginsBlankCountsAsEmpty) {
    // The second line is a good entry, so it is the blank first entry alone that makes the index
    // count as empty.
    install(crlf_lines({"%blank", "%rx R%Receive", "!rx", "text"}));
    draw_caller_screen();
    const ScreenState before = ScreenState::take();
    headless::key(key::F1);  // no index: F1 closes the help
    dsp_help("rx");
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_TRUE(ScreenState::take() == before);
}

TEST_F(HelpTest, TheScreenComesBackCellForCell) {
    install(crlf_lines({"%rx Rx%Receive", "!rx", "text", "more"}));
    draw_caller_screen();
    const ScreenState before = ScreenState::take();
    // F1 changes to the index, Enter returns to the topic and Esc leaves, so the screen has to
    // survive the change of boxes and not just one opening.
    headless::keys({key::DOWN, key::UP, key::F1, key::DOWN, key::ENTER, key::ESC});
    dsp_help("rx");
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_TRUE(ScreenState::take() == before);

    // The same through the screen layer's hook, which the table build set.
    headless::keys({key::PGDN, key::ESC});
    call_help("rx");
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_TRUE(ScreenState::take() == before);
}

TEST_F(HelpTest, AMissingFileIsReportedAndLookedForAgain) {
    make_helpkey();  // at start-up there was no file: no message, empty tables
    EXPECT_EQ(HELPKEY_COUNT, 0);
    expect_not_found_at_f1();
    // The check above leaves the caller's screen drawn and restored, and the last comparison of
    // this test refers to that state.
    const ScreenState before = ScreenState::take();

    // The file appeared later: the first help call builds the tables.
    write_help(crlf_lines({"!edit_rxfreq", "found now"}));
    expect_page({"found now"}, "built at the first F1");
    headless::key(key::ESC);
    dsp_help("edit_rxfreq");
    EXPECT_EQ(HELPKEY_COUNT, 1);

    // Removed while the program runs.
    std::filesystem::remove(dir_ + "/" + HELP_FILE_NAME);
    // The table still holds the topic built before, so the message shows that the file itself is
    // opened again for each help call. Esc closes it as Enter does.
    headless::at_wait([] { EXPECT_TRUE(message_shown("Help file not found.")); });
    headless::key(key::ESC);
    dsp_help("edit_rxfreq");
    EXPECT_TRUE(ScreenState::take() == before);
}

TEST_F(HelpTest, WithoutMemoryNothingIsShown) {
    install(crlf_lines({"!rx", "text"}));
    draw_caller_screen();
    const ScreenState before = ScreenState::take();
    {
        // Lasts to the end of the block, so only the help call and its queued key fall under it,
        // not the checks after it.
        const failing_allocation::Scope no_memory;
        headless::key(key::ESC);
        dsp_help("rx");
    }
    EXPECT_EQ(headless::pending(), 1u);  // no key was read
    EXPECT_TRUE(ScreenState::take() == before);
    // Takes the key that was left over, which TearDown() would otherwise report as unread.
    wait_key();  // the Esc no screen took
}

TEST_F(HelpTest, TheHelpFileIsFoundBesideTheProgramFirstThenInItsShareDirectory) {
    namespace fs = std::filesystem;
    // The share directory is looked for beside the program's directory and not inside it, hence a
    // bin directory of its own here.
    const std::string bin = dir_ + "/bin";
    const std::string beside = bin + "/CQ47.HLP";
    const std::string installed = dir_ + "/share/cq47/CQ47.HLP";
    fs::create_directories(dir_ + "/share/cq47");
    fs::create_directories(bin);
    struct Case {
        bool beside, installed;
        // The two differ only when neither file exists: the search then gives nothing, while the
        // path still names the place beside the program.
        std::string found, used;
    };
    const Case cases[] = {
        {true, true, beside, beside},
        {false, true, installed, installed},
        {true, false, beside, beside},
        {false, false, "", beside},  // "Help file not found." points beside the program
    };
    for (const Case& c : cases) {
        // Both files go first, so that no case finds what an earlier one left.
        fs::remove(beside);
        fs::remove(installed);
        if (c.beside) std::ofstream(beside) << "!rx\r\n";
        if (c.installed) std::ofstream(installed) << "!rx\r\n";
        // A trailing slash on the program's directory must not change the paths.
        for (const std::string& dir : {bin, bin + "/"}) {
            EXPECT_EQ(find_help_file(dir), c.found) << dir;
            std::snprintf(CMDEXE_CD, sizeof CMDEXE_CD, "%s", dir.c_str());
            EXPECT_EQ(help_file_path(), c.used) << dir;
        }
    }
    // A directory of that name is no help file.
    fs::remove(installed);
    fs::remove(beside);
    fs::create_directories(beside);
    EXPECT_EQ(find_help_file(bin), "");
    // The root has no parent, so both places are found from the root itself, without a doubled
    // slash.
    EXPECT_EQ(help_file_places("/").beside, "/CQ47.HLP");
    EXPECT_EQ(help_file_places("/").installed, "/share/cq47/CQ47.HLP");
    CMDEXE_CD[0] = '\0';
    EXPECT_EQ(help_file_path(), "");
}

namespace {
// A disk so slow that each look at the clock finds another 300 ms gone.
class CrawlingClock final : public clk::ClockSource {
public:
    int64_t now = 0;
    int64_t realtime_ms() override { return now; }
    // Time moves on by being asked for: the looks give 300, 600, 900 and so on. A reader that
    // checks its limit against this clock gets there after a few looks, without any real waiting.
    int64_t monotonic_ms() override { return now += 300; }
    void waited_ms(int64_t ms) override { now += ms; }
};
}  // namespace

TEST_F(HelpTest, AFileThatCannotBeReadInBoundsCountsAsNotFound) {
    const std::string help = dir_ + "/" + HELP_FILE_NAME;
    // Used for the oversized and the slow case as well, so there only the size or the time can be
    // the reason for refusing the file.
    const std::string good = crlf_lines({"!edit_rxfreq", "text", "!edit_txfreq", "more"});
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(help.c_str(), 0600), 0); }},
        {"an endless device", [&] { std::filesystem::create_symlink("/dev/zero", help); }},
        {"a directory", [&] { std::filesystem::create_directory(help); }},
        {"a file larger than any help file",
         [&] {
             write_help(good);
             std::filesystem::resize_file(help, HELP_FILE_LIMIT + 1);
         }},
        {"a read slower than its limit", [&] { write_help(good); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case may have left a pipe, a link or a directory. Removing the link leaves the
        // device it points to alone.
        std::filesystem::remove_all(help);
        c.make();
        CrawlingClock crawling;
        const bool slow = std::string(c.what).find("slower") != std::string::npos;
        if (slow) clk::set_source(&crawling);
        make_helpkey();  // at start-up: returns, with no table
        EXPECT_EQ(HELPKEY_COUNT, 0);
        expect_not_found_at_f1();
        // Has to come before the end of this round, since the clock set above is a local object.
        clk::set_source(nullptr);
    }
    // Once it reads in time it is the help file again.
    std::filesystem::remove_all(help);
    write_help(good);
    expect_page({"text", "more"}, "read again");
    headless::key(key::ESC);
    dsp_help("edit_rxfreq");
}

TEST_F(HelpTest, ArbitraryHelpFilesAreReadWithinBounds) {
    // Random lines of the bytes that matter to the reader, some long, some
    // past the file limit; the topic first so the viewer always opens on it.
    std::mt19937 rng(0x4E1F);
    // A list of single characters has no terminator added, so sizeof gives just the 11 bytes
    // listed, the zero byte among them.
    const char alphabet[] = {'\r', '\n', '!', '%', '/', '\t', ' ', 'a', '\0', '\x1b', '\xff'};
    draw_caller_screen();
    const ScreenState before = ScreenState::take();
    for (int round = 0; round < 60; ++round) {
        std::string text = "!edit_rxfreq\r\n";
        const size_t n = rng() % (round % 10 == 0 ? 40000 : 3000);
        for (size_t i = 0; i < n; ++i) text.push_back(alphabet[rng() % sizeof alphabet]);
        write_help(text);
        // Every fifteenth file is set to exactly the limit or to one byte more, so both sides of
        // the bound can come up.
        if (round % 15 == 0)
            std::filesystem::resize_file(dir_ + "/" + HELP_FILE_NAME, HELP_FILE_LIMIT + rng() % 2);
        make_helpkey();
        EXPECT_LE(HELPKEY_COUNT, HELP_TABLE_MAX);
        std::vector<uint16_t> keys;
        // An empty table means the file was refused, and then only the message waits for a key.
        // Otherwise 20 random moves and an Esc are queued; F1 is not among them, so the index
        // stays closed.
        if (HELPKEY_COUNT == 0) keys.push_back(key::ENTER);  // the not-found message
        const uint16_t moves[] = {key::DOWN, key::UP, key::PGDN, key::PGUP};
        for (int k = 0; k < 20 && HELPKEY_COUNT > 0; ++k) keys.push_back(moves[rng() % 4]);
        if (HELPKEY_COUNT > 0) keys.push_back(key::ESC);
        for (const uint16_t k : keys) headless::key(k);
        dsp_help("edit_rxfreq");
        EXPECT_EQ(headless::pending(), 0u) << "round " << round;
        // The caller's screen is drawn once before the loop, so each round also starts from what
        // the round before gave back.
        EXPECT_TRUE(ScreenState::take() == before) << "round " << round;
    }
}
