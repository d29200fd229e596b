#include "radio/data_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

uint8_t image_check_byte(const uint8_t* image)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < IMAGE_SIZE; ++i)
        sum = static_cast<uint8_t>(sum + image[i]);
    return static_cast<uint8_t>(sum ^ 0xFF);
}

LoadResult read_data_stream(std::FILE* file, long length, uint8_t* image)
{
    if (length != DATA_FILE_SIZE)
        return LoadResult::WRONG_LENGTH;
    char id[MODEL_ID_SIZE];
    if (std::fread(id, 1, MODEL_ID_SIZE, file) != MODEL_ID_SIZE ||
        std::memcmp(id, MODEL_ID, MODEL_ID_SIZE) != 0)
        return LoadResult::WRONG_IDENTIFICATION;
    uint8_t sum = 0;
    for (size_t i = 0; i < IMAGE_SIZE; ++i) {
        const int c = std::getc(file);
        if (c == EOF)
            return LoadResult::ENDS_EARLY;
        image[i] = static_cast<uint8_t>(c);
        sum = static_cast<uint8_t>(sum + image[i]);
    }
    const int check = std::getc(file);
    if (check == EOF)
        return LoadResult::ENDS_EARLY;
    if (static_cast<uint8_t>(check) != static_cast<uint8_t>(sum ^ 0xFF))
        return LoadResult::WRONG_CHECK_BYTE;
    return LoadResult::LOADED;
}

LoadResult read_data_file(const char* path, uint8_t* image)
{
    // Without O_NONBLOCK a named pipe would hold the open until a writer came.
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return LoadResult::CANNOT_OPEN;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A directory is no file at all; a device or pipe has no length to check.
        const bool directory = S_ISDIR(st.st_mode);
        close(fd);
        return directory ? LoadResult::CANNOT_OPEN : LoadResult::WRONG_LENGTH;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return LoadResult::CANNOT_OPEN;
    }
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
        if (std::fseek(file, 0, SEEK_SET) != 0)
            length = -1;
    }
    const LoadResult result = read_data_stream(file, length, image);
    std::fclose(file);
    return result;
}

const char* load_failure_text(LoadResult result)
{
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

const char* save_failure_text(SaveResult result)
{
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

namespace {

bool is_write_protect(int err)
{
    return err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY;
}

// A file that cannot be created is either refused access or badly named.
SaveResult create_failure(int err)
{
    return is_write_protect(err) ? SaveResult::WRITE_PROTECT : SaveResult::NAME_INVALID;
}

SaveResult replace_failure(int err)
{
    if (is_write_protect(err) || err == EBUSY)
        return SaveResult::WRITE_PROTECT;
    if (err == EISDIR || err == ENOTDIR || err == ENOENT || err == ENAMETOOLONG ||
        err == EINVAL || err == ELOOP)
        return SaveResult::NAME_INVALID;
    return SaveResult::WRITE_ERROR;
}

mode_t new_file_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool write_all(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Saving through a symbolic link updates the file it points to.
std::string final_target(const char* path)
{
    struct stat st {};
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path, resolved) != nullptr)
            return resolved;
    }
    return path;
}

std::string directory_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void sync_directory(const std::string& dir)
{
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

SaveResult write_data_file(const char* path, const uint8_t* image)
{
    if (path == nullptr || path[0] == '\0' || path[std::strlen(path) - 1] == '/')
        return SaveResult::NAME_INVALID;
    const std::string target = final_target(path);

    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    // Only a plain file may be replaced; a directory or a device is no data file.
    if (exists && !S_ISREG(old.st_mode))
        return SaveResult::NAME_INVALID;
    // A file the user may not write is kept, as a read-only one could not be
    // deleted to make room for the new one.
    if (exists && access(target.c_str(), W_OK) != 0 && is_write_protect(errno))
        return SaveResult::WRITE_PROTECT;

    // The new file is written beside the old one, so the rename stays on one
    // file system and the old file survives until the new one is complete.
    const std::string dir = directory_of(target);
    std::string temp = (dir == "/" ? "" : dir) + "/.cq47-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return create_failure(errno);

    uint8_t contents[DATA_FILE_SIZE];
    std::memcpy(contents, MODEL_ID, MODEL_ID_SIZE);
    std::memcpy(contents + MODEL_ID_SIZE, image, IMAGE_SIZE);
    contents[MODEL_ID_SIZE + IMAGE_SIZE] = image_check_byte(image);

    SaveResult result = SaveResult::SAVED;
    const mode_t mode = exists ? static_cast<mode_t>(old.st_mode & 0777) : new_file_mode();
    if (fchmod(fd, mode) != 0)
        result = SaveResult::WRITE_ERROR;
    if (exists && (old.st_uid != geteuid() || old.st_gid != getegid())) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only a privileged user can keep the owner; the save goes on.
        }
    }
    if (result == SaveResult::SAVED && !write_all(fd, contents, sizeof contents))
        result = SaveResult::WRITE_ERROR;
    if (result == SaveResult::SAVED && fsync(fd) != 0)
        result = SaveResult::WRITE_ERROR;
    if (close(fd) != 0 && result == SaveResult::SAVED)
        result = SaveResult::WRITE_ERROR;
    if (result == SaveResult::SAVED && rename(temp.c_str(), target.c_str()) != 0)
        result = replace_failure(errno);

    if (result != SaveResult::SAVED) {
        unlink(temp.c_str());
        return result;
    }
    sync_directory(dir);
    return SaveResult::SAVED;
}
