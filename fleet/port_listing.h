// cq47 --ports: the serial ports of this machine, who may open them and who
// holds them, as text or JSON.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/serial_ports.h"

// Lists the ports below `roots` and the `extra` paths on out; the exit code:
// 0 when at least one port can be used, 1 otherwise.
int print_ports(std::FILE* out, const serial::SystemRoots& roots,
                const std::vector<std::string>& extra, bool json);
