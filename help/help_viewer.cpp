#include "help/help_viewer.h"

// The help viewer is not built yet: asking for help changes nothing.
void make_helpkey() {}

void dsp_help(const char*) {}
