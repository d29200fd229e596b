// The serial ports this machine has, who may open them, who holds them, and
// what to tell a user whose port cannot be had.  Every function reads below
// the roots it is given, so a listing can be made of any tree shaped like
// /dev, /sys and /proc.
#pragma once

#include <string>
#include <vector>

namespace serial {

struct SystemRoots {
    std::string dev = "/dev";
    std::string sys = "/sys";
    std::string proc = "/proc";
};

struct PortHolder {
    int pid = 0;
    std::string name;    // empty when this user may not see it
    bool locks = false;  // holds a lock on it, not only an open descriptor
};

struct PortInfo {
    std::string device;              // dev root + "/ttyUSB0"
    std::vector<std::string> by_id;  // the by-id names that point to it
    std::string kind;                // "usb", "uart" or "named" (a port the settings name)
    std::string vendor_id, product_id, vendor, product, serial, driver;
    bool can_open = false;
    std::string access_fix;  // when it cannot be opened: what would let this user
    std::vector<PortHolder> holders;
    bool usable() const;
};

// USB adapters, by-id names and on-board UARTs with a real port, plus the
// given extra paths (those that exist), each once, by device name.
std::vector<PortInfo> list_ports(const SystemRoots& roots,
                                 const std::vector<std::string>& extra = {});
// The processes that hold `path` open or locked (not this one).
std::vector<PortHolder> port_holders(const std::string& path, const SystemRoots& roots);
// What would let this user open `path`: the group and the usermod command,
// or the mode; empty when it can be opened.
std::string access_fix(const std::string& path);

// The one USB serial adapter (its first by-id name when it has one); false
// with `why` naming the candidates when there is none or more than one.
bool auto_port(const SystemRoots& roots, std::string& path, std::string& why);
// The word that asks for auto_port.
inline constexpr char AUTO_PORT[] = "auto";

// Why opening `path` failed with `err`, for the user: the cause and the fix.
std::string open_failure_text(const std::string& path, int err, const SystemRoots& roots);

// "12 (name)" for the messages.
std::string holder_text(const PortHolder& h);

}  // namespace serial
