/*
 * Steps through a file's CR LF lines in both directions, holding just one window of it in memory.
 * The line code works in file positions and gets its bytes from byte_at, which refills the window
 * through help_read_block when a position falls outside. The caller must first obtain the memory
 * and set file, current and end. A failed read puts current back, so a caller can simply stop or
 * turn round.
 */
#include "help/help_reader.h"

#include <new>

#include "screen/toolkit.h"

namespace {

constexpr int32_t BLOCK_READ = 1900;
constexpr int32_t FORWARD_BACKLOG = 3040;  // kept before the position on a forward refill
constexpr int32_t BACKWARD_BACKLOG = 4560;
constexpr int32_t LINE_BYTES = 256;  // a longer line goes on as a further line
constexpr int32_t BYTES_TAKEN = 79;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t TAB = 0x09;

// The byte at position, refilling the window when it lies outside; -1 at the
// end of the file or when the refill failed.
int byte_at(HelpWindow& w, int32_t position) {
    // refill_failed stays set until help_read_line clears it, so one failure ends the whole line
    // and the disk is not tried again for each byte.
    if (position < w.lowest || position >= w.end || w.refill_failed) return -1;
    if (position < w.start || position >= w.start + w.filled) {
        // Most of the new window lies in the direction of travel. Going forward to 10000 loads
        // from 6960, leaving 4560 bytes from the position on; going backward leaves 4560 before
        // it.
        const int32_t backlog = position < w.start ? BACKWARD_BACKLOG : FORWARD_BACKLOG;
        const int32_t from = position > backlog ? position - backlog : 0;
        const bool filled = help_read_block(w, from);
        // Keys typed while the disk was busy would scroll on unseen.
        discard_keys();
        // help_read_block also succeeds on a short read, so a file that ends before w.end is
        // caught by the second test.
        if (!filled || position >= w.start + w.filled) {
            w.refill_failed = true;
            return -1;
        }
    }
    return w.bytes[static_cast<size_t>(position - w.start)];
}

bool line_end_at(HelpWindow& w, int32_t position) {
    return byte_at(w, position) == CR && byte_at(w, position + 1) == LF;
}

// Reads the line that starts at the reading position and moves past it.
bool read_forward(HelpWindow& w, HelpLine& line) {
    const int32_t line_start = w.current;
    int32_t pos = line_start;
    int col = 0;
    line.first = 0;
    for (int32_t taken = 0; taken < BYTES_TAKEN && col < HELP_LINE_COLUMNS; ++taken, ++pos) {
        const int b = byte_at(w, pos);
        if (b < 0) return false;
        // Taken before the line end test, so an empty line has CR as its first byte and is not
        // mistaken for a marker.
        if (taken == 0) line.first = static_cast<uint8_t>(b);
        if (b == CR && line_end_at(w, pos)) break;
        if (b == TAB) {
            // Tab stops are 8 columns apart: from column 10, next is 16.
            const int next = (col / 8 + 1) * 8;
            while (col < next && col < HELP_LINE_COLUMNS) line.text[col++] = ' ';
        } else {
            line.text[col++] = b < 0x20 ? ' ' : static_cast<char>(b);
        }
    }
    line.text[col] = '\0';
    // Passes over what did not fit in the text. A 300-byte line is read as 256 bytes and then 44.
    // When CR LF follows right after byte 256 it is taken too, or it would come back as an empty
    // line. A shorter last line without CR LF counts as not read.
    for (;; ++pos) {
        if (pos - line_start >= LINE_BYTES) {
            if (line_end_at(w, pos)) pos += 2;
            break;
        }
        const int b = byte_at(w, pos);
        if (b < 0) return false;
        if (b == CR && line_end_at(w, pos)) {
            pos += 2;
            break;
        }
    }
    if (w.refill_failed) return false;
    w.current = pos;
    return true;
}

// Finds where the line before the reading position starts.
int32_t previous_line_start(HelpWindow& w) {
    int32_t content_end = w.current;
    // The CR LF just before the position ends the line being looked for, so it is stepped over
    // before the search for the one before that.
    if (content_end - 2 >= w.lowest && line_end_at(w, content_end - 2)) content_end -= 2;
    const int32_t limit = content_end - LINE_BYTES > w.lowest ? content_end - LINE_BYTES : w.lowest;
    int32_t s = content_end;
    while (s > limit && !(s - 2 >= w.lowest && line_end_at(w, s - 2))) --s;
    return s;
}

}  // namespace

bool obtain_help_window(HelpWindow& window) {
    window.bytes.reset(new (std::nothrow) uint8_t[HELP_WINDOW_SIZE]);
    return window.bytes != nullptr;
}

bool help_read_block(HelpWindow& w, int32_t position) {
    w.start = position;
    w.filled = 0;
    // filled is already 0 here, so a failed seek leaves an empty window rather than old bytes
    // under a new start.
    if (std::fseek(w.file, position, SEEK_SET) != 0) return false;
    for (int block = 0; block < HELP_WINDOW_SIZE / BLOCK_READ; ++block) {
        const size_t got = std::fread(w.bytes.get() + w.filled, 1, BLOCK_READ, w.file);
        w.filled += static_cast<int32_t>(got);
        if (got < static_cast<size_t>(BLOCK_READ)) return std::ferror(w.file) == 0;
    }
    return true;
}

bool help_read_line(HelpWindow& w, bool forward, HelpLine& line) {
    const int32_t saved = w.current;
    w.refill_failed = false;
    bool found;
    if (forward) {
        found = read_forward(w, line);
    } else {
        found = false;
        if (w.current > w.lowest) {
            const int32_t start = previous_line_start(w);
            w.current = start;
            found = !w.refill_failed && read_forward(w, line);
            if (found) w.current = start;
        }
    }
    if (!found) w.current = saved;
    return found;
}

bool help_next_line(HelpWindow& w, bool forward, HelpLine& line) {
    // help_read_line restores just its own step; this also undoes the marker lines passed before
    // the failure.
    const int32_t saved = w.current;
    while (help_read_line(w, forward, line))
        if (line.first != '/' && line.first != '%' && line.first != '!') return true;
    w.current = saved;
    return false;
}
