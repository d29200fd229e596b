// Context help from the help file beside the program.
#pragma once

#include <cstdint>

// Builds the topic and index tables from the help file in CMDEXE_CD, and
// lets F1 in the fields of the screen layer reach the viewer.
void make_helpkey();
// Shows the topic of a help key; returns when the user leaves the help, with
// the screen, window, attribute, cursor and key bar as they were.
void dsp_help(const char* key);
