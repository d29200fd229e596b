// The memory the undo history holds: 1000 single-cell edits, and 1000 sorts
// of a full table shuffled before each, 1000 Shift+Ins and Shift+Del near the
// top, against whole copies of the data.
// Prints the history's own count and the heap the process gained.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "editor/channel_table.h"
#include "editor/undo_history.h"
#include "program/channel_record.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int STEPS = 1000;

size_t heap_in_use() { return mallinfo2().uordblks; }

// Every channel in use on its own frequency, in frequency order.
void full_table() {
    init_chdata();
    init_settings_block();
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        CHDATA[i].empty = 0;
        CHDATA[i].rxfreq = CHDATA[i].txfreq = 1'600'000 + 50'000 * i;
    }
}

struct Figures {
    size_t counted;
    size_t heap;
    double record_us;  // mark and record, per step
    double undo_us;    // per step
};

template <typename Edit>
Figures measure(Edit edit) {
    full_table();
    undo_clear();
    std::mt19937 rng(47);
    const size_t heap_before = heap_in_use();
    double record_s = 0;
    for (int k = 0; k < STEPS; ++k) {
        edit(k, rng);
        const Clock::time_point t = Clock::now();
        if (!undo_record(0)) std::printf("step %d changed nothing\n", k);
        record_s += std::chrono::duration<double>(Clock::now() - t).count();
    }
    Figures f{undo_memory(), heap_in_use() - heap_before, 0, 0};
    const Clock::time_point t = Clock::now();
    while (undo_step().done) {
    }
    f.undo_us = std::chrono::duration<double, std::micro>(Clock::now() - t).count() / STEPS;
    f.record_us = record_s * 1e6 / STEPS;
    undo_clear();
    return f;
}

void print(const char* what, const Figures& f) {
    std::printf(
        "%-28s %9zu bytes counted (%6.1f per step), %9zu bytes of heap; "
        "record %7.1f us, undo %6.1f us per step\n",
        what, f.counted, static_cast<double>(f.counted) / STEPS, f.heap, f.record_us, f.undo_us);
}

}  // namespace

int main() {
    const Figures cells = measure([](int k, std::mt19937& rng) {
        undo_mark();
        CHDATA[rng() % CHANNEL_COUNT].rxfreq = 2'000'000 + 10 * k;
    });
    const Figures sorts = measure([](int, std::mt19937& rng) {
        std::shuffle(std::begin(CHDATA), std::end(CHDATA), rng);
        undo_mark();
        ch_sort();
    });
    // Each moves the 490 channels below channel 11 by one.
    const Figures shifts = measure([](int k, std::mt19937&) {
        undo_mark();
        if (k % 2)
            ch_delete(10);
        else
            ch_insert(10);
    });
    std::printf("undo history, %d steps (limit %zu):\n", STEPS, UNDO_STEP_LIMIT);
    print("single-cell edits", cells);
    print("sorts of a shuffled table", sorts);
    print("Shift+Ins and Shift+Del", shifts);
    const size_t copy = sizeof CHDATA + OPTION_AREA_SIZE + FACTORY_AREA_SIZE;
    std::printf("whole copies of the data would take %zu bytes (%zu per step)\n", copy * STEPS,
                copy);
    return 0;
}
