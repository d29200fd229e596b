// Every image read from a radio or written to one is also kept as a data
// file under $XDG_STATE_HOME/cq47/backups (~/.local/state/cq47/backups),
// for as many days as the settings say.  The names say what each one is:
//   20261226-031546.123-ttyUSB0-1A2B3C4D-cpu0102-read.q47
// the local time to the millisecond, the port's short name, the serial ID
// the image carries (when it carries one), the CPU version the radio gave
// and the direction; "-2", "-3" ... after it when the name was taken.
// Names from before the port was part of them (20261226-031546-read.q47)
// are still read.
#pragma once

#include <cstdint>
#include <string>

#include "link/transfer_report.h"

enum class BackupDirection {
    READ,
    WRITTEN
};

// What a backup's name says.
struct BackupName {
    std::string stamp;  // "20261226-031546.123": sorts as the time does
    BackupDirection direction = BackupDirection::READ;
    std::string port;      // empty in the older names
    std::string serial;    // empty when the image carried none
    int cpu_version = -1;  // -1 when the name does not say
    int sequence = 1;      // 2 and on for a name that was taken
};

// The serial ID an image's factory data carry, as 8 hex digits (the radio
// keeps one digit a byte).  Empty when it is unset (all zero), erased, or
// holds a byte no digit can be.
std::string serial_id(const uint8_t* image);
// Where the backups go; empty when neither XDG_STATE_HOME nor HOME is set.
std::string backup_directory();
// The port's part of a name: the device's own name below /dev ("ttyUSB0"
// for a by-id link to it, "pts_3"), else the last name of the path given
// ("tcp_host_4000"), with every character but letters, digits, "_" and "."
// made "_".
std::string backup_port_name(const std::string& device);
// The name of a backup taken at calendar millisecond `when_ms`, without the
// directory, the sequence and the suffix; cpu_version -1 leaves it out.
std::string backup_name(int64_t when_ms, BackupDirection direction, const std::string& port,
                        int cpu_version, const uint8_t* image);
// False for a name this program does not give its backups.
bool parse_backup_name(const std::string& file_name, BackupName& out);
// The stamp of calendar millisecond when_ms, as in the names.
std::string backup_stamp(int64_t when_ms);
// "read" or "write".
const char* backup_direction_word(BackupDirection direction);
// Keeps image as a backup of the transfer on the open port and removes the
// expired ones.  A backup that cannot be written is reported as a warning;
// the transfer stands.
void keep_backup(TransferReport& report, const uint8_t* image, BackupDirection direction);
// Removes the backups in dir whose names are older than `days` days before
// now_ms.  Only whole backups go: a file of another size, or of a name this
// program does not give, stays whoever made it.
void prune_backups(const std::string& dir, int64_t now_ms, int days);
