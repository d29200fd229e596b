/*
 * Walks two radio images in place and turns each byte range that differs into a named pair of
 * texts. The channel pass goes slot by slot through CHANNEL_FIELDS; the settings pass goes through
 * image_fields() and then the bytes that no field covers. Both append to one list, so their order
 * of call is the order of the result. The scope decides which ranges count, and the texts are made
 * only once a difference is found.
 */
#include "fleet/image_compare.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "fleet/output_text.h"
#include "program/byte_codes.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"
#include "radio/field_values.h"
#include "radio/frequency_text.h"
#include "radio/radio_image.h"

namespace {

std::string hex_of(const uint8_t* p, size_t n) {
    std::string s;
    // Room for a blank, two hex digits and the NUL; the bytes 0x01 0xAB give "01 ab".
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%s%02x", i ? " " : "", p[i]);
        s += b;
    }
    return s;
}

// A difference's name: the field's machine name in words.
std::string text_of(const ChannelField& f) {
    std::string s = f.name;
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

// The value as the table names it; the marker, frequencies and the tag as
// the image holds them.
std::string shown_as(const ChannelField& f, const uint8_t* p, size_t n) {
    // A marker that is neither value counts as unused, as in compare_channels; its byte is added
    // so that two different unused markers do not read alike.
    if (f.coding == FieldCoding::USED_MARK) {
        if (p[0] == SLOT_USED) return "yes";
        if (p[0] == SLOT_EMPTY) return "no";
        return "no (" + hex_of(p, 1) + ")";
    }
    // Widened to 64 bits before the multiplication, since an image may hold any 32-bit count.
    if (f.coding == FieldCoding::TENS_OF_HZ)
        return frequency_text(static_cast<int64_t>(get_be32(p)) * FREQ_STEP,
                              FrequencyStyle::MHZ_5) +
               " MHz";
    if (f.kind == FieldKind::TAG) {
        std::string s = "\"";
        for (size_t i = 0; i < n; ++i) {
            // One byte outside printable ASCII turns the whole tag into hex, so nothing in it is
            // lost or sent raw to a shell.
            if (p[i] < 0x20 || p[i] >= 0x7F) return hex_of(p, n);
            s.push_back(static_cast<char>(p[i]));
        }
        return s + "\"";
    }
    // The other fields go into a blank record at their member's place, so that field_text names
    // them as it does a real channel's. Where the sizes in image and record disagree, the bytes
    // are shown as hex instead.
    CH_REC r{};
    uint8_t* member = reinterpret_cast<uint8_t*>(&r) + f.member;
    if (n == 2 && f.member_size == 2) {
        const uint16_t v = get_be16(p);
        std::memcpy(member, &v, 2);
    } else if (n == 1 && f.member_size == 1) {
        *member = p[0];
    } else {
        return hex_of(p, n);
    }
    // The id is the row in CHANNEL_FIELDS, taken from the address: f must refer into that table,
    // never to a copy.
    return field_text(r, static_cast<ChannelFieldId>(&f - CHANNEL_FIELDS));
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
        const bool empty = !used_a && !used_b;
        for (const ChannelField& f : CHANNEL_FIELDS) {
            const bool marker = f.coding == FieldCoding::USED_MARK;
            const bool in_slot = f.slot_offset != NOT_IN_SLOT;
            // With a channel used in only one image, a normal write reports the marker and none of
            // the other slot fields. The tuner word lies outside the slot and is compared in any
            // case.
            if (in_slot && !marker && !whole && !(used_a && used_b)) continue;
            // Channel 12 (i = 11) has its tuner word at TUNER_AREA + 22.
            const size_t where =
                in_slot ? at + f.slot_offset : TUNER_AREA + 2 * static_cast<size_t>(i);
            const size_t size = in_slot ? f.slot_size : 2;
            const uint8_t* pa = a + where;
            const uint8_t* pb = b + where;
            // For a normal write two markers that both mean unused are equal, whatever their
            // bytes.
            const bool differ =
                marker && !whole ? used_a != used_b : std::memcmp(pa, pb, size) != 0;
            if (differ)
                out.push_back({i + 1, text_of(f), shown_as(f, pa, size), shown_as(f, pb, size),
                               empty, static_cast<int>(&f - CHANNEL_FIELDS)});
        }
        const size_t spare = at + SLOT_UNUSED;
        if (whole && std::memcmp(a + spare, b + spare, SLOT_SIZE - SLOT_UNUSED) != 0)
            out.push_back({i + 1, "unused bytes", hex_of(a + spare, SLOT_SIZE - SLOT_UNUSED),
                           hex_of(b + spare, SLOT_SIZE - SLOT_UNUSED), empty});
    }
}

// The channels' own tuner words are in neither scope here, because compare_channels has already
// reported them.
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
        // A field reaching past the image is skipped before any read; its bytes inside the image
        // stay uncovered and are compared singly below.
        if (f.offset + f.size > IMAGE_SIZE) continue;
        for (size_t k = 0; k < f.size; ++k) covered[f.offset + k] = true;
        // The field's first byte alone decides whether it is in scope.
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

// A setting has channel 0 and gets no prefix; a channel unused in both images reads "channel 7
// (empty) rx frequency: ...".
std::string describe(const ImageDifference& d) {
    std::string s = d.channel ? "channel " + std::to_string(d.channel) +
                                    (d.empty_channel ? " (empty) " : " ") + d.field
                              : d.field;
    return s + ": " + d.first + " / " + d.second;
}
