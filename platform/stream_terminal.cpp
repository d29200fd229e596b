/*
 * Asks about standard error alone, so redirecting standard output changes nothing.
 */
#include "platform/stream_terminal.h"

#include <unistd.h>

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }
