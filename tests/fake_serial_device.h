// A serial device without hardware: handshake lines set by the test, bytes
// sent are kept, bytes to receive are queued by the test.  Waits return at
// once, so the driver moves the hand-run clock on by itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_device.h"

class FakeSerialDevice final : public serial::SerialDevice {
public:
    bool dsr_on = true;
    bool cts_on = true;
    bool opens = true;
    std::vector<uint8_t> sent;
    std::deque<uint8_t> incoming;
    std::string opened_path;
    uint32_t opened_rate = 0;
    int open_calls = 0;
    int close_calls = 0;
    bool is_open = false;
    // CTS goes off once this many bytes were sent (-1: never).
    long cts_off_after = -1;
    // Bytes that arrive once the given number of bytes was sent.
    std::map<size_t, std::vector<uint8_t>> replies;
    // When set, the incoming bytes come one at a time, each this many ms of
    // the clock after the one before (a peer that drips).
    int drip_ms = 0;

    bool open(const char* path, uint32_t bit_rate) override {
        ++open_calls;
        opened_path = path;
        opened_rate = bit_rate;
        is_open = opens;
        return opens;
    }
    void close() override {
        ++close_calls;
        is_open = false;
    }
    bool dsr() override { return dsr_on; }
    bool cts() override {
        return cts_on && (cts_off_after < 0 || sent.size() < static_cast<size_t>(cts_off_after));
    }
    void pause(int) override {}
    bool write_byte(uint8_t byte, int) override {
        sent.push_back(byte);
        if (auto r = replies.find(sent.size()); r != replies.end())
            incoming.insert(incoming.end(), r->second.begin(), r->second.end());
        return true;
    }
    serial::WaitResult wait_readable(int timeout_ms) override {
        if (incoming.empty()) return serial::WaitResult::TIMEOUT;
        if (drip_ms == 0 || dripped_ > 0) return serial::WaitResult::READY;
        if (drip_ms > timeout_ms) return serial::WaitResult::TIMEOUT;
        clk::waited_ms(drip_ms);
        dripped_ = 1;
        return serial::WaitResult::READY;
    }
    size_t read_some(uint8_t* buf, size_t cap) override {
        if (drip_ms > 0) cap = std::min(cap, dripped_);
        size_t n = 0;
        while (n < cap && !incoming.empty()) {
            buf[n++] = incoming.front();
            incoming.pop_front();
        }
        if (drip_ms > 0) dripped_ -= n;
        return n;
    }
    void discard_input() override {
        incoming.clear();
        dripped_ = 0;
    }
    bool line_errors() override { return false; }

private:
    size_t dripped_ = 0;  // bytes of a drip that have come
};
