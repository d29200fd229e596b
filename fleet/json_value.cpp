#include "fleet/json_value.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fleet/output_text.h"

namespace {

using Kind = JsonValue::Kind;

constexpr int MAX_DEPTH = 8;
// The block of a parse starts with its own address, so the root finds what to free.
constexpr size_t BLOCK_HEADER = 16;

constexpr std::array<bool, 256> BLANK = [] {
    std::array<bool, 256> blank{};
    blank[' '] = blank['\t'] = blank['\n'] = blank['\r'] = true;
    return blank;
}();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the run of bytes a string takes as they are ends: at a quote, a
// backslash or a control byte.  Sixteen bytes at a time where the processor
// compares that many at once, else eight (a record is mostly strings; in
// each test of eight the lowest byte marked is the first that is one of
// them, bytes above it may be marked wrongly).  The text's closing NUL is a
// control byte: the run never goes past the text.
constexpr std::array<bool, 256> STRING_STOPS = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c) stops[static_cast<size_t>(c)] = true;
    stops['"'] = stops['\\'] = true;
    return stops;
}();

[[gnu::always_inline]] inline size_t plain_run_end(const char* p, size_t i, size_t n) {
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi8('"'), backslashes = _mm_set1_epi8('\\');
    const __m128i last_control = _mm_set1_epi8(0x1F);
    for (; i + 16 <= n; i += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(w, last_control), last_control);
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(w, quotes), _mm_cmpeq_epi8(w, backslashes)), control);
        if (const int marks = _mm_movemask_epi8(stops))
            return i + static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(marks)));
    }
#else
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ONES = 0x0101010101010101u, HIGH = 0x8080808080808080u;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            const uint64_t quote = w ^ (ONES * '"'), backslash = w ^ (ONES * '\\');
            const uint64_t stops = ((quote - ONES) & ~quote) | ((backslash - ONES) & ~backslash) |
                                   ((w - ONES * 0x20) & ~w);
            if (stops & HIGH) return i + static_cast<size_t>(std::countr_zero(stops & HIGH) / 8);
        }
    }
#endif
    while (!STRING_STOPS[static_cast<uint8_t>(p[i])]) ++i;
    return i;
}

// The grammar as a machine of named states over the text, with the open
// containers on a stack as deep as the bound lets it be.  A container's
// entries are read in one loop while they are scalars: the machine comes
// back to its states only where a container opens or closes.  The sink hears
// of containers, of how many entries each holds and of texts to unescape.
// The text ends in the NUL a string keeps after its bytes, which no rule
// takes: a test of the next byte needs no bound of its own.
template <class Sink>
class JsonReader {
public:
    JsonReader(const std::string& s, Sink& sink) : p_(s.c_str()), n_(s.size()), sink_(sink) {}
    // False with the place of the fault in at().
    bool read() {
        while (state_ != State::END)
            if (!step()) return false;
        return true;
    }
    size_t at() const { return i_; }

private:
    enum class State {
        VALUE,         // the text's value must come
        ARRAY_START,   // just past '['
        OBJECT_START,  // just past '{'
        MEMBERS,       // keys, each with a colon and a value, must come
        ITEMS,         // values must come
        NEXT,          // past a container: a comma, the container's end or the text's
        END
    };

    bool step() {
        switch (state_) {
        case State::VALUE:
            return root();
        case State::ARRAY_START:
            return container_start(']', State::ITEMS);
        case State::OBJECT_START:
            return container_start('}', State::MEMBERS);
        case State::MEMBERS:
            return entries<true>();
        case State::ITEMS:
            return entries<false>();
        case State::NEXT:
            return next();
        case State::END:
            return true;
        }
        return false;
    }

    bool root();
    bool container_start(char end, State otherwise);
    template <bool IN_OBJECT>
    bool entries();
    bool next();
    // These read from i, a place kept in a register through a container's
    // loop: a store to i_ could alias what the sink writes and be read back
    // each byte.  A fault leaves i at its place.
    bool member_key(size_t& i);
    bool scalar(size_t& i);
    bool string(size_t& i, size_t& from, size_t& to, bool& escaped);
    bool escape(size_t& i);
    bool number(size_t& i);

