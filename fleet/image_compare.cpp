#include "fleet/image_compare.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "program/byte_codes.h"
#include "program/channel_record.h"
#include "radio/radio_image.h"

namespace {

enum class Shown {
    MARKER,
    MODE,
    FREQUENCY,
    TEXT,
    NUMBER,
    HEX
};

struct SlotField {
    size_t offset;
    size_t size;
    Shown shown;
    const char* name;
};

constexpr SlotField SLOT_FIELDS[] = {
    {SLOT_MARKER, 1, Shown::MARKER, "in use"},
    {SLOT_MODE, 1, Shown::MODE, "mode"},
    {SLOT_RXFREQ, 4, Shown::FREQUENCY, "rx frequency"},
    {SLOT_TXFREQ, 4, Shown::FREQUENCY, "tx frequency"},
    {SLOT_ALPHA_TAG, 8, Shown::TEXT, "alpha tag"},
    {SLOT_FLAGS + 0, 1, Shown::NUMBER, "power"},
    {SLOT_FLAGS + 1, 1, Shown::NUMBER, "spare"},
    {SLOT_FLAGS + 2, 1, Shown::NUMBER, "selcall"},
    {SLOT_FLAGS + 3, 1, Shown::NUMBER, "scrambler on"},
    {SLOT_FLAGS + 4, 1, Shown::NUMBER, "scrambler code"},
    {SLOT_FLAGS + 5, 1, Shown::NUMBER, "tuner mode"},
    {SLOT_FLAGS + 6, 1, Shown::NUMBER, "clock shift"},
    {SLOT_FLAGS + 7, 1, Shown::NUMBER, "tx off"},
};

constexpr const char* MODE_NAMES[] = {"LSB", "USB", "CW", "AM", "DATA"};

uint32_t get_be32(const uint8_t* p) {
    return static_cast<uint32_t>(get_be16(p)) << 16 | get_be16(p + 2);
}

std::string hex_of(const uint8_t* p, size_t n) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%s%02x", i ? " " : "", p[i]);
        s += b;
    }
    return s;
}

std::string shown_as(Shown how, const uint8_t* p, size_t n) {
    char b[32];
    switch (how) {
    case Shown::MARKER:
        if (p[0] == SLOT_USED) return "yes";
        if (p[0] == SLOT_EMPTY) return "no";
        return "no (" + hex_of(p, 1) + ")";
    case Shown::MODE:
        if (p[0] < std::size(MODE_NAMES)) return MODE_NAMES[p[0]];
        break;
    case Shown::FREQUENCY: {
        // Tens of hertz in the image.
        const uint32_t v = get_be32(p);
        std::snprintf(b, sizeof b, "%u.%05u MHz", static_cast<unsigned>(v / 100000),
                      static_cast<unsigned>(v % 100000));
        return b;
    }
    case Shown::TEXT: {
        std::string s = "\"";
        for (size_t i = 0; i < n; ++i) {
            if (p[i] < 0x20 || p[i] >= 0x7F) return hex_of(p, n);
            s.push_back(static_cast<char>(p[i]));
        }
        return s + "\"";
    }
    case Shown::NUMBER:
        return std::to_string(p[0]);
    case Shown::HEX:
        break;
    }
    return hex_of(p, n);
}

void compare_channels(const uint8_t* a, const uint8_t* b, CompareScope scope,
                      std::vector<ImageDifference>& out) {
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const size_t at = CHANNEL_AREA + SLOT_SIZE * static_cast<size_t>(i);
        const bool used_a = a[at + SLOT_MARKER] == SLOT_USED;
        const bool used_b = b[at + SLOT_MARKER] == SLOT_USED;
        // A write sends no empty slot; a file keeps its fields all the same,
        // and the editor shows them again once the channel is used.
        const bool whole = scope == CompareScope::WHOLE_IMAGE;
        const size_t fields = whole || (used_a && used_b) ? std::size(SLOT_FIELDS) : 1;
        const bool empty = !used_a && !used_b;
        for (size_t f = 0; f < fields; ++f) {
            const SlotField& s = SLOT_FIELDS[f];
            const uint8_t* pa = a + at + s.offset;
            const uint8_t* pb = b + at + s.offset;
            const bool differ = s.shown == Shown::MARKER && !whole
                                    ? used_a != used_b
                                    : std::memcmp(pa, pb, s.size) != 0;
            if (differ)
                out.push_back({i + 1, s.name, shown_as(s.shown, pa, s.size),
                               shown_as(s.shown, pb, s.size), empty});
        }
        const size_t spare = at + SLOT_UNUSED;
        if (whole && std::memcmp(a + spare, b + spare, SLOT_SIZE - SLOT_UNUSED) != 0)
            out.push_back({i + 1, "unused bytes", hex_of(a + spare, SLOT_SIZE - SLOT_UNUSED),
                           hex_of(b + spare, SLOT_SIZE - SLOT_UNUSED), empty});
        const size_t tuner = TUNER_AREA + 2 * static_cast<size_t>(i);
        if (get_be16(a + tuner) != get_be16(b + tuner))
            out.push_back(
                {i + 1, "tuner data", hex_of(a + tuner, 2), hex_of(b + tuner, 2), empty});
    }
}

bool in_scope(size_t offset, CompareScope scope) {
    if (offset >= OPTION_AREA && offset < TUNER_AREA) return true;
    // The tuner area's bytes past the last channel's.
    const size_t tuner_used = TUNER_AREA + 2 * static_cast<size_t>(CHANNEL_COUNT);
    if (scope == CompareScope::WHOLE_IMAGE && offset >= tuner_used && offset < FACTORY_AREA)
        return true;
    return scope == CompareScope::WHOLE_IMAGE && offset >= FACTORY_AREA && offset < IMAGE_SIZE;
}

void compare_settings(const uint8_t* a, const uint8_t* b, CompareScope scope,
                      std::vector<ImageDifference>& out) {
    std::vector<bool> covered(IMAGE_SIZE, false);
    for (const ImageField& f : image_fields()) {
        if (f.offset + f.size > IMAGE_SIZE) continue;
        for (size_t k = 0; k < f.size; ++k) covered[f.offset + k] = true;
        if (!in_scope(f.offset, scope)) continue;
        if (std::memcmp(a + f.offset, b + f.offset, f.size) != 0)
            out.push_back({0, f.name, hex_of(a + f.offset, f.size), hex_of(b + f.offset, f.size)});
    }
    // Bytes no field names still count: the radio keeps them.
    for (size_t at = OPTION_AREA; at < IMAGE_SIZE; ++at) {
        if (covered[at] || !in_scope(at, scope) || a[at] == b[at]) continue;
        char name[32];
        std::snprintf(name, sizeof name, "image byte 0x%04zx", at);
        out.push_back({0, name, hex_of(a + at, 1), hex_of(b + at, 1)});
    }
}

}  // namespace

std::vector<ImageDifference> compare_images(const uint8_t* first, const uint8_t* second,
                                            CompareScope scope) {
    std::vector<ImageDifference> out;
    compare_channels(first, second, scope, out);
    compare_settings(first, second, scope, out);
    return out;
}

std::string describe(const ImageDifference& d) {
    std::string s = d.channel ? "channel " + std::to_string(d.channel) +
                                    (d.empty_channel ? " (empty) " : " ") + d.field
                              : d.field;
    return s + ": " + d.first + " / " + d.second;
}
