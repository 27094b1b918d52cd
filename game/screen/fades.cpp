// Brightness fades (see fades.h; listing: fades.asm).
//
// Both copies of each routine (bank $00 and its FastROM copy in bank $80)
// run one body; the callees are the copies in the same bank. The fade goes
// on natively once a resumed frame wait returns to it.
#include "game/screen/fades.h"

#include "game/memory_map.h"
#include "game/screen/fades_listing.h"
#include "game/screen/uploads.h"

using namespace kit;

KIT_LISTING(listing::screen_fades);

namespace {

constexpr Dp kLevel = DpScratch;  // DP $00: the brightness level

// $00:FAC9 (FastROM copy $80:FAC9): the menus' frame wait. Sends queued
// sound commands, waits for the start of the next vertical blank, animates
// the menu cursor; returns with m = 1, x = 0, Y and DP $00 untouched.
constexpr const RoutineVariants& kWaitVBlank = kThroughTable<0x00FAC9>;

RoutineResult Video_FadeIn(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x9871);
  KIT_BLOCK(0x9869);
  k.stz(kLevel);
  k.ldy(imm(6));
  KIT_BLOCK(0x986E);
  KIT_JSR(0x986E, kWaitVBlank);
  KIT_BLOCK(0x9871);
  KIT_JSR(0x9871, kOam_Upload);
  KIT_BLOCK(0x9874);
  k.inc(kLevel);
  k.inc(kLevel);
  k.lda(kLevel);
  k.sta(INIDISP);
  k.dey();
  KIT_BPL(0x986E);
  KIT_BLOCK(0x9880);
  return k.rts(0x9880);
}

RoutineResult Video_FadeOut(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x988F);
  KIT_BLOCK(0x9885);
  k.lda(imm(0x0F));
  k.sta(kLevel);
  k.ldy(imm(6));
  KIT_BLOCK(0x988C);
  KIT_JSR(0x988C, kWaitVBlank);
  KIT_BLOCK(0x988F);
  KIT_JSR(0x988F, kOam_Upload);
  KIT_BLOCK(0x9892);
  k.dec(kLevel);
  k.dec(kLevel);
  k.lda(kLevel);
  k.sta(INIDISP);
  k.dey();
  KIT_BPL(0x988C);
  KIT_BLOCK(0x989E);
  k.lda(imm(0x80));
  k.sta(INIDISP);
  return k.rts(0x98A3);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_FADES)
