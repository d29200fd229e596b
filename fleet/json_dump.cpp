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
#include "radio/channel_texts.h"
#include "radio/option_texts.h"

namespace {

std::string trimmed_cell(const char* cell) {
    return trim_end(utf8_of_cp437(cell, std::strlen(cell)));
}

std::string named_or_null(const ChannelField& f, uint8_t v) {
    if (v >= f.cells.size()) return "null";
    return json_string(trimmed_cell(f.cells[v]));
}

std::string switch_or_null(uint8_t v) { return v == 0 ? "false" : v == 1 ? "true" : "null"; }

}  // namespace

// A used channel's value of field id; "null" where it has none.
static std::string channel_value(const CH_REC& r, int number, ChannelFieldId id) {
    const ChannelField& f = CHANNEL_FIELDS[id];
    switch (id) {
    case FIELD_EMPTY:
        return "true";
    case FIELD_RXFREQ:
        return std::to_string(r.rxfreq);
    case FIELD_TXFREQ:
        return r.tx_off ? "null" : std::to_string(r.txfreq);
    case FIELD_ALPHA_TAG:
        return json_string(trim_end(utf8_of_cp437(r.alpha_tag, sizeof r.alpha_tag)));
    case FIELD_SPARE:
        return std::to_string(r.spare);
    case FIELD_SCMB_CODE:
        return std::to_string(r.scmb_code + 1);
    case FIELD_TUDATA:
        return json_string(trim_end(channel_texts(r, number).tudata));
    case FIELD_SELCALL:
    case FIELD_SCMB_ON:
    case FIELD_CLKSFT:
    case FIELD_TX_OFF:
        return switch_or_null(byte_of(r, f));
    default:
        return named_or_null(f, byte_of(r, f));
    }
}

std::string channel_json_value(const CH_REC& r, int number, ChannelFieldId id) {
    if (id == FIELD_EMPTY) return r.empty ? "false" : "true";
    return r.empty ? "null" : channel_value(r, number, id);
}

void dump_json(std::FILE* out, int level) {
    std::fprintf(out, "{\"format\": %s, \"version\": %d, \"level\": %d,\n\"channels\": {",
                 json_string(JSON_FORMAT_NAME).c_str(), JSON_FORMAT_VERSION, level);
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const CH_REC& r = CHDATA[i];
        std::fprintf(out, "%s\n  \"%d\": {", i ? "," : "", i + 1);
        const char* sep = "";
        for (int k = 0; k < CHANNEL_FIELD_COUNT; ++k) {
            const ChannelFieldId id = static_cast<ChannelFieldId>(k);
            if (id == FIELD_TUDATA && level < 2) continue;
            const std::string v = channel_json_value(r, i + 1, id);
            std::fprintf(out, "%s\"%s\": %s", sep, CHANNEL_FIELDS[k].name, v.c_str());
            sep = ", ";
        }
        std::fprintf(out, "}");
    }
    std::fprintf(out, "\n},\n\"options\": {");
    const char* sep = "\n";
    for (int item = 0; item < option_item_count(level); ++item) {
        const OptionJson v = option_json_value(item);
        const std::string text = v.kind == OptionJson::NONE   ? "null"
                                 : v.kind == OptionJson::TEXT ? json_string(v.text)
                                                              : v.text;
        std::fprintf(out, "%s  \"%s\": %s", sep, option_name(item), text.c_str());
        sep = ",\n";
    }
    std::fprintf(out, "\n}");
    if (level >= 2) {
        std::fprintf(out, ",\n\"factory\": {");
        sep = "\n";
        for (const FactoryField& f : factory_fields()) {
            std::string v;
            for (size_t k = 0; k < f.size; ++k)
                v += (k ? ", " : "") + std::to_string(factory_value(f, k));
            if (f.size > 1) v = "[" + v + "]";
            std::fprintf(out, "%s  \"%s\": %s", sep, f.name.c_str(), v.c_str());
            sep = ",\n";
        }
        std::fprintf(out, "\n}");
    }
    std::fprintf(out, "}\n");
}
