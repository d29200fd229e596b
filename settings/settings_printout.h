// The option settings and, by access level, the factory and temperature data
// on the printer, each line as its editor shows it.
#pragma once

#include "platform/printer.h"

// One job per section.  False when a job could not be opened or sent; the
// sections after it are then not printed.  The screen is as it was.
bool print_common(const prn::Destination& dest);
