// Where each help topic starts in the help file and what the help index
// offers, built once from the file and kept for the whole run.
#pragma once

#include <cstdint>
#include <string>

constexpr int HELP_TABLE_MAX = 48;
constexpr const char HELP_FILE_NAME[] = "CQ47.HLP";

struct HelpTopic {
    std::string key;
    int32_t position;  // byte offset of the topic's marker line
};

struct HelpIndexLine {
    bool has_key;  // false: a blank line that cannot be picked
    std::string key;
    std::string title;
};

// One entry more than can be filled: the unused entry after the last is the end mark.
extern HelpTopic HELPKEY_TABLE[HELP_TABLE_MAX + 1];
extern HelpIndexLine HELPINDEX_TABLE[HELP_TABLE_MAX + 1];
extern int HELPKEY_COUNT;
extern int HELPINDEX_COUNT;

// Both tables empty, as before the help file was first read.
void clear_help_tables();
// The help file beside the program: CMDEXE_CD and the file's name; empty
// while the program's directory is not known.
std::string help_file_path();
// The topic's marker position, or -1 when the key has no topic.
int32_t find_help_topic(const char* key);
