#include "radio/channel_texts.h"

#include <cstdio>
#include <cstring>

#include "radio/channel_fields.h"

namespace {

void format_freq(char* out, size_t size, int32_t hz) {
    std::snprintf(out, size, "%02d.%05ld", hz / 1000000, static_cast<long>((hz % 1000000) / 10));
}

// Cut to the cell as the screen cuts it.
template <size_t N>
void put(char (&out)[N], const char* text) {
    const size_t n = strnlen(text, N - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace

ChannelTexts channel_texts(const CH_REC& r, int number) {
    ChannelTexts t{};
    char f[32];
    std::snprintf(f, sizeof f, "%03d", number);
    put(t.chno, f);
    if (r.empty) {
        put(t.rxfreq, "--.-----");
        put(t.txfreq, "--.-----");
        put(t.mode, "----");
        put(t.power, "---");
        put(t.alpha_tag, "--------");
        put(t.tunermode, "---");
        put(t.scmbcode, "---");
        put(t.selcall, "---");
        put(t.clksft, "---");
        put(t.tudata, "-----");
        return t;
    }
    // A frequency beyond eight digits is cut as its cell cuts it.
    format_freq(f, sizeof f, r.rxfreq);
    put(t.rxfreq, f);
    format_freq(f, sizeof f, r.txfreq);
    put(t.txfreq, r.tx_off ? CHANNEL_FIELDS[FIELD_TX_OFF].cells[1] : f);
    put(t.mode, value_name(CHANNEL_FIELDS[FIELD_MODE].cells, r.mode, "????"));
    put(t.power, value_name(CHANNEL_FIELDS[FIELD_POWER].cells, r.power, "???"));
    char tag[9];
    std::memcpy(tag, r.alpha_tag, 8);
    tag[8] = '\0';
    std::snprintf(t.alpha_tag, sizeof t.alpha_tag, "%8.8s", tag);
    put(t.tunermode, value_name(CHANNEL_FIELDS[FIELD_TUNERMODE].cells, r.tunermode, "???"));
    std::snprintf(f, sizeof f, "%02d ", r.scmb_code + 1);
    put(t.scmbcode, r.scmb_on ? f : CHANNEL_FIELDS[FIELD_SCMB_ON].cells[0]);
    // Any value but 0 shows as on.
    put(t.selcall, CHANNEL_FIELDS[FIELD_SELCALL].cells[r.selcall ? 1 : 0]);
    put(t.clksft, CHANNEL_FIELDS[FIELD_CLKSFT].cells[r.clksft ? 1 : 0]);
    std::snprintf(t.tudata, sizeof t.tudata, "%02X%02X%01X", r.tudata & 0xFF,
                  (r.tudata >> 8) & 0x3F, (r.tudata >> 15) & 1);
    return t;
}

const char* column_text(const ChannelTexts& t, int column) {
    switch (column) {
    case COLUMN_CHNO:
        return t.chno;
    case COLUMN_RXFREQ:
        return t.rxfreq;
    case COLUMN_TXFREQ:
        return t.txfreq;
    case COLUMN_MODE:
        return t.mode;
    case COLUMN_POWER:
        return t.power;
    case COLUMN_ALPHA_TAG:
        return t.alpha_tag;
    case COLUMN_TUNERMODE:
        return t.tunermode;
    case COLUMN_SCMBCODE:
        return t.scmbcode;
    case COLUMN_SELCALL:
        return t.selcall;
    case COLUMN_CLKSFT:
        return t.clksft;
    case COLUMN_TUDATA:
        return t.tudata;
    }
    return "";
}
