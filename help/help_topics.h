// Where each help topic starts in the help file and what the help index
// offers, built once from the file and kept for the whole run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int HELP_TABLE_MAX = 48;
constexpr const char HELP_FILE_NAME[] = "CQ47.HLP";
// Larger than any help file can sensibly be: such a file is not one.
constexpr int64_t HELP_FILE_LIMIT = 4 * 1024 * 1024;
// A table build that takes longer gives up: the title does not wait for a slow disk.
constexpr int64_t HELP_READ_LIMIT_MS = 1000;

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

// The places a program in `program_dir` looks for its help file, in order:
// beside itself, then share/cq47/ beside its bin/ (an installed tree).
struct HelpFilePlaces {
    std::string beside;
    std::string installed;
};
HelpFilePlaces help_file_places(const std::string& program_dir);
// The first of the places that holds the file; empty when neither does.
std::string find_help_file(const std::string& program_dir);
// The help file of this run, for CMDEXE_CD: the one found, else the place
// beside the program (where "Help file not found." then points); empty
// while the program's directory is not known.
std::string help_file_path();
// The topic's marker position, or -1 when the key has no topic.
int32_t find_help_topic(const char* key);
// The help file opened to read; nullptr when it cannot be, is no plain file,
// is larger than HELP_FILE_LIMIT, or could not be read within
// HELP_READ_LIMIT_MS at the last table build.
std::FILE* open_help_file();
