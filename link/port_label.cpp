/*
 * Names a transfer's port: PORT_GIVEN, if set, replaces COM1 for port 0.
 */
#include "link/port_label.h"

#include "program/program_globals.h"

std::string port_label(int16_t port) {
    if (port == 0 && PORT_GIVEN[0] != '\0') return PORT_GIVEN;
    return port == 0 ? "COM1" : "COM2";
}
