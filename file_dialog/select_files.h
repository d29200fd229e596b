// The selector box: the list, its keys and the path field below it.
#pragma once

#include <cstdint>
#include <string>

#include "file_dialog/file_list.h"

// What select_files ends with.
constexpr int16_t SELECT_CANCEL = 0;
constexpr int16_t SELECT_LIST_AGAIN = 1;  // path holds a directory name, or nothing changed
constexpr int16_t SELECT_PICKED = 2;      // path holds the name of the file picked
constexpr int16_t SELECT_PATH_LEFT = 3;   // path holds what the path field left there

extern const char* const SELECT_KEYS[4];

// Shows the list under title with path (the search path) in the path field.
// With propose nonzero the path field opens at once with default_name.
// The details of the entries shown are read into list as they are drawn.
int16_t select_files(const char* title, std::string& path, FileList& list, int16_t propose,
                     const char* default_name);
