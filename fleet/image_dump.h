// A data file described for a shell: its used channels as the channel table
// shows them and its settings by their option labels, as text or JSON.
#pragma once

#include <cstdio>

// From CHDATA and the settings block; level: the access level, which decides
// the settings listed and whether the tuner data column is shown.
void dump_text(std::FILE* out, int level);
void dump_json(std::FILE* out, int level);
