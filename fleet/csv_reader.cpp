#include "fleet/csv_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr size_t BUFFER_SIZE = 64 * 1024;
constexpr int CR = '\r';
constexpr int LF = '\n';

bool is_control(int c) { return c < 0x20 || c == 0x7F; }

std::string hex_byte(int c) {
    static const char HEX[] = "0123456789abcdef";
    return std::string("\\x") + HEX[(c >> 4) & 0x0F] + HEX[c & 0x0F];
}

std::string field_name(size_t index) { return "field " + std::to_string(index + 1); }

}  // namespace

CsvReader::CsvReader(Source source, size_t file_limit)
    : source_(std::move(source)), file_limit_(file_limit), buf_(BUFFER_SIZE) {}

int CsvReader::peek() {
    if (pos_ == len_) {
        if (failed_ || ended_) return -1;
        const long n = source_(buf_.data(), buf_.size());
        pos_ = 0;
        len_ = 0;
        if (n < 0) {
            failed_ = true;
            failure_ = "the file cannot be read";
            return -1;
        }
        if (n == 0) {
            ended_ = true;
            return -1;
        }
        len_ = std::min(static_cast<size_t>(n), buf_.size());
        total_ += len_;
        if (total_ > file_limit_) {
            failed_ = true;
            len_ = 0;
            failure_ = "the file is larger than " + std::to_string(file_limit_ / 1024) + " KiB";
            return -1;
        }
        // A byte order mark opens the text without being part of it.
        if (!started_ && len_ >= 3 && std::memcmp(buf_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
        started_ = true;
        if (pos_ == len_) return peek();
    }
    return static_cast<unsigned char>(buf_[pos_]);
}

int CsvReader::get() {
    const int c = peek();
    if (c >= 0) ++pos_;
    return c;
}

void CsvReader::note(CsvRecord& r, const std::string& fault) {
    if (r.fault.empty()) r.fault = fault;
}

// One record's reading: its fields so far and what the line limit has seen.
struct CsvReader::Scan {
    Scan(CsvRecord& r, int line) : record(r), quote_line(line) {}
    CsvRecord& record;
    int quote_line;  // where the open quote stands
    State state = State::FIELD_START;
    std::string field;
    size_t bytes = 0;        // of the record so far
    bool any = false;        // a byte was read for it
    bool any_quote = false;  // a field was quoted: the record is not blank
    bool too_long = false;   // over the line limit: no more fields are kept
};

bool CsvReader::next(CsvRecord& r) {
    for (;;) {
        if (failed_ && failure_.empty()) return false;
        r = CsvRecord{};
        r.line = line_;
        Scan s(r, line_);
        while (s.state != State::RECORD_END) {
            const int c = get();
            if (bool record = false; c < 0 && input_ended(s, record)) return record;
            if (c < 0) break;
            count_byte(s);
            step(s, c);
        }
        const bool blank =
            r.fault.empty() && !s.any_quote && r.fields.size() == 1 && r.fields[0].empty();
        if (!blank) return true;
    }
}

// The input ends inside a record: true when next() returns at once (with
// record saying whether there is one), false when the record is complete.
bool CsvReader::input_ended(Scan& s, bool& record) {
    record = true;
    if (failed_) {
        s.record.fault = failure_;
        failure_.clear();
        return true;
    }
    if (s.state == State::QUOTED) {
        s.record.fault = "an unterminated quote: the field opened on line " +
                         std::to_string(s.quote_line) + " never closes";
        failed_ = true;
        return true;
    }
    record = s.any;
    if (!s.any) return true;
    ends_field(s, ',');
    return false;
}

void CsvReader::count_byte(Scan& s) {
    s.any = true;
    if (++s.bytes <= CSV_LINE_LIMIT || s.too_long) return;
    note(s.record, "the line is longer than " + std::to_string(CSV_LINE_LIMIT) + " bytes");
    s.too_long = true;
    s.record.fields.clear();
    s.field.clear();
}

void CsvReader::step(Scan& s, int c) {
    switch (s.state) {
    case State::FIELD_START:
        return field_start(s, c);
    case State::UNQUOTED:
        return unquoted(s, c);
    case State::QUOTED:
        return quoted(s, c);
    case State::AFTER_CLOSE:
        return after_close(s, c);
    case State::RECORD_END:
        return;
    }
}

void CsvReader::field_start(Scan& s, int c) {
    if (ends_field(s, c)) return;
    if (c != '"') return unquoted(s, c);
    s.state = State::QUOTED;
    s.any_quote = true;
    s.quote_line = line_;
}

void CsvReader::unquoted(Scan& s, int c) {
    if (ends_field(s, c)) return;
    if (c == '"')
        note(s.record, "a quote inside the unquoted " + field_name(s.record.fields.size()));
    note_control(s, c);
    s.state = State::UNQUOTED;
    append(s, static_cast<char>(c));
}

// A doubled quote stands for one; a line end inside quotes is kept as LF.
void CsvReader::quoted(Scan& s, int c) {
    if (c == '"' && peek() == '"') {
        get();
        append(s, '"');
    } else if (c == '"') {
        s.state = State::AFTER_CLOSE;
    } else if (c == CR || c == LF) {
        if (c == CR && peek() == LF) get();
        ++line_;
        append(s, '\n');
    } else {
        note_control(s, c);
        append(s, static_cast<char>(c));
    }
}

void CsvReader::after_close(Scan& s, int c) {
    if (ends_field(s, c)) return;
    note(s.record, "text after a closing quote in " + field_name(s.record.fields.size()));
    unquoted(s, c);
}

// A comma or a line end outside quotes: the field is complete, and at a line
// end the record too.
bool CsvReader::ends_field(Scan& s, int c) {
    if (c != ',' && c != CR && c != LF) return false;
    if (!s.too_long) s.record.fields.push_back(s.field);
    s.field.clear();
    s.state = State::FIELD_START;
    if (c == ',') return true;
    if (c == CR && peek() == LF) get();
    ++line_;
    s.state = State::RECORD_END;
    return true;
}

void CsvReader::append(Scan& s, char c) {
    if (s.too_long) return;
    if (s.field.size() < CSV_FIELD_LIMIT) {
        s.field.push_back(c);
        return;
    }
    note(s.record, field_name(s.record.fields.size()) + " is longer than " +
                       std::to_string(CSV_FIELD_LIMIT) + " bytes");
}

void CsvReader::note_control(Scan& s, int c) {
    if (is_control(c))
        note(s.record,
             field_name(s.record.fields.size()) + " holds the control byte " + hex_byte(c));
}

CsvReader::Source csv_string_source(const std::string& text) {
    auto at = std::make_shared<size_t>(0);
    return [&text, at](char* buf, size_t n) -> long {
        const size_t k = std::min(n, text.size() - *at);
        std::memcpy(buf, text.data() + *at, k);
        *at += k;
        return static_cast<long>(k);
    };
}
