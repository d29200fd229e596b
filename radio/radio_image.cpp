#include "radio/radio_image.h"

#include <cstring>

#include "program/channel_record.h"
#include "radio/settings_block.h"

uint8_t CLONEBUFF[IMAGE_SIZE];

namespace {

template <typename T, size_t N>
constexpr ImageField bytes(uint16_t offset, T (&field)[N], const char* name)
{
    static_assert(sizeof(T) == 1);
    return {offset, static_cast<uint16_t>(N), FieldCoding::BYTES, field, name};
}

template <typename T>
constexpr ImageField byte(uint16_t offset, T& field, const char* name)
{
    static_assert(sizeof(T) == 1);
    return {offset, 1, FieldCoding::BYTES, &field, name};
}

constexpr ImageField tens_of_hz(uint16_t offset, int16_t& field, const char* name)
{
    return {offset, 2, FieldCoding::TENS_OF_HZ, &field, name};
}

// The memory map of the option and factory areas.
constexpr ImageField IMAGE_FIELDS[] = {
    {0x3E80, 1, FieldCoding::LOW_BYTE, &RSCOMPORT, "RSCOMPORT"},
    bytes(0x3E81, SELCALID, "SELCALID"),
    bytes(0x3E85 + 4 * 0, SELCALMR0, "SELCALMR0"),
    bytes(0x3E85 + 4 * 1, SELCALMR1, "SELCALMR1"),
    bytes(0x3E85 + 4 * 2, SELCALMR2, "SELCALMR2"),
    bytes(0x3E85 + 4 * 3, SELCALMR3, "SELCALMR3"),
    bytes(0x3E85 + 4 * 4, SELCALMR4, "SELCALMR4"),
    bytes(0x3E85 + 4 * 5, SELCALMR5, "SELCALMR5"),
    bytes(0x3E85 + 4 * 6, SELCALMR6, "SELCALMR6"),
    bytes(0x3E85 + 4 * 7, SELCALMR7, "SELCALMR7"),
    bytes(0x3E85 + 4 * 8, SELCALMR8, "SELCALMR8"),
    bytes(0x3E85 + 4 * 9, SELCALMR9, "SELCALMR9"),
    byte(0x3EAD, TELCALFM, "TELCALFM"),
    bytes(0x3EAE + 16 * 0, TELCALMR0, "TELCALMR0"),
    bytes(0x3EAE + 16 * 1, TELCALMR1, "TELCALMR1"),
    bytes(0x3EAE + 16 * 2, TELCALMR2, "TELCALMR2"),
    bytes(0x3EAE + 16 * 3, TELCALMR3, "TELCALMR3"),
    bytes(0x3EAE + 16 * 4, TELCALMR4, "TELCALMR4"),
    bytes(0x3EAE + 16 * 5, TELCALMR5, "TELCALMR5"),
    bytes(0x3EAE + 16 * 6, TELCALMR6, "TELCALMR6"),
    bytes(0x3EAE + 16 * 7, TELCALMR7, "TELCALMR7"),
    bytes(0x3EAE + 16 * 8, TELCALMR8, "TELCALMR8"),
    bytes(0x3EAE + 16 * 9, TELCALMR9, "TELCALMR9"),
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
    byte(0x3F5F, SELPRITM, "SELPRITM"),
    byte(0x3F60, SELHOLDTM, "SELHOLDTM"),
    byte(0x3F61, SELSUBLK, "SELSUBLK"),
    byte(0x3F62, SELGRPLK, "SELGRPLK"),
    byte(0x3F63, SELALLLK, "SELALLLK"),
    byte(0x3F64, BEEPSEL, "BEEPSEL"),
    byte(0x3F65, NBSEL, "NBSEL"),
    byte(0x3F66, POSAVETM, "POSAVETM"),
    byte(0x3F67, POHOLDTM, "POHOLDTM"),
    byte(0x3F68, SPSELECT, "SPSELECT"),

    bytes(0x4400, HARDNOID, "HARDNOID"),
    byte(0x4408, SQLTITDATA, "SQLTITDATA"),
    byte(0x4409, SQLLVDATA, "SQLLVDATA"),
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
    byte(0x4417, REVALC, "REVALC"),
    byte(0x4418, SSBTXGHI04, "SSBTXGHI04"),
    byte(0x4419, SSBTXGHI06, "SSBTXGHI06"),
    byte(0x441A, SSBTXGHI09, "SSBTXGHI09"),
    byte(0x441B, SSBTXGHI13, "SSBTXGHI13"),
    byte(0x441C, SSBTXGHI20, "SSBTXGHI20"),
    byte(0x441D, SSBTXGHI30, "SSBTXGHI30"),
    byte(0x441E, SSBTXGLO04, "SSBTXGLO04"),
    byte(0x441F, SSBTXGLO06, "SSBTXGLO06"),
    byte(0x4420, SSBTXGLO09, "SSBTXGLO09"),
    byte(0x4421, SSBTXGLO13, "SSBTXGLO13"),
    byte(0x4422, SSBTXGLO20, "SSBTXGLO20"),
    byte(0x4423, SSBTXGLO30, "SSBTXGLO30"),
    byte(0x4424, AMTXGHI04, "AMTXGHI04"),
    byte(0x4425, AMTXGHI06, "AMTXGHI06"),
    byte(0x4426, AMTXGHI09, "AMTXGHI09"),
    byte(0x4427, AMTXGHI13, "AMTXGHI13"),
    byte(0x4428, AMTXGHI20, "AMTXGHI20"),
    byte(0x4429, AMTXGHI30, "AMTXGHI30"),
    byte(0x442A, AMTXGLO04, "AMTXGLO04"),
    byte(0x442B, AMTXGLO06, "AMTXGLO06"),
    byte(0x442C, AMTXGLO09, "AMTXGLO09"),
    byte(0x442D, AMTXGLO13, "AMTXGLO13"),
    byte(0x442E, AMTXGLO20, "AMTXGLO20"),
    byte(0x442F, AMTXGLO30, "AMTXGLO30"),
    byte(0x4430, OVERHEAT1, "OVERHEAT1"),
    byte(0x4431, OVERHEAT2, "OVERHEAT2"),
    byte(0x4432, HISWRCHK, "HISWRCHK"),
    byte(0x4433, RXGAIN, "RXGAIN"),
    bytes(0x4434 + 9 * 0, TMPTCXO1, "TMPTCXO1"),
    bytes(0x4434 + 9 * 1, TMPTCXO2, "TMPTCXO2"),
    bytes(0x4434 + 9 * 2, TMPTCXO3, "TMPTCXO3"),
    bytes(0x4434 + 9 * 3, TMPTCXO4, "TMPTCXO4"),
    bytes(0x4434 + 9 * 4, TMPRXGAIN, "TMPRXGAIN"),
    bytes(0x4434 + 9 * 5, TMPSSBHI10, "TMPSSBHI10"),
    bytes(0x4434 + 9 * 6, TMPSSBHI20, "TMPSSBHI20"),
    bytes(0x4434 + 9 * 7, TMPSSBHI30, "TMPSSBHI30"),
    bytes(0x4434 + 9 * 8, TMPSSBLO10, "TMPSSBLO10"),
    bytes(0x4434 + 9 * 9, TMPSSBLO20, "TMPSSBLO20"),
    bytes(0x4434 + 9 * 10, TMPSSBLO30, "TMPSSBLO30"),
    bytes(0x4434 + 9 * 11, TMPAMHI10, "TMPAMHI10"),
    bytes(0x4434 + 9 * 12, TMPAMHI20, "TMPAMHI20"),
    bytes(0x4434 + 9 * 13, TMPAMHI30, "TMPAMHI30"),
    bytes(0x4434 + 9 * 14, TMPAMLO10, "TMPAMLO10"),
    bytes(0x4434 + 9 * 15, TMPAMLO20, "TMPAMLO20"),
    bytes(0x4434 + 9 * 16, TMPAMLO30, "TMPAMLO30"),
    bytes(0x4434 + 9 * 17, TMPREVALC10, "TMPREVALC10"),
    bytes(0x4434 + 9 * 18, TMPREVALC20, "TMPREVALC20"),
    bytes(0x4434 + 9 * 19, TMPREVALC30, "TMPREVALC30"),
    bytes(0x4434 + 9 * 20, TMPSTGHI10, "TMPSTGHI10"),
    bytes(0x4434 + 9 * 21, TMPSTGHI20, "TMPSTGHI20"),
    bytes(0x4434 + 9 * 22, TMPSTGHI30, "TMPSTGHI30"),
    bytes(0x4434 + 9 * 23, TMPSTGLO10, "TMPSTGLO10"),
    bytes(0x4434 + 9 * 24, TMPSTGLO20, "TMPSTGLO20"),
    bytes(0x4434 + 9 * 25, TMPSTGLO30, "TMPSTGLO30"),
    bytes(0x4434 + 9 * 26, TMPATGHI10, "TMPATGHI10"),
    bytes(0x4434 + 9 * 27, TMPATGHI20, "TMPATGHI20"),
    bytes(0x4434 + 9 * 28, TMPATGHI30, "TMPATGHI30"),
    bytes(0x4434 + 9 * 29, TMPATGLO10, "TMPATGLO10"),
    bytes(0x4434 + 9 * 30, TMPATGLO20, "TMPATGLO20"),
    bytes(0x4434 + 9 * 31, TMPATGLO30, "TMPATGLO30"),
    byte(0x4554, VCCCHECK1, "VCCCHECK1"),
    byte(0x4555, VCCCHECK2, "VCCCHECK2"),
    byte(0x4556, TCXOSEL, "TCXOSEL"),
    byte(0x4557, CWPITCH, "CWPITCH"),
    byte(0x4558, AFSKMD, "AFSKMD"),
    byte(0x4559, TTYSFTB, "TTYSFTB"),
    byte(0x455A, TTYCDSPB, "TTYCDSPB"),
    tens_of_hz(0x455B, PKTOFFW, "PKTOFFW"),
    byte(0x455D, PKTTONEB, "PKTTONEB"),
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

void put_be16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value & 0xFF);
}

