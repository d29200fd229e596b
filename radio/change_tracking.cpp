/*
 * Compares whole images byte for byte, rebuilding the second at each check, so an edit counts as a
 * change only if build_image carries it into the image.
 */
#include "radio/change_tracking.h"

#include <cstring>

#include "radio/radio_image.h"

namespace {
uint8_t SNAPSHOT_BUFF[IMAGE_SIZE];
uint8_t COMPARE_BUFF[IMAGE_SIZE];
}  // namespace

void clear_chg_buff() {
    std::memset(SNAPSHOT_BUFF, 0, IMAGE_SIZE);
    std::memset(COMPARE_BUFF, 0, IMAGE_SIZE);
}

void set_chg_buff() { build_image(SNAPSHOT_BUFF); }

int16_t check_chg_buff() {
    build_image(COMPARE_BUFF);
    return std::memcmp(SNAPSHOT_BUFF, COMPARE_BUFF, IMAGE_SIZE) != 0 ? 1 : 0;
}
