// Channel plans in CHIRP's generic CSV format: one line per used channel,
// and what CHIRP has no column for as key=value words in Comment, so that an
// export imports back unchanged.
#pragma once

#include <string>
#include <vector>

#include "fleet/csv_reader.h"

// The CSV of every used channel of CHDATA.
std::string chirp_csv_text();

struct CsvProblem {
    int line;  // counted from 1, the header being line 1
    std::string text;
};

// Bad lines named one by one; beyond these only counted.
constexpr size_t CSV_PROBLEMS_SHOWN = 50;

struct CsvImport {
    std::vector<CsvProblem> problems;
    int more_problems = 0;  // bad lines beyond those named
    int lines = 0;          // channel lines read
    // Comment words key=value whose key is unknown (with strict: problems).
    std::vector<CsvProblem> warnings;
};

// Reads the channels of the CSV into CHDATA, checked against the editor's
// rules (frequencies within any range the radio can be set to): every
// channel named is replaced, every other used one becomes blank; one that is
// empty stays as stored.  With any problem CHDATA is untouched and every bad
// line named; so too when no channel line is found, unless allow_empty.
CsvImport import_chirp_csv(CsvReader& reader, bool allow_empty, bool strict = false);
CsvImport import_chirp_csv(const std::string& csv, bool allow_empty, bool strict = false);
