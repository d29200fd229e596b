// Deleting the highlighted entry of the selector, after a question.
#pragma once

#include <cstdint>

void delete_entry(uint8_t attribute, const char* name);
