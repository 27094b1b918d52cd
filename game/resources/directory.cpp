// The resource directory and its byte reader (see directory.h; listing: directory.asm).
#include "game/resources/directory.h"

#include "game/memory_map.h"
#include "game/resources/directory_listing.h"

using namespace kit;

KIT_LISTING(listing::resources_directory);

namespace {
constexpr Dp kNumber = DpScratch;               // DP $00-$01: the resource number, 16-bit
constexpr Dp kLength = ResPointer;              // DP $4B-$4C
constexpr Dp kPackedFlag = dp(ResPointer + 2);  // DP $4D
}  // namespace

// ---------------------------------------------------------------- [SECTION] Res_ReadByte

static RoutineResult Res_ReadByte(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB299);
  KIT_BLOCK(0xB293);  // LDA $0000,Y : INY : BEQ wrap
  k.lda(aby(0x0000));
  k.iny();
  KIT_BEQ(0xB29C);
  KIT_BLOCK(0xB299);  // CMP #$00 : RTS
  k.cmp(imm(0x00));
  return k.rts(0xB29B);
  KIT_BLOCK(0xB29C);  // wrap: DB + 1, Y = $8000
  k.tay();
  k.phb();
  k.pla();
  k.inc_a();
  k.pha();
  k.plb();
  k.tya();
  k.ldy(imm(0x8000));
  k.cmp(imm(0x00));
  return k.rts(0xB2A8);
}

// ---------------------------------------------------------------- [SECTION] Res_Lookup_Long

static RoutineResult Res_Lookup_Long(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB2AC);
  KIT_BLOCK(0xB2A9);  // JSR Res_Lookup
  KIT_JSR(0xB2A9, kRes_Lookup);
  KIT_BLOCK(0xB2AC);  // RTL
  return k.rtl(0xB2AC);
}

// ---------------------------------------------------------------- [SECTION] Res_Lookup

static RoutineResult Res_Lookup(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB2B9);
  KIT_BLOCK(0xB2AD);  // DpScratch = number; A = 4 x number (16-bit)
  k.sta(kNumber);
  k.lda(imm(0x00));
  k.sta(dp(kNumber + 1));
  k.rep(0x20);
  k.lda(kNumber);
  k.asl_a();
  k.asl_a();
  KIT_BLOCK(0xB2B9);  // the entry's fields
  k.adc(kNumber);
  k.tay();
  k.iny();
  k.lda(indly(ResDirectory));
  k.tax();
  k.iny();
  k.iny();
  k.lda(indly(ResDirectory));
  k.sta(kLength);
  k.lda(imm(0x0000));
  k.sep(0x20);
  k.dey();
  k.dey();
  k.dey();
  k.lda(indly(ResDirectory));
  k.and_(imm(0x80));
  k.sta(kPackedFlag);
  k.lda(indly(ResDirectory));
  k.and_(imm(0x7F));
  k.txy();
  return k.rts(0xB2D9);
}

KIT_FAMILY_DEFINE(RESOURCES_DIRECTORY)
