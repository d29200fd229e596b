#include "editor/print_command.h"

#include <string>

#include "editor/channel_printout.h"
#include "editor/channel_screen.h"
#include "platform/config_file.h"
#include "platform/printer.h"
#include "screen/message_box.h"
#include "settings/settings_printout.h"

namespace {

constexpr const char NOT_READY[] = "Printer not ready!! Please try again.";

}  // namespace

void print_command(int top) {
    if (check_box("Printing the channel data. Printer ready?", 2) == 0) return;
    prn::Destination dest;
    std::string error;
    std::string cause;
    // The setting was checked at start-up; a bad one cannot reach here.
    if (!prn::parse_destination(CONFIG.printer, dest, error) ||
        !prn::status_ready(prn::printer_status(dest, &cause))) {
        check_box(cause.empty() ? NOT_READY : (std::string(NOT_READY) + " " + cause).c_str(), 0);
        return;
    }
    // A failed job ends the printout and says so instead of passing silently.
    const bool ok = print_chdata(dest) && print_common(dest);
    dsp_page(top);
    if (!ok) check_box(NOT_READY, 0);
}
