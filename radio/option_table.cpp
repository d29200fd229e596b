/*
 * Builds the table that ties each option item to its settings variable, image offset, start-up
 * value and manner of showing and editing, and gives typed access to those variables. Small
 * builder functions fill the members one kind of item needs, item() adds the name and place, and
 * rows() assembles everything once in list order. Rows hold pointers to the live variables, so a
 * read or write through a row acts on the settings themselves.
 */
#include "radio/option_table.h"

#include <array>
#include <cstdio>

#include "radio/settings_block.h"

// The type tag picks the width and sign of the read, so it must match the variable behind data.
// The byte 0x83 comes back as -125 from an I8 field and as 131 from a U8 one.
int read_field(const OptionField& f) {
    switch (f.type) {
    case OptionFieldType::U8:
        return *static_cast<const uint8_t*>(f.data);
    case OptionFieldType::I8:
        return *static_cast<const int8_t*>(f.data);
    case OptionFieldType::I16:
        return *static_cast<const int16_t*>(f.data);
    case OptionFieldType::U16:
        return *static_cast<const uint16_t*>(f.data);
    case OptionFieldType::BYTES:
        break;
    }
    return 0;
}

// The casts keep the low 8 or 16 bits without a range check, so limits are applied before the
// call, as step_value and option_set_number do. A BYTES field is left untouched.
void write_field(const OptionField& f, int v) {
    switch (f.type) {
    case OptionFieldType::U8:
        *static_cast<uint8_t*>(f.data) = static_cast<uint8_t>(v);
        break;
    case OptionFieldType::I8:
        *static_cast<int8_t*>(f.data) = static_cast<int8_t>(v);
        break;
    case OptionFieldType::I16:
        *static_cast<int16_t*>(f.data) = static_cast<int16_t>(v);
        break;
    case OptionFieldType::U16:
        *static_cast<uint16_t*>(f.data) = static_cast<uint16_t>(v);
        break;
    case OptionFieldType::BYTES:
        break;
    }
}

