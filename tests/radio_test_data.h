// Helpers for the radio data tests: start-up state, arbitrary editor data,
// data file contents and a scratch directory.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <stdlib.h>

#include "editor/channel_table.h"
#include "radio/data_file.h"
#include "radio/radio_image.h"
#include "radio/settings_block.h"
#include "scratch_dir.h"

namespace radio_test {

// The settings block, channel table and clone buffer are globals that outlive a test, so a test
// that calls this first does not depend on what an earlier one left in them.
inline void reset_radio_data() {
    init_settings_block();
    init_chdata();
    std::memset(CLONEBUFF, 0, IMAGE_SIZE);
}

// The raw bytes of every setting held in the image, and the three editor words.
inline std::vector<uint8_t> settings_bytes() {
    std::vector<uint8_t> out;
    for (const ImageField& f : image_fields()) {
        // Only a BYTES field has its own size; one of another coding is held in memory as an
        // int16_t, so f.size is not used for it.
        const size_t size = f.coding == FieldCoding::BYTES ? f.size : sizeof(int16_t);
        const auto* p = static_cast<const uint8_t*>(f.field);
        out.insert(out.end(), p, p + size);
    }
    for (const void* word : {static_cast<const void*>(&EXTEND), static_cast<const void*>(&RSSPEED),
                             static_cast<const void*>(&CPUVERSION)}) {
        // Two bytes a word in host order, after the fields, so two results are equal only when
        // these words match as well.
        const auto* p = static_cast<const uint8_t*>(word);
        out.insert(out.end(), p, p + 2);
    }
    return out;
}

// A snapshot by value: later edits of CHDATA do not reach it, which is what lets same_channels()
// detect them.
inline std::vector<CH_REC> channels() {
    return std::vector<CH_REC>(std::begin(CHDATA), std::end(CHDATA));
}

// The length compared is that of CHDATA, so a must hold at least as many records, as a result of
// channels() does.
inline bool same_channels(const std::vector<CH_REC>& a) {
    return std::memcmp(a.data(), CHDATA, sizeof CHDATA) == 0;
}

// Every channel and every setting of the image given arbitrary values.
inline void scramble_editor_data(uint32_t seed) {
    // The standard fixes the output of mt19937, so the same seed gives the same raw numbers in
    // each run and a failing case can be repeated.
    std::mt19937 rng(seed);
    auto byte = [&] { return static_cast<uint8_t>(rng() & 0xFF); };
    for (CH_REC& rec : CHDATA) {
        // Zeroed first, so a member not set below has a known value; empty is held to 0 or 1 while
        // the other bytes take the full range.
        CH_REC r{};
        r.empty = static_cast<uint8_t>(rng() & 1);
        r.mode = byte();
        r.rxfreq = static_cast<int32_t>(rng());
        r.txfreq = static_cast<int32_t>(rng());
        for (char& c : r.alpha_tag) c = static_cast<char>(byte());
        r.power = byte();
        r.spare = byte();
        r.selcall = byte();
        r.scmb_on = byte();
        r.scmb_code = byte();
        r.tunermode = byte();
        r.clksft = byte();
        r.tx_off = byte();
        r.tudata = static_cast<uint16_t>(rng());
        rec = r;
    }
    for (const ImageField& f : image_fields()) {
        // The size rule of settings_bytes(), so the bytes written here are the ones it reads back.
        const size_t size = f.coding == FieldCoding::BYTES ? f.size : sizeof(int16_t);
        auto* p = static_cast<uint8_t*>(f.field);
        for (size_t k = 0; k < size; ++k) p[k] = byte();
    }
}

// What a save of the current data must write.
inline std::vector<uint8_t> file_bytes_of_current_data() {
    std::vector<uint8_t> image(IMAGE_SIZE);
    build_image(image.data());
    std::vector<uint8_t> out(static_cast<size_t>(DATA_FILE_SIZE));
    std::memcpy(out.data(), MODEL_ID, MODEL_ID_SIZE);
    std::memcpy(out.data() + MODEL_ID_SIZE, image.data(), IMAGE_SIZE);
    // The check byte follows the model ID and the image, and is computed over the image alone,
    // without the ID.
    out[MODEL_ID_SIZE + IMAGE_SIZE] = image_check_byte(image.data());
    return out;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

using ::ScratchDir;

}  // namespace radio_test
