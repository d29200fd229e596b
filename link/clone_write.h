// Writing the editor's data into the radio.
#pragma once

#include <cstdint>

#include "link/clone_link.h"
#include "link/transfer_report.h"

// The normal write of image (IMAGE_SIZE bytes): the channels in use, the
// option and tuner areas.  The line stays open: close it in any case.
TransferResult write_radio(TransferReport& report, const uint8_t* image, int16_t speed,
                           int16_t port);
// The factory area alone, from the editor's data through CLONEBUFF.  The
// line stays open: close it in any case.
TransferResult write_factory(TransferReport& report);
