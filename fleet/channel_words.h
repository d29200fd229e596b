// --set and --edit words that name many channels at once: a range
// ("20-40.power=Low"), a list ("1,5,9-12.scrambler_on=true") or every used
// channel ("all.power=Low"), and --where, which keeps the channels that meet
// a condition.  Each becomes one word a channel ("20.power=Low"), so every
// channel goes through the same rule as a word that names it alone.
#pragma once

#include <string>
#include <vector>

#include "radio/channel_condition.h"

// The words with each range, list and `all` written out for the used
// channels it names in CHDATA as it stands now (before any word is
// applied); where, when given, keeps only the channels that meet it, also for
// a word of one channel.  Other words pass as they are.  A word that names no
// used channel (or none that meets where), a number outside 1 to 500 or a
// range whose first channel is above its last is a fault, one line a word.
std::vector<std::string> expand_channel_words(const std::vector<std::string>& words,
                                              const ChannelCondition* where,
                                              const std::string& where_text,
                                              std::vector<std::string>& faults);
