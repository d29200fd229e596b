// F1 from the screens of this layer reaches the help viewer, which lives
// above it, through this hook; the viewer sets it when it starts.
#pragma once

using HelpHandler = void (*)(const char* key);

void set_help_handler(HelpHandler handler);
// Shows the help topic of key; does nothing until a handler is set.
void call_help(const char* key);
