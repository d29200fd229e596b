// Context help from the help file beside the program.
#pragma once

#include <cstdint>

// Builds the topic index from the help file in CMDEXE_CD.
void make_helpkey();
// Shows the topic of a help key; returns when the user leaves the help.
void dsp_help(const char* key);