uint16_t get_be16(const uint8_t* at)
{
    return static_cast<uint16_t>((at[0] << 8) | at[1]);
}

void put_be32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>((value >> 16) & 0xFF);
    at[2] = static_cast<uint8_t>((value >> 8) & 0xFF);
    at[3] = static_cast<uint8_t>(value & 0xFF);
}

uint32_t get_be32(const uint8_t* at)
{
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) |
           uint32_t{at[3]};
}

// Hz to the radio's tens of Hz: signed division, truncating toward zero.
uint32_t freq_to_image(int32_t hz)
{
    return static_cast<uint32_t>(hz / 10);
}

// Any stored value wraps as a 32-bit two's complement number of Hz.
int32_t freq_from_image(uint32_t tens)
{
    return static_cast<int32_t>(tens * 10u);
}

void put_field(uint8_t* image, const ImageField& f)
{
    uint8_t* at = image + f.offset;
    switch (f.coding) {
    case FieldCoding::BYTES:
        std::memcpy(at, f.field, f.size);
        break;
    case FieldCoding::LOW_BYTE:
        at[0] = static_cast<uint8_t>(static_cast<uint16_t>(*static_cast<int16_t*>(f.field)) & 0xFF);
        break;
    case FieldCoding::TENS_OF_HZ:
        put_be16(at, static_cast<uint16_t>(*static_cast<int16_t*>(f.field) / 10));
        break;
    }
}

