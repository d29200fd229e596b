// The entry engine: one modal key loop that every entry field runs in, a
// text field with a character filter and a fixed-width digit field.
//
// Usage: make a field, set where it stands, open it with the key that
// started it, run it, and read it when it was accepted:
//
//     DigitField f(x, y, 2, 3, DigitField::DECIMAL);  // two digits in three cells
//     f.open(first_key);                              // a digit, or Enter for none
//     if (run_entry(f, "edit_serial") == EntryEnd::ACCEPTED) use(f.value());
//
//     TextField t(x, y, 8, 8, filter);                // 8 cells, at most 8 characters
//     t.text = old; t.cursor = t.text.size();
//     if (run_entry(t, "edit_name") == EntryEnd::ACCEPTED) store(t.text);
//
// The loop draws the F1/F4 key bar, then draws the field and waits for a key
// until the field is left.  Esc and F4 cancel; F1 shows the help topic and
// puts the key bar back; Backspace and Enter go to the field, which says
// whether they end the entry; every other key goes to the field's
// other_key.  A field of its own (the frequency field, say) derives from
// EntryField and writes only those three; one that adds keys to a text
// field (Tab, Home, End) overrides other_key and passes the rest on.
// Positions are screen columns and rows from 1; the text and digit fields
// draw in the full-screen window.  The cursor is hidden when the loop
// returns; the current attribute is then the field's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "program/byte_codes.h"
#include "program/letter_case.h"

// The key bar of every entry field: F1 help, F4 cancel.
extern const char* const ENTRY_KEYS[4];

enum class EntryEnd {
    OPEN,       // the entry goes on (a field's answer to a key)
    ACCEPTED,   // Enter
    CANCELLED,  // Esc, F4, or Backspace or Enter where the field takes them so
    LEFT,       // left without storing, by a key of the field's own (Tab)
};

class EntryField {
public:
    virtual ~EntryField() = default;
    // Shows the field and puts the cursor where the next key acts.
    virtual void draw() const = 0;
    // false when there is nothing left to take back: the entry is cancelled.
    virtual bool back_space() = 0;
    // false when Enter finds nothing to accept: the entry is cancelled.
    virtual bool enter() { return true; }
    // Any key the loop does not decide itself; OPEN to go on.
    virtual EntryEnd other_key(uint16_t key) = 0;
};

// Runs field until it is left; help_key names the F1 topic.
EntryEnd run_entry(EntryField& field, const char* help_key);

// The character a text field stores for a key, or -1 when it refuses it.
using CharFilter = int (*)(uint16_t key);

// Any character from Space on, as typed.
int any_char(uint16_t key);

// Which Unicode characters a name field takes.
using UnicodeFilter = bool (*)(char32_t c);

// A line of text at (x, y) in width cells: a cursor inside the text,
// insert (underline cursor) or overwrite (tall cursor) mode, Left, Right,
// Backspace, Del and Ins, and characters through filter up to limit.  A text
// longer than the field shows from offset on.
//
// A field for names of the system sets takes_unicode: its text is then
// UTF-8 (limit counts bytes), each character shows in one cell as code page
// 437 does, and cursor and offset count characters.
class TextField : public EntryField {
public:
    TextField(int column, int row, size_t cells, size_t most, CharFilter accepts);

    std::string text;
    size_t cursor = 0;
    bool overwrite = false;
    size_t offset = 0;
    uint8_t attr;
    // Turns the shown part into what the screen gets (nullptr: as it is).
    std::string (*shown_as)(const std::string&) = nullptr;
    UnicodeFilter takes_unicode = nullptr;

    void draw() const override;
    bool back_space() override;
    EntryEnd other_key(uint16_t key) override;

    // Types c at the cursor, as the mode says, while the limit allows.
    void type(char c);
    // The same for a Unicode character, in UTF-8.
    void type_unicode(char32_t c);
    // The text's length in characters (cells).
    size_t length() const;
    // Takes the last character away.
    void drop_last();
    // Takes away the characters from index from up to the cursor, which goes there.
    void erase_back_to(size_t from);
    // Cursor shape of the mode: 1 to insert, 2 to overwrite.
    int cursor_type() const { return overwrite ? 2 : 1; }

    const int x, y;
    const size_t width, limit;
    const CharFilter filter;
};

// A fixed number of digits at (x, y) in cells columns (at least digits),
// typed from the left; once all are in, the next one pushes the first out.
// Backspace takes the last one back, and cancels when none is left.  With
// Enter a field that holds a digit is filled up with pad (0: left blank).
class DigitField : public EntryField {
public:
    enum Kind {
        DECIMAL,
        HEX,     // stored upper-cased
        SIGNED,  // decimal digits, and "+" and "-" anywhere
    };
    static constexpr int MAX_DIGITS = 16;

    DigitField(int column, int row, int count, int shown_cells, Kind digit_kind, char fill = 0);

    // Whether key starts an entry: Enter, or a character the field takes.
    bool opens_with(uint16_t key) const;
    // Starts with key's digit, or empty for any other key (Enter).
    void open(uint16_t key);
    // The cells as shown: digits typed, blanks after them.
    const char* digits_text() const { return text_; }
    int typed() const { return pos_; }
    // The number the leading decimal digits make (0 when none), after one
    // leading sign in a signed field; past the int32_t range it stays there.
    int32_t value() const;
    // The hexadecimal digit at cell p as 0 to 15; 0 for a blank.
    uint8_t digit_at(int p) const;

    void draw() const override;
    bool back_space() override;
    bool enter() override;
    EntryEnd other_key(uint16_t key) override;

    uint8_t attr;

private:
    bool takes(uint8_t c) const;
    void put(uint8_t c);

    int x_, y_, digits_, cells_;
    Kind kind_;
    char pad_;
    char text_[MAX_DIGITS + 1];
    int pos_ = 0;
};
