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
    // Where the reading stands in a record.
    enum class State {
        FIELD_START,  // no byte of the field yet
        UNQUOTED,     // in a field that began with another byte
        QUOTED,       // between a field's quotes
        AFTER_CLOSE,  // just past the closing quote
        RECORD_END
    };
    struct Scan;

    int get();
    int peek();
    void note(CsvRecord& r, const std::string& fault);
    bool input_ended(Scan& s, bool& record);
    void count_byte(Scan& s);
    void step(Scan& s, int c);
    void field_start(Scan& s, int c);
    void unquoted(Scan& s, int c);
    void quoted(Scan& s, int c);
    void after_close(Scan& s, int c);
    bool ends_field(Scan& s, int c);
    void append(Scan& s, char c);
    void note_control(Scan& s, int c);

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
