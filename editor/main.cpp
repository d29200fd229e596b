/*
 * Runs the editor on a terminal, handing editor_main a copy of the arguments and the function that
 * starts the console.
 */
#include <string>
#include <vector>

#include "editor/command_line.h"
#include "editor/editor_main.h"
#include "platform/console_backend.h"
#include "platform/terminal_console.h"

namespace {

bool start_terminal(std::string& error) {
    con::ConsoleBackend* backend = start_terminal_console(error);
    if (!backend) return false;
    con::set_backend(backend);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The program works on its own copy; the process list keeps no code.
    std::vector<std::string> words(argv, argv + argc);
    hide_access_codes(argc, argv);
    // These pointers reach into the strings of words, which must stay unchanged meanwhile.
    std::vector<const char*> copy;
    for (const std::string& w : words) copy.push_back(w.c_str());
    copy.push_back(nullptr);
    const int code = editor_main(argc, copy.data(), start_terminal);
    // With --help no console was started, so there may be no backend.
    if (con::ConsoleBackend* backend = con::backend()) backend->shutdown();
    return code;
}
