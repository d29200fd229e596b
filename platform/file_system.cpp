/*
 * Wraps the system calls for directories, files and times, and turns their modes and error codes
 * into the program's own small enums. A directory listing is read entry by entry with names and
 * kinds only, and the costlier details are fetched separately per entry. Most lookups follow
 * symbolic links, so a link is reported as its target.
 */
#include "platform/file_system.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsys {
namespace {

EntryKind kind_of_mode(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::FILE;
    if (S_ISDIR(mode)) return EntryKind::DIRECTORY;
    return EntryKind::OTHER;
}

// NONE where the listing cannot tell: a link, or a file system without types.
EntryKind kind_of_type(unsigned char type) {
    // NONE is an internal signal here: DirectoryReader::next then looks at the entry itself.
    switch (type) {
    case DT_REG:
        return EntryKind::FILE;
    case DT_DIR:
        return EntryKind::DIRECTORY;
    case DT_LNK:
    case DT_UNKNOWN:
        return EntryKind::NONE;
    default:
        return EntryKind::OTHER;
    }
}

DIR* as_dir(void* p) { return static_cast<DIR*>(p); }

// The root's ".." is the root itself: it leads nowhere.
bool is_root(int fd) {
    struct stat self {
    }, parent{};
    return fstatat(fd, ".", &self, 0) == 0 && fstatat(fd, "..", &parent, 0) == 0 &&
           self.st_dev == parent.st_dev && self.st_ino == parent.st_ino;
}

}  // namespace

DirectoryReader::DirectoryReader(const char* path) : dir_(opendir(path)) {}

DirectoryReader::~DirectoryReader() {
    if (dir_ != nullptr) closedir(as_dir(dir_));
}

// Fields the listing does not supply are cleared first, so the caller sees no values left from the
// previous entry. The name points into the stream's own buffer, which the next readdir may
// overwrite.
bool DirectoryReader::next(EntryInfo& info) {
    info.writable = false;
    info.changed = 0;
    info.size = 0;
    if (dir_ == nullptr) return false;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // must be zero beforehand.
        errno = 0;
        const dirent* d = readdir(as_dir(dir_));
        if (d == nullptr) {
            failed_ = errno != 0;
            return false;
        }
        if (std::strcmp(d->d_name, ".") == 0) continue;
        const int fd = dirfd(as_dir(dir_));
        if (std::strcmp(d->d_name, "..") == 0 && is_root(fd)) continue;
        info.name = d->d_name;
        info.kind = kind_of_type(d->d_type);
        if (info.kind == EntryKind::NONE) {
            // A link counts as what it points to; some file systems give no type.
            struct stat st {};
            // Looked up relative to the open directory, so a later change of the current directory
            // does no harm. An entry that cannot be looked at, such as a broken link, is still
            // listed.
            info.kind =
                fstatat(fd, d->d_name, &st, 0) == 0 ? kind_of_mode(st.st_mode) : EntryKind::OTHER;
        }
        return true;
    }
}

bool read_entry_details(const char* dir, const char* name, EntryInfo& info) {
    info.kind = EntryKind::OTHER;
    info.writable = false;
    info.changed = 0;
    info.size = 0;
    std::string path = dir;
    // An empty dir means the current one, and a slash is added only when needed: "" gives
    // "./name", "/" gives "/name", "/tmp" gives "/tmp/name".
    if (path.empty()) path = ".";
    if (path.back() != '/') path += '/';
    path += name;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    info.kind = kind_of_mode(st.st_mode);
    info.writable = access(path.c_str(), W_OK) == 0;
    info.changed = st.st_mtime;
    info.size = static_cast<int64_t>(st.st_size);
    return true;
}

ChangeResult change_directory(const char* path) {
    if (chdir(path) == 0) return ChangeResult::CHANGED;
    switch (errno) {
    case EACCES:
    case EPERM:
    case EIO:
        return ChangeResult::UNREADABLE;
    default:
        return ChangeResult::MISSING;
    }
}

// On failure out keeps its old contents.
bool current_directory(std::string& out) {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) == nullptr) return false;
    out = buf;
    return true;
}

std::string program_directory(const char* argv0) {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink adds no terminating zero, so the string is built from the returned length.
    const std::string path = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(argv0);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/opt/app/run" gives "/opt/app"; "/run" must give "/", as the text before its slash is
    // empty.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The process's umask takes its bits away from 0777.
bool make_directory(const char* name) { return mkdir(name, 0777) == 0; }

bool remove_directory(const char* name) { return rmdir(name) == 0; }

// Removes a symbolic link itself, not its target.
bool delete_file(const char* name) { return unlink(name) == 0; }

EntryKind kind_of(const char* path) {
    struct stat st {};
    if (stat(path, &st) != 0) return EntryKind::NONE;
    return kind_of_mode(st.st_mode);
}

// Uses lstat, so a broken link counts as something standing there, although kind_of gives NONE for
// it.
bool is_missing(const char* path) {
    struct stat st {};
    return lstat(path, &st) != 0 && errno == ENOENT;
}

std::FILE* open_plain_file(const char* path, OpenResult& result, int64_t max_size) {
    // Without O_NONBLOCK a named pipe would hold the open until a writer came.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result = OpenResult::CANNOT_OPEN;
        return nullptr;
    }
    struct stat st {};
    // The opened descriptor is checked rather than the path, so the answer holds for the very file
    // that will be read. Opening a directory read-only succeeds, which is why it is sorted out
    // here.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = S_ISDIR(st.st_mode) ? OpenResult::CANNOT_OPEN : OpenResult::NOT_PLAIN;
        close(fd);
        return nullptr;
    }
    // A file of exactly max_size bytes passes.
    if (max_size >= 0 && st.st_size > max_size) {
        result = OpenResult::TOO_LARGE;
        close(fd);
        return nullptr;
    }
    // From here the stream owns the descriptor, and the caller's fclose closes both.
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        result = OpenResult::CANNOT_OPEN;
        return nullptr;
    }
    result = OpenResult::OPENED;
    return file;
}

bool same_file(const char* a, const char* b) {
    struct stat sa {}, sb {};
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

LocalTime local_time(std::time_t t) {
    struct tm tm {};
    if (localtime_r(&t, &tm) == nullptr) return {1970, 1, 1, 0, 0, 0};
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Closes a file opened earlier so its descriptor does not leak. After a failure fd_ is negative
// and write_line does nothing.
bool AppendFile::open(const char* path) {
    close();
    fd_ = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

void AppendFile::write_line(const std::string& text) {
    if (fd_ < 0) return;
    // One call: with O_APPEND the kernel puts it at the end whole; a short
    // write (a full disk) is not retried, as the rest would land apart.
    ssize_t n;
    // EINTR with -1 means nothing was written, so trying again cannot double the line.
    do {
        n = ::write(fd_, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
}

void AppendFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    // Makes a second close harmless, such as the destructor's after an explicit one.
    fd_ = -1;
}

long process_id() { return static_cast<long>(getpid()); }

}  // namespace fsys
