// A console without a terminal: the program reads scripted keys and the
// screen is read back cell by cell.  The clock runs by hand, so waits for a
// deadline cost no real time.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace headless {

// Thrown when the program waits for a key and the script has none left.
struct ScriptEnd : std::runtime_error {
    ScriptEnd() : std::runtime_error("the program waits for a key the script does not have") {}
};

// Installs the backend with an empty script, a blank screen, an empty
// keyboard buffer and the clock in manual mode.
void start();
void stop();

// Script entries, delivered one at a time whenever the program waits.
void key(uint16_t word, uint8_t shift = 0);
void keys(std::initializer_list<uint16_t> words);
void text(const char* chars);                // printable characters as their key words
void typed(const char* bytes);               // what a UTF-8 terminal sends, as it decodes
void pause_ms(int64_t ms);                   // the clock moves on by ms at that point
void at_wait(std::function<void()> action);  // runs when the program gets there
// The terminal becomes cols x rows: now, or (resize_at_wait) when the program waits next.
void resize(int cols, int rows);
void resize_at_wait(int cols, int rows);
size_t pending();

// Screen read-back (x, y from 1).
std::string row(int y);
std::string text_at(int x, int y, int len);
uint8_t ch(int x, int y);
uint8_t attr(int x, int y);
int bells();
int presents();

}  // namespace headless
