/*
 * Rewrites words that name several channels into one word for each channel. expand_channel_words
 * splits a word at its first dot, has channels_of turn the part before it into a set of channels,
 * and writes a word for each member that passes the filters. It reads CHDATA but never changes it,
 * and reports bad words in `faults` while going on with the rest.
 */
#include "fleet/channel_words.h"

#include <bitset>

#include "fleet/set_values.h"
#include "program/channel_record.h"
#include "radio/channel_fields.h"
#include "radio/channel_rules.h"

namespace {

// A channel number as written; 0 for one past what any channel has.
int channel_number(const std::string& s) {
    // Expects digits only, which callers check with all_digits. The length limit keeps the sum
    // from overflowing; it also turns away "0005", while "005" is channel 5.
    if (s.size() > 3) return 0;
    int n = 0;
    for (const char c : s) n = n * 10 + (c - '0');
    return n <= CHANNEL_COUNT ? n : 0;
}

bool all_digits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

using Channels = std::bitset<CHANNEL_COUNT>;

// The channels "1,5,9-12" or "all" names (all: every used one); "" or the fault.
std::string channels_of(const std::string& which, Channels& out) {
    if (which == "all") {
        // Bit i stands for channel i + 1.
        for (int i = 0; i < CHANNEL_COUNT; ++i)
            if (CHDATA[i].empty == 0) out.set(static_cast<size_t>(i));
        return "";
    }
    size_t at = 0;
    // The bound is <= so that a trailing comma, as in "1,", yields an empty last item, which
    // all_digits refuses.
    while (at <= which.size()) {
        const size_t end = std::min(which.find(',', at), which.size());
        const std::string item = which.substr(at, end - at);
        const size_t dash = item.find('-');
        const std::string low = item.substr(0, dash);
        // Without a dash the item is a range of one channel. Only the first dash splits, so
        // "1-2-3" leaves "2-3" as the upper end and fails.
        const std::string high = dash == std::string::npos ? low : item.substr(dash + 1);
        if (!all_digits(low) || !all_digits(high))
            return "not a channel number, a range (20-40), a list (1,5,9-12) or all";
        const int first = channel_number(low), last = channel_number(high);
        if (first == 0 || last == 0) return CHANNEL_NUMBERS_ARE;
        if (first > last) return "the range's first channel is above its last";
        // A set takes overlaps without repeating them: "1-3,2" names channels 1, 2 and 3 once
        // each.
        for (int n = first; n <= last; ++n) out.set(static_cast<size_t>(n - 1));
        at = end + 1;
    }
    return "";
}

}  // namespace

std::vector<std::string> expand_channel_words(const std::vector<std::string>& words,
                                              const ChannelCondition* where,
                                              const std::string& where_text,
                                              std::vector<std::string>& faults) {
    std::vector<std::string> out;
    for (const std::string& w : words) {
        const size_t eq = w.find('=');
        const size_t dot = w.find('.');
        // A dot after the equals sign belongs to the value, so such a word names no channel.
        const std::string which = dot < eq ? w.substr(0, dot) : "";
        const bool many = which == "all" || which.find_first_of(",-") != std::string::npos;
        // Option items, factory names and plain words pass as they are; so
        // does a single channel unless a condition is to be met.
        const bool single = all_digits(which);
        if (!many && !(single && where)) {
            out.push_back(w);
            continue;
        }
        const std::string field = w.substr(dot + 1, eq - dot - 1);
        // Checked once before expanding, so a misspelt field gives one fault and not one for each
        // channel.
        if (!channel_field_named(field)) {
            faults.push_back(w + ": unknown name (--help lists the names)");
            continue;
        }
        Channels named;
        if (const std::string fault = channels_of(which, named); !fault.empty()) {
            faults.push_back(w + ": " + fault);
            continue;
        }
        const std::string rest = w.substr(dot);
        size_t taken = 0;
        // Channels come out in ascending order however the list was written: "9,1.power=Low"
        // becomes "1.power=Low", then "9.power=Low".
        for (int i = 0; i < CHANNEL_COUNT; ++i) {
            if (!named[static_cast<size_t>(i)]) continue;
            // A single channel named alone may be empty: the word puts it in use.
            if (many && CHDATA[i].empty != 0) continue;
            if (where && !meets_condition(CHDATA[i], *where)) continue;
            out.push_back(std::to_string(i + 1) + rest);
            ++taken;
        }
        if (taken == 0)
            faults.push_back(w + ": names no used channel" +
                             (where ? " that meets --where '" + where_text + "'" : ""));
    }
    return out;
}
