// F1 from the screens of this layer reaches the help viewer, which lives
// above it, through this hook; the program sets it once, when it starts
// (reset_program_state), and only a test sets another.
#pragma once

using HelpHandler = void (*)(const char* key);

void set_help_handler(HelpHandler handler);
// Shows the help topic of key; does nothing until a handler is set.
void call_help(const char* key);
