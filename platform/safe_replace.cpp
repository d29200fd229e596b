// Replacing a file whole or not at all: the new contents go to a temporary
// file beside the old one (same file system, so rename is atomic) and take
// the name only once they are on disk.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/write_all.h"

namespace fsys {
namespace {

// Named temporary files are ".cq47-<process id>-<suffix>", so a later save
// can tell those left by a process that no longer runs.
constexpr char TEMP_PREFIX[] = ".cq47-";
constexpr size_t TEMP_PREFIX_LEN = sizeof TEMP_PREFIX - 1;
// As the kernel's own limit: a longer chain is taken for a loop.
constexpr int MAX_LINK_HOPS = 40;

bool is_write_protect(int err) {
    return err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY;
}

bool is_out_of_room(int err) {
    return err == ENOSPC || err == EDQUOT || err == EFBIG || err == EIO || err == EMFILE ||
           err == ENFILE || err == ENOMEM;
}

// Why a file could not be made in the target's directory.
ReplaceResult create_failure(int err) {
    if (is_write_protect(err)) return ReplaceResult::WRITE_PROTECT;
    if (is_out_of_room(err)) return ReplaceResult::WRITE_ERROR;
    return ReplaceResult::NAME_INVALID;
}

ReplaceResult rename_failure(int err) {
    if (is_write_protect(err) || err == EBUSY) return ReplaceResult::WRITE_PROTECT;
    if (err == EISDIR || err == ENOTDIR || err == ENOENT || err == ENAMETOOLONG || err == EINVAL ||
        err == ELOOP)
        return ReplaceResult::NAME_INVALID;
    return ReplaceResult::WRITE_ERROR;
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_in_directory(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file path names after its symbolic links, which need not exist yet:
// a save through a link to a missing file creates the file it names.
// False for a loop or a link that cannot be read.
bool follow_links(const char* path, std::string& target) {
    target = path;
    for (int hops = 0; hops <= MAX_LINK_HOPS; ++hops) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char buf[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), buf, sizeof buf);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return false;
        std::string next(buf, static_cast<size_t>(n));
        if (next[0] != '/') {
            const std::string dir = directory_of(target);
            next = (dir == "/" ? "" : dir) + "/" + next;
        }
        target = next;
    }
    return false;
}

// The process id in a temporary file's name, 0 when it is not one of ours.
pid_t owner_of_temporary(const char* name) {
    if (std::strncmp(name, TEMP_PREFIX, TEMP_PREFIX_LEN) != 0) return 0;
    long pid = 0;
    const char* p = name + TEMP_PREFIX_LEN;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
        if (pid > INT_MAX) return 0;
    }
    return *p == '-' && p != name + TEMP_PREFIX_LEN ? static_cast<pid_t>(pid) : 0;
}

// What earlier saves left when their process was killed midway.
void remove_stale_temporaries(int dir_fd) {
    const int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return;
    }
    // No save of this process is under way, so its own names are stale too
    // (an earlier process had the same id).  EPERM from kill means the
    // process runs under another user.
    const pid_t self = getpid();
    while (const dirent* e = readdir(dir)) {
        const pid_t pid = owner_of_temporary(e->d_name);
        if (pid > 0 && (pid == self || (kill(pid, 0) != 0 && errno == ESRCH)))
            unlinkat(fd, e->d_name, 0);
    }
    closedir(dir);
}

// The folder's mark that it holds no stale temporary file: its change time
// as it was when a save left it so.  Every save in the folder holds the
// folder's lock and takes the mark away before it makes a name, so a save
// killed midway leaves no mark; anything else that adds or removes a name
// moves the folder's time on, and the mark no longer fits.
constexpr char CLEAN_MARK[] = "user.cq47.no-stale-temporaries";
// How long a save waits for another in the same folder before it goes on
// as if there were no marks.
constexpr int FOLDER_LOCK_TRIES = 200;
constexpr useconds_t FOLDER_LOCK_PAUSE_US = 10'000;

