// The 500 memory channels of the radio, as the editor keeps them.
#pragma once

#include "program/channel_record.h"

int ch_compare(const void* a, const void* b);
void ch_sort();
void ch_insert(int i);
void ch_delete(int i);
