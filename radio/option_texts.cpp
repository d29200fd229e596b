#include "radio/option_texts.h"

#include <strings.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "radio/settings_block.h"

namespace {

// ---- What an item is made of ------------------------------------------------

enum class FieldType : uint8_t {
    U8,
    I8,
    I16,
    U16,
    BYTES
};

struct Field {
    void* data;
    FieldType type;
    uint8_t count;  // bytes, for BYTES
};

Field byte_field(uint8_t& v) { return {&v, FieldType::U8, 1}; }
Field byte_field(int8_t& v) { return {&v, FieldType::I8, 1}; }
Field word_field(int16_t& v) { return {&v, FieldType::I16, 2}; }
Field word_field(uint16_t& v) { return {&v, FieldType::U16, 2}; }
Field bytes_field(uint8_t* v, int count) {
    return {v, FieldType::BYTES, static_cast<uint8_t>(count)};
}

int read_field(const Field& f) {
    switch (f.type) {
    case FieldType::U8:
        return *static_cast<const uint8_t*>(f.data);
    case FieldType::I8:
        return *static_cast<const int8_t*>(f.data);
    case FieldType::I16:
        return *static_cast<const int16_t*>(f.data);
    case FieldType::U16:
        return *static_cast<const uint16_t*>(f.data);
    case FieldType::BYTES:
        break;
    }
    return 0;
}

// Every caller hands a value that fits the field.
void write_field(const Field& f, int v) {
    switch (f.type) {
    case FieldType::U8:
        *static_cast<uint8_t*>(f.data) = static_cast<uint8_t>(v);
        break;
    case FieldType::I8:
        *static_cast<int8_t*>(f.data) = static_cast<int8_t>(v);
        break;
    case FieldType::I16:
        *static_cast<int16_t*>(f.data) = static_cast<int16_t>(v);
        break;
    case FieldType::U16:
        *static_cast<uint16_t*>(f.data) = static_cast<uint16_t>(v);
        break;
    case FieldType::BYTES:
        break;
    }
}

struct NameTable {
    const char* const* names;
    int count;
};

template <size_t N>
constexpr NameTable names_of(const char* const (&names)[N]) {
    return {names, static_cast<int>(N)};
}

const char* const OFF_ON[] = {"Off", "On"};
const char* const TEL_FORMATS[] = {"BARRETT", "CODAN12", "CODAN16"};
const char* const SP_SELECTS[] = {"Internal", "Auto"};
const char* const DATA_MODES[] = {"RTTY-LSB", "RTTY-USB", "PKT-LSB", "PKT-USB"};
const char* const RTTY_SHIFTS[] = {"170Hz", "425Hz", "850Hz"};
const char* const RTTY_DISPLAYS[] = {"Mark", "Carier"};
const char* const PKT_TONES[] = {"1170Hz", "1700Hz", "2125Hz", "2210Hz"};
const char* const TX_RANGES[] = {"3.0MHz-30MHz", "1.8MHz-30MHz"};
const char* const RX_RANGES[] = {"3.0MHz-30MHz", "0.5MHz-30MHz"};
const char* const FUNCTIONS[] = {"Off",  "Sel Call",  "Pow H/L",  "NB",    "Tuner",
                                 "Tune", "Scrambler", "Tag/Freq", "PA",    "TEL",
                                 "SQL",  "SP Select", "Lamp1",    "Lamp2", "V/M"};
constexpr int FUNCTION_PA = 8;
constexpr int FUNCTION_LAST = 14;

// How the value part is made.
enum class Show : uint8_t {
    COM_PORT,   // "COM Port1" for 0, "COM Port2" otherwise
    DIGITS,     // one digit per byte, as 0x30 + byte
    SERIAL_ID,  // serial_id_text
    NAME,       // the value's name in `names`
    NUMBER,     // fmt of x
    TENTHS,     // fmt of x / 10, x % 10
    MIN_SEC,    // fmt of x / 60, x % 60
    HEX,        // fmt of the value, unsigned
};

enum class Edit : uint8_t {
    SHOWN_ONLY,
    TOGGLE,
    CYCLE,
    SIGNED_STEP,
    FREE_BYTE,
    FUNCTION_SWITCH,
    TYPED_DIGITS,  // a digit string, typed whole
};

struct OptionRow {
    const char* label;
    const char* name = nullptr;  // the machine name: --set, JSON
    Field field;
    Show show;
    Edit edit;
    const char* fmt = nullptr;  // numbers: x = (v + add) * mul
    bool zero_off = false;      // 0 shows "Off"
    int16_t add = 0, mul = 1;
    NameTable names = {nullptr, 0};
    int16_t low = 0, high = 0, step = 1;            // cycle 0..high; signed step within low..high
    const uint8_t* others[2] = {nullptr, nullptr};  // the other function switches
};

OptionRow toggle(const char* label, uint8_t& v, NameTable names = names_of(OFF_ON)) {
    return {.label = label,
            .field = byte_field(v),
            .show = Show::NAME,
            .edit = Edit::TOGGLE,
            .names = names};
}
OptionRow shown_name(const char* label, uint8_t& v) {
    return {.label = label,
            .field = byte_field(v),
            .show = Show::NAME,
            .edit = Edit::SHOWN_ONLY,
            .names = names_of(OFF_ON)};
}
OptionRow cycle_name(const char* label, uint8_t& v, NameTable names) {
    return {.label = label,
            .field = byte_field(v),
            .show = Show::NAME,
            .edit = Edit::CYCLE,
            .names = names,
            .high = static_cast<int16_t>(names.count - 1)};
}
OptionRow cycle_number(const char* label, uint8_t& v, int last, Show show, const char* fmt, int add,
                       int mul, bool zero_off = false) {
    return {.label = label,
            .field = byte_field(v),
            .show = show,
            .edit = Edit::CYCLE,
            .fmt = fmt,
            .zero_off = zero_off,
            .add = static_cast<int16_t>(add),
            .mul = static_cast<int16_t>(mul),
            .high = static_cast<int16_t>(last)};
}
OptionRow digits(const char* label, uint8_t* bytes, int count) {
    return {.label = label,
            .field = bytes_field(bytes, count),
            .show = Show::DIGITS,
            .edit = Edit::TYPED_DIGITS};
}
OptionRow free_byte(const char* label, uint8_t& v) {
    return {.label = label,
            .field = byte_field(v),
            .show = Show::NUMBER,
            .edit = Edit::FREE_BYTE,
            .fmt = "%03d"};
}
OptionRow signed_step(const char* label, Field field, const char* fmt, int limit, int step) {
    return {.label = label,
            .field = field,
            .show = Show::NUMBER,
            .edit = Edit::SIGNED_STEP,
            .fmt = fmt,
            .low = static_cast<int16_t>(-limit),
            .high = static_cast<int16_t>(limit),
            .step = static_cast<int16_t>(step)};
}
OptionRow function_switch(const char* label, uint8_t& v, const uint8_t& a, const uint8_t& b) {
    return {.label = label,
            .field = byte_field(v),
            .show = Show::NAME,
            .edit = Edit::FUNCTION_SWITCH,
            .names = names_of(FUNCTIONS),
            .others = {&a, &b}};
}

OptionRow named(const char* name, OptionRow row) {
    row.name = name;
    return row;
}

// Built on first use, when every field of the settings block exists.
const std::array<OptionRow, OPTION_COUNT>& rows() {
    static const std::array<OptionRow, OPTION_COUNT> table = [] {
        static char selcal_labels[MEMORY_COUNT][24];
        static char telcal_labels[MEMORY_COUNT][24];
        static char selcal_names[MEMORY_COUNT][24];
        static char telcal_names[MEMORY_COUNT][24];
        std::array<OptionRow, OPTION_COUNT> t{};
        size_t n = 0;
        t[n++] = {.label = "RS232C COM Port:",
                  .name = "com_port",
                  .field = word_field(RSCOMPORT),
                  .show = Show::COM_PORT,
                  .edit = Edit::TOGGLE};
        t[n++] = named("sel_call_id", digits("Sel Call ID:", SELCALID, 4));
        for (int m = 0; m < MEMORY_COUNT; ++m) {
            std::snprintf(selcal_labels[m], sizeof selcal_labels[m], "Sel Call Memory %d:", m + 1);
            std::snprintf(selcal_names[m], sizeof selcal_names[m], "sel_call_memory_%d", m + 1);
            t[n++] = named(selcal_names[m], digits(selcal_labels[m], SELCAL_MEMORIES[m], 4));
        }
        t[n++] = named("tel_call_format",
                       cycle_name("Tel Call Format:", TELCALFM, names_of(TEL_FORMATS)));
        for (int m = 0; m < MEMORY_COUNT; ++m) {
            std::snprintf(telcal_labels[m], sizeof telcal_labels[m], "Tel Call Memory %d:", m + 1);
            std::snprintf(telcal_names[m], sizeof telcal_names[m], "tel_call_memory_%d", m + 1);
            t[n++] = named(telcal_names[m], digits(telcal_labels[m], TELCAL_MEMORIES[m], 16));
        }
        t[n++] = named("kill_system_call", toggle("Kill System Call:", KILLSYSON));
        t[n++] = named("kill_system_id", digits("Kill System ID:", KILLSYSID, 8));
        t[n++] = named("vox_gain",
                       cycle_number("VOX Gain:", VOXGAIN, 100, Show::NUMBER, "%03d", 0, 1, true));
        t[n++] = named("vox_delay",
                       cycle_number("VOX Delay:", VOXDELAY, 4, Show::TENTHS, "%01d.%01ds", 1, 5));
        t[n++] = named("cw_delay",
                       cycle_number("CW Delay:", CWDELAY, 4, Show::TENTHS, "%01d.%01ds", 1, 5));
        t[n++] = named("tuner_unit", toggle("Tuner Unit:", TUNERUNIT));
        t[n++] = named("scrambler_unit", toggle("Scrambler Unit:", SCMBUNIT));
        t[n++] = named("sel_call_unit", shown_name("Sel Call Unit:", SELCALUNIT));
        t[n++] = named("tot_timer", cycle_number("TOT Timer:", TOTTIME, 20, Show::MIN_SEC,
                                                 "%02dm%02ds", 0, 30, true));
        t[n++] = named("sel_call_pwr_save", cycle_number("Sel Call Pwr Save:", SELSAVETM, 9,
                                                         Show::NUMBER, "%01ds", 0, 1, true));
        t[n++] = named("sel_call_preamble", cycle_number("Sel Call Preamble:", SELPRITM, 18,
                                                         Show::TENTHS, "%02d.%01ds", 2, 5));
        t[n++] = named("sel_call_hold_time", cycle_number("Sel Call Hold Time:", SELHOLDTM, 19,
                                                          Show::MIN_SEC, "%02dm%02ds", 1, 30));
        t[n++] = named("sub_group_lock", toggle("Sub Group Lock:", SELSUBLK));
        t[n++] = named("group_lock", toggle("Group Lock:", SELGRPLK));
        t[n++] = named("all_call_lock", toggle("All Call Lock:", SELALLLK));
        t[n++] = named("beep", toggle("Beep:", BEEPSEL));
        t[n++] = named("noise_blanker", toggle("Noise Blanker:", NBSEL));
        t[n++] = named("power_save_time", cycle_number("Power Save Time:", POSAVETM, 9,
                                                       Show::TENTHS, "%01d.%01ds", 1, 5, true));
        t[n++] = named("save_hold_time", cycle_number("Save Hold Time:", POHOLDTM, 50, Show::TENTHS,
                                                      "%02d.%01ds", 10, 5));
        t[n++] = named("sp_select", toggle("SP Select:", SPSELECT, names_of(SP_SELECTS)));
        t[n++] = named("volt_warning_1", free_byte("Volt Warning 1:", VCCCHECK1));
        t[n++] = named("volt_warning_2", free_byte("Volt Warning 2:", VCCCHECK2));
        t[n++] = named("dtcxo_select",
                       cycle_number("DTCXO Select:", TCXOSEL, 3, Show::NUMBER, "No.%01d", 1, 1));
        t[n++] =
            named("cw_pitch", cycle_number("CW Pitch:", CWPITCH, 6, Show::NUMBER, "%dHz", 4, 100));
        t[n++] = named("data_mode_select",
                       cycle_name("Data Mode Select:", AFSKMD, names_of(DATA_MODES)));
        t[n++] = named("rtty_shift", cycle_name("RTTY Shift:", TTYSFTB, names_of(RTTY_SHIFTS)));
        t[n++] = named("rtty_freq_display",
                       toggle("RTTY Freq. Display:", TTYCDSPB, names_of(RTTY_DISPLAYS)));
        t[n++] = named("pkt_freq_offset",
                       signed_step("PKT Freq. Offset:", word_field(PKTOFFW), "%+04dHz", 3000, 10));
        t[n++] =
            named("pkt_tone_select", cycle_name("PKT Tone Select:", PKTTONEB, names_of(PKT_TONES)));
        t[n++] = named("tx_freq_range", toggle("Tx Freq. Range:", TXRENGE, names_of(TX_RANGES)));
        t[n++] = named("rx_freq_range", toggle("Rx Freq. Range:", RXRENGE, names_of(RX_RANGES)));
        t[n++] =
            named("lsb_carrier_offset",
                  signed_step("LSB Carrier Offset:", word_field(LSBCAROFF), "%+05dHz", 1500, 10));
        t[n++] =
            named("usb_carrier_offset",
                  signed_step("USB Carrier Offset:", word_field(USBCAROFF), "%+05dHz", 1500, 10));
        t[n++] = named("clar_vol_offset",
                       signed_step("CLAR Vol Offset:", byte_field(CLAROFF), "%+04d", 125, 1));
        t[n++] = named("function_sw1", function_switch("Function SW1:", FUNC1SW, FUNC2SW, FUNC3SW));
        t[n++] = named("function_sw2", function_switch("Function SW2:", FUNC2SW, FUNC1SW, FUNC3SW));
        t[n++] = named("function_sw3", function_switch("Function SW3:", FUNC3SW, FUNC1SW, FUNC2SW));
        t[n++] = named("lcd_test_mode", toggle("LCD Test Mode:", LCDTESTSW));
        t[n++] = {.label = "CPU Version:",
                  .name = "cpu_version",
                  .field = word_field(CPUVERSION),
                  .show = Show::HEX,
                  .edit = Edit::SHOWN_ONLY,
                  .fmt = "%04X"};
        t[n++] = {.label = "Serial ID:",
                  .name = "serial_id",
                  .field = bytes_field(HARDNOID, SERIAL_ID_DIGITS),
                  .show = Show::SERIAL_ID,
                  .edit = Edit::SHOWN_ONLY};
        return t;
    }();
    return table;
}

// ---- Display ----------------------------------------------------------------

// The text that goes through " %-16.16s " (empty for the digit items).
void value_text(const OptionRow& r, char* text, size_t size) {
    const int v = read_field(r.field);
    const int x = (v + r.add) * r.mul;
    switch (r.show) {
    case Show::COM_PORT:
        std::snprintf(text, size, "%s", v == 0 ? "COM Port1" : "COM Port2");
        return;
    case Show::NAME:
        if (v >= 0 && v < r.names.count)
            std::snprintf(text, size, "%s", r.names.names[v]);
        else
            std::snprintf(text, size, "%s", "????????????????");
        return;
    case Show::NUMBER:
        break;
    case Show::TENTHS:
        if (v == 0 && r.zero_off) break;
        std::snprintf(text, size, r.fmt, x / 10, x % 10);
        return;
    case Show::MIN_SEC:
        if (v == 0 && r.zero_off) break;
        std::snprintf(text, size, r.fmt, x / 60, x % 60);
        return;
    case Show::HEX:
        std::snprintf(text, size, r.fmt, static_cast<unsigned>(v));
        return;
    case Show::DIGITS:
    case Show::SERIAL_ID:
        text[0] = '\0';
        return;
    }
    if (v == 0 && r.zero_off)
        std::snprintf(text, size, "%s", "Off");
    else
        std::snprintf(text, size, r.fmt, x);
}

// The 18 value columns, without a terminating NUL (digits may hold any byte).
void value_part(const OptionRow& r, char (&part)[OPTION_VALUE_WIDTH]) {
    std::memset(part, ' ', sizeof part);
    const uint8_t* bytes = static_cast<const uint8_t*>(r.field.data);
    if (r.show == Show::SERIAL_ID) {
        const std::string id = serial_id_text(bytes);
        std::memcpy(part + 1, id.data(), id.size());
        return;
    }
    if (r.show == Show::DIGITS) {
        for (int i = 0; i < r.field.count && i < OPTION_VALUE_WIDTH - 2; ++i)
            part[1 + i] = static_cast<char>(0x30 + bytes[i]);
        return;
    }
    char text[32];
    value_text(r, text, sizeof text);
    const size_t len = strnlen(text, 16);
    std::memcpy(part + 1, text, len);
}

void line_part(const OptionRow& r, char (&line)[OPTION_LINE_WIDTH]) {
    char label[OPTION_LABEL_WIDTH + 1];
    std::snprintf(label, sizeof label, " %-20.20s", r.label);
    std::memcpy(line, label, OPTION_LABEL_WIDTH);
    char part[OPTION_VALUE_WIDTH];
    value_part(r, part);
    std::memcpy(line + OPTION_LABEL_WIDTH, part, OPTION_VALUE_WIDTH);
}

// ---- Editing ----------------------------------------------------------------

int cycle(int v, bool forward, int last) {
    const int x = (forward ? v + 1 : v - 1) & 0xFF;
    if (x > last) return forward ? 0 : last;
    return x;
}

int function_step(const OptionRow& r, int v, bool forward) {
    for (;;) {
        v = cycle(v, forward, FUNCTION_LAST);
        if (v == FUNCTION_PA) v = cycle(v, forward, FUNCTION_LAST);
        if (v == 0 || (v != *r.others[0] && v != *r.others[1])) return v;
    }
}

int step_value(const OptionRow& r, int v, bool forward) {
    switch (r.edit) {
    case Edit::SHOWN_ONLY:
    case Edit::TYPED_DIGITS:
        return v;
    case Edit::TOGGLE:
        return (v + 1) & 1;
    case Edit::CYCLE:
        return cycle(v, forward, r.high);
    case Edit::FREE_BYTE:
        return (forward ? v + 1 : v - 1) & 0xFF;
    case Edit::FUNCTION_SWITCH:
        return function_step(r, v, forward);
    case Edit::SIGNED_STEP: {
        // In int, so a stored extreme cannot wrap past the check.
        const int x = forward ? v + r.step : v - r.step;
        if (forward && x > r.high) return r.low;
        if (!forward && x < r.low) return r.high;
        return x;
    }
    }
    return v;
}

}  // namespace

