// Channel plans in CHIRP's generic CSV format: one line per used channel,
// and what CHIRP has no column for as key=value words in Comment, so that an
// export imports back unchanged.
#pragma once

#include <string>
#include <vector>

// The CSV of every used channel of CHDATA.
std::string chirp_csv_text();

struct CsvProblem {
    int line;  // counted from 1, the header being line 1
    std::string text;
};

// Reads the channels of csv into CHDATA, checked against the editor's rules
// and the range settings of the settings block: every channel named is
// replaced, every other used one becomes blank; one that is empty stays as
// stored.  With any problem CHDATA is untouched and every bad line named.
// A Comment word key=value whose key is unknown goes to *warnings, or with
// strict is a problem.
std::vector<CsvProblem> import_chirp_csv(const std::string& csv,
                                         std::vector<CsvProblem>* warnings = nullptr,
                                         bool strict = false);
