// Race colour cycling (see color_cycle.h; listing: color_cycle.asm).
#include "game/video/color_cycle.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/video/color_cycle_listing.h"

using namespace kit;

// Each call copies one phase of every row of a colour table into CGRAM and moves the phase on, so
// sixteen enabled calls make a full cycle. The long entry only wraps the near one, whose RTS needs
// a caller in its own bank.
KIT_LISTING(listing::video_color_cycle);

namespace {

constexpr uint8_t kCycledColors = 0x60;  // CGRAM $60-$6F: rows 0-15
constexpr uint32_t kColorZeroRow = RaceCycleRows - 1;

// The colour of `row` at the phase in X: its two bytes to CGDATA.
void put_color(Routine& k, uint32_t row) {
  const uint32_t at = RaceCycleColors + RaceCycleRowBytes * row;
  // CGRAM takes a colour on its second byte, low byte first, and then steps its address by itself.
  k.lda(lngx(at));
  k.sta(CGDATA);
  k.lda(lngx(at + 1));
  k.sta(CGDATA);
}

// ---------------------------------------------------------------- [SECTION] Pal_CycleRaceColors

RoutineResult Pal_CycleRaceColors_Long(Routine& k, uint16_t) {
  KIT_BLOCK(0xD3CC);
  KIT_JSR(0xD3CC, kPal_CycleRaceColors);
  KIT_BLOCK(0xD3CF);
  return k.rtl(0xD3CF);
}

RoutineResult Pal_CycleRaceColors(Routine& k, uint16_t) {
  KIT_BLOCK(0xD3D0);
  k.sep(0x30);
  k.lda(ColorCycleEnable);
  KIT_BNE(0xD3DA);
  KIT_BLOCK(0xD3D7);
  KIT_JMP(0xD4E4);
  KIT_BLOCK(0xD3DA);
  k.lda(imm(kCycledColors));
  k.sta(CGADD);
  k.ldx(imm(0));
  k.lda(ColorCyclePhase);
  // Table entries are words: phase 5 reads offset 10 of each row.
  k.asl_a();
  k.tax();
  k.ldy(imm(0x10));
  for (uint32_t row = 0; row < kColorZeroRow; row++) put_color(k, row);
  k.lda(imm(0));
  k.sta(CGADD);
  put_color(k, kColorZeroRow);
  k.lda(ColorCyclePhase);
  k.inc_a();
  // Phase 15 + 1 is masked back to 0.
  k.and_(imm(0x0F));
  k.sta(ColorCyclePhase);
  KIT_BLOCK(0xD4E4);
  return k.rts(0xD4E4);
}

}  // namespace

KIT_FAMILY_DEFINE(VIDEO_COLOR_CYCLE)
