// The alpha tag column: which characters a tag may hold, and its line editor.
#pragma once

#include <cstdint>

#include "editor/column_editors.h"

// The tag character for a key: digits and the signs " $%&()*+-/" as they
// are, letters upper-cased; -1 for anything else.
int tag_char(uint16_t key);
