#include "radio/channel_texts.h"

#include <cstdio>
#include <cstring>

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
    static const char* const MODES[5] = {"LSB ", "USB ", "CW  ", "AM  ", "DATA"};
    static const char* const TUNER_MODES[3] = {"Aut", "On ", "Off"};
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
    put(t.txfreq, r.tx_off ? "Tx off  " : f);
    put(t.mode, r.mode < 5 ? MODES[r.mode] : "????");
    put(t.power, r.power == 0 ? "Hi " : r.power == 1 ? "Low" : "???");
    char tag[9];
    std::memcpy(tag, r.alpha_tag, 8);
    tag[8] = '\0';
    std::snprintf(t.alpha_tag, sizeof t.alpha_tag, "%8.8s", tag);
    put(t.tunermode, r.tunermode < 3 ? TUNER_MODES[r.tunermode] : "???");
    std::snprintf(f, sizeof f, "%02d ", r.scmb_code + 1);
    put(t.scmbcode, r.scmb_on ? f : "Off");
    put(t.selcall, r.selcall ? "on " : "off");
    put(t.clksft, r.clksft ? "on " : "off");
    std::snprintf(t.tudata, sizeof t.tudata, "%02X%02X%01X", r.tudata & 0xFF,
                  (r.tudata >> 8) & 0x3F, (r.tudata >> 15) & 1);
    return t;
}
