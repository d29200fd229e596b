// Undo and redo in the channel table: the whole program run headless on
// edit scripts, and the history on its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "clone_transfer_fixture.h"
#include "edit_script.h"
#include "editor/channel_columns.h"
#include "editor/channel_table.h"
#include "editor/main_loop.h"
#include "editor/undo_history.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace {

// What undo and redo bring back: channels, every setting and the name shown.
struct Data {
    // The raw bytes of the whole table, so a difference in a channel marked empty counts as well.
    std::vector<uint8_t> channels;
    std::vector<uint8_t> settings;
    std::string name;

    // Copies the program's globals as they are at the moment of the call; in a script it therefore
    // belongs inside an at_wait callback.
    static Data now() {
        Data d;
        const auto* c = reinterpret_cast<const uint8_t*>(CHDATA);
        d.channels.assign(c, c + sizeof CHDATA);
        for (const ImageField& f : image_fields()) {
            const auto* p = static_cast<const uint8_t*>(f.field);
            // A LOW_BYTE field is held in two bytes in memory, whatever its size says, so both are
            // taken; a change in the high byte would otherwise go unseen.
            d.settings.insert(d.settings.end(), p,
                              p + (f.coding == FieldCoding::LOW_BYTE ? 2 : f.size));
        }
        d.name = EDITNAME;
        return d;
    }
    // Also supplies the != that EXPECT_NE needs.
    bool operator==(const Data&) const = default;
};

// The channel under the cursor is top + line, counted from 0: {0, 1, 5} is the second channel,
// column 5.
struct Cursor {
    int top, line, col;
};

void expect_cursor(const Cursor& want, const std::string& what) {
    EXPECT_EQ(EDIT_CURSOR.top, want.top) << what;
    EXPECT_EQ(EDIT_CURSOR.line, want.line) << what;
    EXPECT_EQ(EDIT_CURSOR.col, want.col) << what;
}

// Only queues the keys; they are used up once the program runs and waits for input.
void script(const char* keys) {
    for (const ScriptKey& k : parse_keys(keys)) headless::key(k.word, k.shift);
}

// Channels used in an order the sort changes, in the data file the program starts with.
void fill_start_channels() {
    // All channels are reset first, so the three below are the only ones filled in.
    init_chdata();
    const struct {
        int index;
        int32_t hz;
        const char* tag;
    } used[] = {{0, 7'050'000, "SEVEN   "}, {1, 3'500'000, "THREE   "}, {4, 2'000'000, "TWO     "}};
    // The frequencies fall from 7.05 to 2 MHz and channels 2 and 3 lie unused between them, so a
    // sort has something to move.
    for (const auto& u : used) {
        CH_REC& r = CHDATA[u.index];
        r.empty = 0;
        r.rxfreq = r.txfreq = u.hz;
        // Copies exactly the 8 characters of the tag, without a terminating zero.
        std::memcpy(r.alpha_tag, u.tag, 8);
    }
}

void write_file(const char* name) {
    // CLONEBUFF is overwritten with an image of the current globals, so the data to be written
    // must be set before the call.
    build_image(CLONEBUFF);
    ASSERT_EQ(write_data_file(name, CLONEBUFF), SaveResult::SAVED);
}

// The program in a scratch directory holding start.q47 and other.q47.
class UndoTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        dir_ = enter_scratch_dir("cq47-undo", start_dir_);
        // A failed ASSERT in a helper ends only that helper, so the failure is checked here before
        // files are written in the wrong directory.
        if (HasFailure()) return;
        fill_start_channels();
        write_file("start.q47");
        // Added on top of the start data, so other.q47 differs from start.q47 first at channel
        // index 7. That is why undoing the load puts the cursor on 7.
        CHDATA[7].empty = 0;
        CHDATA[7].rxfreq = 10'000'000;
        CHDATA[9].empty = 0;
        VOXGAIN = 3;
        write_file("other.q47");
        // The globals still hold the data of other.q47; a test must begin without them and get its
        // data from the file it names.
        reset_program_state();
    }
    void TearDown() override {
        leave_scratch_dir(dir_, start_dir_);
        ProgramTest::TearDown();
    }
    // Must end each script, since the program runs until it is told to quit.
    static void quit() { script("{F2}qy"); }

    std::string dir_;

private:
    std::string start_dir_;
};