namespace {

// The overloads take the type tag from the variable's own type, so a row cannot name the wrong
// width or sign.
OptionField byte_field(uint8_t& v) { return {&v, OptionFieldType::U8, 1}; }
OptionField byte_field(int8_t& v) { return {&v, OptionFieldType::I8, 1}; }
OptionField word_field(int16_t& v) { return {&v, OptionFieldType::I16, 2}; }
OptionField word_field(uint16_t& v) { return {&v, OptionFieldType::U16, 2}; }
OptionField bytes_field(uint8_t* v, int count) {
    return {v, OptionFieldType::BYTES, static_cast<uint8_t>(count)};
}

// Takes the count from the array, so a name added there also extends what a cycling item can
// reach. The names are not copied; the array must outlive the row.
template <size_t N>
constexpr OptionNames names_of(const char* const (&names)[N]) {
    return {names, static_cast<int>(N)};
}

// The stored value is the index into these arrays, so reordering names changes what existing
// settings mean.
const char* const OFF_ON[] = {"Off", "On"};
const char* const TEL_FORMATS[] = {"BARRETT", "CODAN12", "CODAN16"};
const char* const SP_SELECTS[] = {"Internal", "Auto"};
const char* const DATA_MODES[] = {"RTTY-LSB", "RTTY-USB", "PKT-LSB", "PKT-USB"};
const char* const RTTY_SHIFTS[] = {"170Hz", "425Hz", "850Hz"};
const char* const RTTY_DISPLAYS[] = {"Mark", "Carier"};
const char* const PKT_TONES[] = {"1170Hz", "1700Hz", "2125Hz", "2210Hz"};
const char* const TX_RANGES[] = {"3.0MHz-30MHz", "1.8MHz-30MHz"};
const char* const RX_RANGES[] = {"3.0MHz-30MHz", "0.5MHz-30MHz"};
// FUNCTION_PA is the index of "PA" here, and stepping skips that entry; removing it would shift
// the names after it.
const char* const FUNCTIONS[] = {"Off",  "Sel Call",  "Pow H/L",  "NB",    "Tuner",
                                 "Tune", "Scrambler", "Tag/Freq", "PA",    "TEL",
                                 "SQL",  "SP Select", "Lamp1",    "Lamp2", "V/M"};
static_assert(std::size(FUNCTIONS) == FUNCTION_LAST + 1);

// high stays 0 here: stepping and ranges treat a TOGGLE as 0 and 1 without looking at it, so names
// must hold two entries.
OptionRow toggle(const char* label, uint8_t& v, OptionNames names = names_of(OFF_ON)) {
    return {.label = label,
            .field = byte_field(v),
            .show = OptionShow::NAME,
            .edit = OptionEditing::TOGGLE,
            .names = names};
}
OptionRow shown_name(const char* label, uint8_t& v) {
    return {.label = label,
            .field = byte_field(v),
            .show = OptionShow::NAME,
            .edit = OptionEditing::SHOWN_ONLY,
            .names = names_of(OFF_ON)};
}
// The last index comes from the names, so the cycle cannot run past them: three formats give high
// 2.
OptionRow cycle_name(const char* label, uint8_t& v, OptionNames names) {
    return {.label = label,
            .field = byte_field(v),
            .show = OptionShow::NAME,
            .edit = OptionEditing::CYCLE,
            .names = names,
            .high = static_cast<int16_t>(names.count - 1)};
}
// last is the highest stored value, not the highest shown one. With last 4, add 1 and mul 5, x
// runs from 5 to 25, which TENTHS prints as 0.5 to 2.5. With zero_off, a stored 0 shows as Off
// whatever add says.
OptionRow cycle_number(const char* label, uint8_t& v, int last, OptionShow show, const char* fmt,
                       int add, int mul, bool zero_off = false) {
    return {.label = label,
            .field = byte_field(v),
            .show = show,
            .edit = OptionEditing::CYCLE,
            .fmt = fmt,
            .zero_off = zero_off,
            .add = static_cast<int16_t>(add),
            .mul = static_cast<int16_t>(mul),
            .high = static_cast<int16_t>(last)};
}
OptionRow digits(const char* label, uint8_t* bytes, int count) {
    return {.label = label,
            .field = bytes_field(bytes, count),
            .show = OptionShow::DIGITS,
            .edit = OptionEditing::TYPED_DIGITS};
}
OptionRow free_byte(const char* label, uint8_t& v) {
    return {.label = label,
            .field = byte_field(v),
            .show = OptionShow::NUMBER,
            .edit = OptionEditing::FREE_BYTE,
            .fmt = "%03d"};
}
// The range is symmetric, -limit to limit, and stepping past one end goes to the other. The limit
// must fit the field: 125 fits the int8_t CLAROFF.
OptionRow signed_step(const char* label, OptionField field, const char* fmt, int limit, int step) {
    return {.label = label,
            .field = field,
            .show = OptionShow::NUMBER,
            .edit = OptionEditing::SIGNED_STEP,
            .fmt = fmt,
            .low = static_cast<int16_t>(-limit),
            .high = static_cast<int16_t>(limit),
            .step = static_cast<int16_t>(step)};
}
// Keeps the addresses of the other two switches, not their values, so each step sees what they
// hold at that moment. Both pointers must be set, since function_step reads them without a check.
OptionRow function_switch(const char* label, uint8_t& v, const uint8_t& a, const uint8_t& b) {
    return {.label = label,
            .field = byte_field(v),
            .show = OptionShow::NAME,
            .edit = OptionEditing::FUNCTION_SWITCH,
            .names = names_of(FUNCTIONS),
            .others = {&a, &b}};
}

// The item's machine name, and where its variable lives.
OptionRow item(const char* name, const char* var, uint16_t offset, OptionRow row,
               int16_t initial = 0, FieldCoding coding = FieldCoding::BYTES) {
    // row arrives by value with its showing and editing parts done. initial is the stored value,
    // not the shown one: 8 for Sel Call Preamble is (8 + 2) * 5 = 50 tenths, or 05.0s.
    row.name = name;
    row.var = var;
    row.offset = offset;
    row.initial = initial;
    row.coding = coding;
    return row;
}

// The texts of ten memories' rows, made once.
struct MemoryTexts {
    // The rows keep pointers into these arrays, so a MemoryTexts must live as long as the table,
    // hence the static ones in rows().
    char labels[MEMORY_COUNT][24], names[MEMORY_COUNT][24], vars[MEMORY_COUNT][16];
};

// Memory m (0..9) of a group: "Sel Call Memory 1:", sel_call_memory_1,
// SELCALMR0, `size` digits from first + size * m.
OptionRow memory(MemoryTexts& texts, int m, const char* label, const char* name, const char* var,
                 uint8_t* bytes, int first, int size) {
    // Labels and machine names count from 1, variable names from 0: m = 9 gives "Sel Call Memory
    // 10:", sel_call_memory_10 and SELCALMR9, at 0x3E85 + 4 * 9 = 0x3EA9.
    std::snprintf(texts.labels[m], sizeof texts.labels[m], "%s Memory %d:", label, m + 1);
    std::snprintf(texts.names[m], sizeof texts.names[m], "%s_memory_%d", name, m + 1);
    std::snprintf(texts.vars[m], sizeof texts.vars[m], "%s%d", var, m);
    return item(texts.names[m], texts.vars[m], static_cast<uint16_t>(first + size * m),
                digits(texts.labels[m], bytes, size));
}

// Built on first use, when every field of the settings block exists.
const std::array<OptionRow, OPTION_COUNT>& rows() {
    // A static local is made once, even with threads, and stays in place, so row pointers handed
    // out remain valid until the program ends.
    static const std::array<OptionRow, OPTION_COUNT> table = [] {
        std::array<OptionRow, OPTION_COUNT> t{};
        // Item numbers are positions in this sequence, so moving a row renumbers items. The rows
        // must come to exactly OPTION_COUNT: one too few leaves an entry with a null label, and
        // one too many writes past the array.
        size_t n = 0;
        // The variable is a word, but the next item begins one byte later, at 0x3E81, hence the
        // LOW_BYTE coding.
        t[n++] = item("com_port", "RSCOMPORT", 0x3E80,
                      {.label = "RS232C COM Port:",
                       .field = word_field(RSCOMPORT),
                       .show = OptionShow::COM_PORT,
                       .edit = OptionEditing::TOGGLE},
                      0, FieldCoding::LOW_BYTE);
        t[n++] = item("sel_call_id", "SELCALID", 0x3E81, digits("Sel Call ID:", SELCALID, 4));
        static MemoryTexts selcal;
        // Ten memories of 4 digits fill 0x3E85 to 0x3EAC, right up to the next item at 0x3EAD.
        for (int m = 0; m < MEMORY_COUNT; ++m)
            t[n++] = memory(selcal, m, "Sel Call", "sel_call", "SELCALMR", SELCAL_MEMORIES[m],
                            0x3E85, 4);
        t[n++] = item("tel_call_format", "TELCALFM", 0x3EAD,
                      cycle_name("Tel Call Format:", TELCALFM, names_of(TEL_FORMATS)));
        static MemoryTexts telcal;
        for (int m = 0; m < MEMORY_COUNT; ++m)
            t[n++] = memory(telcal, m, "Tel Call", "tel_call", "TELCALMR", TELCAL_MEMORIES[m],
                            0x3EAE, 16);
        t[n++] =
            item("kill_system_call", "KILLSYSON", 0x3F4E, toggle("Kill System Call:", KILLSYSON));
        t[n++] =
            item("kill_system_id", "KILLSYSID", 0x3F4F, digits("Kill System ID:", KILLSYSID, 8));
        t[n++] =
            item("vox_gain", "VOXGAIN", 0x3F57,
                 cycle_number("VOX Gain:", VOXGAIN, 100, OptionShow::NUMBER, "%03d", 0, 1, true));
        t[n++] =
            item("vox_delay", "VOXDELAY", 0x3F58,
                 cycle_number("VOX Delay:", VOXDELAY, 4, OptionShow::TENTHS, "%01d.%01ds", 1, 5));
        t[n++] =
            item("cw_delay", "CWDELAY", 0x3F59,
                 cycle_number("CW Delay:", CWDELAY, 4, OptionShow::TENTHS, "%01d.%01ds", 1, 5));
        t[n++] = item("tuner_unit", "TUNERUNIT", 0x3F5A, toggle("Tuner Unit:", TUNERUNIT));
        t[n++] = item("scrambler_unit", "SCMBUNIT", 0x3F5B, toggle("Scrambler Unit:", SCMBUNIT));
        t[n++] =
            item("sel_call_unit", "SELCALUNIT", 0x3F5C, shown_name("Sel Call Unit:", SELCALUNIT));
        // Counted in half minutes: 1 shows 00m30s and 20 shows 10m00s, with 0 as Off.
        t[n++] = item("tot_timer", "TOTTIME", 0x3F5D,
                      cycle_number("TOT Timer:", TOTTIME, 20, OptionShow::MIN_SEC, "%02dm%02ds", 0,
                                   30, true));
        t[n++] = item("sel_call_pwr_save", "SELSAVETM", 0x3F5E,
                      cycle_number("Sel Call Pwr Save:", SELSAVETM, 9, OptionShow::NUMBER, "%01ds",
                                   0, 1, true));
        t[n++] = item("sel_call_preamble", "SELPRITM", 0x3F5F,
                      cycle_number("Sel Call Preamble:", SELPRITM, 18, OptionShow::TENTHS,
                                   "%02d.%01ds", 2, 5),
                      8);
        // Here 0 is a real time, 00m30s, not Off; the initial 1 is 01m00s.
        t[n++] = item("sel_call_hold_time", "SELHOLDTM", 0x3F60,
                      cycle_number("Sel Call Hold Time:", SELHOLDTM, 19, OptionShow::MIN_SEC,
                                   "%02dm%02ds", 1, 30),
                      1);
        t[n++] = item("sub_group_lock", "SELSUBLK", 0x3F61, toggle("Sub Group Lock:", SELSUBLK));
        t[n++] = item("group_lock", "SELGRPLK", 0x3F62, toggle("Group Lock:", SELGRPLK));
        t[n++] = item("all_call_lock", "SELALLLK", 0x3F63, toggle("All Call Lock:", SELALLLK));
        t[n++] = item("beep", "BEEPSEL", 0x3F64, toggle("Beep:", BEEPSEL), 1);
        t[n++] = item("noise_blanker", "NBSEL", 0x3F65, toggle("Noise Blanker:", NBSEL), 1);
        // 0 is Off, and add 1 makes 1 show 1.0s, so 0.5s is not on offer; 9 shows 5.0s.
        t[n++] = item("power_save_time", "POSAVETM", 0x3F66,
                      cycle_number("Power Save Time:", POSAVETM, 9, OptionShow::TENTHS,
                                   "%01d.%01ds", 1, 5, true));
        t[n++] = item(
            "save_hold_time", "POHOLDTM", 0x3F67,
            cycle_number("Save Hold Time:", POHOLDTM, 50, OptionShow::TENTHS, "%02d.%01ds", 10, 5));
        t[n++] = item("sp_select", "SPSELECT", 0x3F68,
                      toggle("SP Select:", SPSELECT, names_of(SP_SELECTS)));
        t[n++] =
            item("volt_warning_1", "VCCCHECK1", 0x4554, free_byte("Volt Warning 1:", VCCCHECK1));
        t[n++] =
            item("volt_warning_2", "VCCCHECK2", 0x4555, free_byte("Volt Warning 2:", VCCCHECK2));
        t[n++] =
            item("dtcxo_select", "TCXOSEL", 0x4556,
                 cycle_number("DTCXO Select:", TCXOSEL, 3, OptionShow::NUMBER, "No.%01d", 1, 1));
        t[n++] = item("cw_pitch", "CWPITCH", 0x4557,
                      cycle_number("CW Pitch:", CWPITCH, 6, OptionShow::NUMBER, "%dHz", 4, 100), 6);
        t[n++] = item("data_mode_select", "AFSKMD", 0x4558,
                      cycle_name("Data Mode Select:", AFSKMD, names_of(DATA_MODES)));
        t[n++] = item("rtty_shift", "TTYSFTB", 0x4559,
                      cycle_name("RTTY Shift:", TTYSFTB, names_of(RTTY_SHIFTS)));
        t[n++] = item("rtty_freq_display", "TTYCDSPB", 0x455A,
                      toggle("RTTY Freq. Display:", TTYCDSPB, names_of(RTTY_DISPLAYS)));
        // The step of 10 suits the TENS_OF_HZ coding: from -2120, steps stay on whole tens, and
        // the wrap lands on 3000 or -3000.
        t[n++] = item("pkt_freq_offset", "PKTOFFW", 0x455B,
                      signed_step("PKT Freq. Offset:", word_field(PKTOFFW), "%+04dHz", 3000, 10),
                      -2120, FieldCoding::TENS_OF_HZ);
        t[n++] = item("pkt_tone_select", "PKTTONEB", 0x455D,
                      cycle_name("PKT Tone Select:", PKTTONEB, names_of(PKT_TONES)), 2);
        t[n++] = item("tx_freq_range", "TXRENGE", 0x455E,
                      toggle("Tx Freq. Range:", TXRENGE, names_of(TX_RANGES)));
        t[n++] = item("rx_freq_range", "RXRENGE", 0x455F,
                      toggle("Rx Freq. Range:", RXRENGE, names_of(RX_RANGES)));
        t[n++] =
            item("lsb_carrier_offset", "LSBCAROFF", 0x4560,
                 signed_step("LSB Carrier Offset:", word_field(LSBCAROFF), "%+05dHz", 1500, 10), 0,
                 FieldCoding::TENS_OF_HZ);
        t[n++] =
            item("usb_carrier_offset", "USBCAROFF", 0x4562,
                 signed_step("USB Carrier Offset:", word_field(USBCAROFF), "%+05dHz", 1500, 10), 0,
                 FieldCoding::TENS_OF_HZ);
        t[n++] = item("clar_vol_offset", "CLAROFF", 0x4564,
                      signed_step("CLAR Vol Offset:", byte_field(CLAROFF), "%+04d", 125, 1));
        // Each of the three rows names the other two, and stepping relies on it: leaving one out
        // would allow the same function twice.
        t[n++] = item("function_sw1", "FUNC1SW", 0x4565,
                      function_switch("Function SW1:", FUNC1SW, FUNC2SW, FUNC3SW));
        t[n++] = item("function_sw2", "FUNC2SW", 0x4566,
                      function_switch("Function SW2:", FUNC2SW, FUNC1SW, FUNC3SW));
        t[n++] = item("function_sw3", "FUNC3SW", 0x4567,
                      function_switch("Function SW3:", FUNC3SW, FUNC1SW, FUNC2SW));
        t[n++] = item("lcd_test_mode", "LCDTESTSW", 0x4568, toggle("LCD Test Mode:", LCDTESTSW));
        // Editor state: in no image.
        t[n++] = item("cpu_version", "CPUVERSION", NOT_IN_OPTION_IMAGE,
                      {.label = "CPU Version:",
                       .field = word_field(CPUVERSION),
                       .show = OptionShow::HEX,
                       .edit = OptionEditing::SHOWN_ONLY,
                       .fmt = "%04X"});
        // Factory data, which the factory table places in the image.
        t[n++] = item("serial_id", "HARDNOID", NOT_IN_OPTION_IMAGE,
                      {.label = "Serial ID:",
                       .field = bytes_field(HARDNOID, SERIAL_ID_DIGITS),
                       .show = OptionShow::SERIAL_ID,
                       .edit = OptionEditing::SHOWN_ONLY});
        return t;
    }();
    return table;
}

}  // namespace

std::span<const OptionRow> option_rows() { return rows(); }

// The range test comes before the cast, since a negative item would turn into a huge index.
const OptionRow* option_row(int item) {
    return item < 0 || item >= OPTION_COUNT ? nullptr : &rows()[static_cast<size_t>(item)];
}

// Compares the array's address, not its text, so another array reading Off and On would not count
// as a switch. Rows from shown_name do count.
bool option_is_switch(const OptionRow& r) { return r.names.names == OFF_ON; }
