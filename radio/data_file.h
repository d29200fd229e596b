// Data files: the model identification, one radio image and a check byte.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/file_system.h"
#include "radio/radio_image.h"

// Opens every data file; the radio reports the same string before a transfer.
constexpr char MODEL_ID[] = "kt417m";
constexpr size_t MODEL_ID_SIZE = 6;
static_assert(sizeof MODEL_ID == MODEL_ID_SIZE + 1);
constexpr long DATA_FILE_SIZE = static_cast<long>(MODEL_ID_SIZE + IMAGE_SIZE + 1);

// What the loader found; the checks run in this order.
enum class LoadResult : int16_t {
    LOADED = 0,
    CANNOT_OPEN,
    WRONG_LENGTH,
    WRONG_IDENTIFICATION,
    ENDS_EARLY,
    WRONG_CHECK_BYTE,
};

// Checks the file and reads its image into image (IMAGE_SIZE bytes) as it
// goes, so a refused file may leave part of it there.  Touches nothing else.
LoadResult read_data_file(const char* path, uint8_t* image = CLONEBUFF);
// The checks after opening, on a stream of the given length.
LoadResult read_data_stream(std::FILE* file, long length, uint8_t* image);
// The message box text for a refused file.
const char* load_failure_text(LoadResult result);

enum class SaveResult : int16_t {
    SAVED = 0,
    NAME_INVALID,   // no such directory, not a file name, or not a plain file
    WRITE_PROTECT,  // permission denied, a read-only file or file system
    WRITE_ERROR,    // short write, failed flush or close
};

// The DATA_FILE_SIZE bytes of a file holding image.
void data_file_contents(const uint8_t* image, uint8_t* contents);
// Writes MODEL_ID, image and the inverted sum.  The old file, if any, is
// replaced only once the new one is complete on disk; a failed save leaves
// it as it was.
SaveResult write_data_file(const char* path, const uint8_t* image);
// What a failed replace means for the user.
SaveResult save_result_of(fsys::ReplaceResult result);
const char* save_failure_text(SaveResult result);

// The 8-bit sum of an image, inverted: the file's last byte.
uint8_t image_check_byte(const uint8_t* image);
