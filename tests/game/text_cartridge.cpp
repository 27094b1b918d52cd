// The text cartridge (text_cartridge.h).
#include "tests/game/text_cartridge.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"

namespace text_cart {

// Builds a small cartridge for string tests and reads the drawn picture back as characters. SetUp
// writes the listings, character classes, command table, formatters and track names to ROM.
// text_state and prepare_names then put the registers, cursor, palette and save-RAM names in place
// for a run, with stored_name supplying the bytes of each name. Afterwards drawn walks the tilemap
// up to the cursor and undoes the class table that SetUp laid, so a change to that table must be
// matched there.
std::map<uint8_t, uint16_t> commands() {
  return {{kEnd, 0xC440},        {kCall, 0xC534},       {kPos, 0xC481},       {kSprite, 0xC6C4},
          {kSkip, 0xC3AF},       {kNum5, 0xC445},       {kNum2, 0xC463},      {kTime, 0xC6AA},
          {kCentreLine, 0xC4A7}, {kCentreWord, 0xC4EF}, {kPlayerImm, 0xC5BA}, {kPlayerVar, 0xC5C2},
          {kTrackImm, 0xC60F},   {kPalette, 0xC546},    {kTrackVar, 0xC617},  {kLeagueImm, 0xC664},
          {kLeagueVar, 0xC66C}};
}

std::vector<uint8_t> stored_name(Kind kind, int n) {
  // The filler $77 is itself a drawable code, so a reader that runs past the end byte brings in
  // extra characters. League records take 32 bytes, the other two kinds 16.
  std::vector<uint8_t> v(kind == kLeague ? 32 : 16, 0x77);
  const std::vector<uint8_t> text = kind == kPlayer  ? std::vector<uint8_t>{uint8_t(0x61 + n), 0x42, 0x33, 0x5F, kEnd}
                                    : kind == kTrack ? std::vector<uint8_t>{0x74, uint8_t(0x30 + n % 10), kEnd}
                                                     : std::vector<uint8_t>{0x4C, 0x61, uint8_t(0x30 + n), 0x7A, 0x20, 0x6D, kEnd};
  std::copy(text.begin(), text.end(), v.begin());
  return v;
}

namespace {

// Text_FormatDecimal5: A as five characters at DP $02-$06, leading zeros
// but the last as $5F, $FF at DP $07; X and P kept.
constexpr const char* kFormatDecimal5 = R"(
          php
          phx
          phy
          rep #$30
          sta $08
          ldx #$0000
          ldy #$0000
  digit:  stz $0A
  sub:    lda $08
          sec
          sbc f:tens,x
          bcc next
          sta $08
          inc $0A
          bra sub
  next:   sep #$20
          .a8
          lda $0A
          clc
          adc #$30
          sta $0002,y
          rep #$20
          .a16
          iny
          inx
          inx
          cpx #$000A
          bne digit
          sep #$20
          .a8
          lda #$FF
          sta $07
          ldy #$0000
  pad:    lda $0002,y
          cmp #$30
          bne done
          lda #$5F
          sta $0002,y
          iny
          cpy #$0004
          bne pad
  done:   ply
          plx
          plp
          rtl
  tens:   .word 10000, 1000, 100, 10, 1
)";
// Text_FormatRaceTimeLong: eight characters from $00FF (the time's two
// bytes, then ':' and '.' by turns), $FF at $0107.
constexpr const char* kFormatTime = R"(
          php
          rep #$30
          sta $00FF
          lda #$2E3A
          sta $0101
          sta $0103
          sta $0105
          sep #$20
          .a8
          lda #$FF
          sta $0107
          plp
          rtl
)";

}  // namespace
}  // namespace text_cart

using namespace text_cart;

void TextTest::SetUp() {
  GameTest::SetUp();
  code_every_listing();
  // Bit 7 of an entry means narrow: code $41 gets $C1, code $8A gets $0A.
  for (int c = 0; c < 256; c++) rom().put8(CharClassTable + c, uint8_t(c < 0x80 ? 0x80 | c : c & 0x7F));
  command_table(commands());
  code(0x838BE7, kFormatDecimal5, Asm816Options{true, true});
  code(0x838C7B, kFormatTime, Asm816Options{true, true});
  for (int n = 0; n < 50; n++) {
    // Names sit 16 bytes apart, so track 3 is at $C030; the pointer table holds the address
    // without its bank.
    const uint16_t at = uint16_t(0xC000 + 16 * n);
    rom().put16(TrackNamePtrTable + 2 * n, at);
    const auto name = stored_name(kTrack, n);
    for (int i = 0; i < 16; i++) rom().put8(0x830000 | uint16_t(at + i), name[i]);
  }
}

void TextTest::command_table(const std::map<uint8_t, uint16_t>& words) {
  // Entries run downwards from $FF, two bytes each: $FF is at offset 0, $F2 at offset 26.
  for (auto [b, handler] : words) rom().put16(TextCmdTable + 2 * (0xFF - b), handler);
}

void TextTest::text_state(uint8_t bank, uint16_t string, uint16_t cursor, uint16_t palette) {
  widths(true, false);
  cpu().X = string;
  cpu().Y = 0x4321;
  cpu().A = 0x0055;
  cpu().DB = bank;
  cpu().D = 0;
  poke(TextCursor, {uint8_t(cursor), uint8_t(cursor >> 8)});
  poke(TextPalette, {uint8_t(palette), uint8_t(palette >> 8)});
}

void TextTest::prepare_names() {
  for (int n = 0; n < 22; n++) {
    // The 22 player names fill $0C-$16B, just short of the league records at $16E.
    const auto name = stored_name(kPlayer, n);
    for (int i = 0; i < 16; i++) g_sram[0x0C + 16 * n + i] = name[i];
  }
  for (int n = 0; n < 6; n++) {
    const auto name = stored_name(kLeague, n);
    for (int i = 0; i < 32; i++) g_sram[0x16E + 32 * n + i] = name[i];
  }
  // $54 is MVN with its two bank bytes behind it, $6B the RTL back to the caller.
  poke(RamMvnStub, {0x54, 0x11, 0x22, 0x6B});
}

std::vector<uint8_t> TextTest::drawn(uint16_t from) {
  std::vector<uint8_t> v;
  const uint16_t end = wram16(TextCursor);
  for (uint16_t c = from; c < end && c < 0x400;) {
    // The upper left tile tells the widths apart: wide glyph g starts at tile 2g, a narrow one at
    // g + $9F. Tile $14 is therefore wide glyph $0A and gives back $8A.
    const uint16_t w = cell(c), tile = w & 0x3FF, below = cell(uint16_t(c + 32)) & 0x3FF;
    if (tile < 0x9F) {  // wide: 2g
      v.push_back(uint8_t(0x80 | tile / 2));
      c += 2;
      continue;
    }
    // Two narrow glyphs break the g + $9F rule. $65 has tile $DA above and below, while glyph $3B
    // has $DA above but $116 below. $64 shares tile $A4 with glyph 5 and differs by the flip bit
    // $4000.
    if (tile == 0xDA && below == 0xDA) v.push_back(0x65);
    else if (tile == 0xA4 && (w & 0x4000)) v.push_back(0x64);
    else v.push_back(uint8_t(tile - 0x9F));
    c += 1;
  }
  return v;
}
