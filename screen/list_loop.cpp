#include "screen/list_loop.h"

#include "screen/toolkit.h"

void run_list(ListView& list, ListKeyHandler handler, const ListLoop& loop) {
    const ListMark mark = list.has_cursor ? loop.mark : nullptr;
    for (;;) {
        if (mark != nullptr) mark(list, true);
        if (loop.discard_each_key) discard_keys();
        const uint16_t k = wait_key();
        if (mark != nullptr) mark(list, false);
        const ListAct act = list_act(list, k);
        if (act == ListAct::PAGE && !loop.discard_each_key) discard_keys();
        if (act != ListAct::NOT_LIST_KEY) {
            if (loop.moved != nullptr) loop.moved(list);
            continue;
        }
        if (handler(k) == ListStep::DONE) return;
    }
}
