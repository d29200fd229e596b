// The simulated radio's flash: 17920 bytes kept in an image file, so what
// one run writes the next one reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sim {

constexpr size_t MEMORY_SIZE = 17920;
constexpr size_t BLOCK = 32;
constexpr uint8_t ERASED = 0xFF;

class Memory {
public:
    ~Memory();
    // Opens the image file, making an erased memory with valid end marks when
    // it is missing or of another size.  False with `error` filled on failure.
    bool open(const std::string& path, std::string& error);
    const std::array<uint8_t, MEMORY_SIZE>& bytes() const { return bytes_; }
    // Erases the flash sectors selected by the bits of `sectors`.
    void erase(uint16_t sectors);
    // Programs 32 bytes at a radio address; false when the address is not flash.
    bool program(uint16_t address, const uint8_t* data);

private:
    void store(size_t offset, size_t len);

    std::array<uint8_t, MEMORY_SIZE> bytes_{};
    int fd_ = -1;
};

// Where the 32 bytes of a radio address lie in the memory, or -1.
long memory_offset(uint16_t address);

}  // namespace sim
