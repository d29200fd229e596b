// Undo and redo of the editor's data: the channel table, the settings block
// and the file name shown.  A step holds only what one action changed.
#pragma once

#include <cstddef>

constexpr size_t UNDO_STEP_LIMIT = 1000;

// Where an undo or redo changed the channel table.
struct UndoPlace {
    bool done = false;  // false: there was no step to take
    int channel = -1;   // first changed channel (table index), -1 when none
    int column = -1;    // its ChannelColumn when only one column changed, else -1
};

// Takes the current data as what the next action starts from.
void undo_mark();
// Records what changed since undo_mark() as one step and drops the steps
// that could have been redone; true when anything changed.  A name change
// alone (a save under a new name) is no step.  cursor_column is the column
// to go back to when one channel changed in several columns (a frequency
// entry sets both frequencies).
bool undo_record(int cursor_column);
UndoPlace undo_step();
UndoPlace redo_step();
void undo_clear();

size_t undo_count();
size_t redo_count();
// Bytes the history holds, its bookkeeping included.
size_t undo_memory();
