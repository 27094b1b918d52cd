// The menu cartridge (see menu_cartridge.h).
#include "tests/game/menu_cartridge.h"

#include "game/rom_tables.h"
#include "snes/joypad.h"
#include "snes/snes.h"

namespace menu_cart {

uint8_t cursor_tile(int step) { return uint8_t(0x40 + 3 * step); }
// Index 0 gives $0421 and index 1 gives $0842 + $0100 = $0942. The extra $0100 per step keeps the
// words from being plain multiples of the first.
uint16_t cycle_word(int index) { return uint16_t(0x0421 * (index + 1) + 0x0100 * index); }
uint8_t sprite_anim_start(int k) { return uint8_t(0x10 + 5 * k); }
uint8_t sprite_attr(int j) { return uint8_t(0x20 + j); }
// The table holds 20 entries, so the sum passes 255 at the end: j = 18 gives $FE and j = 19 gives
// $105, kept as $05. The values still all differ.
uint8_t sprite_tile(int j) { return uint8_t(0x80 + 7 * j); }
uint8_t cycle_tile(int i) { return uint8_t(0xC0 + 3 * i); }

}  // namespace menu_cart

namespace {

using namespace menu_cart;

struct StandIn {
  uint32_t addr;
  const char* text;
};

// Entries in bank $00 end in rts and the others in rtl, matching near and long calls; the wrong
// return would unbalance the stack. In the $9318 entry, lda #$04, xba, lda #$02 builds A = $0402,
// and the last byte also starts DMA channel 1.
const StandIn kStandIns[] = {
    {0x828035, "php\n rep #$20\n lda $7E1F00\n inc a\n sta $7E1F00\n plp\n rtl\n"},
    {0x839A1E, "php\n rep #$20\n lda $7E1F02\n inc a\n sta $7E1F02\n plp\n rtl\n"},
    {0x009318,
     "sep #$20\n stz $2102\n stz $2103\n stz $4310\n lda #$04\n sta $4311\n ldx #$0A00\n stx $4312\n stz $4314\n"
     " ldx #$0220\n stx $4315\n lda #$04\n xba\n lda #$02\n sta $420B\n rts\n"},
    {0x00A899, "php\n sep #$20\n stz $2121\n lda #$A1\n sta $2122\n stz $2122\n plp\n rts\n"},
    {0x82B180,
     "php\n sep #$20\n pha\n txa\n sta $002121\n pla\n sta $002122\n lda #$00\n sta $002122\n ldx #$0000\n plp\n"
     " rtl\n"},
    {0x8391F7,
     "php\n sep #$20\n lda #$F0\n sta $002121\n rep #$20\n lda $7710AD\n cmp #$0001\n bne two\n lda $00017D\n clc\n"
     " adc #$0006\n bra put\n two: lda #$0002\n put: sep #$20\n sta $002122\n lda #$00\n sta $002122\n plp\n rtl\n"},
    {0x82B1D8, "php\n rep #$20\n stx $2116\n sep #$20\n sta $2118\n sta $2119\n plp\n rtl\n"},
    {0x838B51,
     "php\n rep #$30\n lda #$004C\n ldx #$07FE\n fill: sta $0200,x\n dex\n dex\n bpl fill\n plp\n rtl\n"},
    // DrawText: the text at DB:X is a cell index and a tile word; its address
    // goes to the text log.
    {0x00C3AB,
     "php\n rep #$30\n txa\n phx\n ldx $1DFE\n sta $1E00,x\n inx\n inx\n stx $1DFE\n plx\n lda $0002,x\n pha\n"
     " lda $0000,x\n asl a\n tax\n pla\n sta $0200,x\n plp\n rts\n"},
    {0x00937B,
     "php\n rep #$20\n lda $A8\n sta $2116\n sep #$20\n lda #$80\n sta $2115\n lda #$01\n sta $4370\n"
     " lda #$18\n sta $4371\n ldx #$0200\n stx $4372\n stz $4374\n ldx #$0800\n stx $4375\n lda #$80\n"
     " sta $420B\n plp\n rts\n"},
    {0x00B12A, "php\n sep #$20\n lda #$57\n sta $1DFC\n plp\n rts\n"},
    {0x00B13F, "php\n sep #$20\n lda #$77\n sta $1DFC\n plp\n rts\n"},
    // The slides (unless the test runs the game's own): front and back maps
    // exchanged, the direction noted.
    {0x00E21D, "php\n rep #$30\n lda $A8\n ldx $AA\n stx $A8\n sta $AA\n sep #$20\n lda #$46\n sta $1DFD\n plp\n rts\n"},
    {0x00E268, "php\n rep #$30\n lda $A8\n ldx $AA\n stx $A8\n sta $AA\n sep #$20\n lda #$42\n sta $1DFD\n plp\n rts\n"},
    // Behind a jump: Menu_AnimateSprites begins 40 bytes on.
    {0x8399F6, "jmp $C000\n"},
    {0x83C000,
     "php\n rep #$20\n lda #$FD00\n sta $000C60\n sta $000C62\n lda #$0700\n sta $000C68\n sta $000C6A\n"
     " lda #$0000\n sta $000C64\n sta $000C66\n sta $000C6C\n sta $000C6E\n plp\n rtl\n"},
};

// The pad script: the machine's pad words for each pass.
std::vector<uint16_t> s_pad1, s_pad2;
// Index of the running pass, shared by the hook and pad_script. It lives at file scope because the
// hook is a plain function with no fixture to reach.
size_t s_pass;
// Sets the pads for the pass about to follow. With a two-entry script, the first call selects
// entry 1 and the second, min(2, 1), selects it again.
void next_pass(CpuState*, uint32_t) {
  s_pass++;
  if (!g_snes) return;
  // The empty check matters: size() - 1 would wrap round on an empty vector and the index would
  // run out of bounds.
  if (!s_pad1.empty()) g_snes->pad1_buttons = s_pad1[std::min(s_pass, s_pad1.size() - 1)];
  if (!s_pad2.empty()) g_snes->pad2_buttons = s_pad2[std::min(s_pass, s_pad2.size() - 1)];
}

}  // namespace

