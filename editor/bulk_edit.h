// Ctrl+E: one change to many channels.  A box in the option list's style
// holds a line for each field the access level may edit, each at "(keep)";
// Enter (or F2) puts every changed line into every used channel marked,
// through the same rules as a single field set on the command line.
#pragma once

#include <string>
#include <vector>

#include "radio/channel_fields.h"

// A changed line: the field and its value as a --set word takes it.
struct BulkChange {
    ChannelFieldId field;
    std::string word;
};

// The changes put into the used channels among channels (indexes); empty
// channels stay empty.  The number of channels that changed.
int apply_bulk_changes(const std::vector<int>& channels, const std::vector<BulkChange>& changes,
                       int level);
// The box over the marked channels (the cursor's one when none are marked);
// the table is changed only when the user applies it.
void bulk_edit(int cursor_channel);
