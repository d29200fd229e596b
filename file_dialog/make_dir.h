// The make-directory box of the selector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The longest directory name the box takes: the width of its field.
constexpr size_t DIR_NAME_LIMIT = 26;

// Row 12 of the box: "Path " and the current directory, fitted to 33 columns.
void dsp_cur_path();
// The name field of row 14: 0 with Enter (name as typed), 1 when cancelled.
int16_t edit_dirname(const char* help_key, std::string& name, const char* label);
// Asks for a name and makes that directory in the current directory.
void make_dir();
