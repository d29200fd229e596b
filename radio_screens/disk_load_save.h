// Loading and saving the editor's data as a data file.
#pragma once

#include <cstdint>

// Loads a data file into the editor: 0 when loaded, 1 when nothing was.
// first is 1 for the start-up call with the name from the command line.
int16_t disk_load(int16_t first);
void disk_save();
