#include "radio_screens/clone_screens.h"

#include <cstdio>
#include <cstring>

#include "link/clone_read.h"
#include "link/clone_write.h"
#include "link/serial_driver.h"
#include "program/program_globals.h"
#include "radio/change_tracking.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "radio_screens/transfer_window.h"

namespace {

int16_t write_channel_data() {
    ScreenTransferReport report;
    build_image(CLONEBUFF);
    TransferResult result = TransferResult::CANCELLED;
    if (report.begin(" Writing the channel data into radio ", "write_ch_data"))
        result = write_radio(report, CLONEBUFF, RSSPEED, RSCOMPORT);
    com_close();
    report.end();
    if (result == TransferResult::DONE)
        report.done("Data output complete. Channel data has now been transferred. ");
    return 0;
}

}  // namespace

int16_t send_clone(int16_t factory) {
    if (factory == 0) return write_channel_data();
    ScreenTransferReport report;
    write_factory(report);
    com_close();
    report.end();
    return 0;
}

int16_t read_clone() {
    ScreenTransferReport report;
    std::memset(CLONEBUFF, ERASED, IMAGE_SIZE);
    TransferResult result = TransferResult::CANCELLED;
    if (report.begin(" Reading the channel data from radio ", "read_ch_data")) {
        result = read_radio(report, CLONEBUFF, RSSPEED, RSCOMPORT);
        if (result == TransferResult::DONE && check_chg_buff() != 0 &&
            !report.confirm("Data under the current programming not saved. Executing load OK?"))
            result = TransferResult::DECLINED;
    }
    const bool taken = result == TransferResult::DONE;
    if (taken) {
        unpack_image(CLONEBUFF, 0);
        set_chg_buff();
        std::snprintf(EDITNAME, sizeof EDITNAME, "%s", DEFAULT_FILE_NAME);
    }
    com_close();
    report.end();
    if (!taken) return 1;
    report.done("Data input complete.  Channel data has now been transferred. ");
    return 0;
}