    void skip(size_t& i) const {
        while (BLANK[static_cast<uint8_t>(p_[i])]) ++i;
    }
    // Most gaps between a colon and a value are one blank.
    void skip_gap(size_t& i) const {
        if (p_[i] == ' ') ++i;
        skip(i);
    }
    template <size_t N>
    bool word(size_t& i, const char (&w)[N]) const {
        if (n_ - i < N - 1 || std::memcmp(p_ + i, w, N - 1) != 0) return false;
        i += N - 1;
        return true;
    }
    void digits(size_t& i) const {
        while (is_digit(p_[i])) ++i;
    }
    bool at_open(size_t i) const { return p_[i] == '{' || p_[i] == '['; }
    void open(size_t i) {
        const char c = p_[i];
        i_ = i + 1;
        open_[depth_++] = c;
        sink_.open(c == '{' ? JsonValue::OBJECT : JsonValue::ARRAY);
        state_ = c == '{' ? State::OBJECT_START : State::ARRAY_START;
    }
    void close(size_t i) {
        i_ = i + 1;
        --depth_;
        sink_.close();
        state_ = State::NEXT;
    }

    const char* const p_;
    const size_t n_;
    Sink& sink_;
    size_t i_ = 0;
    State state_ = State::VALUE;
    char open_[MAX_DEPTH + 1] = {};  // each open container's first byte
    int depth_ = 0;
};

template <class Sink>
bool JsonReader<Sink>::root() {
    skip(i_);
    if (i_ >= n_) return false;
    if (at_open(i_)) {
        open(i_);
        return true;
    }
    state_ = State::NEXT;
    return scalar(i_);
}

template <class Sink>
bool JsonReader<Sink>::container_start(char end, State otherwise) {
    skip(i_);
    if (p_[i_] == end)
        close(i_);
    else
        state_ = otherwise;
    return true;
}

// The entries of the innermost container up to one that opens or to its end;
// n counts them for the sink, told before it hears of anything else.
template <class Sink>
template <bool IN_OBJECT>
[[gnu::noinline]] bool JsonReader<Sink>::entries() {
    uint32_t n = 0;
    size_t i = i_;
    // Too deep: the fault is where the first value would start.
    if (depth_ > MAX_DEPTH) {
        if (IN_OBJECT) member_key(i);
        i_ = i;
        return false;
    }
    for (;; ++i) {  // past a comma
        if (IN_OBJECT && !member_key(i)) break;
        ++n;
        skip_gap(i);
        if (i >= n_) break;
        if (at_open(i)) {
            sink_.entries(n);
            open(i);
            return true;
        }
        if (!scalar(i)) break;
        if (p_[i] != ',') skip(i);  // a comma mostly follows at once
        if (p_[i] != ',') {
            sink_.entries(n);
            if (p_[i] != (IN_OBJECT ? '}' : ']')) break;
            close(i);
            return true;
        }
        if (p_[i + 1] == ' ') ++i;  // the common gap, skipped without the loop
    }
    i_ = i;
    return false;
}

// A member's key and the colon past it.
template <class Sink>
[[gnu::always_inline]] inline bool JsonReader<Sink>::member_key(size_t& i) {
    skip(i);
    size_t from = 0, to = 0;
    bool escaped = false;
    if (!string(i, from, to, escaped)) return false;
    if (escaped) sink_.text(to - from);
    if (p_[i] != ':') skip(i);  // the colon mostly follows at once
    return i < n_ && p_[i++] == ':';
}

template <class Sink>
bool JsonReader<Sink>::next() {
    skip(i_);
    if (depth_ == 0) {
        state_ = State::END;
        return i_ == n_;
    }
    const bool in_object = open_[depth_ - 1] == '{';
    if (p_[i_] == ',') {
        ++i_;
        state_ = in_object ? State::MEMBERS : State::ITEMS;
        return true;
    }
    if (p_[i_] != (in_object ? '}' : ']')) return false;
    close(i_);
    return true;
}

