// Arbitrary bytes through the loader and the conversion, then the whole
// editor screen drawn from whatever they left: nothing may crash or misbehave.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "editor/channel_screen.h"
#include "platform/key_words.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio_screens/hex_dump.h"
#include "radio_test_data.h"
#include "test_support.h"

using namespace radio_test;

namespace {

class FuzzImageTest : public HeadlessTest {
protected:
    void TearDown() override {
        reset_radio_data();
        HeadlessTest::TearDown();
    }
    ScratchDir dir;
};

// Mostly well-formed files, so that most inputs get past the checks.
std::vector<uint8_t> arbitrary_file(std::mt19937& rng) {
    std::vector<uint8_t> file(static_cast<size_t>(DATA_FILE_SIZE));
    for (uint8_t& b : file) b = static_cast<uint8_t>(rng());
    uint8_t* image = file.data() + MODEL_ID_SIZE;
    // Runs of one byte value reach the extremes of every field.
    if (rng() % 2 == 0) {
        const uint8_t fill = static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng() % 2 ? 0x80 : 0x00);
        for (size_t i = 0; i < IMAGE_SIZE; ++i)
            if (rng() % 4 != 0) image[i] = fill;
    }
    if (rng() % 8 != 0) std::memcpy(file.data(), MODEL_ID, MODEL_ID_SIZE);
    if (rng() % 8 != 0) {
        image[OPTION_END_MARK] = image[FACTORY_END_MARK] = 0xA5;
        image[OPTION_END_MARK + 1] = image[FACTORY_END_MARK + 1] = 0x69;
    }
    if (rng() % 8 != 0) file.back() = image_check_byte(image);
    if (rng() % 16 == 0) file.resize(rng() % file.size());
    return file;
}

}  // namespace

TEST_F(FuzzImageTest, ArbitraryImagesReachTheScreenSafely) {
    std::mt19937 rng(0xC047);
    const std::string path = dir.file("fuzz.q47");
    int loaded = 0;
    for (int round = 0; round < 150; ++round) {
        write_bytes(path, arbitrary_file(rng));
        if (read_data_file(path.c_str()) == LoadResult::LOADED) {
            ++loaded;
            unpack_image(CLONEBUFF, static_cast<int16_t>(rng() % 2));
        }
        const int top = static_cast<int>(rng() % (MAX_TOP + 1));
        dsp_page(0);
        dsp_page(top);
        dsp_page(MAX_TOP);
        dsp_status();
        std::vector<uint8_t> again(IMAGE_SIZE);
        build_image(again.data());
        if (round % 25 == 0) {
            headless::keys({key::PGDN, key::END});
            data_dump();
        }
    }
    EXPECT_GT(loaded, 75);
}