class FolderGuard {
public:
    explicit FolderGuard(const std::string& dir_name)
        : fd_(open(dir_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        for (int i = 0; i < FOLDER_LOCK_TRIES && !locked_; ++i) {
            locked_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
            if (!locked_ && errno != EWOULDBLOCK) break;
            if (!locked_) usleep(FOLDER_LOCK_PAUSE_US);
        }
    }
    ~FolderGuard() {
        if (fd_ >= 0) close(fd_);  // and the lock with it
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

    // Whether the folder is as the last save left it, with nothing stale in it.
    bool clean() const {
        if (!locked_) return false;
        char have[64];
        const ssize_t n = fgetxattr(fd_, CLEAN_MARK, have, sizeof have - 1);
        if (n <= 0) return false;
        have[n] = '\0';
        return mark() == have;
    }
    // Before this save makes a name of its own.
    void unmark() const {
        if (fd_ >= 0) fremovexattr(fd_, CLEAN_MARK);
    }
    // After this save, its temporary file gone: only a save that held the
    // lock from the sweep to here knows that nothing stale is left.
    void mark_clean() const {
        if (!locked_) return;
        const std::string m = mark();
        if (!m.empty()) fsetxattr(fd_, CLEAN_MARK, m.data(), m.size(), 0);
    }
    // The rename is on disk only once the folder is.
    void sync() const {
        if (fd_ >= 0) fsync(fd_);
    }

private:
    std::string mark() const {
        struct stat st {};
        if (fstat(fd_, &st) != 0) return {};
        char m[64];
        std::snprintf(m, sizeof m, "%lld.%09ld %llu", static_cast<long long>(st.st_mtim.tv_sec),
                      st.st_mtim.tv_nsec, static_cast<unsigned long long>(st.st_size));
        return m;
    }

    int fd_;
    bool locked_ = false;
};

std::string temporary_name(unsigned attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%ld-%u", TEMP_PREFIX, static_cast<long>(getpid()), attempt);
    return name;
}

// An unnamed file in the directory where the file system has them, so a
// crash before the end leaves nothing behind.
int open_unnamed(int dir_fd, bool& unsupported) {
    const int fd = openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unsupported = fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
    return fd;
}

// A named temporary file, for file systems without unnamed ones.
int open_named(int dir_fd, std::string& name) {
    for (unsigned attempt = 0;; ++attempt) {
        name = temporary_name(attempt);
        const int fd = openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST || attempt >= 1000) return fd;
    }
}

bool link_unnamed(int fd, int dir_fd, const std::string& as) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, proc, dir_fd, as.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    // Without /proc only a privileged process can link by descriptor.
    return errno == ENOENT && linkat(fd, "", dir_fd, as.c_str(), AT_EMPTY_PATH) == 0;
}

// Gives the complete unnamed file a temporary name beside the target.
bool name_unnamed(int fd, int dir_fd, std::string& name) {
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        name = temporary_name(attempt);
        if (link_unnamed(fd, dir_fd, name)) return true;
        if (errno != EEXIST) break;
    }
    name.clear();
    return false;
}

// The directory and a new file in it for data that are not yet to be seen:
// unnamed where the file system has them, else under a temporary name.
struct NewFile {
    std::string dir_name, base;
    int dir_fd = -1;
    int fd = -1;
    bool unnamed = false;
    std::string temp;                   // the temporary name, when not unnamed
    std::optional<FolderGuard> folder;  // held from the sweep to the end of the save
};

