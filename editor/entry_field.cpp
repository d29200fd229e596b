/*
 * Turns a table row into its channel record, bounds checked.
 */
#include "editor/entry_field.h"

CH_REC* channel_at(int row, int top) {
    const int i = top + row;
    if (row < 0 || top < 0 || i >= CHANNEL_COUNT) return nullptr;
    return &CHDATA[i];
}
