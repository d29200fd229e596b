// The one key loop of every modal list: a list view and the screen's own
// key handler.  Each pass marks the cursor, drops keys typed ahead, waits for
// a key and takes the mark away; the handler sees the key first, and what it
// passes on goes to the keys every list shares (list_act), so a screen may
// give Up or Down a meaning of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "screen/list_view.h"

// What the handler says after a key: the loop goes on or ends, or the key is
// not the handler's and the shared list keys have it.
enum class ListStep : uint8_t {
    GO_ON,
    DONE,
    PASS
};

// The screen's own keys: takes the key word, says what became of it.
class ListKeyHandler {
public:
    virtual ListStep operator()(uint16_t k) = 0;

protected:
    ~ListKeyHandler() = default;
};

// Draws the cursor (on) or the plain look; list_mark by default.
using ListMark = std::function<void(const ListView& list, bool on)>;

struct ListLoop {
    ListMark mark = list_mark;  // nullptr: a list without cursor
    // False: keys typed ahead are dropped only when the page moved, so
    // cursor keys typed fast all count.
    bool discard_each_key = true;
    // Called after each of the shared list keys, so the screen can follow.
    std::function<void(ListView& list)> moved = nullptr;
};

void run_list_keys(ListView& list, ListKeyHandler& handler, const ListLoop& loop = {});

// The loop with any callable taking the key word and giving a ListStep.
template <class Handler>
requires std::is_invocable_r_v<ListStep, Handler&, uint16_t>
void run_list(ListView& list, Handler&& handler, const ListLoop& loop = {}) {
    struct Keys final : ListKeyHandler {
        explicit Keys(Handler& h) : handler(h) {}
        ListStep operator()(uint16_t k) override { return handler(k); }
        Handler& handler;
    } keys(handler);
    run_list_keys(list, keys, loop);
}
