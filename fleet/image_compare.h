// Two radio images compared field by field, as a dealer names what differs:
// channels by number and field, settings by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CompareScope {
    NORMAL_WRITE,  // used channels, option and tuner areas: what a normal write sends
    WHOLE_IMAGE,   // every byte: also empty channels' fields and the factory area
};

struct ImageDifference {
    int channel;        // 1..500, or 0 for a setting
    std::string field;  // "rx frequency", "TOTTIME", ...
    std::string first;  // the value in the first image, as text
    std::string second;
    bool empty_channel = false;  // the channel is empty in both images
    int field_id = -1;           // the channel field's row in CHANNEL_FIELDS, -1 for none
};

// Every difference, channels first in channel order, then the settings in
// image order.  Both images are IMAGE_SIZE bytes; any content is safe.
std::vector<ImageDifference> compare_images(const uint8_t* first, const uint8_t* second,
                                            CompareScope scope);
// One line for a difference: "channel 12 rx frequency: 7.05500 MHz / 7.05600 MHz".
std::string describe(const ImageDifference& d);