// Moves the cursor off wherever an edit left it: two pages down, one column right.
constexpr const char* AWAY = "{PGDN}{PGDN}{RIGHT}";

TEST_F(UndoTest, EachKindOfStepIsUndoneAndRedone) {
    struct Case {
        const char* what;
        std::vector<const char*> words;
        const char* edit;  // makes `steps` steps from the first screen
        int steps;
        // An entry brings the cursor back to its own column. Sort, insert, delete and load keep
        // the column AWAY reached, 1 after the first and 2 after the second. Steps that change
        // only settings keep the page too: two pages of 16 channels give top 32, then 64.
        Cursor undone;  // after all are undone
        Cursor redone;  // after all are redone
        // What check_chg_buff() returns: 0 when the data equal the last loaded or saved snapshot.
        // A load renews the snapshot, so there it is the undone state that counts as changed.
        int16_t changed_undone;
        int16_t changed_redone;
    };
    // AWAY moves the cursor two pages down and one column right; undo and
    // redo bring a channel off the page onto the cursor line.
    const Case cases[] = {
        {"rx frequency", {}, "{RIGHT}14.07\r", 1, {0, 0, 1}, {0, 0, 1}, 0, 1},
        {"alpha tag",
         {},
         "{DOWN}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}net1\r",
         1,
         {0, 1, 5},
         {0, 1, 5},
         0,
         1},
        {"channel made used", {}, "{DOWN}{DOWN} ", 1, {0, 2, 0}, {0, 2, 0}, 0, 1},
        {"Shift+Ins", {}, "{DOWN}{S}{INS}", 1, {1, 1, 1}, {1, 1, 2}, 0, 1},
        {"Shift+Del", {}, "{S}{DEL}", 1, {0, 0, 1}, {0, 0, 2}, 0, 1},
        {"Shift+Home", {}, "{S}{HOME}", 1, {0, 0, 1}, {0, 0, 2}, 0, 1},
        {"options",
         {},
         "{F3}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{PGDN} {ESC}",
         1,
         {32, 0, 1},
         {64, 0, 2},
         0,
         1},
        {"factory data", {"/s"}, "{F7}{DOWN}{DOWN}{DOWN}77\r{F7}", 1, {32, 0, 1}, {64, 0, 2}, 0, 1},
        {"temperature data", {"/4830"}, "{F8}{RIGHT}5\r{ESC}", 1, {32, 0, 1}, {64, 0, 2}, 0, 1},
        // One run of an editor is one step, however many values it changed.
        {"two options in one run",
         {},
         "{F3}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{PGDN}  {DOWN}\b{ESC}",
         1,
         {32, 0, 1},
         {64, 0, 2},
         0,
         1},
        {"load", {}, "{F2}lother.q47\r", 1, {7, 0, 1}, {7, 0, 2}, 1, 0},
        {"entry, then sort", {}, "{RIGHT}14.07\r{S}{HOME}", 2, {0, 0, 1}, {0, 0, 1}, 0, 1},
    };
    // Each case queues keys and callbacks in the order they are to happen, and nothing happens
    // until run() near the end. The callbacks hold references to locals of this loop body, which
    // live until run() has returned.
    for (const Case& c : cases) {
        headless::start();
        Data start, edited;
        std::vector<std::string> start_rows;
        // Ends the title, so the next wait is in the editor.
        headless::key(key::ENTER);
        headless::at_wait([&] {
            start = Data::now();
            for (int y = 8; y <= 23; ++y) start_rows.push_back(row(y));
            EXPECT_EQ(check_chg_buff(), 0) << c.what;
        });
        script(c.edit);
        // With the cursor moved away, the undo has to bring it back itself; a cursor still
        // standing at the edit would prove nothing.
        script(AWAY);
        headless::at_wait([&] {
            edited = Data::now();
            EXPECT_NE(edited, start) << c.what;
            EXPECT_EQ(undo_count(), static_cast<size_t>(c.steps)) << c.what;
        });
        for (int i = 0; i < c.steps; ++i) script("{^Z}");
        headless::at_wait([&] {
            EXPECT_EQ(Data::now(), start) << c.what;
            expect_cursor(c.undone, std::string(c.what) + " undone");
            EXPECT_EQ(check_chg_buff(), c.changed_undone) << c.what;
            EXPECT_EQ(redo_count(), static_cast<size_t>(c.steps)) << c.what;
            // The page and the status line show the data brought back.
            EXPECT_EQ(text(42, 3, 15), "File: start.q47") << c.what;
            // The rows were kept from the first page, so they can be compared only if the undo
            // ended there; steps on settings and the load leave another page showing.
            if (EDIT_CURSOR.top == 0) {
                for (int y = 8; y <= 23; ++y)
                    EXPECT_EQ(row(y), start_rows[static_cast<size_t>(y - 8)]) << c.what;
            }
        });
        // Moved away again, so that the redo is tested for its cursor as the undo was.
        script(AWAY);
        for (int i = 0; i < c.steps; ++i) script("{^Y}");
        headless::at_wait([&] {
            EXPECT_EQ(Data::now(), edited) << c.what;
            expect_cursor(c.redone, std::string(c.what) + " redone");
            EXPECT_EQ(check_chg_buff(), c.changed_redone) << c.what;
            EXPECT_EQ(undo_count(), static_cast<size_t>(c.steps)) << c.what;
        });
        quit();
        std::vector<const char*> words = c.words;
        words.push_back("start.q47");
        EXPECT_EQ(run(words), 0) << c.what;
        // Keys left over would mean that the program quit early and that some of the checks above
        // may not have run.
        EXPECT_EQ(headless::pending(), 0u) << c.what;
    }
}

