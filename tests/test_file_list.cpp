/*
 * Checks what reading a directory puts into a FileList and how one entry is drawn as a line of the
 * screen. The listing tests make files, directories and links, call read_file_list with a path
 * ending in a wild-card, and compare the entries and their order. The drawing tests build
 * FILE_ENTRY values by hand, pass them to dsp_file_line and read the cells back. The fixture keeps
 * one list open for the whole test, and a later read replaces what an earlier one left in it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "file_dialog/file_list.h"
#include "file_dialog_test_support.h"

namespace {

class FileListTest : public DirectoryTest {
protected:
    // The base is set up first. If the assertion fails, gtest skips the test body, so no test
    // reads into a list that did not open.
    void SetUp() override {
        DirectoryTest::SetUp();
        ASSERT_TRUE(open_file_list(list));
    }
    // Undoes SetUp in reverse: the list is closed before the base takes down its own part.
    void TearDown() override {
        close_file_list(list);
        DirectoryTest::TearDown();
    }
    // Copies the names in list order, so that a whole listing can be compared with one vector and
    // a failure prints both. With count 0 the result is empty.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int i = 0; i < list.count; ++i) out.push_back(list.entries[i].name);
        return out;
    }
    // Compares exact bytes, case included, and gives the first match or nullptr. The pointer goes
    // into the list's own entries, so use it before the list is read again.
    const FILE_ENTRY* entry(const std::string& name) const {
        for (int i = 0; i < list.count; ++i)
            if (name == list.entries[i].name) return &list.entries[i];
        return nullptr;
    }
    FileList list;
};

}  // namespace

TEST_F(FileListTest, DirectoriesFirstThenMatchingFilesByNameWithoutRegardToCase) {
    for (const char* f :
         {"b.q47", "A.Q47", "readme", "readme-1.q47", ".hidden.q47", "x.txt", "RADIO.Q47"})
        make_file(f, 3);
    // These names test the order: "-" (0x2D) comes before "." (0x2E), both before letters, and
    // Zdir is last only if case is ignored.
    for (const char* d : {"sub", "Zdir", ".git", "-dash"}) make_directory(d);
    ASSERT_EQ(mkfifo("pipe.q47", 0644), 0);  // neither file nor directory: not listed
    // A link is listed as what it points to: link.q47 among the files, dirlink among the
    // directories. gone.q47 has no target and appears in none of the expected lists.
    ASSERT_EQ(symlink("b.q47", "link.q47"), 0);
    ASSERT_EQ(symlink("nothing-there", "gone.q47"), 0);
    ASSERT_EQ(symlink("sub", "dirlink"), 0);

    struct Case {
        const char* wild;
        std::vector<std::string> files;
    };
    // Directories are listed whatever the wild-card is: "nothing*" matches no file and must still
    // give these six names.
    const std::vector<std::string> dirs = {"..", "-dash", ".git", "dirlink", "sub", "Zdir"};
    // Case is ignored on both sides: "*.q47" takes A.Q47 and "*.TXT" takes x.txt.
    const Case cases[] = {
        // .hidden.q47 has its first dot before "hidden": no match without going back
        {"*.q47", {"A.Q47", "b.q47", "link.q47", "RADIO.Q47", "readme-1.q47"}},
        // readme counts as "readme.", and "." follows "-"
        {"*.*",
         {".hidden.q47", "A.Q47", "b.q47", "link.q47", "RADIO.Q47", "readme-1.q47", "readme",
          "x.txt"}},
        {"*.", {"readme"}},
        {"*.TXT", {"x.txt"}},
        {"nothing*", {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(read_file_list(list, (root_ + "/" + c.wild).c_str()), ListResult::LISTED);
        std::vector<std::string> expected = dirs;
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(names(), expected) << c.wild;
    }

    // The last case left a list without files, so read again with the pattern that brings
    // .hidden.q47 too.
    ASSERT_EQ(read_file_list(list, (root_ + "/*.*").c_str()), ListResult::LISTED);
    // The attribute byte is compared whole, so a stray bit fails as well: b.q47 must have exactly
    // 0. Files have the 3 bytes they were made with, directories must report 0.
    struct Attr {
        const char* name;
        uint8_t attribute;
        int64_t size;
    };
    // ".." begins with a dot and still must not be hidden, unlike .git.
    for (const Attr& a :
         {Attr{"..", ATTR_DIRECTORY, 0}, Attr{".git", ATTR_DIRECTORY | ATTR_HIDDEN, 0},
          Attr{"dirlink", ATTR_DIRECTORY, 0}, Attr{".hidden.q47", ATTR_HIDDEN, 3},
          Attr{"b.q47", 0, 3}}) {
        const FILE_ENTRY* e = entry(a.name);
        ASSERT_NE(e, nullptr) << a.name;
        EXPECT_EQ(e->attribute, a.attribute) << a.name;
        EXPECT_EQ(e->size, a.size) << a.name;
    }
}

// Case, digits, long shared beginnings, names with and without a dot and
// bytes of UTF-8 (above every ASCII letter, never folded) in their order.
TEST_F(FileListTest, TheOrderOfNamesThatShareBeginningsDifferInCaseOrCarryUtf8) {
    struct Case {
        std::vector<std::string> dirs, files;  // as listed
    };
    // Case is folded to lower: "_" (0x5F) comes before "a" (0x61), where folding to capitals would
    // put it after "Z" (0x5A). Names equal but for case fall back to their bytes, so
    // Channel-Data-000010 precedes channel-data-000010. Digits compare as characters, so data-10
    // precedes DATA-9. "ab" counts as "ab.", which puts it after "ab-c.q47" and before "ab.c".
    const Case cases[] = {
        {{"..", "apps", "Zdir", "\xc3\x84pfel"},
         {"1st.q47", "_x.q47", "ab-c.q47", "ab", "ab.c", "channel-data-000009.q47",
          "Channel-Data-000010.q47", "channel-data-000010.q47", "data-1", "data-1.", "Data-1.Q47",
          "data-1.q47", "data-10.q47", "DATA-9.q47", "zebra.q47", "\xc3\x96lands.q47",
          "\xc3\xa4lg.q47"}},
        // Every name begins alike; some differ only after eight bytes more.
        {{"..", "channel-data-00", "channel-data-0001-dir"},
         {"channel-data-000.q47", "channel-data-0001-a.q47", "channel-data-0001",
          "Channel-Data-0001.q47", "channel-data-0001.q47", "channel-data-0001.q47-old-back",
          "channel-data-0001.q47-old-copy", "channel-data-0001.q47x", "channel-data-00010.q47",
          "channel-data-0002.q47"}},
    };
    // The files are made in the order (i * 7) % size. That reaches each name once because 7 shares
    // no factor with the 17 and 10 files of the cases; with 14 files it would hit just indexes 0
    // and 7.
    for (const Case& c : cases) {
        // The case's index in the array names its folder, "0" or "1", so that the names of one
        // case do not turn up in the other.
        const std::string folder = root_ + "/" + std::to_string(&c - cases);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        // Made in another order than listed.
        for (size_t i = c.files.size(); i-- > 0;)
            make_file(folder + "/" + c.files[(i * 7) % c.files.size()]);
        // Runs from the last directory down to index 1. Index 0 is "..", which exists already and
        // which mkdir would refuse.
        for (size_t i = 1; i < c.dirs.size(); ++i)
            ASSERT_EQ(mkdir((folder + "/" + c.dirs[c.dirs.size() - i]).c_str(), 0755), 0);
        ASSERT_EQ(read_file_list(list, (folder + "/*.*").c_str()), ListResult::LISTED);
        std::vector<std::string> expected = c.dirs;
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(names(), expected);
    }
}

TEST_F(FileListTest, EveryMatchingEntryIsListed) {
    // Far more entries and name bytes than the list starts with.
    for (int i = 0; i < 700; ++i)
        make_file("a-rather-long-name-for-a-data-file-" + std::to_string(1000 + i) + ".q47");
    ASSERT_EQ(read_file_list(list, (root_ + "/*.q47").c_str()), ListResult::LISTED);
    // 700 files and "..". The numbers 1000 to 1699 have four digits throughout, so the order by
    // name is also the order by number. The assertion guards the access to entry 700 below.
    ASSERT_EQ(list.count, 701);
    EXPECT_STREQ(list.entries[0].name, "..");
    EXPECT_STREQ(list.entries[1].name, "a-rather-long-name-for-a-data-file-1000.q47");
    EXPECT_STREQ(list.entries[700].name, "a-rather-long-name-for-a-data-file-1699.q47");
}

TEST_F(FileListTest, TheDateIsTheLocalTimeOfTheLastChange) {
    make_file("stamp.q47");
    struct tm when {};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024. The stamp in the
    // list holds the plain 2024 and 3.
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    // A negative value lets mktime work out whether daylight saving time applies, so the hour
    // stays 14 in whatever time zone the test runs.
    when.tm_isdst = -1;
    const struct timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "stamp.q47", times, 0), 0);
    ASSERT_EQ(read_file_list(list, (root_ + "/*.q47").c_str()), ListResult::LISTED);
    const FILE_ENTRY* e = entry("stamp.q47");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->stamp.year, 2024);
    EXPECT_EQ(e->stamp.month, 3);
    EXPECT_EQ(e->stamp.day, 5);
    EXPECT_EQ(e->stamp.hour, 14);
    EXPECT_EQ(e->stamp.minute, 7);
}

TEST_F(FileListTest, ADirectoryThatCannotBeReadIsReported) {
    // A directory that does not exist gives the same result as one without permission.
    EXPECT_EQ(read_file_list(list, (root_ + "/nosuch/*.q47").c_str()), ListResult::UNREADABLE);
    make_directory("locked");
    make_file("mine.q47");
    ASSERT_EQ(chmod("mine.q47", 0444), 0);
    ASSERT_EQ(chmod("locked", 0), 0);
    const std::string locked = root_ + "/locked/*";
    const std::string here = root_ + "/*.q47";
    // Mode bits do not stop a superuser from reading or writing, so these checks need a process
    // without such rights. It opens and closes a list of its own.
    RUN_UNPRIVILEGED([&](ChildChecks& check) {
        FileList l;
        check.expect(open_file_list(l), "list memory");
        check.expect(read_file_list(l, locked.c_str()) == ListResult::UNREADABLE,
                     "locked is unreadable");
        // The same list is read again after a failure, so UNREADABLE must leave it fit for use.
        check.expect(read_file_list(l, here.c_str()) == ListResult::LISTED, "here is listed");
        // Starts as false, so the check also fails if mine.q47 is not listed.
        bool read_only = false;
        for (int i = 0; i < l.count; ++i)
            if (std::string(l.entries[i].name) == "mine.q47")
                read_only = (l.entries[i].attribute & ATTR_READ_ONLY) != 0;
        check.expect(read_only, "a file the user may not write is read-only");
        close_file_list(l);
    });
}

TEST_F(FileListTest, OneLineOfTheList) {
    // The casts are needed because braces refuse to narrow an int variable to the smaller fields.
    auto stamp = [](int year, int month, int day, int hour, int minute) {
        return FileStamp{static_cast<int16_t>(year),   static_cast<uint8_t>(month),
                         static_cast<uint8_t>(day),    static_cast<uint8_t>(hour),
                         static_cast<uint8_t>(minute), 0};
    };
    struct Case {
        FILE_ENTRY entry;
        std::string line;
    };
    // Hours run on a twelve-hour clock: 0 is 12a, 12 is 12p, 14 is 2p. The year keeps two digits,
    // so 1980 and 2080 both end in 80. A size beyond ten digits shows as 9999999999, and a
    // directory shows ">" at the end of its name columns and no size. The letters d, r, h, a and s
    // have a column each.
    const Case cases[] = {
        {{"sub", ATTR_DIRECTORY, stamp(2024, 3, 5, 14, 7), 0},
         " <sub                  >             03-05-24   2:07p  d    "},
        {{"noname.q47", ATTR_READ_ONLY | ATTR_HIDDEN, stamp(1999, 12, 31, 0, 5), 17927},
         " noname.q47                   17927  12-31-99  12:05a   rh  "},
        {{"a-very-long-directory-name", ATTR_DIRECTORY | ATTR_HIDDEN, stamp(1980, 1, 1, 12, 0), 0},
         " <a-very~directory-name>             01-01-80  12:00p  d h  "},
        {{"a-very-long-file-name-here.q47", ATTR_ARCHIVE | ATTR_SYSTEM, stamp(2080, 6, 9, 23, 59),
          12345678901},
         " a-very-~e-name-here.q47 9999999999  06-09-80  11:59p     as"},
    };
    for (const Case& c : cases) {
        // Guards the table itself: a literal with a miscounted space would otherwise look like an
        // error in the drawing.
        ASSERT_EQ(c.line.size(), 60u);
        for (bool highlighted : {false, true}) {
            // List row 3 is screen row 11, as the list starts at row 8. The line covers columns 11
            // to 70, and checking the colour at both ends shows that the bar spans it.
            dsp_file_line(3, &c.entry, highlighted);
            EXPECT_EQ(text(11, 11, 60), c.line) << c.entry.name;
            EXPECT_EQ(attr(11, 11), highlighted ? 0x1F : 0x30);
            EXPECT_EQ(attr(70, 11), highlighted ? 0x1F : 0x30);
        }
    }
    // A null entry blanks the row in the normal colour, which clears what an earlier line left
    // there.
    dsp_file_line(0, nullptr, false);
    EXPECT_EQ(text(11, 8, 60), std::string(60, ' '));
    EXPECT_EQ(attr(70, 8), 0x30);

    // A message line is written as it stands, without filling the row.
    set_message_line(list, NO_MATCH_LINE);
    // The message sits in entries[0] while count stays 0, so a loop over the entries does not meet
    // it.
    EXPECT_EQ(list.count, 0);
    dsp_file_line(9, &list.entries[0], true);
    EXPECT_EQ(text(11, 17, 33), " < No file matching wild-card. > ");
    EXPECT_EQ(attr(43, 17), 0x1F);
    // The message ends in column 43 (11 + 33 - 1); column 44 keeps the colour it had before.
    EXPECT_EQ(attr(44, 17), 0x07);
}

TEST_F(FileListTest, LongNamesKeepTheirBeginningAndEnd) {
    struct Case {
        const char* name;
        bool directory;
        const char* shown;  // the name's columns of the line, brackets included
    };
    // A file name over 23 characters keeps its first 7 and last 15 around a "~": "custome", "~",
    // "r-plan-0001.q47". A directory has 21 columns between its brackets and keeps 6 and 14.
    // channel-data-000104.q47 has exactly 23 and stays whole.
    const Case cases[] = {
        {"channel-data-000104.q47", false, "channel-data-000104.q47"},  // fits as it is
        {"twelve-c.q47", false, "twelve-c.q47"},
        {"customer-harbour-plan-0001.q47", false, "custome~r-plan-0001.q47"},
        {"no-extension-at-all-in-this-name", false, "no-exte~ll-in-this-name"},
        {"x.an-extension-far-too-long-to-fit", false, "x.an-ex~too-long-to-fit"},
        {"a-very-long-directory-name", true, "<a-very~directory-name>"},
        {"directory", true, "<directory            >"},
    };
    for (const Case& c : cases) {
        const FILE_ENTRY e{c.name, static_cast<uint8_t>(c.directory ? ATTR_DIRECTORY : 0),
                           FileStamp{2024, 3, 5, 14, 7, 0}, 42};
        dsp_file_line(2, &e, false);
        const std::string shown = c.shown;
        const size_t width = 23;  // a file's name, or a directory's with its brackets
        // The subtraction below is unsigned: a longer expected text would wrap round to a huge
        // count of spaces.
        ASSERT_LE(shown.size(), width) << c.name;
        EXPECT_EQ(text(12, 10, static_cast<int>(width)),
                  shown + std::string(width - shown.size(), ' '))
            << c.name;
        // The rest of the line stands in its columns whatever the name.
        EXPECT_EQ(text(11, 10, 1), " ") << c.name;
        EXPECT_EQ(text(48, 10, 8), "03-05-24") << c.name;
        if (!c.directory) {
            EXPECT_EQ(text(36, 10, 10), "        42") << c.name;
        }
    }
}

// A directory of numbered files that share a long beginning: every shown name
// differs from the others and ends as its file does.
TEST_F(FileListTest, NamesThatShareABeginningStayApart) {
    // This local vector hides the fixture's names() within the test.
    std::vector<std::string> names;
    for (int i = 1; i <= 104; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "harbour-customer-channel-data-%06d.q47", i);
        names.push_back(name);
    }
    std::set<std::string> shown;
    for (const std::string& name : names) {
        const FILE_ENTRY e{name.c_str(), 0, FileStamp{2024, 3, 5, 14, 7, 0}, 42};
        dsp_file_line(0, &e, false);
        const std::string cells = text(12, 8, 23);
        // The last ten characters are the six digits and ".q47", so the number that tells the
        // files apart must survive: "harbour~data-000001.q47".
        EXPECT_EQ(cells.substr(cells.size() - 10), name.substr(name.size() - 10)) << name;
        EXPECT_NE(cells.find('~'), std::string::npos) << name;
        shown.insert(cells);
    }
    // A set drops duplicates, so its size equals the number of files only if no two lines look
    // alike.
    EXPECT_EQ(shown.size(), names.size());
}

TEST_F(FileListTest, OnlyTheFirstPageHasItsDetailsRead) {
    // File f(10 + i) gets i + 1 bytes, and ".." takes entry 0, so entry k is a file of k bytes.
    for (int i = 0; i < 25; ++i)
        make_file("f" + std::to_string(10 + i) + ".q47", static_cast<size_t>(i + 1));
    ASSERT_EQ(chmod("f30.q47", 0444), 0);
    ASSERT_EQ(read_file_list(list, (root_ + "/*.q47").c_str()), ListResult::LISTED);
    ASSERT_EQ(list.count, 26);
    for (int i = 0; i < list.count; ++i)
        EXPECT_EQ(list.entries[i].details_due, i >= FILE_LIST_ROWS) << i;
    // f30.q47 is entry 21: its size and permission come when it is shown.
    ASSERT_STREQ(list.entries[21].name, "f30.q47");
    // The file has 21 bytes; 0 shows that its details have not been read yet.
    EXPECT_EQ(list.entries[21].size, 0);
    const FILE_ENTRY& e = shown_entry(list, 21);
    EXPECT_FALSE(e.details_due);
    EXPECT_EQ(e.size, 21);
    // Compared with access() instead of a fixed value, because a superuser may write a file of
    // mode 0444.
    EXPECT_EQ((e.attribute & ATTR_READ_ONLY) != 0, access("f30.q47", W_OK) != 0);
    EXPECT_GE(e.stamp.year, 2024);
    // A second call gives the same entry of the list, not a copy.
    EXPECT_EQ(&shown_entry(list, 21), &e);
}
