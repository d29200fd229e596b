// What the option, factory and temperature editors share: the framed box
// with its title over the editor screen, and the list keys of a 15-line view.
#pragma once

#include <cstdint>

#include "screen/attributes.h"
#include "screen/list_view.h"

struct TEXT_SAVE;

constexpr int SETTINGS_LIST_ROWS = 15;
constexpr int SETTINGS_FIRST_ROW = 7;
// The box round the list, and the narrow one of the option and factory editors.
constexpr int SETTINGS_BOX_TOP = SETTINGS_FIRST_ROW - 1;
constexpr int SETTINGS_BOX_BOTTOM = SETTINGS_FIRST_ROW + SETTINGS_LIST_ROWS;
constexpr int SETTINGS_BOX_LEFT = 19, SETTINGS_BOX_RIGHT = 61;
constexpr int SETTINGS_TITLE_COLUMN = SETTINGS_BOX_LEFT + 3;

// A 15-line list over rows 7 to 21, its block columns left to right.
ListView settings_list(int left, int right, int count, ListDrawLine draw);

// F1 and F2 of the factory and temperature editors: the factory help and the
// factory write.  false for any other key.
bool factory_key(uint16_t k);
