// Reading the radio's memory into the editor.
#pragma once

#include <cstdint>

#include "link/transfer_report.h"

// Reads the radio into image (IMAGE_SIZE bytes, first erased) and checks its
// end marks.  Touches nothing else of the editor's data.  The line stays
// open: close it in any case.
TransferResult read_radio(TransferReport& report, uint8_t* image, int16_t speed, int16_t port);

// The serial ID of the radio read last in this run; empty before a read or
// when its factory data carry none.
extern char RADIO_SERIAL_ID[9];

// More channel records than the radio has slots: the radio is not ending.
constexpr int CHANNEL_RECORD_LIMIT = 500;
