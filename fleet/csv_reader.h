// Comma-separated records read as a stream, RFC 4180 quoting, CR LF, LF or
// CR alone as line ends; every fault of a record named with its line, and
// input beyond sane sizes refused, so no file can take the memory or turn
// into other records than it holds.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

constexpr size_t CSV_FIELD_LIMIT = 512;
constexpr size_t CSV_LINE_LIMIT = 4096;
constexpr size_t CSV_FILE_LIMIT = 4 * 1024 * 1024;

struct CsvRecord {
    int line = 0;  // where the record starts, counted from 1
    std::vector<std::string> fields;
    std::string fault;  // empty when the record is good; its fields then mean nothing
};

class CsvReader {
public:
    // Fills buf with up to n bytes: their count, 0 at the end, -1 on a read error.
    using Source = std::function<long(char* buf, size_t n)>;

    explicit CsvReader(Source source, size_t file_limit = CSV_FILE_LIMIT);
    // The next record that is not a blank line; false at the end.  A fault
    // that ends the reading (a read error, an unterminated quote, the file
    // limit) comes as a last record with its fault.
    bool next(CsvRecord& record);

private:
    int get();
    int peek();
    void note(CsvRecord& r, const std::string& fault);

    Source source_;
    size_t file_limit_;
    std::vector<char> buf_;
    size_t pos_ = 0;
    size_t len_ = 0;
    size_t total_ = 0;
    int line_ = 1;
    bool started_ = false;
    bool ended_ = false;
    bool failed_ = false;  // a read error or the file limit: no more bytes
    std::string failure_;
};

// A source reading a string, for text already in memory.
CsvReader::Source csv_string_source(const std::string& text);