void get_field(const uint8_t* image, const ImageField& f)
{
    const uint8_t* at = image + f.offset;
    switch (f.coding) {
    case FieldCoding::BYTES:
        std::memcpy(f.field, at, f.size);
        break;
    case FieldCoding::LOW_BYTE:
        *static_cast<int16_t*>(f.field) = at[0];
        break;
    case FieldCoding::TENS_OF_HZ: {
        // 16-bit arithmetic, as the radio does: 0xFF2C is -2120 Hz.
        const uint16_t hz = static_cast<uint16_t>(get_be16(at) * 10u);
        *static_cast<int16_t*>(f.field) = static_cast<int16_t>(hz);
        break;
    }
    }
}

void put_slot(uint8_t* slot, const CH_REC& rec)
{
    slot[SLOT_MARKER] = rec.empty == 0 ? SLOT_USED : SLOT_EMPTY;
    slot[SLOT_MODE] = rec.mode;
    put_be32(slot + SLOT_RXFREQ, freq_to_image(rec.rxfreq));
    put_be32(slot + SLOT_TXFREQ, freq_to_image(rec.txfreq));
    for (size_t k = 0; k < 8; ++k)
        slot[SLOT_ALPHA_TAG + k] = static_cast<uint8_t>(rec.alpha_tag[k]);
    const uint8_t flags[8] = {rec.power,     rec.spare,     rec.selcall, rec.scmb_on,
                              rec.scmb_code, rec.tunermode, rec.clksft,  rec.tx_off};
    std::memcpy(slot + SLOT_FLAGS, flags, sizeof flags);
}