TEST_F(UndoTest, SeveralStepsBackAndForward) {
    // Sized before anything is queued, as the callbacks fill the elements only when the program
    // runs.
    std::vector<Data> states(4);
    // k is captured by value because the callback runs long after this call has returned; states
    // outlives the run, so a reference will do.
    auto take = [&](size_t k) { headless::at_wait([&, k] { states[k] = Data::now(); }); };
    auto expect = [&](size_t k, const char* what) {
        headless::at_wait([&, k, what] { EXPECT_TRUE(Data::now() == states[k]) << what; });
    };
    headless::key(key::ENTER);
    take(0);
    script("{RIGHT}14.07\r");
    take(1);
    script("{DOWN}{RIGHT}{RIGHT}{RIGHT}{RIGHT}abc\r");
    take(2);
    script("{S}{DEL}");
    take(3);
    script("{^Z}");
    expect(2, "one back");
    script("{^Z}");
    expect(1, "two back");
    headless::at_wait([] { expect_cursor({0, 1, 5}, "on the alpha tag of channel 2"); });
    script("{^Y}");
    expect(2, "one forward");
    // The data are at state 2 here, so two undos reach state 0 and the third already finds nothing
    // to undo.
    script("{^Z}{^Z}{^Z}");
    expect(0, "at the start");
    script("{^Z}");
    expect(0, "nothing more to undo");
    script("{^Y}{^Y}{^Y}{^Y}");
    expect(3, "all forward, one redo too many");
    // The redone entry put the cursor on column 5 of the second channel, and the redone delete
    // leaves the column alone.
    headless::at_wait([] { expect_cursor({0, 1, 5}, "on the deleted channel"); });
    quit();
    EXPECT_EQ(run({"start.q47"}), 0);
}

TEST_F(UndoTest, ANewEditAfterAnUndoDropsTheRedoSteps) {
    Data after_a, after_c;
    headless::key(key::ENTER);
    script("{RIGHT}14.07\r");
    headless::at_wait([&] { after_a = Data::now(); });
    // The sort is undone at once, which leaves one step to redo for the next edit to drop.
    script("{S}{HOME}{^Z}");
    headless::at_wait([] { EXPECT_EQ(redo_count(), 1u); });
    script("{DOWN}{DOWN} ");
    headless::at_wait([&] {
        after_c = Data::now();
        EXPECT_EQ(redo_count(), 0u);
        // The first entry and the new edit; the undone sort is in neither list any more.
        EXPECT_EQ(undo_count(), 2u);
    });
    // With no step left to redo, the key must change nothing.
    script("{^Y}");
    headless::at_wait([&] { EXPECT_EQ(Data::now(), after_c); });
    script("{^Z}");
    headless::at_wait([&] { EXPECT_EQ(Data::now(), after_a); });
    quit();
    EXPECT_EQ(run({"start.q47"}), 0);
}

