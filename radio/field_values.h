// A channel field's value as each surface writes it, read from the field's
// row of CHANNEL_FIELDS: the table cell, the word --set and the files take
// back, and the text that names it in a difference.
#pragma once

#include <string>

#include "program/channel_record.h"
#include "radio/channel_fields.h"

// The cell of a table column for channel `number` (1..500), exactly the
// column's width; dashes for an empty channel.  Any record content is safe.
std::string cell_text(const CH_REC& r, int number, int column);
// The value of field id as set_field_word takes it back ("hi", "7100000",
// "5"); a value no editor makes as its number, which set_field_word refuses.
std::string field_word(const CH_REC& r, ChannelFieldId id);
// The value as the table names it ("Hi", "01", "Aut", "on"), for the
// differences; a value outside the names as its number, so that two stored
// values never show as one text.
std::string field_text(const CH_REC& r, ChannelFieldId id);
// The value of field id as a number (its stored bytes, unsigned).
uint32_t field_number(const CH_REC& r, const ChannelField& f);
// A value name as words and differences write it: without the cell's padding.
std::string trimmed_name(const char* cell);
// The tuner data as the table shows them: "LLCCZ".
std::string tudata_text(uint16_t tudata);
