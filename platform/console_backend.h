// What a console backend does for the virtual screen and the keyboard.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace con {

class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;
    // Show the screen; `full` asks for every cell, not only the changed ones.
    virtual void present(const Cell* cells, int cursor_x, int cursor_y, uint16_t cursor_shape,
                         bool full) = 0;
    // Moves any keys the device has ready into the keyboard queue; never waits.
    virtual void pump_keys() = 0;
    // Sleeps until a key may be ready or timeout_ms passed (-1: no limit).
    virtual void wait_input(int timeout_ms) = 0;
    virtual void bell() {}
    // Give the device back as it was found.
    virtual void shutdown() {}
};

// The backend in use; without one the screen is only kept in memory.
void set_backend(ConsoleBackend* backend);
ConsoleBackend* backend();

}  // namespace con
