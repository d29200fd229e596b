#include "sim_memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {
namespace {

struct Window {
    uint16_t address;  // first radio address
    size_t offset;     // where it lies in the memory
    size_t size;
};

// The radio's address windows onto its memory.
constexpr Window WINDOWS[] = {
    {0xC000, 0x0000, 0x4000},  // channels and options
    {0x0400, 0x4000, 0x0200},  // tuner words of channels 1-256
    {0x0800, 0x4200, 0x0200},  // tuner words of channels 257-500
    {0x0C00, 0x4400, 0x0200},  // factory data
};

struct Sector {
    uint16_t bit;
    size_t offset;
    size_t size;
};

constexpr Sector SECTORS[] = {
    {0x0080, 0x0000, 0x2000}, {0x0040, 0x2000, 0x2000}, {0x0004, 0x4000, 0x0200},
    {0x0002, 0x4200, 0x0200}, {0x0008, 0x4400, 0x0200},
};

// The end marks of the option and factory areas.
constexpr size_t MARK_OFFSETS[] = {0x3FFE, 0x45FE};
constexpr uint8_t MARK[2] = {0xA5, 0x69};
constexpr size_t COM_PORT_OFFSET = 0x3E80;

}  // namespace

long memory_offset(uint16_t address) {
    for (const Window& w : WINDOWS) {
        if (address >= w.address && address - w.address + BLOCK <= w.size)
            return static_cast<long>(w.offset + (address - w.address));
    }
    return -1;
}

Memory::~Memory() {
    if (fd_ >= 0) ::close(fd_);
}

bool Memory::open(const std::string& path, std::string& error) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd_, &st) == 0 && st.st_size == static_cast<off_t>(MEMORY_SIZE) &&
        pread(fd_, bytes_.data(), MEMORY_SIZE, 0) == static_cast<ssize_t>(MEMORY_SIZE))
        return true;
    // A radio fresh from the factory: erased, but with its end marks and COM1.
    bytes_.fill(ERASED);
    for (size_t at : MARK_OFFSETS) std::memcpy(&bytes_[at], MARK, sizeof MARK);
    bytes_[COM_PORT_OFFSET] = 0;
    if (ftruncate(fd_, 0) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    store(0, MEMORY_SIZE);
    return true;
}

void Memory::erase(uint16_t sectors) {
    for (const Sector& s : SECTORS) {
        if (!(sectors & s.bit)) continue;
        std::memset(&bytes_[s.offset], ERASED, s.size);
        store(s.offset, s.size);
    }
}

bool Memory::program(uint16_t address, const uint8_t* data) {
    long at = memory_offset(address);
    if (at < 0) return false;
    std::memcpy(&bytes_[static_cast<size_t>(at)], data, BLOCK);
    store(static_cast<size_t>(at), BLOCK);
    return true;
}

void Memory::store(size_t offset, size_t len) {
    if (fd_ < 0) return;
    ssize_t w = pwrite(fd_, &bytes_[offset], len, static_cast<off_t>(offset));
    (void)w;  // the file is a convenience; the radio works from memory
}

}  // namespace sim