TEST_F(UndoTest, ASaveIsNoStepAndKeepsTheHistory) {
    Data start;
    headless::key(key::ENTER);
    headless::at_wait([&] { start = Data::now(); });
    // Saved over start.q47, which asks first.
    script("{RIGHT}14.07\r{F2}s\ry");
    headless::at_wait([&] {
        // The save makes the current data the new snapshot, so nothing counts as changed, yet the
        // entry can still be undone.
        EXPECT_EQ(check_chg_buff(), 0);
        EXPECT_EQ(undo_count(), 1u);
        EXPECT_EQ(std::string(EDITNAME), dir_ + "/start.q47");
    });
    script("{^Z}");
    headless::at_wait([&] {
        // Only the channels are compared, because the name now has the directory in front and
        // differs from the one at the start.
        EXPECT_EQ(Data::now().channels, start.channels);
        EXPECT_EQ(std::string(EDITNAME), dir_ + "/start.q47");  // the name of the save stays
        EXPECT_EQ(check_chg_buff(), 1);                         // no longer what was saved
    });
    script("{^Y}");
    // The redo brings back just what was saved: the answer comes from comparing data, not from
    // whether an edit took place.
    headless::at_wait([&] { EXPECT_EQ(check_chg_buff(), 0); });
    quit();
    EXPECT_EQ(run({"start.q47"}), 0);
}

TEST_F(UndoTest, UndoOfTheOnlyChangeLetsQuitAskWithoutTheWarning) {
    headless::key(key::ENTER);
    // After the undo the data equal the file again, so quitting must ask the plain question.
    script("{S}{DEL}{^Z}{F2}q");
    headless::at_wait([] { EXPECT_EQ(text(24, 13, 31), "Quit frequency programming. OK?"); });
    script("y");
    EXPECT_EQ(run({"start.q47"}), 0);
}

class UndoRead : public CloneTransfer {
protected:
    void TearDown() override {
        unsetenv("CQ47_CONFIG");
        std::remove(config_.c_str());
        CloneTransfer::TearDown();
    }
    // Declared before config_, which is built from it: members are initialised in order of
    // declaration.
    ScratchDir config_dir_{"cq47-undo-read"};
    std::string config_ = config_dir_.file("cq47.conf");
};

TEST_F(UndoRead, AReadFromTheRadioIsUndoneAsAWhole) {
    use_channels({0, 3, 9});
    std::vector<uint8_t> memory = fresh_radio();
    // The radio's memory gets an image of the three channels set above, which the read should then
    // bring into the table.
    build_image(memory.data());
    start_radio({}, &memory);
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the program opens it.
    std::ofstream(config_) << "com1 = " << sim.line() << "\ncom2 = " << NO_PORT << "\n";
    setenv("CQ47_CONFIG", config_.c_str(), 1);

    Data start, read;
    headless::key(key::ENTER);
    headless::at_wait([&] { start = Data::now(); });
    // Space starts the read; Enter closes the message after it.
    script("{F4}r ");
    answer(key::ENTER);
    headless::at_wait([&] {
        read = Data::now();
        EXPECT_EQ(read.name, "noname.q47");
        EXPECT_EQ(CHDATA[3].empty, 0);
        // One step, although the read replaces the channels and settings together.
        EXPECT_EQ(undo_count(), 1u);
    });
    script(AWAY);
    script("{^Z}");
    headless::at_wait([&] {
        EXPECT_EQ(Data::now(), start);
        expect_cursor({0, 0, 1}, "read undone");
        EXPECT_EQ(check_chg_buff(), 1);  // the snapshot is what was read
        // No file was named on the command line, so the data before the read had this name too.
        EXPECT_EQ(text(42, 3, 16), "File: noname.q47");
    });
    script("{^Y}");
    headless::at_wait([&] {
        EXPECT_EQ(Data::now(), read);
        EXPECT_EQ(check_chg_buff(), 0);
    });
    script("{F2}qy");
    const char* argv[] = {"cq47"};
    // Started directly with no arguments after the program name, so the table does not come from a
    // file.
    EXPECT_EQ(editor_main(1, argv, [](std::string&) { return true; }), 0);
    EXPECT_EQ(headless::pending(), 0u);
    EXPECT_TRUE(shown({READ_DONE}));
}

// The history on its own: random actions undone and redone in full.
class UndoHistory : public HeadlessTest {};

