// The port of a transfer as the user named it, for the window and the
// messages: "COM1", "COM2", or what --port gave for COM1 in this run.
#pragma once

#include <cstdint>
#include <string>

// port 0 = COM1, 1 = COM2.
std::string port_label(int16_t port);
