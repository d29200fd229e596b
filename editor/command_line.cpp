#include "editor/command_line.h"

#include <cstring>

#include "program/program_globals.h"
#include "platform/settings_file.h"
#include "radio/settings_block.h"

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine result;
    for (int i = argc - 1; i >= 1; --i) {
        const char* word = argv[i];
        if (word[0] != '/') {
            // A cut path would name another file: refuse what does not fit.
            const size_t n = std::strlen(word);
            if (n >= PATH_BUF) {
                result.error = "file name too long (" + std::to_string(n) + " characters, at most " +
                               std::to_string(PATH_BUF - 1) + ")";
                return result;
            }
            std::memcpy(EDITNAME, word, n + 1);
            result.name_given = true;
            continue;
        }
        const char* rest = word + 1;
        if (!SETTINGS.factory_code.empty() && SETTINGS.factory_code == rest) EXTEND = 2;
        if (!SETTINGS.service_code.empty() && SETTINGS.service_code == rest) EXTEND = 1;
        if (rest[0] == 'C' || rest[0] == 'c') {
            if (rest[1] == '1') RSCOMPORT = 0;
            if (rest[1] == '2') RSCOMPORT = 1;
        }
    }
    return result;
}
