#include "radio/field_values.h"

#include <cstdio>
#include <cstring>

#include "radio/channel_rules.h"
#include "radio/frequency_text.h"

namespace {

// Cut or blank-filled to the cell's width.
std::string fitted(std::string s, int width) {
    s.resize(static_cast<size_t>(width), ' ');
    return s;
}

// The name of value v among names, or "" when it has none.
const char* name_of(ValueNames names, uint32_t v) { return v < names.size() ? names[v] : ""; }

// A switch shows "on" for any value but 0.
uint32_t switch_cell(uint32_t v) { return v ? 1 : 0; }

std::string shown_number(const ChannelField& f, uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, f.kind == FieldKind::CODE ? "%02u" : "%u", v + f.shown_offset);
    return b;
}

// The field's own text in the cell, as its column shows it.
std::string head_cell(const CH_REC& r, int number, const ChannelField& f) {
    const uint32_t v = field_number(r, f);
    switch (f.kind) {
    case FieldKind::USED: {
        char b[16];
        std::snprintf(b, sizeof b, "%03d", number);
        return b;
    }
    case FieldKind::FREQUENCY:
        return frequency_text(static_cast<int32_t>(v), FrequencyStyle::CELL);
    case FieldKind::TAG: {
        // A NUL ends the tag as the screen ends it, right-aligned.
        const size_t n = strnlen(r.alpha_tag, TAG_LEN);
        return std::string(TAG_LEN - n, ' ') + std::string(r.alpha_tag, n);
    }
    case FieldKind::NAMED: {
        const char* name = name_of(f.cells, v);
        return *name ? name : std::string(static_cast<size_t>(f.width), '?');
    }
    case FieldKind::SWITCH:
        return f.cells[switch_cell(v)];
    case FieldKind::CODE:
    case FieldKind::NUMBER:
        return shown_number(f, v);
    case FieldKind::TUNER:
        return tudata_text(r.tudata);
    }
    return "";
}

// What a column shows for an empty channel.
std::string empty_cell(const ChannelField& f) {
    std::string s(static_cast<size_t>(f.width), '-');
    if (f.kind == FieldKind::FREQUENCY) s[2] = '.';
    return s;
}

}  // namespace

uint32_t field_number(const CH_REC& r, const ChannelField& f) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&r) + f.member;
    if (f.member_size == 1) return p[0];
    if (f.member_size == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::string trimmed_name(const char* cell) {
    std::string s = cell;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

std::string tudata_text(uint16_t tudata) {
    char b[8];
    std::snprintf(b, sizeof b, "%02X%02X%01X", tudata & 0xFF, (tudata >> 8) & 0x3F,
                  (tudata >> 15) & 1);
    return b;
}

std::string cell_text(const CH_REC& r, int number, int column) {
    const ChannelField& head = column_head(column);
    if (r.empty && head.kind != FieldKind::USED) return empty_cell(head);
    // A switch in the same column shows its text in place of the value (Tx
    // off, the scrambler off) where it has one.
    for (const ChannelField& f : CHANNEL_FIELDS)
        if (f.column == column && &f != &head && f.kind == FieldKind::SWITCH)
            if (const char* t = name_of(f.cells, switch_cell(field_number(r, f))); *t)
                return fitted(t, head.width);
    return fitted(head_cell(r, number, head), head.width);
}

std::string field_word(const CH_REC& r, ChannelFieldId id) {
    const ChannelField& f = CHANNEL_FIELDS[id];
    const uint32_t v = field_number(r, f);
    switch (f.kind) {
    case FieldKind::USED:
        return r.empty ? "no" : "yes";
    case FieldKind::FREQUENCY:
        return std::to_string(static_cast<int32_t>(v));
    case FieldKind::TAG: {
        std::string s(r.alpha_tag, TAG_LEN);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    case FieldKind::NAMED:
    case FieldKind::SWITCH: {
        const char* w = name_of(f.words, v);
        return *w ? w : std::to_string(v);
    }
    case FieldKind::CODE:
    case FieldKind::NUMBER:
        return std::to_string(v + f.shown_offset);
    case FieldKind::TUNER:
        return tudata_text(r.tudata);
    }
    return "";
}

std::string field_text(const CH_REC& r, ChannelFieldId id) {
    const ChannelField& f = CHANNEL_FIELDS[id];
    const uint32_t v = field_number(r, f);
    switch (f.kind) {
    case FieldKind::NAMED: {
        const char* c = name_of(f.cells, v);
        return *c ? trimmed_name(c) : std::to_string(v);
    }
    case FieldKind::SWITCH:
        return v < 2 ? trimmed_name(SWITCH_CELLS[v]) : std::to_string(v);
    case FieldKind::CODE:
        return shown_number(f, v);
    case FieldKind::TUNER:
        // Bit 14, which no editor sets, would not show in the table's text.
        if (r.tudata & 0x4000) {
            char b[8];
            std::snprintf(b, sizeof b, "%04X", r.tudata);
            return b;
        }
        return tudata_text(r.tudata);
    default:
        return field_word(r, id);
    }
}
