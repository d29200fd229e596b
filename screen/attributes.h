// The PC text attributes the screens share (background in the high nibble).
#pragma once

#include <cstdint>

constexpr uint8_t ATTR_SCREEN = 0x17;        // the blue back of the editor screen, table cells
constexpr uint8_t ATTR_SCREEN_TITLE = 0x1B;  // column titles on the blue back
constexpr uint8_t ATTR_SHADOW = 0x08;        // the shadow beside a box
constexpr uint8_t ATTR_BOX_TEXT = 0x30;      // text inside a cyan box
constexpr uint8_t ATTR_BOX_TITLE = 0x3B;     // titles, labels and hot letters in a box
constexpr uint8_t ATTR_BOX_HEADING = 0x3C;   // the column headings of the temperature tables
constexpr uint8_t ATTR_BOX_BRIGHT = 0x3F;    // bright text and lines in a box, key-bar labels
constexpr uint8_t ATTR_FIELD = 0x1F;         // entry fields, the chosen item, the current row
constexpr uint8_t ATTR_FRAME =
    0x1F;  // the frame and status lines, type 0 boxes, the screen after the title
constexpr uint8_t ATTR_REVERSE = 0x70;        // the cursor cell, a message's text
constexpr uint8_t ATTR_MESSAGE_PANEL = 0x7C;  // the panel around a message
constexpr uint8_t ATTR_MESSAGE_HOT = 0x7B;    // hot letters in a message's answers
