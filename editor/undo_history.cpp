/*
 * Keeps the history as differences between two states of the data. undo_mark copies the state
 * before an action, undo_record compares it with the state after and appends a Step, and undo_step
 * and redo_step carry steps out on the live variables. DONE splits STEPS into what can be undone
 * and what can be redone. A step fits only the state it was recorded on, so a change made outside
 * a mark and record pair has to be followed by undo_clear.
 */
#include "editor/undo_history.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "editor/channel_columns.h"
#include "program/channel_record.h"
#include "program/program_globals.h"
#include "radio/channel_fields.h"
#include "radio/radio_image.h"

namespace {

// A source at or above POOL is a record kept in the step; below it, a
// channel of the other state.
constexpr uint16_t POOL = 0x8000;
// The pool gets at most two records for each channel, so POOL plus an index fits 16 bits too: with
// 500 channels the highest is 0x8000 + 999.
static_assert(CHANNEL_COUNT < POOL);

struct Move {
    uint16_t channel;
    uint16_t source;
};

struct SettingByte {
    uint16_t offset;  // in the settings state
    uint8_t before;
    uint8_t after;
};

struct NameChange {
    std::string before;
    std::string after;
};

// The first forward_count moves make the new table from the old one (channel
// takes the old record of source); read backwards they give every source its
// old record back.  The remaining moves restore the old records no new one
// came from, from the new table or the pool.  A sort is thus its permutation.
struct Step {
    // Swapping the records of channels 3 and 7, held by no other channel, gives {3, 7} and {7, 3},
    // both forward, and leaves the pool empty.
    std::vector<Move> moves;
    std::vector<CH_REC> pool;
    std::vector<SettingByte> settings;
    std::unique_ptr<NameChange> name;
    uint16_t forward_count = 0;
    int16_t first = -1;
    int8_t column = -1;
};

std::deque<Step> STEPS;
size_t DONE = 0;  // STEPS[0, DONE) can be undone, the rest redone

// The settings block as bytes: every image field's variable, in table order.
size_t field_bytes(const ImageField& f) {
    return f.coding == FieldCoding::LOW_BYTE ? sizeof(int16_t) : f.size;
}

// Worked out once, so image_fields() has to give the same fields for as long as the program runs;
// the offsets in SettingByte count on their order as well.
size_t settings_size() {
    static const size_t size = [] {
        size_t n = 0;
        for (const ImageField& f : image_fields()) n += field_bytes(f);
        return n;
    }();
    return size;
}

void read_settings(uint8_t* out) {
    for (const ImageField& f : image_fields()) {
        std::memcpy(out, f.field, field_bytes(f));
        out += field_bytes(f);
    }
}

void write_settings(const uint8_t* in) {
    for (const ImageField& f : image_fields()) {
        std::memcpy(f.field, in, field_bytes(f));
        in += field_bytes(f);
    }
}

struct State {
    CH_REC channels[CHANNEL_COUNT];
    std::vector<uint8_t> settings;
    char name[PATH_BUF];
};

State MARK;
// The table as it was when an undo or redo began. Moves read from it, as an earlier move may
// already have overwritten the channel in CHDATA.
CH_REC TABLE_COPY[CHANNEL_COUNT];
std::vector<uint8_t> SETTINGS_NOW;

bool same(const CH_REC& a, const CH_REC& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The channels of a table in record order, to find a record in it.
class RecordIndex {
public:
    // Holds the table by pointer, so the table must not change while the index is in use.
    explicit RecordIndex(const CH_REC* table) : table_(table) {
        std::iota(order_.begin(), order_.end(), uint16_t{0});
        std::sort(order_.begin(), order_.end(), [this](uint16_t a, uint16_t b) {
            return std::memcmp(&table_[a], &table_[b], sizeof(CH_REC)) < 0;
        });
    }
    // A channel holding r, -1 when none does.
    int find(const CH_REC& r) const {
        auto it =
            std::lower_bound(order_.begin(), order_.end(), r, [this](uint16_t a, const CH_REC& v) {
                return std::memcmp(&table_[a], &v, sizeof(CH_REC)) < 0;
            });
        return it != order_.end() && same(table_[*it], r) ? *it : -1;
    }

private:
    const CH_REC* table_;
    std::array<uint16_t, CHANNEL_COUNT> order_{};
};

// The one column in which all changed channels differ, -1 when there are more.
int changed_column(const std::vector<uint16_t>& changed) {
    // -2 means no difference seen yet, -1 is kept for the answer. Differences in columns 1 and 3
    // give -1, as does one in a member with a negative column.
    int column = -2;
    for (uint16_t c : changed) {
        const auto* a = reinterpret_cast<const uint8_t*>(&MARK.channels[c]);
        const auto* b = reinterpret_cast<const uint8_t*>(&CHDATA[c]);
        for (const ChannelField& m : CHANNEL_FIELDS) {
            if (std::memcmp(a + m.member, b + m.member, m.member_size) == 0) continue;
            if (m.column < 0 || (column != -2 && column != m.column)) return -1;
            column = m.column;
        }
    }
    return column < 0 ? -1 : column;
}

// With no duplicates in the table, copying channel 10 over 20 gives the forward move {20, 10}. The
// old record of 20 then stands nowhere in the new table, so it goes into the pool and the move
// {20, POOL} brings it back.
void build_channel_moves(Step& s, const std::vector<uint16_t>& changed) {
    std::vector<Move> moves;
    std::vector<CH_REC> pool;
    const RecordIndex old_index(MARK.channels);
    std::array<bool, CHANNEL_COUNT> restored{};
    for (uint16_t c : changed) {
        const int from = old_index.find(CHDATA[c]);
        if (from >= 0) {
            moves.push_back({c, static_cast<uint16_t>(from)});
            restored[static_cast<size_t>(from)] = true;
        } else {
            moves.push_back({c, static_cast<uint16_t>(POOL + pool.size())});
            pool.push_back(CHDATA[c]);
        }
    }
    s.forward_count = static_cast<uint16_t>(moves.size());
    const RecordIndex new_index(CHDATA);
    for (uint16_t c : changed) {
        if (restored[c]) continue;
        const int from = new_index.find(MARK.channels[c]);
        if (from >= 0) {
            moves.push_back({c, static_cast<uint16_t>(from)});
        } else {
            moves.push_back({c, static_cast<uint16_t>(POOL + pool.size())});
            pool.push_back(MARK.channels[c]);
        }
    }
    // Copies are exactly as large as their content.
    s.moves = std::vector<Move>(moves.begin(), moves.end());
    s.pool = std::vector<CH_REC>(pool.begin(), pool.end());
}

const CH_REC& source_record(const Step& s, uint16_t source) {
    return source >= POOL ? s.pool[source - POOL] : TABLE_COPY[source];
}

void apply_settings(const Step& s, bool forward) {
    if (s.settings.empty()) return;
    read_settings(SETTINGS_NOW.data());
    for (const SettingByte& b : s.settings) SETTINGS_NOW[b.offset] = forward ? b.after : b.before;
    write_settings(SETTINGS_NOW.data());
}

void apply_name(const std::string& name) {
    const size_t n = std::min(name.size(), sizeof EDITNAME - 1);
    std::memcpy(EDITNAME, name.data(), n);
    EDITNAME[n] = '\0';
}

UndoPlace place_of(const Step& s) { return {true, s.first, s.column}; }

}  // namespace

// Has to run before the first undo_record: it sizes SETTINGS_NOW, which read_settings fills
// without knowing its length.
void undo_mark() {
    std::memcpy(MARK.channels, CHDATA, sizeof CHDATA);
    MARK.settings.resize(settings_size());
    SETTINGS_NOW.resize(settings_size());
    read_settings(MARK.settings.data());
    std::snprintf(MARK.name, sizeof MARK.name, "%s", EDITNAME);
}

bool undo_record(int cursor_column) {
    std::vector<uint16_t> changed;
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        if (!same(MARK.channels[c], CHDATA[c])) changed.push_back(static_cast<uint16_t>(c));
    read_settings(SETTINGS_NOW.data());
    std::vector<SettingByte> settings;
    for (size_t k = 0; k < SETTINGS_NOW.size(); ++k)
        if (SETTINGS_NOW[k] != MARK.settings[k])
            settings.push_back({static_cast<uint16_t>(k), MARK.settings[k], SETTINGS_NOW[k]});
    if (changed.empty() && settings.empty()) return false;

    Step s;
    build_channel_moves(s, changed);
    s.settings = std::vector<SettingByte>(settings.begin(), settings.end());
    if (std::strcmp(MARK.name, EDITNAME) != 0)
        s.name = std::make_unique<NameChange>(NameChange{MARK.name, EDITNAME});
    if (!changed.empty()) {
        s.first = static_cast<int16_t>(changed.front());
        int column = changed_column(changed);
        // One channel changed in several columns has no single column to show, so the cursor's is
        // taken; several channels keep -1.
        if (column < 0 && changed.size() == 1) column = cursor_column;
        s.column = static_cast<int8_t>(column);
    }
    // The steps behind DONE start from a state that is now gone. They are dropped only after s is
    // complete, so running out of memory while building it leaves the history as it was.
    STEPS.erase(STEPS.begin() + static_cast<std::ptrdiff_t>(DONE), STEPS.end());
    STEPS.push_back(std::move(s));
    if (STEPS.size() > UNDO_STEP_LIMIT) STEPS.pop_front();
    DONE = STEPS.size();
    return true;
}

UndoPlace undo_step() {
    if (DONE == 0) return {};
    const Step& s = STEPS[--DONE];
    std::memcpy(TABLE_COPY, CHDATA, sizeof CHDATA);
    // A forward move is read backwards: its channel now holds what its source held before. One
    // that took its record from the pool is skipped, since the old record of its channel comes
    // back through another move.
    for (size_t k = 0; k < s.moves.size(); ++k) {
        const Move& m = s.moves[k];
        if (k >= s.forward_count)
            CHDATA[m.channel] = source_record(s, m.source);
        else if (m.source < POOL)
            CHDATA[m.source] = TABLE_COPY[m.channel];
    }
    apply_settings(s, false);
    if (s.name) apply_name(s.name->before);
    return place_of(s);
}

UndoPlace redo_step() {
    if (DONE == STEPS.size()) return {};
    const Step& s = STEPS[DONE++];
    std::memcpy(TABLE_COPY, CHDATA, sizeof CHDATA);
    // Sources below POOL mean the table before the step, which TABLE_COPY holds. The moves after
    // forward_count serve undo alone.
    for (size_t k = 0; k < s.forward_count; ++k)
        CHDATA[s.moves[k].channel] = source_record(s, s.moves[k].source);
    apply_settings(s, true);
    if (s.name) apply_name(s.name->after);
    return place_of(s);
}

void undo_clear() {
    STEPS.clear();
    DONE = 0;
}

size_t undo_count() { return DONE; }
size_t redo_count() { return STEPS.size() - DONE; }

// Adds up capacities, not sizes, as that is what is allocated. MARK, TABLE_COPY and SETTINGS_NOW
// are left out; they do not grow with the steps.
size_t undo_memory() {
    size_t bytes = sizeof STEPS;
    for (const Step& s : STEPS) {
        bytes += sizeof s + s.moves.capacity() * sizeof(Move) + s.pool.capacity() * sizeof(CH_REC) +
                 s.settings.capacity() * sizeof(SettingByte);
        if (s.name)
            bytes += sizeof(NameChange) + s.name->before.capacity() + s.name->after.capacity();
    }
    return bytes;
}
