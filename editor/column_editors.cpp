#include "editor/column_editors.h"

// Column editing is not built yet: keys on a column change nothing.
void edit_dspch(uint16_t, int, int) {}
void edit_rxfreq(uint16_t, int, int) {}
void edit_txfreq(uint16_t, int, int) {}
void edit_mode(uint16_t, int, int) {}
void edit_power(uint16_t, int, int) {}
void edit_comment(uint16_t, int, int) {}
void edit_tunermode(uint16_t, int, int) {}
void edit_scmbcode(uint16_t, int, int) {}
void edit_selcall(uint16_t, int, int) {}
void edit_clksft(uint16_t, int, int) {}
void edit_tudata(uint16_t, int, int) {}
