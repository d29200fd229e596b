#include "radio/radio_image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "program/byte_codes.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/factory_items.h"
#include "radio/option_table.h"
#include "radio/temperature_items.h"

uint8_t CLONEBUFF[IMAGE_SIZE];

namespace {

// The memory map of the option and factory areas with every field's
// start-up value: the rows of the option, factory and temperature tables
// that the image holds, in image order.
std::vector<ImageField> build_layout() {
    std::vector<ImageField> out;
    for (const OptionRow& r : option_rows()) {
        if (r.offset == NOT_IN_OPTION_IMAGE) continue;
        const uint16_t size = r.coding == FieldCoding::LOW_BYTE     ? 1
                              : r.coding == FieldCoding::TENS_OF_HZ ? 2
                                                                    : r.field.count;
        out.push_back({r.offset, size, r.coding, r.field.data, r.var, r.initial});
    }
    for (const FactItem& f : fact_items())
        out.push_back({f.offset, f.size, FieldCoding::BYTES, f.bytes, f.name, f.initial});
    for (const TempItem& t : TEMP_ITEMS)
        out.push_back({t.offset, TEMP_POINTS, FieldCoding::BYTES, t.table, t.name, 0});
    std::sort(out.begin(), out.end(),
              [](const ImageField& a, const ImageField& b) { return a.offset < b.offset; });
    return out;
}

// Built on first use: the tables are, so this is safe even from another
// file's start-up code.
const std::vector<ImageField>& image_layout() {
    static const std::vector<ImageField> fields = build_layout();
    return fields;
}

// Hz to the radio's tens of Hz: signed division, truncating toward zero.
uint32_t freq_to_image(int32_t hz) { return static_cast<uint32_t>(hz / 10); }

// Any stored value wraps as a 32-bit two's complement number of Hz.
int32_t freq_from_image(uint32_t tens) { return static_cast<int32_t>(tens * 10u); }

// Values are copied in and out bytewise: the channel record is packed.
// Most are one byte, copied without a call; inline, so that a slot's field
// is copied by its own few instructions.
[[gnu::always_inline]] inline void put_value(uint8_t* at, const void* value, uint16_t size,
                                             FieldCoding coding) {
    switch (coding) {
    case FieldCoding::BYTES:
        if (size == 1)
            at[0] = *static_cast<const uint8_t*>(value);
        else
            std::memcpy(at, value, size);
        break;
    case FieldCoding::LOW_BYTE: {
        int16_t v;
        std::memcpy(&v, value, sizeof v);
        at[0] = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
        break;
    }
    case FieldCoding::TENS_OF_HZ:
        if (size == 2) {
            int16_t hz;
            std::memcpy(&hz, value, sizeof hz);
            put_be16(at, static_cast<uint16_t>(hz / 10));
        } else {
            int32_t hz;
            std::memcpy(&hz, value, sizeof hz);
            put_be32(at, freq_to_image(hz));
        }
        break;
    case FieldCoding::USED_MARK:
        at[0] = *static_cast<const uint8_t*>(value) == 0 ? SLOT_USED : SLOT_EMPTY;
        break;
    }
}

[[gnu::always_inline]] inline void get_value(const uint8_t* at, void* value, uint16_t size,
                                             FieldCoding coding) {
    switch (coding) {
    case FieldCoding::BYTES:
        if (size == 1)
            *static_cast<uint8_t*>(value) = at[0];
        else
            std::memcpy(value, at, size);
        break;
    case FieldCoding::LOW_BYTE: {
        const int16_t v = at[0];
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case FieldCoding::TENS_OF_HZ:
        if (size == 2) {
            // 16-bit arithmetic, as the radio does: 0xFF2C is -2120 Hz.
            const int16_t hz = static_cast<int16_t>(static_cast<uint16_t>(get_be16(at) * 10u));
            std::memcpy(value, &hz, sizeof hz);
        } else {
            const int32_t hz = freq_from_image(get_be32(at));
            std::memcpy(value, &hz, sizeof hz);
        }
        break;
    case FieldCoding::USED_MARK:
        *static_cast<uint8_t*>(value) = at[0] == SLOT_USED ? 0 : 1;
        break;
    }
}

// A slot's fields, each copied by code of its own, made from its row at
// compile time: a whole table goes through here on every load and save.
template <size_t... K>
void put_slot_fields(uint8_t* slot, const uint8_t* rec, std::index_sequence<K...>) {
    const auto put = [slot, rec]<size_t k>(std::integral_constant<size_t, k>) {
        constexpr ChannelField f = CHANNEL_FIELDS[k];
        if constexpr (f.slot_offset != NOT_IN_SLOT)
            put_value(slot + f.slot_offset, rec + f.member, f.slot_size, f.coding);
    };
    (put(std::integral_constant<size_t, K>{}), ...);
}

template <size_t... K>
void get_slot_fields(const uint8_t* slot, uint8_t* rec, std::index_sequence<K...>) {
    const auto get = [slot, rec]<size_t k>(std::integral_constant<size_t, k>) {
        constexpr ChannelField f = CHANNEL_FIELDS[k];
        if constexpr (f.slot_offset != NOT_IN_SLOT)
            get_value(slot + f.slot_offset, rec + f.member, f.slot_size, f.coding);
    };
    (get(std::integral_constant<size_t, K>{}), ...);
}

void put_slot(uint8_t* slot, const CH_REC& rec) {
    put_slot_fields(slot, reinterpret_cast<const uint8_t*>(&rec),
                    std::make_index_sequence<CHANNEL_FIELD_COUNT>{});
}

void get_slot(const uint8_t* slot, CH_REC& rec) {
    get_slot_fields(slot, reinterpret_cast<uint8_t*>(&rec),
                    std::make_index_sequence<CHANNEL_FIELD_COUNT>{});
}

void put_end_mark(uint8_t* image, size_t at) {
    image[at] = END_MARK_FIRST;
    image[at + 1] = END_MARK_SECOND;
}

bool has_end_mark(const uint8_t* image, size_t at) {
    return image[at] == END_MARK_FIRST && image[at + 1] == END_MARK_SECOND;
}

}  // namespace

std::span<const ImageField> image_fields() { return image_layout(); }

void build_image(uint8_t* image) {
    std::memset(image, ERASED, IMAGE_SIZE);
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const CH_REC rec = CHDATA[i];
        put_slot(image + CHANNEL_AREA + SLOT_SIZE * static_cast<size_t>(i), rec);
        put_be16(image + TUNER_AREA + 2 * static_cast<size_t>(i), rec.tudata);
    }
    for (const ImageField& f : image_layout())
        put_value(image + f.offset, f.field, f.size, f.coding);
    put_end_mark(image, OPTION_END_MARK);
    put_end_mark(image, FACTORY_END_MARK);
}

void unpack_image(const uint8_t* image, int16_t keep_blank) {
    if (check_image_marks(image) != 0) return;
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const uint8_t* slot = image + CHANNEL_AREA + SLOT_SIZE * static_cast<size_t>(i);
        CH_REC rec = CHDATA[i];
        if (slot[SLOT_MARKER] != SLOT_USED && keep_blank == 0)
            rec = blank_channel(i + 1);
        else
            get_slot(slot, rec);
        rec.tudata = get_be16(image + TUNER_AREA + 2 * static_cast<size_t>(i));
        CHDATA[i] = rec;
    }
    for (const ImageField& f : image_layout())
        get_value(image + f.offset, f.field, f.size, f.coding);
}

int16_t check_image_marks(const uint8_t* image) {
    return has_end_mark(image, OPTION_END_MARK) && has_end_mark(image, FACTORY_END_MARK) ? 0 : 1;
}
