// The award screens' frame wait and fades (see ppu_fades.h; listing:
// ppu_fades.asm).
#include "game/screen/ppu_fades.h"

#include "game/memory_map.h"
#include "game/screen/ppu_fades_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_ppu_fades);

namespace {

constexpr Dp kLevel = DpScratch;  // DP $00: the brightness level
constexpr uint16_t kFadeInPasses = 14;   // Y counts 14 .. 0: fifteen waits
constexpr uint16_t kFadeOutPasses = 15;  // sixteen waits
constexpr uint8_t kFullBrightness = 0x0F;
constexpr uint8_t kForcedBlank = 0x80;
// JSL $82:8035 (game/sound/command_ring.h): at most one queued command out,
// never waits; reached through the table, as the menus' frame wait reaches
// it, so that whatever serves the address (a test's stand-in too) runs.
constexpr const RoutineVariants& kSnd_SendQueuedCommand = kThroughTable<0x828035>;

RoutineResult Ppu_WaitVBlank(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xA933);
  KIT_RESUME(at, 0xA938);
  KIT_BLOCK(0xA923);  // P kept, 8-bit A
  k.php();
  k.sep(0x20);
  KIT_BLOCK(0xA926);  // a vertical blank in progress runs out
  KIT_JSL(0xA926, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA92A);
  k.lda(HVBJOY);
  KIT_BMI(0xA926);
  KIT_BLOCK(0xA92F);  // the next one begins
  KIT_JSL(0xA92F, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xA933);
  k.lda(HVBJOY);
  KIT_BPL(0xA92F);
  KIT_BLOCK(0xA938);
  k.plp();
  return k.rts(0xA939);
}

RoutineResult Ppu_FadeIn(Routine& k, uint16_t) {
  KIT_BLOCK(0xA4D2);
  k.php();
  k.sep(0x20);
  k.stz(kLevel);
  k.ldy(imm(kFadeInPasses));
  KIT_BLOCK(0xA4DA);  // a frame
  KIT_JSR(0xA4DA, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xA4DD);  // one level up
  k.inc(kLevel);
  k.lda(kLevel);
  k.sta(INIDISP);
  k.dey();
  KIT_BPL(0xA4DA);
  KIT_BLOCK(0xA4E7);
  k.plp();
  return k.rts(0xA4E8);
}

RoutineResult Ppu_FadeOut(Routine& k, uint16_t) {
  KIT_BLOCK(0xA4E9);
  k.php();
  k.sep(0x20);
  k.lda(imm(kFullBrightness));
  k.sta(kLevel);
  k.ldy(imm(kFadeOutPasses));
  KIT_BLOCK(0xA4F3);  // a frame
  KIT_JSR(0xA4F3, kPpu_WaitVBlank_FastRom);
  KIT_BLOCK(0xA4F6);  // one level down ($00 wraps to $FF in the last pass)
  k.dec(kLevel);
  k.lda(kLevel);
  k.sta(INIDISP);
  k.dey();
  KIT_BPL(0xA4F3);
  KIT_BLOCK(0xA500);  // forced blank
  k.lda(imm(kForcedBlank));
  k.sta(INIDISP);
  k.plp();
  return k.rts(0xA506);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_PPU_FADES)
