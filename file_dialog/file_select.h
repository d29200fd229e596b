// The file dialog: picks the data file to load or names the one to save.
#pragma once

#include <cstdint>

constexpr int16_t FILE_CHOSEN = 0;
constexpr int16_t FILE_CANCELLED = 1;
constexpr int16_t FILE_NO_MEMORY = 8;

// path (PATH_BUF bytes) holds the start path, a wild-card or a file name; on
// FILE_CHOSEN it holds the chosen file.  propose 0 takes a file name in path
// at once (loading); 1 only offers it in the path field (saving).
int16_t file_select(const char* title, char* path, int16_t propose);

// Shown when the chosen file's full name does not fit a path buffer.
constexpr const char PATH_TOO_LONG_TEXT[] = "The path is too long.";