void option_step(int item, bool forward) {
    if (item < 0 || item >= OPTION_COUNT) return;
    const OptionRow& r = rows()[static_cast<size_t>(item)];
    if (r.edit == Edit::SHOWN_ONLY) return;
    write_field(r.field, step_value(r, read_field(r.field), forward));
}

bool option_shown_only(int item) {
    return item < 0 || item >= OPTION_COUNT ||
           rows()[static_cast<size_t>(item)].edit == Edit::SHOWN_ONLY;
}

namespace {

const OptionRow* row_of(int item) {
    return item < 0 || item >= OPTION_COUNT ? nullptr : &rows()[static_cast<size_t>(item)];
}

}  // namespace

OptionTyping option_typing(int item) {
    const OptionRow* r = row_of(item);
    if (r == nullptr) return {};
    if (r->edit == Edit::TYPED_DIGITS) return {OptionTyping::DIGIT_STRING, r->field.count, 0, 9, 1};
    // Only the items shown as plain numbers take typed values; the others
    // have few enough values to step through.
    if (r->show != Show::NUMBER) return {};
    switch (r->edit) {
    case Edit::FREE_BYTE:
        return {OptionTyping::NUMBER, 3, 0, 255, 1};
    case Edit::SIGNED_STEP:
        return {OptionTyping::NUMBER, 0, r->low, r->high, r->step};
    case Edit::CYCLE:
        return {OptionTyping::NUMBER, 0, r->add * r->mul, (r->high + r->add) * r->mul, r->mul};
    default:
        return {};
    }
}

