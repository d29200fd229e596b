// What the find box, the mark by condition and --where ask of a channel, in
// one set of words: a frequency in MHz as the columns show it ("8.291",
// "08.29100") or a range of them ("8-9", both ends included), a mode
// ("USB"), a power ("Low"), or a part of an alpha tag ("HARB"; in double
// quotes always a tag, blanks included).  Words apart are all to be met.
// A frequency of digits alone ("4830") also finds a tag that holds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "program/channel_record.h"

struct ConditionTerm {
    enum Kind : uint8_t {
        FREQUENCY,
        TAG,
        MODE,
        POWER
    };
    Kind kind = TAG;
    int32_t low = 0, high = 0;  // Hz, both included (FREQUENCY)
    uint8_t value = 0;          // MODE, POWER
    std::string tag;            // what the tag holds (TAG; FREQUENCY: empty or its digits)
};

struct ChannelCondition {
    std::vector<ConditionTerm> terms;
};

// Reads text into out; "" when it is good, else what is wrong with it
// ("'8-': not a frequency, a mode, a power or an alpha tag part").
std::string parse_condition(std::string_view text, ChannelCondition& out);
// Whether a used channel meets every term; an empty channel never does.
bool meets_condition(const CH_REC& r, const ChannelCondition& c);
// What the words are, for messages and the usage text.
extern const char CONDITION_WORDS[];
