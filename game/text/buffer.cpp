// Text buffer clearing and case conversion (see buffer.h; listing: buffer.asm).
#include "game/text/buffer.h"

#include "game/memory_map.h"
#include "game/text/buffer_listing.h"

using namespace kit;

KIT_LISTING(listing::text_buffer);

namespace {
// $83:8B51: clears the regions named by the bits of A (bit 2: TilemapBuffer
// with $004C through DB); not native yet.
constexpr const RoutineVariants& kVram_ClearRegions = kThroughTable<0x838B51>;
constexpr uint16_t kNameBuffer = NameBuffer;  // reached through DB, as DB:$00DC

// ---------------------------------------------------------------- [SECTION] Text_ClearBuffer

RoutineResult Text_ClearBuffer(Routine& k, uint16_t at) {
  KIT_BLOCK(0xD1E9);
  k.php();
  k.sep(0x20);
  k.ldx(imm(0x0200));  // the VRAM word address of the menu map
  k.stx(TilemapVramAddr);
  k.lda(imm(0x04));
  KIT_JSL(0xD1F3, kVram_ClearRegions);
  KIT_BLOCK(0xD1F7);
  k.plp();
  return k.rts(0xD1F8);
}

// ---------------------------------------------------------------- [SECTION] Text_ConvertBufferCase

RoutineResult Text_ConvertBufferCase(Routine& k, uint16_t at) {
  KIT_BLOCK(0xF8A3);
  k.pha();
  k.phx();
  k.php();
  k.sep(0x20);
  k.ldx(imm(0x001F));
  KIT_BLOCK(0xF8AB);  // a lower-case letter?
  k.lda(abx(kNameBuffer));
  k.cmp(imm(0x61));
  KIT_BCC(0xF8BC);
  KIT_BLOCK(0xF8B2);
  k.cmp(imm(0x7B));
  KIT_BCS(0xF8BC);
  KIT_BLOCK(0xF8B6);  // to upper case
  k.clc();
  k.adc(imm(0xE0));
  k.sta(abx(kNameBuffer));
  KIT_BLOCK(0xF8BC);  // a digit?
  k.cmp(imm(0x30));
  KIT_BCC(0xF8CA);
  KIT_BLOCK(0xF8C0);
  k.cmp(imm(0x3A));
  KIT_BCS(0xF8CA);
  KIT_BLOCK(0xF8C4);  // to the digit glyphs $16-$1F
  k.clc();
  k.adc(imm(0xE6));
  k.sta(abx(kNameBuffer));
  KIT_BLOCK(0xF8CA);
  k.dex();
  KIT_BPL(0xF8AB);
  KIT_BLOCK(0xF8CD);
  k.plp();
  k.plx();
  k.pla();
  return k.rts(0xF8D0);
}

}  // namespace

KIT_FAMILY_DEFINE(TEXT_BUFFER)
