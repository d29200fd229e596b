/*
 * Looks up value names in both directions, a value being the name's position in its list.
 */
#include "radio/channel_fields.h"

#include <strings.h>

const char* value_name(ValueNames names, uint8_t v, const char* fallback) {
    return v < names.size() ? names[v] : fallback;
}

int value_of_name(ValueNames names, const std::string& name) {
    // Only letter case is forgiven: "cw" finds "CW" but not the padded "CW  ".
    for (size_t k = 0; k < names.size(); ++k)
        if (strcasecmp(name.c_str(), names[k]) == 0) return static_cast<int>(k);
    return -1;
}

std::string joined_names(ValueNames names) {
    std::string s;
    for (size_t k = 0; k < names.size(); ++k) s += (k ? ", " : "") + std::string(names[k]);
    return s;
}
