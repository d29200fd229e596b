// The one key loop of every modal list: a list view and the screen's own
// key handler.  Each pass marks the cursor, drops keys typed ahead, waits for
// a key and takes the mark away; the handler sees the key first, and what it
// passes on goes to the keys every list shares (list_act), so a screen may
// give Up or Down a meaning of its own.
#pragma once

#include <concepts>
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

// Any callable taking the key word and giving a ListStep, borrowed for the
// run of the loop.
class ListKeyHandler {
public:
    template <class Handler>
    requires(!std::same_as<std::remove_cvref_t<Handler>, ListKeyHandler>)
        ListKeyHandler(Handler&& handler)
        : object_(const_cast<void*>(static_cast<const void*>(&handler))),
          call_([](void* object, uint16_t k) {
              return (*static_cast<std::remove_reference_t<Handler>*>(object))(k);
          }) {}
    ListStep operator()(uint16_t k) const { return call_(object_, k); }

private:
    void* object_;
    ListStep (*call_)(void* object, uint16_t k);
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

void run_list(ListView& list, ListKeyHandler handler, const ListLoop& loop = {});