TEST_F(UndoHistory, RandomActionsComeBackExactly) {
    // A fixed seed makes each run perform the same actions, so a failing round can be repeated.
    std::mt19937 rng(47);
    for (int round = 0; round < 20; ++round) {
        // This must empty the history too: the count after the steps is compared with this round's
        // states alone.
        reset_program_state();
        // states[k] is the data after k recorded steps, with the untouched start at 0.
        std::vector<Data> states = {Data::now()};
        for (int step = 0; step < 40; ++step) {
            // Each action stands between undo_mark(), which keeps the data before it, and
            // undo_record(), which makes a step of the difference.
            undo_mark();
            const int i = static_cast<int>(rng() % CHANNEL_COUNT);
            switch (rng() % 6) {
            case 0:
                CHDATA[i].rxfreq = static_cast<int32_t>(rng() % 30'000'000);
                CHDATA[i].empty = 0;
                break;
            case 1:
                ch_sort();
                break;
            case 2:
                // The remainder keeps the index below the last channel.
                ch_insert(i % (CHANNEL_COUNT - 1));
                break;
            case 3:
                ch_delete(i);
                break;
            case 4:
                TMPTCXO3[i % TEMP_POINTS] = static_cast<int8_t>(rng());
                PKTOFFW = static_cast<int16_t>(rng());
                break;
            default:  // a duplicate record, and a new name with it
            {
                std::snprintf(EDITNAME, sizeof EDITNAME, "file%d.q47", step);
                const CH_REC old = CHDATA[i];
                CHDATA[i] = CHDATA[(i + 1) % CHANNEL_COUNT];
                // If the neighbour was identical, the copy changed nothing, and a new name alone
                // makes no step. One flipped bit makes sure there is a change, or states would
                // lack the new name.
                if (std::memcmp(&old, &CHDATA[i], sizeof old) == 0) CHDATA[i].power ^= 1;
                break;
            }
            }
            // An action may change nothing, such as sorting a sorted table. It then makes no step,
            // and its state must not be added either.
            if (undo_record(0)) states.push_back(Data::now());
        }
        ASSERT_EQ(undo_count() + 1, states.size());
        // Stops at k = 1, which compares with states[0]; k has no sign and could not go below 0.
        for (size_t k = states.size() - 1; k > 0; --k) {
            ASSERT_TRUE(undo_step().done);
            ASSERT_TRUE(Data::now() == states[k - 1]) << "round " << round << " undo to " << k - 1;
        }
        // One undo beyond the first step reports that nothing was done.
        EXPECT_FALSE(undo_step().done);
        for (size_t k = 1; k < states.size(); ++k) {
            ASSERT_TRUE(redo_step().done);
            ASSERT_TRUE(Data::now() == states[k]) << "round " << round << " redo to " << k;
        }
        EXPECT_FALSE(redo_step().done);
    }
}

TEST_F(UndoHistory, KeepsTheLastThousandSteps) {
    std::vector<int32_t> values;
    for (int k = 0; k < 1005; ++k) {
        values.push_back(+CHDATA[0].rxfreq);  // a copy: the record is packed
        undo_mark();
        // A different value each time, so all 1005 rounds make a step.
        CHDATA[0].rxfreq = 1'000'000 + k;
        ASSERT_TRUE(undo_record(COLUMN_RXFREQ));
    }
    EXPECT_EQ(undo_count(), UNDO_STEP_LIMIT);
    for (size_t k = 0; k < UNDO_STEP_LIMIT; ++k) {
        const UndoPlace p = undo_step();
        ASSERT_TRUE(p.done);
        // A step on one channel reports where it was made, which lets the editor put the cursor
        // there.
        EXPECT_EQ(p.channel, 0);
        EXPECT_EQ(p.column, COLUMN_RXFREQ);
    }
    EXPECT_FALSE(undo_step().done);
    // values[k] was taken before step k, so undoing the last 1000 of 1005 steps ends at values[5],
    // the 1'000'004 that step 4 had set.
    EXPECT_EQ(+CHDATA[0].rxfreq, values[5]);  // the five oldest steps were dropped
    EXPECT_EQ(redo_count(), UNDO_STEP_LIMIT);
}

TEST_F(UndoHistory, NoChangeIsNoStepAndANameAloneNeither) {
    undo_mark();
    EXPECT_FALSE(undo_record(0));
    undo_mark();
    // Only the name differs from the marked state, as after a save under another name, and that
    // must not use up a step.
    std::strcpy(EDITNAME, "saved.q47");
    EXPECT_FALSE(undo_record(0));
    EXPECT_EQ(undo_count(), 0u);
}

}  // namespace
