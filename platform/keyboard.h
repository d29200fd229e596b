// The keyboard buffer: key words with the shift state that came with each.
#pragma once

#include <cstdint>

namespace kbd {

// Backends put keys in; `shift` holds the key:: shift flags held with the
// key, `typed` the Unicode character it typed (0: the word's own, if any).
void push_key(uint16_t word, uint8_t shift, char32_t typed = 0);
// True when a key word is waiting (asks the backend for new input, never waits).
bool key_waiting();
// Takes the next key word out of the buffer, 0 when there is none.
uint16_t read_key();
// Shift flags: those of the last key read, as the terminal reported them.
uint8_t shift_flags();
// The Unicode character that word typed: the terminal's, when word is the
// last key read, else the code page character of word; 0 for none.
char32_t typed_char(uint16_t word);
// Throws away every key typed so far, without showing the screen: for a
// screen still being drawn, whose half-drawn state would only be sent to the
// terminal to be drawn over.
void drop_typed_ahead();
// Empties the buffer and forgets the shift state.
void reset();
// Shows the screen, then sleeps until a key may be waiting or timeout_ms passed.
void idle_wait(int timeout_ms);

}  // namespace kbd