ReplaceResult open_beside(const std::string& path, NewFile& f) {
    f.dir_name = directory_of(path);
    f.base = name_in_directory(path);
    f.dir_fd = open(f.dir_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (f.dir_fd < 0) return create_failure(errno);
    f.folder.emplace(f.dir_name);
    // Reading a folder of many files costs more than the save itself.
    if (!f.folder->clean()) remove_stale_temporaries(f.dir_fd);
    f.folder->unmark();
    bool unnamed_unsupported = false;
    f.fd = open_unnamed(f.dir_fd, unnamed_unsupported);
    f.unnamed = f.fd >= 0;
    if (!f.unnamed && unnamed_unsupported) f.fd = open_named(f.dir_fd, f.temp);
    if (f.fd >= 0) return ReplaceResult::REPLACED;
    const int err = errno;
    close(f.dir_fd);
    return create_failure(err);
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

ReplaceResult fill(int fd, const struct stat* old, const uint8_t* data, size_t size) {
    const mode_t mode =
        old != nullptr ? static_cast<mode_t>(old->st_mode & 07777) : new_file_mode();
    if (fchmod(fd, mode) != 0) return ReplaceResult::WRITE_ERROR;
    if (old != nullptr && (old->st_uid != geteuid() || old->st_gid != getegid())) {
        // Only a privileged user can keep the owner; the save goes on.  A
        // change of owner drops set-id bits, so the mode is put back.
        if (fchown(fd, old->st_uid, old->st_gid) == 0 && fchmod(fd, mode) != 0)
            return ReplaceResult::WRITE_ERROR;
    }
    if (!fdio::write_all(fd, data, size) || fsync(fd) != 0) return ReplaceResult::WRITE_ERROR;
    return ReplaceResult::REPLACED;
}

}  // namespace

namespace {

// The file path names, after its links, and whether it may be replaced as
// far as the file itself goes; REPLACED when so.
ReplaceResult replace_target(const char* path, std::string& target, struct stat& old,
                             bool& exists) {
    if (path == nullptr || path[0] == '\0' || path[std::strlen(path) - 1] == '/')
        return ReplaceResult::NAME_INVALID;
    if (!follow_links(path, target)) return ReplaceResult::NAME_INVALID;
    exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return create_failure(errno);
    // Only a plain file may be replaced; a directory or a device is no data file.
    if (exists && !S_ISREG(old.st_mode)) return ReplaceResult::NAME_INVALID;
    // A file the user may not write is kept, though the directory would let
    // it be replaced.
    if (exists && access(target.c_str(), W_OK) != 0 && is_write_protect(errno))
        return ReplaceResult::WRITE_PROTECT;
    return ReplaceResult::REPLACED;
}

}  // namespace

ReplaceResult check_replaceable(const char* path) {
    std::string target;
    struct stat st {};
    bool exists = false;
    const ReplaceResult file = replace_target(path, target, st, exists);
    if (file != ReplaceResult::REPLACED) return file;
    // The new file is made beside the old one, so the directory must take it.
    const std::string dir_name = directory_of(target);
    struct stat dir {};
    if (stat(dir_name.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))
        return ReplaceResult::NAME_INVALID;
    if (access(dir_name.c_str(), W_OK | X_OK) != 0) return create_failure(errno);
    return ReplaceResult::REPLACED;
}

ReplaceResult replace_file(const char* path, const uint8_t* data, size_t size) {
    std::string target;
    struct stat old {};
    bool exists = false;
    const ReplaceResult file = replace_target(path, target, old, exists);
    if (file != ReplaceResult::REPLACED) return file;

    NewFile f;
    if (const ReplaceResult opened = open_beside(target, f); opened != ReplaceResult::REPLACED)
        return opened;
    ReplaceResult result = fill(f.fd, exists ? &old : nullptr, data, size);
    if (result == ReplaceResult::REPLACED && f.unnamed && !name_unnamed(f.fd, f.dir_fd, f.temp))
        result = create_failure(errno);
    if (close(f.fd) != 0 && result == ReplaceResult::REPLACED) result = ReplaceResult::WRITE_ERROR;
    if (result == ReplaceResult::REPLACED &&
        renameat(f.dir_fd, f.temp.c_str(), f.dir_fd, f.base.c_str()) != 0)
        result = rename_failure(errno);
    if (result != ReplaceResult::REPLACED) {
        if (!f.temp.empty()) unlinkat(f.dir_fd, f.temp.c_str(), 0);
        close(f.dir_fd);
        return result;
    }
    close(f.dir_fd);
    f.folder->sync();
    f.folder->mark_clean();
    return ReplaceResult::REPLACED;
}

ReplaceResult create_new_file(const char* path, const uint8_t* data, size_t size, bool& taken) {
    taken = false;
    if (path == nullptr || path[0] == '\0') return ReplaceResult::NAME_INVALID;
    NewFile f;
    if (const ReplaceResult opened = open_beside(path, f); opened != ReplaceResult::REPLACED)
        return opened;
    ReplaceResult result = fill(f.fd, nullptr, data, size);
    // A link, unlike a rename, never takes the place of a file already there.
    if (result == ReplaceResult::REPLACED) {
        const bool linked =
            f.unnamed ? link_unnamed(f.fd, f.dir_fd, f.base)
                      : linkat(f.dir_fd, f.temp.c_str(), f.dir_fd, f.base.c_str(), 0) == 0;
        if (!linked) {
            taken = errno == EEXIST;
            result = taken ? ReplaceResult::NAME_INVALID : create_failure(errno);
        }
    }
    if (close(f.fd) != 0 && result == ReplaceResult::REPLACED) {
        unlinkat(f.dir_fd, f.base.c_str(), 0);
        result = ReplaceResult::WRITE_ERROR;
    }
    if (!f.temp.empty()) unlinkat(f.dir_fd, f.temp.c_str(), 0);
    close(f.dir_fd);
    if (result == ReplaceResult::REPLACED) {
        f.folder->sync();
        f.folder->mark_clean();
    }
    return result;
}

}  // namespace fsys
