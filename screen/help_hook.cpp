/*
 * Keeps one handler pointer; a call without handler or key is dropped.
 */
#include "screen/help_hook.h"

namespace {
HelpHandler handler_ = nullptr;
}

void set_help_handler(HelpHandler handler) { handler_ = handler; }

void call_help(const char* key) {
    if (handler_ != nullptr && key != nullptr) handler_(key);
}
