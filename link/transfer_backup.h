// Every image read from a radio or written to one is also kept as a data
// file under $XDG_STATE_HOME/cq47/backups (~/.local/state/cq47/backups),
// for as many days as the settings say.
#pragma once

#include <cstdint>
#include <string>

#include "link/transfer_report.h"

enum class BackupDirection {
    READ,
    WRITTEN
};

// The serial ID an image's factory data carry, as 8 hex digits (the radio
// keeps one digit a byte).  Empty when it is unset (all zero), erased, or
// holds a byte no digit can be.
std::string serial_id(const uint8_t* image);
// Where the backups go; empty when neither XDG_STATE_HOME nor HOME is set.
std::string backup_directory();
// Keeps image as a backup and removes the expired ones.  A backup that
// cannot be written is reported as a warning; the transfer stands.
void keep_backup(TransferReport& report, const uint8_t* image, BackupDirection direction);
// The name of a backup taken at calendar second `when` (without directory).
std::string backup_name(int64_t when, BackupDirection direction, const uint8_t* image);
// Removes the backups in dir older than `days` days before `now`.
void prune_backups(const std::string& dir, int64_t now, int days);
