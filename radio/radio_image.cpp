#include "radio/radio_image.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "program/byte_codes.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/settings_block.h"

uint8_t CLONEBUFF[IMAGE_SIZE];

namespace {

// One field, or a group of like fields stored one after another and taken
// from the table of the settings block that lists them.
struct LayoutRow {
    ImageField field;  // of a group: its first member's offset, each member's size
    uint16_t count;
    void* (*member)(size_t k);  // null for a single field
    const char* const* names;
};

template <typename T, size_t N>
constexpr LayoutRow bytes(uint16_t offset, T (&field)[N], const char* name) {
    static_assert(sizeof(T) == 1);
    return {{offset, static_cast<uint16_t>(N), FieldCoding::BYTES, field, name, 0},
            1,
            nullptr,
            nullptr};
}

template <typename T>
constexpr LayoutRow byte(uint16_t offset, T& field, const char* name, int16_t default_value = 0) {
    static_assert(sizeof(T) == 1);
    return {{offset, 1, FieldCoding::BYTES, &field, name, default_value}, 1, nullptr, nullptr};
}

constexpr LayoutRow low_byte(uint16_t offset, int16_t& field, const char* name) {
    return {{offset, 1, FieldCoding::LOW_BYTE, &field, name, 0}, 1, nullptr, nullptr};
}

constexpr LayoutRow tens_of_hz(uint16_t offset, int16_t& field, const char* name,
                               int16_t default_value = 0) {
    return {{offset, 2, FieldCoding::TENS_OF_HZ, &field, name, default_value}, 1, nullptr, nullptr};
}

// Every member of TABLE, member_size bytes each, the first at offset.
template <auto& TABLE, auto& NAMES>
constexpr LayoutRow group(uint16_t offset, uint16_t member_size) {
    static_assert(std::size(TABLE) == std::size(NAMES));
    return {{offset, member_size, FieldCoding::BYTES, nullptr, nullptr, 0},
            static_cast<uint16_t>(std::size(TABLE)),
            [](size_t k) -> void* { return TABLE[k]; },
            NAMES};
}

// The memory map of the option and factory areas, with the start-up default
// of every field (0 where none is given).
constexpr LayoutRow IMAGE_LAYOUT[] = {
    low_byte(0x3E80, RSCOMPORT, "RSCOMPORT"),
    bytes(0x3E81, SELCALID, "SELCALID"),
    group<SELCAL_MEMORIES, SELCAL_MEMORY_NAMES>(0x3E85, 4),
    byte(0x3EAD, TELCALFM, "TELCALFM"),
    group<TELCAL_MEMORIES, TELCAL_MEMORY_NAMES>(0x3EAE, 16),
    byte(0x3F4E, KILLSYSON, "KILLSYSON"),
    bytes(0x3F4F, KILLSYSID, "KILLSYSID"),
    byte(0x3F57, VOXGAIN, "VOXGAIN"),
    byte(0x3F58, VOXDELAY, "VOXDELAY"),
    byte(0x3F59, CWDELAY, "CWDELAY"),
    byte(0x3F5A, TUNERUNIT, "TUNERUNIT"),
    byte(0x3F5B, SCMBUNIT, "SCMBUNIT"),
    byte(0x3F5C, SELCALUNIT, "SELCALUNIT"),
    byte(0x3F5D, TOTTIME, "TOTTIME"),
    byte(0x3F5E, SELSAVETM, "SELSAVETM"),
    byte(0x3F5F, SELPRITM, "SELPRITM", 8),
    byte(0x3F60, SELHOLDTM, "SELHOLDTM", 1),
    byte(0x3F61, SELSUBLK, "SELSUBLK"),
    byte(0x3F62, SELGRPLK, "SELGRPLK"),
    byte(0x3F63, SELALLLK, "SELALLLK"),
    byte(0x3F64, BEEPSEL, "BEEPSEL", 1),
    byte(0x3F65, NBSEL, "NBSEL", 1),
    byte(0x3F66, POSAVETM, "POSAVETM"),
    byte(0x3F67, POHOLDTM, "POHOLDTM"),
    byte(0x3F68, SPSELECT, "SPSELECT"),

    bytes(0x4400, HARDNOID, "HARDNOID"),
    byte(0x4408, SQLTITDATA, "SQLTITDATA", 50),
    byte(0x4409, SQLLVDATA, "SQLLVDATA", 100),
    byte(0x440A, CWPTTSEND, "CWPTTSEND"),
    byte(0x440B, SSBPOHI10, "SSBPOHI10"),
    byte(0x440C, SSBPOHI20, "SSBPOHI20"),
    byte(0x440D, SSBPOHI30, "SSBPOHI30"),
    byte(0x440E, SSBPOLO10, "SSBPOLO10"),
    byte(0x440F, SSBPOLO20, "SSBPOLO20"),
    byte(0x4410, SSBPOLO30, "SSBPOLO30"),
    byte(0x4411, AMPOHI10, "AMPOHI10"),
    byte(0x4412, AMPOHI20, "AMPOHI20"),
    byte(0x4413, AMPOHI30, "AMPOHI30"),
    byte(0x4414, AMPOLO10, "AMPOLO10"),
    byte(0x4415, AMPOLO20, "AMPOLO20"),
    byte(0x4416, AMPOLO30, "AMPOLO30"),
    byte(0x4417, REVALC, "REVALC", 255),
    byte(0x4418, SSBTXGHI04, "SSBTXGHI04", 127),
    byte(0x4419, SSBTXGHI06, "SSBTXGHI06", 127),
    byte(0x441A, SSBTXGHI09, "SSBTXGHI09", 127),
    byte(0x441B, SSBTXGHI13, "SSBTXGHI13", 127),
    byte(0x441C, SSBTXGHI20, "SSBTXGHI20", 127),
    byte(0x441D, SSBTXGHI30, "SSBTXGHI30", 127),
    byte(0x441E, SSBTXGLO04, "SSBTXGLO04", 127),
    byte(0x441F, SSBTXGLO06, "SSBTXGLO06", 127),
    byte(0x4420, SSBTXGLO09, "SSBTXGLO09", 127),
    byte(0x4421, SSBTXGLO13, "SSBTXGLO13", 127),
    byte(0x4422, SSBTXGLO20, "SSBTXGLO20", 127),
    byte(0x4423, SSBTXGLO30, "SSBTXGLO30", 127),
    byte(0x4424, AMTXGHI04, "AMTXGHI04", 127),
    byte(0x4425, AMTXGHI06, "AMTXGHI06", 127),
    byte(0x4426, AMTXGHI09, "AMTXGHI09", 127),
    byte(0x4427, AMTXGHI13, "AMTXGHI13", 127),
    byte(0x4428, AMTXGHI20, "AMTXGHI20", 127),
    byte(0x4429, AMTXGHI30, "AMTXGHI30", 127),
    byte(0x442A, AMTXGLO04, "AMTXGLO04", 127),
    byte(0x442B, AMTXGLO06, "AMTXGLO06", 127),
    byte(0x442C, AMTXGLO09, "AMTXGLO09", 127),
    byte(0x442D, AMTXGLO13, "AMTXGLO13", 127),
    byte(0x442E, AMTXGLO20, "AMTXGLO20", 127),
    byte(0x442F, AMTXGLO30, "AMTXGLO30", 127),
    byte(0x4430, OVERHEAT1, "OVERHEAT1", 255),
    byte(0x4431, OVERHEAT2, "OVERHEAT2", 255),
    byte(0x4432, HISWRCHK, "HISWRCHK", 255),
    byte(0x4433, RXGAIN, "RXGAIN", 127),
    group<TEMP_TABLES, TEMP_TABLE_NAMES>(0x4434, TEMP_POINTS),
    byte(0x4554, VCCCHECK1, "VCCCHECK1"),
    byte(0x4555, VCCCHECK2, "VCCCHECK2"),
    byte(0x4556, TCXOSEL, "TCXOSEL"),
    byte(0x4557, CWPITCH, "CWPITCH", 6),
    byte(0x4558, AFSKMD, "AFSKMD"),
    byte(0x4559, TTYSFTB, "TTYSFTB"),
    byte(0x455A, TTYCDSPB, "TTYCDSPB"),
    tens_of_hz(0x455B, PKTOFFW, "PKTOFFW", -2120),
    byte(0x455D, PKTTONEB, "PKTTONEB", 2),
    byte(0x455E, TXRENGE, "TXRENGE"),
    byte(0x455F, RXRENGE, "RXRENGE"),
    tens_of_hz(0x4560, LSBCAROFF, "LSBCAROFF"),
    tens_of_hz(0x4562, USBCAROFF, "USBCAROFF"),
    byte(0x4564, CLAROFF, "CLAROFF"),
    byte(0x4565, FUNC1SW, "FUNC1SW"),
    byte(0x4566, FUNC2SW, "FUNC2SW"),
    byte(0x4567, FUNC3SW, "FUNC3SW"),
    byte(0x4568, LCDTESTSW, "LCDTESTSW"),
};

constexpr size_t IMAGE_FIELD_COUNT = [] {
    size_t n = 0;
    for (const LayoutRow& row : IMAGE_LAYOUT) n += row.count;
    return n;
}();

// Built on first use: the group tables are constant-initialised, so this is
// safe even from another file's start-up code.
const std::array<ImageField, IMAGE_FIELD_COUNT>& expanded_fields() {
    static const std::array<ImageField, IMAGE_FIELD_COUNT> fields = [] {
        std::array<ImageField, IMAGE_FIELD_COUNT> out{};
        size_t n = 0;
        for (const LayoutRow& row : IMAGE_LAYOUT) {
            if (!row.member) {
                out[n++] = row.field;
                continue;
            }
            for (size_t k = 0; k < row.count; ++k) {
                ImageField f = row.field;
                f.offset = static_cast<uint16_t>(f.offset + k * f.size);
                f.field = row.member(k);
                f.name = row.names[k];
                out[n++] = f;
            }
        }
        return out;
    }();
    return fields;
}

// Hz to the radio's tens of Hz: signed division, truncating toward zero.
uint32_t freq_to_image(int32_t hz) { return static_cast<uint32_t>(hz / 10); }

// Any stored value wraps as a 32-bit two's complement number of Hz.
int32_t freq_from_image(uint32_t tens) { return static_cast<int32_t>(tens * 10u); }

// Values are copied in and out bytewise: the channel record is packed.
void put_value(uint8_t* at, const void* value, uint16_t size, FieldCoding coding) {
    switch (coding) {
    case FieldCoding::BYTES:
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

void get_value(const uint8_t* at, void* value, uint16_t size, FieldCoding coding) {
    switch (coding) {
    case FieldCoding::BYTES:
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

void put_slot(uint8_t* slot, const CH_REC& rec) {
    const auto* bytes_of_rec = reinterpret_cast<const uint8_t*>(&rec);
    for (const ChannelField& f : CHANNEL_FIELDS)
        if (f.slot_offset != NOT_IN_SLOT)
            put_value(slot + f.slot_offset, bytes_of_rec + f.member, f.slot_size, f.coding);
}

void get_slot(const uint8_t* slot, CH_REC& rec) {
    auto* bytes_of_rec = reinterpret_cast<uint8_t*>(&rec);
    for (const ChannelField& f : CHANNEL_FIELDS)
        if (f.slot_offset != NOT_IN_SLOT)
            get_value(slot + f.slot_offset, bytes_of_rec + f.member, f.slot_size, f.coding);
}

void put_end_mark(uint8_t* image, size_t at) {
    image[at] = END_MARK_FIRST;
    image[at + 1] = END_MARK_SECOND;
}

bool has_end_mark(const uint8_t* image, size_t at) {
    return image[at] == END_MARK_FIRST && image[at + 1] == END_MARK_SECOND;
}

}  // namespace

std::span<const ImageField> image_fields() { return expanded_fields(); }

void build_image(uint8_t* image) {
    std::memset(image, ERASED, IMAGE_SIZE);
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const CH_REC rec = CHDATA[i];
        put_slot(image + CHANNEL_AREA + SLOT_SIZE * static_cast<size_t>(i), rec);
        put_be16(image + TUNER_AREA + 2 * static_cast<size_t>(i), rec.tudata);
    }
    for (const ImageField& f : expanded_fields())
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
    for (const ImageField& f : expanded_fields())
        get_value(image + f.offset, f.field, f.size, f.coding);
}

int16_t check_image_marks(const uint8_t* image) {
    return has_end_mark(image, OPTION_END_MARK) && has_end_mark(image, FACTORY_END_MARK) ? 0 : 1;
}
