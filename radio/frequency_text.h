// Frequencies as people write them: the one reader and the one writer of
// MHz texts, shared by the table cells, the command line, the files and the
// find box, so no two surfaces can disagree about a frequency.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a number without a point counts in.
enum class WholeNumber {
    HZ,   // the command line and JSON: 7100000
    MHZ,  // CSV and the find box: 7
};

// "14.07", "14.070000" or ".5" in MHz (at most six decimals), or a whole number
// in the unit given; nothing else (no sign, blanks or exponent).  Any text is
// safe: a value beyond what a channel can hold gives nothing.
std::optional<int32_t> frequency_of_text(std::string_view text, WholeNumber whole);

enum class FrequencyStyle {
    CELL,   // the table's 8 columns: "07.10000", cut as the cell cuts it
    MHZ_5,  // "7.10000": messages and differences
    MHZ_6,  // "7.100000": CSV
};
// hz in the style given; any value is safe.
std::string frequency_text(int64_t hz, FrequencyStyle style);
