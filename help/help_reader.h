// Reading the help text line by line, forward and backward, through a read
// window on the file, so the file is never held whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

constexpr int32_t HELP_WINDOW_SIZE = 7600;
constexpr int HELP_LINE_COLUMNS = 80;  // a tab may take a line to 80 columns

struct HelpWindow {
    std::unique_ptr<uint8_t[]> bytes;  // HELP_WINDOW_SIZE bytes
    std::FILE* file = nullptr;
    int32_t lowest = 0;   // the lowest position that may be shown
    int32_t current = 0;  // the reading position
    int32_t start = 0;    // file position of bytes[0]
    int32_t filled = 0;   // bytes of the window that hold file data
    int32_t end = 0;      // the file's length
    bool refill_failed = false;
};

struct HelpLine {
    char text[HELP_LINE_COLUMNS + 1];
    uint8_t first;  // the line's first byte in the file, which tells its kind
};

// Obtains the window's memory; false when there is none.
bool obtain_help_window(HelpWindow& window);
// Fills the window from the file at position; false when the file refuses.
bool help_read_block(HelpWindow& window, int32_t position);
// Reads the line after (forward) or before (backward) the reading position.
// Backward leaves the position at the start of the line read.  False when
// there is none; the position then stays.
bool help_read_line(HelpWindow& window, bool forward, HelpLine& line);
// The same, passing over marker, index and comment lines.
bool help_next_line(HelpWindow& window, bool forward, HelpLine& line);
