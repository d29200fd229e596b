// cq47 --ports: the serial ports of this machine, who may open them and who
// holds them, as text or JSON.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/serial_ports.h"

// A port the settings file names: "COM1" and its path, "auto" or "tcp:...".
struct SettingsPort {
    std::string name;
    std::string path;
};

// Lists the settings' ports first, by their names, with why each cannot be
// used; then every other port below `roots`, on out.  The exit code: 0 when
// at least one port can be used, 1 otherwise.
int print_ports(std::FILE* out, const serial::SystemRoots& roots,
                const std::vector<SettingsPort>& settings, bool json);