bool option_set_number(int item, int x) {
    const OptionTyping t = option_typing(item);
    if (t.kind != OptionTyping::NUMBER) return false;
    if (x < t.low || x > t.high || (x - t.low) % t.step != 0) return false;
    const OptionRow& r = *row_of(item);
    write_field(r.field, r.edit == Edit::CYCLE ? x / r.mul - r.add : x);
    return true;
}

void option_set_digits(int item, const uint8_t* digits) {
    const OptionRow* r = row_of(item);
    if (r == nullptr || r->edit != Edit::TYPED_DIGITS) return;
    auto* bytes = static_cast<uint8_t*>(r->field.data);
    for (int p = 0; p < r->field.count; ++p) bytes[p] = digits[p] <= 9 ? digits[p] : 0;
}

std::string option_range_text(int item) {
    const OptionTyping t = option_typing(item);
    if (t.kind != OptionTyping::NUMBER) return "";
    const OptionRow& r = *row_of(item);
    char low[24], high[24], text[120];
    std::snprintf(low, sizeof low, r.fmt, t.low);
    std::snprintf(high, sizeof high, r.fmt, t.high);
    std::snprintf(text, sizeof text, "%s %s to %s", r.label, low, high);
    std::string out = text;
    if (t.step != 1) out += " in steps of " + std::to_string(t.step);
    return out;
}

