/*
 * Runs mark, wait, unmark and dispatch in turn until the handler answers DONE.
 */
#include "screen/list_loop.h"

#include "screen/toolkit.h"

void run_list_keys(ListView& list, ListKeyHandler& handler, const ListLoop& loop) {
    const bool marked = list.has_cursor && loop.mark != nullptr;
    for (;;) {
        if (marked) loop.mark(list, true);
        if (loop.discard_each_key) discard_keys();
        const uint16_t k = wait_key();
        if (marked) loop.mark(list, false);
        const ListStep step = handler(k);
        if (step == ListStep::DONE) return;
        if (step == ListStep::GO_ON) continue;
        const ListAct act = list_act(list, k);
        // Without the drop at the top of each pass, keys typed while the page was redrawn would go
        // on turning pages.
        if (act == ListAct::PAGE && !loop.discard_each_key) discard_keys();
        if (act != ListAct::NOT_LIST_KEY && loop.moved != nullptr) loop.moved(list);
    }
}
