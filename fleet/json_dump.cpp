// The dump for machines: every value by its --set name, numbers in their
// units (Hz, seconds), switches as booleans, and null where a channel has
// no value (an empty channel, the transmit frequency of a Tx-off channel).
#include <cstring>
#include <string>

#include "fleet/image_dump.h"
#include "fleet/json_format.h"
#include "fleet/output_text.h"
#include "fleet/set_values.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/field_values.h"
#include "radio/option_texts.h"

namespace {

std::string trimmed_cell(const char* cell) {
    return trim_end(utf8_of_cp437(cell, std::strlen(cell)));
}

}  // namespace

// A used channel's value of field id; "null" where it has none (a value
// outside the names, a field another one hides).
static std::string channel_value(const CH_REC& r, ChannelFieldId id) {
    const ChannelField& f = CHANNEL_FIELDS[id];
    // hidden_by is the row of the field that hides this one, negative for none; any value but 0
    // there hides it.
    if (f.hidden_by >= 0 && field_number(r, CHANNEL_FIELDS[f.hidden_by]) != 0) return "null";
    const uint32_t v = field_number(r, f);
    switch (f.kind) {
    case FieldKind::USED:
        return "true";
    case FieldKind::FREQUENCY:
        // field_number gives unsigned bits; the cast brings the sign back, so 0xFFFFFFFF is
        // written as -1.
        return std::to_string(static_cast<int32_t>(v));
    case FieldKind::TAG:
        // The length is the array's size, so a tag that fills it without a NUL is not read past
        // its end.
        return json_string(trim_end(utf8_of_cp437(r.alpha_tag, sizeof r.alpha_tag)));
    case FieldKind::NAMED:
        // The bound is tested before the index, as the record may hold a number beyond the names.
        return v < f.cells.size() ? json_string(trimmed_cell(f.cells[v])) : "null";
    case FieldKind::SWITCH:
        return v == 0 ? "false" : v == 1 ? "true" : "null";
    case FieldKind::CODE:
    case FieldKind::NUMBER:
        // The import's words carry the shown number: with an offset of 1, a stored 0 is written as
        // 1.
        return std::to_string(v + f.shown_offset);
    case FieldKind::TUNER:
        return json_string(tudata_text(r.tudata));
    }
    return "null";
}

// The in-use field is answered first, since it has a value for an empty channel too; channel_value
// therefore sees used channels only.
std::string channel_json_value(const CH_REC& r, ChannelFieldId id) {
    if (CHANNEL_FIELDS[id].kind == FieldKind::USED) return r.empty ? "false" : "true";
    return r.empty ? "null" : channel_value(r, id);
}

// One byte gives "5", three give "[1, 2, 3]"; check_factory takes an array only for fields larger
// than one.
std::string factory_json_value(const FactoryField& f) {
    std::string v;
    for (size_t k = 0; k < f.size; ++k) v += (k ? ", " : "") + std::to_string(factory_value(f, k));
    return f.size > 1 ? "[" + v + "]" : v;
}

// Writes straight to out, with each separator put before its member, because JSON allows no comma
// after the last. Empty channels are written too, so the keys run from "1" to CHANNEL_COUNT
// without a gap.
void dump_json(std::FILE* out, int level) {
    std::fprintf(out, "{\"format\": %s, \"version\": %d, \"level\": %d,\n\"channels\": {",
                 json_string(JSON_FORMAT_NAME).c_str(), JSON_FORMAT_VERSION, level);
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const CH_REC& r = CHDATA[i];
        std::fprintf(out, "%s\n  \"%d\": {", i ? "," : "", i + 1);
        const char* sep = "";
        for (int k = 0; k < CHANNEL_FIELD_COUNT; ++k) {
            const ChannelFieldId id = static_cast<ChannelFieldId>(k);
            // A field above the access level is left out altogether rather than written as null.
            if (level < CHANNEL_FIELDS[k].level) continue;
            const std::string v = channel_json_value(r, id);
            std::fprintf(out, "%s\"%s\": %s", sep, CHANNEL_FIELDS[k].name, v.c_str());
            sep = ", ";
        }
        std::fprintf(out, "}");
    }
    std::fprintf(out, "\n},\n\"options\": {");
    const char* sep = "\n";
    for (int item = 0; item < option_item_count(level); ++item) {
        const OptionJson v = option_json_value(item);
        // Only TEXT is quoted and escaped; the kinds besides NONE and TEXT go out as they are, so
        // their text must already be valid JSON.
        const std::string text = v.kind == OptionJson::NONE   ? "null"
                                 : v.kind == OptionJson::TEXT ? json_string(v.text)
                                                              : v.text;
        std::fprintf(out, "%s  \"%s\": %s", sep, option_name(item), text.c_str());
        sep = ",\n";
    }
    std::fprintf(out, "\n}");
    // The same level from which dump_text shows the tuner column.
    if (level >= 2) {
        std::fprintf(out, ",\n\"factory\": {");
        sep = "\n";
        for (const FactoryField& f : factory_fields()) {
            const std::string v = factory_json_value(f);
            std::fprintf(out, "%s  \"%s\": %s", sep, f.name.c_str(), v.c_str());
            sep = ",\n";
        }
        std::fprintf(out, "\n}");
    }
    std::fprintf(out, "}\n");
}
