// The PC text attributes the screens share (background in the high nibble).
#pragma once

#include <cstdint>

constexpr uint8_t ATTR_SCREEN = 0x17;      // the blue back of the editor screen
constexpr uint8_t ATTR_SHADOW = 0x08;      // the shadow beside a box
constexpr uint8_t ATTR_BOX_TEXT = 0x30;    // text inside a cyan box
constexpr uint8_t ATTR_BOX_TITLE = 0x3B;   // titles and hot letters in a box
constexpr uint8_t ATTR_BOX_BRIGHT = 0x3F;  // bright text in a box, key-bar labels
constexpr uint8_t ATTR_FIELD = 0x1F;       // entry fields and the chosen item
constexpr uint8_t ATTR_REVERSE = 0x70;     // the cursor cell
