// Key words: PC scan code in the high byte, character in the low byte.
#pragma once

#include <cstdint>

namespace key {

constexpr uint16_t F1 = 0x3B00;
constexpr uint16_t F2 = 0x3C00;
constexpr uint16_t F3 = 0x3D00;
constexpr uint16_t F4 = 0x3E00;
constexpr uint16_t F5 = 0x3F00;
constexpr uint16_t F6 = 0x4000;
constexpr uint16_t F7 = 0x4100;
constexpr uint16_t F8 = 0x4200;
constexpr uint16_t F9 = 0x4300;
constexpr uint16_t F10 = 0x4400;
constexpr uint16_t ENTER = 0x1C0D;
constexpr uint16_t ESC = 0x011B;
constexpr uint16_t TAB = 0x0F09;
constexpr uint16_t BACKSPACE = 0x0E08;
constexpr uint16_t SPACE = 0x3920;
constexpr uint16_t HOME = 0x4700;
constexpr uint16_t UP = 0x4800;
constexpr uint16_t PGUP = 0x4900;
constexpr uint16_t LEFT = 0x4B00;
constexpr uint16_t RIGHT = 0x4D00;
constexpr uint16_t END = 0x4F00;
constexpr uint16_t DOWN = 0x5000;
constexpr uint16_t PGDN = 0x5100;
constexpr uint16_t INS = 0x5200;
constexpr uint16_t DEL = 0x5300;
constexpr uint16_t ALT_H = 0x2300;
constexpr uint16_t ALT_F = 0x2100;
constexpr uint16_t ALT_O = 0x1800;
constexpr uint16_t ALT_T = 0x1400;
constexpr uint16_t CTRL_HOME = 0x7700;
constexpr uint16_t CTRL_END = 0x7500;
constexpr uint16_t CTRL_A = 0x1E01;
constexpr uint16_t CTRL_B = 0x3002;
constexpr uint16_t CTRL_C = 0x2E03;
constexpr uint16_t CTRL_E = 0x1205;
constexpr uint16_t CTRL_F = 0x2106;
constexpr uint16_t CTRL_G = 0x2207;
constexpr uint16_t CTRL_K = 0x250B;
constexpr uint16_t CTRL_U = 0x1615;
constexpr uint16_t CTRL_V = 0x2F16;
constexpr uint16_t CTRL_W = 0x1117;
constexpr uint16_t CTRL_X = 0x2D18;
constexpr uint16_t CTRL_Y = 0x1519;
constexpr uint16_t CTRL_Z = 0x2C1A;
// Ctrl+Space, which every terminal can send (as NUL): it stands for
// Shift+Space where the terminal cannot report Shift with Space.
constexpr uint16_t CTRL_SPACE = 0x3900;
// A typed character that code page 437 lacks; kbd::typed_char says which.
constexpr uint16_t OTHER_CHAR = 0xFF00;

// Shift flags as the keyboard reports them.
constexpr uint8_t RIGHT_SHIFT = 0x01;
constexpr uint8_t LEFT_SHIFT = 0x02;
constexpr uint8_t CTRL = 0x04;
constexpr uint8_t ALT = 0x08;

constexpr uint8_t char_of(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
// Space as the stepping keys take it: with or without Shift, or Ctrl+Space.
constexpr bool is_space(uint16_t word) { return char_of(word) == ' ' || word == CTRL_SPACE; }

// The word a PC keyboard gives for a printable character (scan code of its key).
uint16_t word_for_char(uint8_t c);
// The word for Alt with a letter or digit (character byte 0), 0 if none.
uint16_t alt_word_for_char(uint8_t c);

}  // namespace key