int option_item_count(int level) { return level >= 1 ? OPTION_COUNT : USER_OPTION_COUNT; }

const char* option_label(int item) {
    if (item < 0 || item >= OPTION_COUNT) return "";
    return rows()[static_cast<size_t>(item)].label;
}

namespace {

// Item's text as part makes it, NUL-terminated in out and cut to size - 1.
template <size_t N>
void text_of(int item, char* out, size_t size, void (*part)(const OptionRow&, char (&)[N])) {
    if (size == 0) return;
    out[0] = '\0';
    if (item < 0 || item >= OPTION_COUNT) return;
    char text[N];
    part(rows()[static_cast<size_t>(item)], text);
    const size_t n = size - 1 < N ? size - 1 : N;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace

void option_value_text(int item, char* out, size_t size) { text_of(item, out, size, value_part); }

void option_line_text(int item, char* out, size_t size) { text_of(item, out, size, line_part); }

bool option_value_range(int item, std::string& lowest, std::string& highest) {
    if (item < 0 || item >= OPTION_COUNT) return false;
    const OptionRow& r = rows()[static_cast<size_t>(item)];
    int low = 0, high = 0;
    switch (r.edit) {
    case Edit::SHOWN_ONLY:
        return false;
    case Edit::TYPED_DIGITS:
        lowest.assign(r.field.count, '0');
        highest.assign(r.field.count, '9');
        return true;
    case Edit::TOGGLE:
        high = 1;
        break;
    case Edit::CYCLE:
        high = r.high;
        break;
    case Edit::FREE_BYTE:
        high = 0xFF;
        break;
    case Edit::FUNCTION_SWITCH:
        high = FUNCTION_LAST;
        break;
    case Edit::SIGNED_STEP:
        low = r.low;
        high = r.high;
        break;
    }
    // The texts come from the list's own drawing, the value put back after.
    const int kept = read_field(r.field);
    auto shown = [&r](int v) {
        write_field(r.field, v);
        char text[32];
        value_text(r, text, sizeof text);
        return std::string(text);
    };
    lowest = shown(low);
    highest = shown(high);
    write_field(r.field, kept);
    return true;
}

// ---- Setting a value by name ------------------------------------------------

namespace {

std::string trimmed(const char* text) {
    std::string s = text;
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The value text the list would show for v, with the field set to v meanwhile.
std::string shown_for(const OptionRow& r, int v) {
    const int old = read_field(r.field);
    write_field(r.field, v);
    char text[32];
    value_text(r, text, sizeof text);
    write_field(r.field, old);
    return text;
}

// A plain decimal number as tenths ("0.5" is 5, "-100" is -1000); false
// for anything else.
bool tenths_of(const std::string& s, long& out) {
    const bool minus = !s.empty() && s[0] == '-';
    size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    long whole = 0;
    size_t digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
        if (whole > 100000) return false;
        whole = whole * 10 + (s[i] - '0');
    }
    long tenth = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            tenth = s[i++] - '0';
            ++digits;
        }
    }
    if (digits == 0 || i != s.size()) return false;
    out = (whole * 10 + tenth) * (minus ? -1 : 1);
    return true;
}

// The plain number of a shown value in the item's unit, as tenths.
long unit_tenths(const OptionRow& r, int v) {
    if (v == 0 && r.zero_off) return 0;
    const long x = static_cast<long>(v + r.add) * r.mul;
    return r.show == Show::TENTHS ? x : x * 10;
}

std::string plain_of(long tenths) {
    std::string s = std::to_string(tenths / 10);
    if (tenths % 10) s += "." + std::to_string((tenths < 0 ? -tenths : tenths) % 10);
    return s;
}

const char* unit_of(const OptionRow& r) {
    switch (r.show) {
    case Show::TENTHS:
    case Show::MIN_SEC:
        return " seconds";
    default:
        return "";
    }
}

std::string names_text(const OptionRow& r, int last, bool skip_pa = false) {
    std::string s;
    for (int v = 0; v <= last; ++v) {
        if (skip_pa && v == FUNCTION_PA) continue;
        s += (s.empty() ? "" : ", ") + shown_for(r, v);
    }
    return s;
}

// The values 0..last the item may take: found by what the list shows or by
// the plain number.  -1 for none.
int value_among(const OptionRow& r, int last, const std::string& text) {
    long t = 0;
    // The plain number may carry the unit the list shows ("5.0s", "450Hz").
    std::string number = text;
    for (const char* unit : {"Hz", "s"}) {
        const size_t n = std::strlen(unit);
        if (number.size() > n && number.compare(number.size() - n, n, unit) == 0)
            number.resize(number.size() - n);
    }
    const bool plain = tenths_of(number, t);
    for (int v = 0; v <= last; ++v) {
        if (strcasecmp(shown_for(r, v).c_str(), text.c_str()) == 0) return v;
        if (plain && r.show != Show::NAME && r.show != Show::COM_PORT && unit_tenths(r, v) == t)
            return v;
    }
    return -1;
}

std::string set_digits(const OptionRow& r, const std::string& text) {
    const int n = r.field.count;
    bool good = static_cast<int>(text.size()) == n;
    for (const char c : text) good = good && c >= '0' && c <= '9';
    if (!good) return std::to_string(n) + " digits 0-9";
    uint8_t* bytes = static_cast<uint8_t*>(r.field.data);
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(text[static_cast<size_t>(i)] - '0');
    return "";
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// What only the radio sets, taken back from a record of it.
std::string restore_shown_only(const OptionRow& r, const std::string& text) {
    if (r.show == Show::NAME) {
        const int v = value_among(r, r.names.count - 1, text);
        if (v < 0) return names_text(r, r.names.count - 1);
        write_field(r.field, v);
        return "";
    }
    const size_t n = r.show == Show::HEX ? 4 : r.field.count;
    bool good = text.size() == n;
    for (const char c : text) good = good && hex_digit(c) >= 0;
    if (!good) return std::to_string(n) + " hexadecimal digits";
    if (r.show == Show::HEX) {
        int v = 0;
        for (const char c : text) v = v * 16 + hex_digit(c);
        write_field(r.field, v);
    } else {
        uint8_t* bytes = static_cast<uint8_t*>(r.field.data);
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(hex_digit(text[i]));
    }
    return "";
}

}  // namespace

OptionJson option_json_value(int item) {
    if (item < 0 || item >= OPTION_COUNT) return {OptionJson::NONE, ""};
    const OptionRow& r = rows()[static_cast<size_t>(item)];
    const std::string shown = option_value_shown(item);
    const int v = read_field(r.field);
    switch (r.show) {
    case Show::NAME:
        if (v < 0 || v >= r.names.count) return {OptionJson::NONE, ""};
        // Off and On are a switch.
        if (r.names.names == OFF_ON) return {OptionJson::BOOLEAN, v ? "true" : "false"};
        return {OptionJson::TEXT, shown};
    case Show::NUMBER:
    case Show::TENTHS:
    case Show::MIN_SEC:
        if (r.edit == Edit::FREE_BYTE || r.edit == Edit::SIGNED_STEP)
            return {OptionJson::NUMBER, std::to_string(v)};
        return {OptionJson::NUMBER, plain_of(unit_tenths(r, v))};
    case Show::COM_PORT:
    case Show::DIGITS:
    case Show::HEX:
    case Show::SERIAL_ID:
        break;
    }
    if (r.show == Show::DIGITS) {
        // A byte that is no digit value has no text a --set would take.
        const uint8_t* bytes = static_cast<const uint8_t*>(r.field.data);
        for (int i = 0; i < r.field.count; ++i)
            if (bytes[i] > 9) return {OptionJson::NONE, ""};
    }
    if (r.show == Show::SERIAL_ID && shown.find('?') != std::string::npos)
        return {OptionJson::NONE, ""};
    return {OptionJson::TEXT, shown};
}

const char* option_name(int item) {
    if (item < 0 || item >= OPTION_COUNT) return "";
    const char* n = rows()[static_cast<size_t>(item)].name;
    return n ? n : "";
}

int option_item_named(const std::string& name) {
    for (int item = 0; item < OPTION_COUNT; ++item)
        if (name == option_name(item)) return item;
    return -1;
}

std::string set_option_value(int item, const std::string& text, bool restore) {
    if (item < 0 || item >= OPTION_COUNT) return "no such item";
    const OptionRow& r = rows()[static_cast<size_t>(item)];
    if (r.show == Show::DIGITS) return set_digits(r, text);
    if (text == "true" || text == "false")
        return set_option_value(item, text == "true" ? "On" : "Off", restore);
    int v = -1;
    std::string allowed;
    switch (r.edit) {
    case Edit::TYPED_DIGITS:
        return set_digits(r, text);
    case Edit::SHOWN_ONLY:
        if (!restore) return "shown only: it cannot be set";
        return restore_shown_only(r, text);
    case Edit::TOGGLE:
        v = value_among(r, 1, text);
        if (v < 0 && r.show == Show::COM_PORT && (text == "1" || text == "2")) v = text[0] - '1';
        allowed = names_text(r, 1);
        break;
    case Edit::CYCLE:
        v = value_among(r, r.high, text);
        allowed = r.show == Show::NAME
                      ? names_text(r, r.high)
                      : shown_for(r, 0) + " .. " + shown_for(r, r.high) + " (" +
                            plain_of(unit_tenths(r, 0)) + ".." + plain_of(unit_tenths(r, r.high)) +
                            unit_of(r) + " in steps of " +
                            plain_of(r.show == Show::TENTHS ? r.mul : r.mul * 10) + ")";
        break;
    case Edit::FREE_BYTE:
        v = value_among(r, 255, text);
        allowed = "0..255";
        break;
    case Edit::SIGNED_STEP: {
        // Negative values are good ones here: found says whether one matched.
        bool found = false;
        long t = 0;
        if (tenths_of(text, t)) {
            const long x = t / 10;
            found = t % 10 == 0 && x >= r.low && x <= r.high && x % r.step == 0;
            v = static_cast<int>(found ? x : 0);
        }
        for (int x = r.low; !found && x <= r.high; x += r.step)
            if (strcasecmp(shown_for(r, x).c_str(), text.c_str()) == 0) found = true, v = x;
        if (!found)
            return std::to_string(r.low) + ".." + std::to_string(r.high) + " in steps of " +
                   std::to_string(r.step);
        write_field(r.field, v);
        return "";
    }
    case Edit::FUNCTION_SWITCH:
        v = value_among(r, FUNCTION_LAST, text);
        allowed = names_text(r, FUNCTION_LAST, true) + "; none used by another switch but Off";
        if (v == FUNCTION_PA || (v > 0 && (v == *r.others[0] || v == *r.others[1]))) v = -1;
        break;
    }
    if (v < 0) return allowed;
    write_field(r.field, v);
    return "";
}

std::string option_value_shown(int item) {
    char v[OPTION_VALUE_WIDTH + 1];
    option_value_text(item, v, sizeof v);
    return trimmed(v);
}

const void* option_data(int item) {
    if (item < 0 || item >= OPTION_COUNT) return nullptr;
    return rows()[static_cast<size_t>(item)].field.data;
}
