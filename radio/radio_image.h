// The radio's programmable memory as one byte array, and the two conversions
// between it and the editor's channel table and settings block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

constexpr size_t IMAGE_SIZE = 17920;

// Areas of the image.
constexpr size_t CHANNEL_AREA = 0x0000;
constexpr size_t SLOT_SIZE = 32;
constexpr size_t CHANNEL_AREA_SIZE = 500 * SLOT_SIZE;
constexpr size_t OPTION_AREA = 0x3E80;
constexpr size_t OPTION_AREA_SIZE = 384;
constexpr size_t TUNER_AREA = 0x4000;
constexpr size_t TUNER_AREA_SIZE = 1024;
constexpr size_t FACTORY_AREA = 0x4400;
constexpr size_t FACTORY_AREA_SIZE = 512;

// Both the option and the factory area end with this pair of bytes.
constexpr size_t OPTION_END_MARK = 0x3FFE;
constexpr size_t FACTORY_END_MARK = 0x45FE;
constexpr uint8_t END_MARK_FIRST = 0xA5;
constexpr uint8_t END_MARK_SECOND = 0x69;

// Byte positions inside a channel slot.
constexpr size_t SLOT_MARKER = 0;
constexpr size_t SLOT_MODE = 1;
constexpr size_t SLOT_RXFREQ = 2;      // 4 bytes, tens of Hz
constexpr size_t SLOT_TXFREQ = 6;      // 4 bytes, tens of Hz
constexpr size_t SLOT_ALPHA_TAG = 10;  // 8 bytes
constexpr size_t SLOT_FLAGS = 18;      // power .. tx_off, 8 bytes
constexpr size_t SLOT_UNUSED = 26;     // 6 bytes left erased

constexpr uint8_t SLOT_USED = 0xA5;
constexpr uint8_t SLOT_EMPTY = 0xFF;
// Flash reads 0xFF where nothing was written.
constexpr uint8_t ERASED = 0xFF;

static_assert(CHANNEL_AREA + CHANNEL_AREA_SIZE <= OPTION_AREA);
static_assert(OPTION_AREA + OPTION_AREA_SIZE == TUNER_AREA);
static_assert(TUNER_AREA + TUNER_AREA_SIZE == FACTORY_AREA);
static_assert(FACTORY_AREA + FACTORY_AREA_SIZE == IMAGE_SIZE);
static_assert(OPTION_END_MARK + 2 == TUNER_AREA && FACTORY_END_MARK + 2 == IMAGE_SIZE);

// The image last built, loaded or received; zero until then.
extern uint8_t CLONEBUFF[IMAGE_SIZE];

// Fills image (IMAGE_SIZE bytes) from CHDATA and the settings block.
void build_image(uint8_t* image);
// Takes CHDATA and the settings block from image, unless an end mark is
// missing.  keep_blank 0 turns every slot not marked used into the blank
// record of its channel (a read from the radio); 1 keeps what is stored.
void unpack_image(const uint8_t* image, int16_t keep_blank);
// 0 when both end marks are present, 1 otherwise.
int16_t check_image_marks(const uint8_t* image);

// How a value is held in the image.
enum class FieldCoding : uint8_t {
    BYTES,       // copied byte for byte (u8, s8 and arrays of them)
    LOW_BYTE,    // an s16 of which only the low byte is stored
    TENS_OF_HZ,  // a value in Hz stored big-endian in tens of Hz: an s16 in 2 bytes, an s32 in 4
    USED_MARK,   // a channel's empty flag: 0 is stored as SLOT_USED, anything else as SLOT_EMPTY
};

struct ImageField {
    uint16_t offset;
    uint16_t size;  // bytes in the image
    FieldCoding coding;
    void* field;
    const char* name;
    int16_t default_value;  // an array has it in every byte
};

// Every option-area and factory-area field in image order; both conversions
// and the start-up defaults are driven by it.
std::span<const ImageField> image_fields();
