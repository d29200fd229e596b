/*
 * Gives raw differences between two radio images the names a user types, and both values as list
 * text and JSON. name_setting_differences first settles which option item or factory field a
 * non-channel difference belongs to, then unpacks image a and reads the first values, then unpacks
 * b and reads the second. The values come out of shared tables that unpack_image fills, not out of
 * the images, so each reading pass must directly follow its own unpack.
 */
#include "fleet/named_differences.h"

#include <string>

#include "fleet/json_format.h"
#include "fleet/output_text.h"
#include "fleet/set_values.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/option_texts.h"
#include "radio/radio_image.h"

namespace {

std::string json_of(int item) {
    const OptionJson v = option_json_value(item);
    if (v.kind == OptionJson::NONE) return "null";
    // Text is quoted and escaped; the remaining kinds go out bare, as JSON that needs no quotes.
    return v.kind == OptionJson::TEXT ? json_string(v.text) : v.text;
}

// The item that shows the image field called name, or -1.
int item_of_field(const std::string& name) {
    // The link between the two tables is an address: an option item shows a field when both point
    // at the same variable.
    for (const ImageField& f : image_fields()) {
        if (name != f.name) continue;
        for (int item = 0; item < OPTION_COUNT; ++item)
            if (option_data(item) == f.field) return item;
        return -1;
    }
    return -1;
}

// The pointer leads into the static vector behind factory_fields(), so callers may keep it across
// both unpacks.
const FactoryField* factory_of_field(const std::string& name) {
    for (const ImageField& f : image_fields()) {
        if (name != f.name) continue;
        for (const FactoryField& ff : factory_fields())
            if (ff.data == f.field) return &ff;
    }
    return nullptr;
}

constexpr ChannelFieldId NO_CHANNEL_FIELD = static_cast<ChannelFieldId>(-1);

ChannelFieldId channel_field_of(const ImageDifference& d) {
    // Checked before the cast, since id and channel index CHANNEL_FIELDS and CHDATA. Channel 0, a
    // setting, ends here too.
    if (d.channel < 1 || d.channel > CHANNEL_COUNT || d.field_id < 0 ||
        d.field_id >= CHANNEL_FIELD_COUNT)
        return NO_CHANNEL_FIELD;
    return static_cast<ChannelFieldId>(d.field_id);
}

// The value as the record gives it, from the channel table just unpacked.
std::string channel_value_of(const ImageDifference& d, ChannelFieldId id) {
    // Channels count from 1, so channel 12 is CHDATA[11].
    return channel_json_value(CHDATA[d.channel - 1], id);
}

}  // namespace

std::vector<JsonValues> name_setting_differences(std::vector<ImageDifference>& diffs,
                                                 const uint8_t* a, const uint8_t* b) {
    std::vector<JsonValues> json(diffs.size());
    // Returns before any unpack, with one empty entry per difference.
    if (check_image_marks(a) != 0 || check_image_marks(b) != 0) return json;
    std::vector<int> items(diffs.size(), -1);
    std::vector<const FactoryField*> factory(diffs.size(), nullptr);
    for (size_t k = 0; k < diffs.size(); ++k) {
        // Channel differences keep -1 and null here, so the passes below handle them by
        // channel_field_of alone.
        if (diffs[k].channel != 0) continue;
        items[k] = item_of_field(diffs[k].field);
        if (items[k] >= 0) json[k].name = option_name(items[k]);
        if (items[k] < 0 && (factory[k] = factory_of_field(diffs[k].field)))
            diffs[k].field = json[k].name = "factory." + factory[k]->name;
    }
    unpack_image(a, 1);
    for (size_t k = 0; k < diffs.size(); ++k) {
        if (items[k] >= 0) {
            diffs[k].first = option_value_word(items[k]);
            json[k].first = json_of(items[k]);
        }
        if (factory[k]) json[k].first = factory_json_value(*factory[k]);
        if (const ChannelFieldId id = channel_field_of(diffs[k]); id != NO_CHANNEL_FIELD) {
            json[k].name = std::to_string(diffs[k].channel) + "." + CHANNEL_FIELDS[id].name;
            json[k].first = channel_value_of(diffs[k], id);
        }
    }
    unpack_image(b, 1);
    for (size_t k = 0; k < diffs.size(); ++k) {
        if (const ChannelFieldId id = channel_field_of(diffs[k]); id != NO_CHANNEL_FIELD)
            json[k].second = channel_value_of(diffs[k], id);
        if (factory[k]) json[k].second = factory_json_value(*factory[k]);
        if (items[k] >= 0) {
            diffs[k].second = option_value_word(items[k]);
            json[k].second = json_of(items[k]);
            diffs[k].field = option_name(items[k]);
        }
    }
    return json;
}