// A value that is no container; the sink hears of its text if it needs room.
template <class Sink>
[[gnu::always_inline]] inline bool JsonReader<Sink>::scalar(size_t& i) {
    const size_t from = i;
    bool escaped = false;
    switch (p_[i]) {
    case '"': {
        size_t start = 0, end = 0;
        if (!string(i, start, end, escaped)) return false;
        if (escaped || depth_ == 0) sink_.text(end - start);
        return true;
    }
    case 't':
        if (!word(i, "true")) return false;
        break;
    case 'f':
        if (!word(i, "false")) return false;
        break;
    case 'n':
        if (!word(i, "null")) return false;
        break;
    default:
        if (!number(i)) return false;
    }
    if (depth_ == 0) sink_.text(i - from);
    return true;
}

// The bytes between the quotes; a control byte or a bad escape is a fault.
template <class Sink>
[[gnu::always_inline]] inline bool JsonReader<Sink>::string(size_t& i, size_t& from, size_t& to,
                                                            bool& escaped) {
    if (p_[i] != '"') return false;
    from = ++i;
    for (;;) {
        const size_t stop = plain_run_end(p_, i, n_);
        i = stop + 1;                // a fault's place is past its byte
        if (p_[stop] == '"') break;  // never the text's end, which is a NUL
        if (stop >= n_) {
            i = stop;
            return false;
        }
        if (p_[stop] != '\\') return false;
        escaped = true;
        if (!escape(i)) return false;
    }
    to = i - 1;
    return true;
}

