// Writing the editor's data into the radio.
#pragma once

#include <cstdint>

#include "radio/clone_link.h"
#include "radio/transfer_report.h"
#include "radio/transfer_window.h"

// factory 0: the interactive channel write; nonzero: the factory area only,
// after a question naming the data's serial ID (and one more when the radio
// read last has another), in the transfer window.  Always 0.
int16_t send_clone(int16_t factory);

// The normal write of image (IMAGE_SIZE bytes): the channels in use, the
// option and tuner areas.  The line stays open: close it in any case.
TransferResult write_radio(TransferReport& report, const uint8_t* image, int16_t speed,
                           int16_t port);
