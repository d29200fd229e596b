// The File menu's Print: ask, check the printer, print channels and settings.
#pragma once

// top is the first table row shown, drawn again afterwards.
void print_command(int top);
