// The history of the radios, read from the transfer backups themselves:
// each backup with what changed against the same radio's backup before it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "link/transfer_backup.h"

struct HistoryEntry {
    std::string file;  // the name in the folder
    BackupName name;
    std::string problem;  // a damaged or foreign file: why it is no backup
    std::string serial;   // the serial ID the data carry
    // Against the radio's backup before this one; first when there is none.
    bool first = true;
    std::string previous;  // that backup's file
    size_t change_count = 0;
    std::vector<std::string> changes;  // the first few, as --diff names them
};

// How many names of the changes a line gives.
constexpr size_t HISTORY_NAMES_SHOWN = 5;

// Every file of dir, newest first, each compared with its radio's backup
// before it; with `serial` only that radio's.  Foreign files come last.
// False when dir cannot be read.
bool read_history(const std::string& dir, const std::string& serial,
                  std::vector<HistoryEntry>& out);
void print_history_text(std::FILE* out, const std::vector<HistoryEntry>& entries);
void print_history_json(std::FILE* out, const std::vector<HistoryEntry>& entries);
// The earliest whole read in entries, or nullptr.
const HistoryEntry* earliest_read(const std::vector<HistoryEntry>& entries);
// "2026-12-26 03:15:46.123" for a stamp of the names.
std::string history_time(const std::string& stamp);
