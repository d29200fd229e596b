// The File and Transfer pop-up menus.
#pragma once

#include <cstdint>

enum FileChoice : int16_t {
    FILE_LOAD = 0,
    FILE_SAVE = 1,
    FILE_PRINT = 2,
    FILE_QUIT = 3
};
enum TransferChoice : int16_t {
    TRANSFER_WRITE = 0,
    TRANSFER_READ = 1
};

// flag 0: the selection bar; otherwise a plain item with its hot letter.
void dsp_menu_item(int flag, const char* text);
// The chosen item (0..3) or -1.
int16_t file_menu();
// 0 Write, 1 Read or -1; switches RSSPEED and RSCOMPORT itself.
int16_t transfer_menu();
