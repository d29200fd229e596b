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

bool CsvReader::next(CsvRecord& r) {
    for (;;) {
        if (failed_ && failure_.empty()) return false;
        r = CsvRecord{};
        r.line = line_;
        std::string field;
        bool field_open = false;   // the field has begun (a byte or its opening quote)
        bool quoted = false;       // inside quotes
        bool after_close = false;  // just past the closing quote
        bool any_quote = false;
        bool too_long = false;
        int quote_line = line_;
        size_t record_bytes = 0;
        bool any = false;

        const auto append = [&](char c) {
            if (too_long) return;
            if (field.size() >= CSV_FIELD_LIMIT) {
                note(r, field_name(r.fields.size()) + " is longer than " +
                            std::to_string(CSV_FIELD_LIMIT) + " bytes");
                return;
            }
            field.push_back(c);
        };
        const auto end_field = [&]() {
            if (!too_long) r.fields.push_back(field);
            field.clear();
            field_open = false;
            after_close = false;
        };
        const auto line_end = [&](int c) {
            if (c == CR && peek() == LF) get();
            ++line_;
        };

        for (;;) {
            const int c = get();
            if (c < 0) {
                if (failed_) {
                    r.fault = failure_;
                    failure_.clear();
                    return true;
                }
                if (quoted) {
                    r.fault = "an unterminated quote: the field opened on line " +
                              std::to_string(quote_line) + " never closes";
                    failed_ = true;
                    return true;
                }
                if (!any) return false;
                end_field();
                break;
            }
            any = true;
            if (++record_bytes > CSV_LINE_LIMIT && !too_long) {
                note(r, "the line is longer than " + std::to_string(CSV_LINE_LIMIT) + " bytes");
                too_long = true;
                r.fields.clear();
                field.clear();
            }
            if (quoted) {
                if (c == '"') {
                    if (peek() == '"') {
                        get();
                        append('"');
                    } else {
                        quoted = false;
                        after_close = true;
                    }
                } else if (c == CR || c == LF) {
                    line_end(c);
                    append('\n');
                } else {
                    if (is_control(c))
                        note(r, field_name(r.fields.size()) + " holds the control byte " +
                                    hex_byte(c));
                    append(static_cast<char>(c));
                }
                continue;
            }
            if (c == ',') {
                end_field();
                continue;
            }
            if (c == CR || c == LF) {
                line_end(c);
                end_field();
                break;
            }
            if (after_close) {
                note(r, "text after a closing quote in " + field_name(r.fields.size()));
                after_close = false;
            }
            if (c == '"' && !field_open) {
                quoted = true;
                any_quote = true;
                field_open = true;
                quote_line = line_;
                continue;
            }
            if (c == '"') note(r, "a quote inside the unquoted " + field_name(r.fields.size()));
            if (is_control(c))
                note(r, field_name(r.fields.size()) + " holds the control byte " + hex_byte(c));
            field_open = true;
            append(static_cast<char>(c));
        }
        const bool blank =
            r.fault.empty() && !any_quote && r.fields.size() == 1 && r.fields[0].empty();
        if (!blank) return true;
    }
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