void MenuTest::SetUp() {
  GameTest::SetUp();
  // The scripts are file-scope and outlive a test, so one test's input would otherwise leak into
  // the next.
  s_pad1.clear();
  s_pad2.clear();
  s_pass = 0;
  code_every_listing();
  // Texts such as the $9318 one load 16-bit X constants without a rep #$10 of their own, so they
  // must be assembled with wide index registers.
  Asm816Options a8i16{false, true, true};
  for (const StandIn& s : kStandIns) {
    // The flag is read here, so a fixture must clear it before calling this SetUp.
    if (!stand_in_slides_ && (s.addr == 0x00E21D || s.addr == 0x00E268)) continue;
    code(s.addr, s.text, a8i16);
  }
  for (int i = 0; i < 16; i++) rom().put8(CursorTileTable + i, cursor_tile(i));
  for (int i = 0; i < 7; i++) rom().put16(PaletteCycleTable + 2 * i, cycle_word(i));
  for (int i = 0; i < 8; i++) {
    rom().put8(MenuSpriteAnimStart + i, sprite_anim_start(i));
    rom().put8(MenuSpriteAttrTable + i, sprite_attr(i));
  }
  for (int i = 0; i < 20; i++) rom().put8(MenuSpriteTileTable + i, sprite_tile(i));
  for (int i = 0; i < 26; i++) rom().put8(SpriteCycleTileTable + i, cycle_tile(i));
  rom().vector_nmi(0x8588);
  on_instruction(0x839A1E, next_pass);
  boot();
  menu_state();
}

// Call after SetUp, which clears the scripts. Entry 0 is applied at once because the hook first
// fires when moving on to entry 1. An empty script releases that pad.
void MenuTest::pad_script(std::vector<uint16_t> pad1, std::vector<uint16_t> pad2) {
  s_pad1 = std::move(pad1);
  s_pad2 = std::move(pad2);
  s_pass = 0;
  machine()->pad1_buttons = s_pad1.empty() ? 0 : s_pad1[0];
  machine()->pad2_buttons = s_pad2.empty() ? 0 : s_pad2[0];
}

// Inverts the automatic read by probing each machine bit alone and keeping those whose result
// overlaps joy. Bits of joy that no button produces are silently dropped.
uint16_t MenuTest::buttons_for(uint16_t joy) {
  uint16_t b = 0;
  for (int i = 0; i < 16; i++)
    if (joypad_auto_read_word(uint16_t(1u << i)) & joy) b |= uint16_t(1u << i);
  return b;
}

