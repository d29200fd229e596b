// Writing a whole buffer to a descriptor, as the terminal code and the file
// code both need it.
#pragma once

#include <cerrno>
#include <cstddef>

#include <unistd.h>

namespace fdio {

// Writes all of data; false on an error other than EINTR or when the
// descriptor takes nothing.  Async-signal-safe.
inline bool write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace fdio
