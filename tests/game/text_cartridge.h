// The text cartridge: the string renderer's listings (the drawing loop,
// every command, the copy helpers and the case conversion), a TextCmdTable
// and a CharClassTable of its own, track names, and 65816 stand-ins for the
// bank-$83 formatters.
//
// - CharClassTable: code c below $80 is narrow glyph c, code c from $80 on
//   wide glyph c AND $7F; `drawn` reads the glyphs back as codes.
// - TextCmdTable (text_cart::kCommands): $FF End, $FE sub-string, $FD
//   position, $FC sprite, $FB skipped, $FA and $F9 numbers, $F8 time, $F7
//   and $F6 centring, $F5-$F0 the names ($F2 the palette between them), $EF
//   the league variable; `command_table` lays another.
// - Text_FormatDecimal5 ($83:8BE7): A as five digits at DP $02-$06, leading
//   zeros but the last as $5F, $FF at DP $07; X and P kept.
// - Text_FormatRaceTimeLong ($83:8C7B): $00FF-$0106 the time's two bytes,
//   then ':' and '.' by turns; $FF at $0107.
// - Player names in save RAM (SaveNames), league records (SaveLeagueDefs)
//   and track names in bank $83 from `prepare_names`.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "tests/support/game_fixture.h"

namespace text_cart {

// Command bytes of the cartridge's TextCmdTable.
enum : uint8_t {
  kEnd = 0xFF,
  kCall = 0xFE,
  kPos = 0xFD,
  kSprite = 0xFC,
  kSkip = 0xFB,
  kNum5 = 0xFA,
  kNum2 = 0xF9,
  kTime = 0xF8,
  kCentreLine = 0xF7,
  kCentreWord = 0xF6,
  kPlayerImm = 0xF5,
  kPlayerVar = 0xF4,
  kTrackImm = 0xF3,
  kPalette = 0xF2,
  kTrackVar = 0xF1,
  kLeagueImm = 0xF0,
  kLeagueVar = 0xEF,
};
// The handler address of each command byte.
std::map<uint8_t, uint16_t> commands();

enum Kind { kPlayer, kTrack, kLeague };
// The stored names: the end byte, other bytes behind it.
std::vector<uint8_t> stored_name(Kind kind, int n);

}  // namespace text_cart

class TextTest : public GameTest {
 protected:
  void SetUp() override;
  // Lays TextCmdTable from byte-to-handler pairs ($EF-$FF; the rest keep
  // their word).
  void command_table(const std::map<uint8_t, uint16_t>& words);
  // The state strings are drawn in: m = 1, x = 0, D = 0, DB = bank, X = the
  // string, Y = $4321, A = $0055; the cursor and palette given.
  void text_state(uint8_t bank, uint16_t string, uint16_t cursor = 0, uint16_t palette = 0);
  // Save RAM names and the work-RAM block move, as the name commands need.
  void prepare_names();
  // The codes of the glyphs in TilemapBuffer from cell `from` up to the
  // cursor (narrow ones 1 cell, wide ones 2), read back through the class
  // table.
  std::vector<uint8_t> drawn(uint16_t from = 0);
  // The tile word of a cell.
  uint16_t cell(uint16_t c) { return wram16(0x0200 + 2 * c); }
};
