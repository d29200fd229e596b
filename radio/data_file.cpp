/*
 * Moves a radio image between memory and a data file of fixed size. Loading opens and measures the
 * file, then checks it from front to back and stops at the first failure. Saving builds the whole
 * file in memory and hands it over in one call. Both directions take the check byte from the same
 * function, so a saved image passes the load check.
 */
#include "radio/data_file.h"

#include <cstring>

#include "platform/file_system.h"
#include "program/byte_codes.h"

// Bytes adding up to 0x1234 leave 0x34, which is stored as 0xCB.
uint8_t image_check_byte(const uint8_t* image) {
    return static_cast<uint8_t>(sum8(image, IMAGE_SIZE) ^ 0xFF);
}

LoadResult read_data_stream(std::FILE* file, long length, uint8_t* image) {
    // This also refuses the -1 of a failed seek, before image is touched.
    if (length != DATA_FILE_SIZE) return LoadResult::WRONG_LENGTH;
    char id[MODEL_ID_SIZE];
    if (std::fread(id, 1, MODEL_ID_SIZE, file) != MODEL_ID_SIZE ||
        std::memcmp(id, MODEL_ID, MODEL_ID_SIZE) != 0)
        return LoadResult::WRONG_IDENTIFICATION;
    if (std::fread(image, 1, IMAGE_SIZE, file) != IMAGE_SIZE) return LoadResult::ENDS_EARLY;
    // Kept as an int, since a check byte of 0xFF must stay distinct from EOF.
    const int check = std::getc(file);
    if (check == EOF) return LoadResult::ENDS_EARLY;
    if (static_cast<uint8_t>(check) != image_check_byte(image)) return LoadResult::WRONG_CHECK_BYTE;
    return LoadResult::LOADED;
}

LoadResult read_data_file(const char* path, uint8_t* image) {
    fsys::OpenResult opened = fsys::OpenResult::CANNOT_OPEN;
    std::FILE* file = fsys::open_plain_file(path, opened);
    // Something that is not a plain file exists, so it gets the "Unable to use" text instead of
    // "File not found".
    if (file == nullptr)
        return opened == fsys::OpenResult::NOT_PLAIN ? LoadResult::WRONG_LENGTH
                                                     : LoadResult::CANNOT_OPEN;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
        // Measuring leaves the position at the end; the reads need it back at the identification.
        if (std::fseek(file, 0, SEEK_SET) != 0) length = -1;
    }
    const LoadResult result = read_data_stream(file, length, image);
    std::fclose(file);
    return result;
}

const char* load_failure_text(LoadResult result) {
    switch (result) {
    case LoadResult::LOADED:
        return "";
    case LoadResult::CANNOT_OPEN:
        return "File not found. Appoint an appropriate file.";
    case LoadResult::WRONG_LENGTH:
    case LoadResult::WRONG_IDENTIFICATION:
    case LoadResult::ENDS_EARLY:
    case LoadResult::WRONG_CHECK_BYTE:
        break;
    }
    return "Unable to use data in the appointed file.";
}

const char* save_failure_text(SaveResult result) {
    switch (result) {
    case SaveResult::SAVED:
        return "";
    case SaveResult::NAME_INVALID:
        return "Error in the file name. Unable to save.";
    case SaveResult::WRITE_PROTECT:
        return "Write protect on file or disk.";
    case SaveResult::WRITE_ERROR:
        break;
    }
    return "Write error in file.";
}

SaveResult save_result_of(fsys::ReplaceResult result) {
    switch (result) {
    case fsys::ReplaceResult::REPLACED:
        return SaveResult::SAVED;
    case fsys::ReplaceResult::NAME_INVALID:
        return SaveResult::NAME_INVALID;
    case fsys::ReplaceResult::WRITE_PROTECT:
        return SaveResult::WRITE_PROTECT;
    case fsys::ReplaceResult::WRITE_ERROR:
        break;
    }
    // An unlisted value ends here too, so it is never reported as saved.
    return SaveResult::WRITE_ERROR;
}

void data_file_contents(const uint8_t* image, uint8_t* contents) {
    // The size leaves out the string's closing NUL.
    std::memcpy(contents, MODEL_ID, MODEL_ID_SIZE);
    std::memcpy(contents + MODEL_ID_SIZE, image, IMAGE_SIZE);
    contents[MODEL_ID_SIZE + IMAGE_SIZE] = image_check_byte(image);
}

SaveResult write_data_file(const char* path, const uint8_t* image) {
    uint8_t contents[DATA_FILE_SIZE];
    data_file_contents(image, contents);
    return save_result_of(fsys::replace_file(path, contents, sizeof contents));
}
