// Control-coded texts of the synthetic image, in the command bytes its
// TextCmdTable gives the text engine's handlers (text.cpp lays the table).
// Characters are the game's codes: letters $61-$7A, digits $30-$39, ':'
// $3A, '.' $2E, the space $20, the pad $5F and the one wide glyph, the
// mark $23.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace game_image {

// The command bytes of our TextCmdTable. $FF (end) and $FE (position) are
// the game's own (its code builds strings with them), $FC and $F2 the two
// centring commands a name command may take as its head, $FB the byte a
// name's head pair holds when it has none (skipped), $EF the palette
// command the line centring steps over with its operand.
enum TextCmd : uint8_t {
  kTxtEnd = 0xFF,
  kTxtPos = 0xFE,         // column, row
  kTxtCall = 0xFD,        // a sub-string's address (2 bytes)
  kTxtCenterLine = 0xFC,  // row
  kTxtSkip = 0xFB,
  kTxtNum5 = 0xFA,        // a variable's address (2 bytes)
  kTxtNum2 = 0xF9,        // a variable's address
  kTxtTime = 0xF8,        // a variable's address
  kTxtPlayerName = 0xF7,  // profile number
  kTxtPlayerNameVar = 0xF6,
  kTxtTrackName = 0xF5,   // track number
  kTxtTrackNameVar = 0xF4,
  kTxtLeagueName = 0xF3,  // league number
  kTxtCenterWord = 0xF2,  // row
  kTxtLeagueNameVar = 0xF1,
  kTxtSprite = 0xF0,      // sprite number 0-7
  kTxtPalette = 0xEF,     // attribute byte
  // Not a command: behind a player or track name command (and its head
  // pair) it asks for the name in capitals.
  kTxtUpperCase = 0xEE,
};

// A text being built.
class Text {
 public:
  Text& pos(uint8_t column, uint8_t row) { return put({kTxtPos, column, row}); }
  Text& center(uint8_t row) { return put({kTxtCenterLine, row}); }
  Text& palette(uint8_t p) { return put({kTxtPalette, p}); }
  Text& num5(uint16_t variable) { return put({kTxtNum5, uint8_t(variable), uint8_t(variable >> 8)}); }
  Text& num2(uint16_t variable) { return put({kTxtNum2, uint8_t(variable), uint8_t(variable >> 8)}); }
  Text& time(uint16_t variable) { return put({kTxtTime, uint8_t(variable), uint8_t(variable >> 8)}); }
  Text& player(uint8_t profile) { return put({kTxtPlayerName, profile}); }
  Text& player_var(uint16_t variable) { return put({kTxtPlayerNameVar, uint8_t(variable), uint8_t(variable >> 8)}); }
  Text& track_var(uint16_t variable) { return put({kTxtTrackNameVar, uint8_t(variable), uint8_t(variable >> 8)}); }
  Text& league_var(uint16_t variable) { return put({kTxtLeagueNameVar, uint8_t(variable), uint8_t(variable >> 8)}); }
  Text& sprite(uint8_t n) { return put({kTxtSprite, n}); }
  Text& call(uint16_t sub) { return put({kTxtCall, uint8_t(sub), uint8_t(sub >> 8)}); }
  Text& center_word(uint8_t row) { return put({kTxtCenterWord, row}); }
  Text& skip() { return put({kTxtSkip}); }
  Text& track(uint8_t n) { return put({kTxtTrackName, n}); }
  Text& upper() { return put({kTxtUpperCase}); }
  // Characters: a-z, 0-9, ':', '.', ' ' as the game's codes; '_' the pad,
  // '#' a wide mark.
  Text& str(std::string_view s);
  Text& put(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) bytes_.push_back(b);
    return *this;
  }
  // The bytes with the end byte.
  std::vector<uint8_t> end() const {
    std::vector<uint8_t> v = bytes_;
    v.push_back(kTxtEnd);
    return v;
  }
  // The bytes without it.
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// A character's code; '#' is the one wide glyph (two cells).
uint8_t text_char(char c);
inline constexpr uint8_t kWideMark = 0x23;

}  // namespace game_image
