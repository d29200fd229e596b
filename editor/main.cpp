#include <string>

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
    const int code = editor_main(argc, argv, start_terminal);
    if (con::ConsoleBackend* backend = con::backend()) backend->shutdown();
    return code;
}
