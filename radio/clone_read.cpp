#include "radio/clone_read.h"

int16_t read_clone() { return 1; }
