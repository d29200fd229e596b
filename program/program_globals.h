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
// The device --port named for COM1 in this run, as the user wrote it
// (a path, "auto" or "tcp:HOST:PORT"); empty when COM1 is the settings' own.
extern char PORT_GIVEN[PATH_BUF];

constexpr const char DEFAULT_FILE_NAME[] = "noname.q47";
constexpr const char PROGRAM_TITLE[] = "QM-7300 CH Data Editor";
constexpr const char PROGRAM_VERSION_TEXT[] = "Version " CQ47_VERSION;
