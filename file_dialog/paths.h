// Paths in three parts: the directory up to and including its last "/", the
// name, and the extension from the last dot of the last component on.
#pragma once

#include <string>

struct PathParts {
    std::string dir;
    std::string name;
    std::string ext;
    bool wild;  // "*" or "?" in the name or extension
};

PathParts split_path(const std::string& path);
std::string merge_path(const PathParts& parts);

// The longest path a path buffer holds.
size_t path_limit();

// A path fitted to width columns: as it is when it fits, else "  /..." and
// its tail, leading components dropped whole (the tail still cut if needed).
std::string fit_path(const std::string& path, size_t width);

// Byte text made safe for the screen: control characters shown as "?".
std::string printable(const std::string& text);

// A name of the system (UTF-8) as screen bytes, one per character: what
// code page 437 lacks, bytes that are no UTF-8 and control characters as "?".
std::string shown_name(const std::string& name);
// The characters a name may be typed with: anything from Space on.
bool name_char(char32_t c);
