/*
 * Converts between MHz texts and whole hertz in integer arithmetic alone, so binary fractions
 * cannot shift a frequency. The reader takes the whole part first, then settles the unit, then
 * adds decimals by place value, and gives up at the first thing it cannot accept. The writer picks
 * a layout by style.
 */
#include "radio/frequency_text.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int64_t HZ_PER_MHZ = 1'000'000;
constexpr int MAX_DECIMALS = 6;
constexpr size_t MAX_WHOLE_DIGITS = 10;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int32_t> frequency_of_text(std::string_view text, WholeNumber whole) {
    // A digit past the most a whole part has is enough to refuse it.
    const size_t scanned = std::min(text.size(), MAX_WHOLE_DIGITS + 1);
    size_t i = 0;
    int64_t number = 0;
    for (; i < scanned && is_digit(text[i]); ++i) number = number * 10 + (text[i] - '0');
    // Ten digits at most get past here, so number stays below 10^10 and its product with
    // HZ_PER_MHZ below 10^16, well inside int64_t.
    if (i > MAX_WHOLE_DIGITS) return std::nullopt;
    // ".5" is half a MHz; "." alone is nothing.
    if (i == 0 && (text.size() < 2 || text[0] != '.')) return std::nullopt;
    int64_t hz = number;
    // A point makes the number MHz whatever unit was asked for: under HZ, "7" is 7 Hz but "7.1" is
    // 7100000.
    if (i < text.size() || whole == WholeNumber::MHZ) {
        hz = number * HZ_PER_MHZ;
        if (i < text.size()) {
            if (text[i] != '.') return std::nullopt;
            int64_t place = HZ_PER_MHZ;
            for (++i; i < text.size(); ++i) {
                place /= 10;
                // place runs from 100000 down to 1 and reaches 0 at a seventh decimal, which is
                // refused even when it is a zero. "14.07" adds 7 * 10000 to 14000000.
                if (!is_digit(text[i]) || place == 0) return std::nullopt;
                hz += (text[i] - '0') * place;
            }
            static_assert(MAX_DECIMALS == 6, "a place per decimal down to 1 Hz");
        }
    }
    if (hz > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(hz);
}

std::string frequency_text(int64_t hz, FrequencyStyle style) {
    char b[40];
    if (style == FrequencyStyle::CELL) {
        // The cell's own arithmetic, a stored value of any sign included.
        const int32_t v = static_cast<int32_t>(hz);
        std::snprintf(b, sizeof b, "%02d.%05ld", v / 1000000,
                      static_cast<long>((v % 1000000) / 10));
        return std::string(b).substr(0, 8);
    }
    const bool minus = hz < 0;
    // Negating as unsigned gives INT64_MIN a magnitude too, where a signed negation would
    // overflow.
    const uint64_t a = minus ? 0 - static_cast<uint64_t>(hz) : static_cast<uint64_t>(hz);
    const uint64_t mhz = a / HZ_PER_MHZ, rest = a % HZ_PER_MHZ;
    if (style == FrequencyStyle::MHZ_6)
        std::snprintf(b, sizeof b, "%s%llu.%06llu", minus ? "-" : "",
                      static_cast<unsigned long long>(mhz), static_cast<unsigned long long>(rest));
    else
        std::snprintf(b, sizeof b, "%s%llu.%05llu", minus ? "-" : "",
                      static_cast<unsigned long long>(mhz),
                      static_cast<unsigned long long>(rest / 10));
    return b;
}
