// The path field at the foot of the selector box.
#pragma once

#include <cstdint>
#include <string>

// Results of edit_pathname.
constexpr int16_t PATH_CANCELLED = 0;
constexpr int16_t PATH_LEFT = 3;

// Edits path, opened by key (Tab, Backspace, Ins, Del or a character);
// default_name (or nullptr) takes the place of the name part first.  With
// Enter the text is stored in path as typed; with Tab or a cancel path is
// left as it was.
int16_t edit_pathname(std::string& path, uint16_t key, const char* default_name);

// The path field as the list shows it (attribute 0x30), fitted to its width.
void dsp_path_field(const std::string& path);
