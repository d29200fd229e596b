// Program-wide names and paths of the editor.
#pragma once

#include <climits>
#include <cstddef>

// Path buffers hold any path the system allows, and its NUL.
constexpr size_t PATH_BUF = PATH_MAX;

extern char EDITNAME[PATH_BUF];
extern char TOP_TITLE[40];
extern char START_CD[PATH_BUF];
extern char CMDEXE_CD[PATH_BUF];

constexpr const char DEFAULT_FILE_NAME[] = "noname.q47";
constexpr const char PROGRAM_TITLE[] = "QM-7300 CH Data Editor";
constexpr const char PROGRAM_VERSION_TEXT[] = "Version " CQ47_VERSION;