void get_slot(const uint8_t* slot, CH_REC& rec)
{
    rec.empty = slot[SLOT_MARKER] == SLOT_USED ? 0 : 1;
    rec.mode = slot[SLOT_MODE];
    rec.rxfreq = freq_from_image(get_be32(slot + SLOT_RXFREQ));
    rec.txfreq = freq_from_image(get_be32(slot + SLOT_TXFREQ));
    for (size_t k = 0; k < 8; ++k)
        rec.alpha_tag[k] = static_cast<char>(slot[SLOT_ALPHA_TAG + k]);
    const uint8_t* flags = slot + SLOT_FLAGS;
    rec.power = flags[0];
    rec.spare = flags[1];
    rec.selcall = flags[2];
    rec.scmb_on = flags[3];
    rec.scmb_code = flags[4];
    rec.tunermode = flags[5];
    rec.clksft = flags[6];
    rec.tx_off = flags[7];
}

void put_end_mark(uint8_t* image, size_t at)
{
    image[at] = END_MARK_FIRST;
    image[at + 1] = END_MARK_SECOND;
}

bool has_end_mark(const uint8_t* image, size_t at)
{
    return image[at] == END_MARK_FIRST && image[at + 1] == END_MARK_SECOND;
}

}  // namespace

std::span<const ImageField> image_fields()
{
    return IMAGE_FIELDS;
}

void build_image(uint8_t* image)
{
    std::memset(image, ERASED, IMAGE_SIZE);
    for (int i = 0; i < CHANNEL_COUNT; ++i) {
        const CH_REC rec = CHDATA[i];
        put_slot(image + CHANNEL_AREA + SLOT_SIZE * static_cast<size_t>(i), rec);
        put_be16(image + TUNER_AREA + 2 * static_cast<size_t>(i), rec.tudata);
    }
    for (const ImageField& f : IMAGE_FIELDS)
        put_field(image, f);
    put_end_mark(image, OPTION_END_MARK);
    put_end_mark(image, FACTORY_END_MARK);
}

void unpack_image(const uint8_t* image, int16_t keep_blank)
{
    if (check_image_marks(image) != 0)
        return;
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
    for (const ImageField& f : IMAGE_FIELDS)
        get_field(image, f);
}

int16_t check_image_marks(const uint8_t* image)
{
    return has_end_mark(image, OPTION_END_MARK) && has_end_mark(image, FACTORY_END_MARK) ? 0 : 1;
}
