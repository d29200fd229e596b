#include "file_dialog/file_list.h"

#include "program/letter_case.h"

namespace {

// Letters fold in ASCII only; other bytes of a name must be equal.
bool same_letter(char a, char b) { return upper_case(a) == upper_case(b); }

}  // namespace

bool wild_match(const char* name, const char* wild) {
    bool star = false;
    bool result = true;
    while (*wild != '\0' && result) {
        const char c = *wild;
        if (c == '*') {
            star = true;
            ++wild;
        } else if (c == '?') {
            if (*name == '\0') {
                result = false;
            } else {
                ++name;
                ++wild;
            }
        } else if (star) {
            // Only the first occurrence is tried; a later one is never looked at.
            star = false;
            while (*name != '\0' && !same_letter(*name, c)) ++name;
            if (*name == '\0') {
                result = false;
            } else {
                ++name;
                ++wild;
            }
        } else if (*name != '\0' && same_letter(*name, c)) {
            ++name;
            ++wild;
        } else {
            result = false;
        }
    }
    if (result && !star && *name != '\0') result = false;
    return result;
}