bool is_hex(char h) {
    return (h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F');
}

template <class Sink>
[[gnu::always_inline]] inline bool JsonReader<Sink>::escape(size_t& i) {
    if (i >= n_) return false;
    const char c = p_[i++];
    if (c != 'u') return std::strchr("\"\\/bfnrt", c) != nullptr && c != '\0';
    if (i + 4 > n_) return false;
    for (int k = 0; k < 4; ++k)
        if (!is_hex(p_[i++])) return false;
    return true;
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: no leading zero, a digit on
// both sides of the point, one in the exponent.
template <class Sink>
[[gnu::always_inline]] inline bool JsonReader<Sink>::number(size_t& i) {
    if (p_[i] == '-') ++i;
    if (!is_digit(p_[i])) return false;
    if (p_[i++] != '0') digits(i);
    if (p_[i] == '.') {
        ++i;
        if (!is_digit(p_[i])) return false;
        digits(i);
    }
    if (p_[i] == 'e' || p_[i] == 'E') {
        ++i;
        if (p_[i] == '+' || p_[i] == '-') ++i;
        if (!is_digit(p_[i])) return false;
        digits(i);
    }
    return true;
}

unsigned hex_value(char h) {
    if (h >= '0' && h <= '9') return static_cast<unsigned>(h - '0');
    if (h >= 'a' && h <= 'f') return static_cast<unsigned>(h - 'a' + 10);
    return static_cast<unsigned>(h - 'A' + 10);
}

// The string's bytes with their escapes undone; the reader has checked them.
size_t unescape(const std::string& s, size_t from, size_t to, char* out) {
    std::string text;
    for (size_t i = from; i < to;) {
        const char c = s[i++];
        if (c != '\\') {
            text.push_back(c);
            continue;
        }
        const char e = s[i++];
        if (e == 'u') {
            unsigned u = 0;
            for (int k = 0; k < 4; ++k) u = (u << 4) | hex_value(s[i++]);
            // Surrogate halves are kept as they come.
            append_utf8(text, u);
            continue;
        }
        static const char FROM[] = "bfnrt", TO[] = "\b\f\n\r\t";
        const char* p = std::strchr(FROM, e);
        text.push_back(p ? TO[p - FROM] : e);
    }
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

// What a number is made of; not the text's closing NUL.
constexpr std::array<bool, 256> NUMBER_BYTE = [] {
    std::array<bool, 256> number{};
    for (const char c : std::string_view("0123456789-+.eE")) number[static_cast<uint8_t>(c)] = true;
    return number;
}();

// Where a string that starts at i ends (at its closing quote), in a text
// found valid; escaped when it holds an escape.
[[gnu::always_inline]] inline size_t valid_string_end(const char* p, size_t i, size_t n,
                                                      bool& escaped) {
    for (i = plain_run_end(p, i, n); p[i] != '"'; i = plain_run_end(p, i, n)) {
        escaped = true;
        i += 2;  // a backslash and what it escapes; \uXXXX's digits run on
    }
    return i;
}

// The first reading: how many entries each container has, and the room for
// the texts that are unescaped (and for the text of a root that is no container).
class JsonCount {
public:
    std::vector<uint32_t> counts;  // by containers in the order they open
    size_t items = 0, members = 0, chars = 0;
    Kind root = JsonValue::NUL;

    void open(Kind kind) {
        if (depth_ == 0) root = kind;
        open_[depth_++] = {counts.size(), kind};
        counts.push_back(0);
    }
    void close() { --depth_; }
    // More entries of the innermost open container.
    void entries(uint32_t n) {
        const Open& o = open_[depth_ - 1];
        counts[o.count] += n;
        (o.kind == JsonValue::OBJECT ? members : items) += n;
    }
    void text(size_t length) { chars += length; }

private:
    struct Open {
        size_t count;
        Kind kind;
    } open_[MAX_DEPTH + 1] = {};
    int depth_ = 0;
};

// The second reading, of a text the first has found valid: every value in
// its place in the block, each container's entries side by side.  It goes
// down the text as the first reading counted it, so each container knows
// how many entries to take, and has no fault to find.
class JsonBuild {
public:
    JsonBuild(const std::string& s, const JsonCount& count, std::byte* block);
    void read(JsonValue& root) {
        const size_t i = skip(0);
        if (p_[i] == '{' || p_[i] == '[')
            container(i, root);
        else
            scalar(i, root, true);
    }

private:
    size_t skip(size_t i) const {
        while (BLANK[static_cast<uint8_t>(p_[i])]) ++i;
        return i;
    }
    // Past the one blank most gaps are, without the loop.
    size_t gap(size_t i) const { return p_[i] == ' ' ? i + 1 : i; }
    // The colon past a key, or the comma or end past an entry, which mostly
    // follows at once.
    size_t mark(size_t i, char c) const { return p_[i] == c ? i : skip(i); }
    // Each of these sets v from the value at i and gives the place past it.
    [[gnu::always_inline]] size_t value(size_t i, JsonValue& v) {
        return p_[i] == '{' || p_[i] == '[' ? container(i, v) : scalar(i, v, false);
    }
    size_t container(size_t i, JsonValue& v);
    // in_block: a root's text, which goes in the block where the root finds it.
    size_t scalar(size_t i, JsonValue& v, bool in_block);
    JsonText text(Kind kind, size_t from, size_t to, bool escaped, bool in_block) {
        const auto n = static_cast<uint32_t>(to - from);
        if (!escaped && !in_block) return {n, kind, false, p_ + from};
        char* at = chars_;
        if (escaped)
            chars_ += unescape(s_, from, to, chars_);
        else
            chars_ = std::copy(p_ + from, p_ + to, chars_);
        return {static_cast<uint32_t>(chars_ - at), kind, false, at};
    }

    const std::string& s_;
    const char* const p_;
    const size_t n_;
    const uint32_t* counts_;
    JsonMember* members_;
    JsonValue* nodes_;
    char* chars_;
    size_t opened_ = 0;
};

// The root's own entries come first after the header: [header][root's][others][texts].
JsonBuild::JsonBuild(const std::string& s, const JsonCount& count, std::byte* block)
    : s_(s), p_(s.c_str()), n_(s.size()), counts_(count.counts.data()) {
    std::byte* at = block + BLOCK_HEADER;
    const size_t member_bytes = count.members * sizeof(JsonMember);
    const size_t node_bytes = count.items * sizeof(JsonValue);
    const bool object_first = count.root == JsonValue::OBJECT;
    members_ = reinterpret_cast<JsonMember*>(object_first ? at : at + node_bytes);
    nodes_ = reinterpret_cast<JsonValue*>(object_first ? at + member_bytes : at);
    chars_ = reinterpret_cast<char*>(at + member_bytes + node_bytes);
}

// i at the opening bracket; each entry starts past the bracket or a comma.
// Each entry is made where it lies and then set, not zeroed all first.
size_t JsonBuild::container(size_t i, JsonValue& v) {
    const uint32_t n = counts_[opened_++];
    if (p_[i] == '{') {
        JsonMember* const members = members_;
        members_ += n;
        v.kind = {n, JsonValue::OBJECT, false, members};
        for (uint32_t k = 0; k < n; ++k) {
            const size_t from = skip(gap(i + 1)) + 1;
            bool escaped = false;
            const size_t to = valid_string_end(p_, from, n_, escaped);
            JsonMember* const m =
                new (members + k) JsonMember{text(JsonValue::STRING, from, to, escaped, false), {}};
            i = mark(value(skip(gap(mark(to + 1, ':') + 1)), m->second), ',');  // past the colon
        }
    } else {
        JsonValue* const items = nodes_;
        nodes_ += n;
        v.kind = {n, JsonValue::ARRAY, false, items};
        for (uint32_t k = 0; k < n; ++k)
            i = mark(value(skip(gap(i + 1)), *new (items + k) JsonValue), ',');
    }
    if (n == 0) i = skip(i + 1);
    return i + 1;
}

[[gnu::always_inline]] inline size_t JsonBuild::scalar(size_t i, JsonValue& v, bool in_block) {
    const char c = p_[i];
    if (c == '"') {
        bool escaped = false;
        const size_t to = valid_string_end(p_, i + 1, n_, escaped);
        v.text = text(JsonValue::STRING, i + 1, to, escaped, in_block);
        return to + 1;
    }
    if (c == 't' || c == 'f' || c == 'n') {
        const size_t length = c == 'f' ? 5 : 4;
        v.text =
            text(c == 'n' ? JsonValue::NUL : JsonValue::BOOLEAN, i, i + length, false, in_block);
        return i + length;
    }
    size_t to = i;
    while (NUMBER_BYTE[static_cast<uint8_t>(p_[to])]) ++to;
    v.text = text(JsonValue::NUMBER, i, to, false, in_block);
    return to;
}

}  // namespace

bool parse_json(const std::string& text, JsonValue& root, std::string& fault) {
    JsonCount count;
    JsonReader<JsonCount> counting(text, count);
    if (text.size() > UINT32_MAX || !counting.read()) {
        fault = "no valid JSON at byte " + std::to_string(counting.at() + 1);
        return false;
    }
    const size_t bytes = BLOCK_HEADER + count.members * sizeof(JsonMember) +
                         count.items * sizeof(JsonValue) + count.chars;
    std::byte* block = new std::byte[bytes];
    const std::byte* const address = block;
    std::memcpy(block, &address, sizeof address);
    JsonValue parsed;
    JsonBuild(text, count, block).read(parsed);
    parsed.kind.owner_ = true;
    root = std::move(parsed);
    return true;
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this == &other) return *this;
    release();
    kind = other.kind;
    kind.owner_ = false;
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (this == &other) return *this;
    release();
    kind = other.kind;
    other.kind.owner_ = false;
    return *this;
}

void JsonValue::release() {
    if (!kind.owner_) return;
    const std::byte* block = nullptr;
    std::memcpy(&block, static_cast<const std::byte*>(kind.data_) - BLOCK_HEADER, sizeof block);
    kind.owner_ = false;
    delete[] block;
}

std::string operator+(std::string a, const JsonText& b) { return a.append(std::string_view(b)); }

std::string operator+(const JsonText& a, std::string_view b) { return std::string(a).append(b); }

std::string operator+(const JsonText& a, const JsonText& b) { return std::string(a) + b; }

const JsonValue* json_member(const JsonValue& object, std::string_view key) {
    for (const JsonMember& m : object.members)
        if (m.first == key) return &m.second;
    return nullptr;
}
