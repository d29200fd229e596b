// Differences of the settings named as --set and the JSON record name them,
// their values as the option list shows them and as the record gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleet/image_compare.h"

// Renames each setting difference of images a and b (IMAGE_SIZE bytes) that
// an option item shows: its field becomes the item's name, first and second
// the list's texts.  A factory field gets its "factory." name.  Gives, one a
// difference, the two values as the JSON record gives them ("" where it
// has none); a channel field's difference keeps its text and gets its
// --set name and record values.  Unpacks both images into CHDATA and the settings block on the
// way (b last); with an end mark missing in either image nothing changes.
// A channel field's difference also gets its --set name ("12.alpha_tag").
struct JsonValues {
    std::string first, second;  // JSON texts, "" where the record has no value
    std::string name;           // the --set name, "" for a byte no name reaches
};
std::vector<JsonValues> name_setting_differences(std::vector<ImageDifference>& diffs,
                                                 const uint8_t* a, const uint8_t* b);
