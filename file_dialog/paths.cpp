/*
 * Takes paths apart and joins them purely as text, and prepares them for screen fields of fixed
 * width. The file system is not asked, so whether a path exists or names a directory is left to
 * the caller.
 */
#include "file_dialog/paths.h"

#include "platform/cp437.h"
#include "program/program_globals.h"

PathParts split_path(const std::string& path) {
    PathParts p;
    const size_t slash = path.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    p.dir = path.substr(0, base);
    const std::string last = path.substr(base);
    // The last dot decides: "a.tar.gz" gives "a.tar" and ".gz", while ".profile" gives an empty
    // name and the extension ".profile".
    const size_t dot = last.rfind('.');
    if (dot == std::string::npos) {
        p.name = last;
    } else {
        p.name = last.substr(0, dot);
        p.ext = last.substr(dot);
    }
    p.wild = last.find_first_of("*?") != std::string::npos;
    return p;
}

std::string merge_path(const PathParts& parts) { return parts.dir + parts.name + parts.ext; }

size_t path_limit() { return PATH_BUF - 1; }

std::string fit_path(const std::string& path, size_t width) {
    if (path.size() <= width) return path + std::string(width - path.size(), ' ');
    // width must be at least 6, the length of the "  /..." prefix, or the subtraction wraps
    // around. A width of 33 leaves 27 columns, and components are dropped from the left until the
    // rest fits them.
    const size_t tail_width = width - 6;
    size_t start = 0;
    while (path.size() - start > tail_width) {
        const size_t slash = path.find('/', start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string tail = path.substr(start, tail_width);
    tail.resize(tail_width, ' ');
    return "  /..." + tail;
}

std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return out;
}

std::string shown_name(const std::string& name) { return printable(cp437::from_utf8(name)); }

bool name_char(char32_t c) { return c >= 0x20 && c != 0x7F; }
