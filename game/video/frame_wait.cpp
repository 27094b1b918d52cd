// The race frame wait and the PPU memory clears (see frame_wait.h; listing:
// frame_wait.asm).
#include "game/video/frame_wait.h"

#include "game/memory_map.h"
#include "game/video/frame_wait_listing.h"

using namespace kit;

// Waits for the next NMI, and fills VRAM and part of CGRAM with zeros. The near routines push P
// and pull it before returning, so the register widths they set do not reach the caller. The long
// stubs give callers in other banks an RTL around the near RTS.
KIT_LISTING(listing::video_frame_wait);

namespace {

// DP $59: cleared after every wait (the high byte of the menus' slide hook).
constexpr Dp kAfterWait = dp(SlideBackHook + 1);
constexpr uint16_t kVramWords = 0x8000;
constexpr uint16_t kCgramWords = 0x00A0;

// ---------------------------------------------------------------- [SECTION] WaitForNMI

RoutineResult WaitForNMI_Long(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xD4E8);
  KIT_BLOCK(0xD4E5);
  KIT_JSR(0xD4E5, kWaitForNMI);
  KIT_BLOCK(0xD4E8);
  return k.rtl(0xD4E8);
}

RoutineResult WaitForNMI(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xD4EE);
  KIT_BLOCK(0xD4E9);
  k.php();
  k.sep(0x20);
  // Clearing the flag first drops an NMI that has already passed, so the poll ends only on a new
  // one.
  k.stz(NmiFlag);
  KIT_BLOCK(0xD4EE);
  // BIT copies bit 7 into N and leaves A alone.
  k.bit(NmiFlag);
  KIT_BPL(0xD4EE);
  KIT_BLOCK(0xD4F2);
  k.stz(kAfterWait);
  k.plp();
  return k.rts(0xD4F5);
}

// ---------------------------------------------------------------- [SECTION] Vram_Clear

RoutineResult Vram_Clear_Long(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xD4F9);
  KIT_BLOCK(0xD4F6);
  KIT_JSR(0xD4F6, kVram_Clear);
  KIT_BLOCK(0xD4F9);
  return k.rtl(0xD4F9);
}

RoutineResult Vram_Clear(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xD506);
  KIT_RESUME(at, 0xD509);
  KIT_RESUME(at, 0xD50A);
  KIT_BLOCK(0xD4FA);
  k.php();
  k.rep(0x20);
  k.stz(VMADDL);
  k.ldy(imm(kVramWords));
  k.ldx(imm(0));
  KIT_BLOCK(0xD506);
  k.stx(VMDATAL);
  KIT_BLOCK(0xD509);
  k.dey();
  KIT_BLOCK(0xD50A);
  KIT_BNE(0xD506);
  KIT_BLOCK(0xD50C);
  k.plp();
  return k.rts(0xD50D);
}

// ---------------------------------------------------------------- [SECTION] Cgram_Clear

RoutineResult Cgram_Clear_Long(Routine& k, uint16_t) {
  KIT_BLOCK(0xD50E);
  KIT_JSR(0xD50E, kCgram_Clear);
  KIT_BLOCK(0xD511);
  return k.rtl(0xD511);
}

RoutineResult Cgram_Clear(Routine& k, uint16_t) {
  KIT_BLOCK(0xD512);
  k.php();
  k.rep(0x20);
  // With A at 16 bits this also writes CGDATA, so one zero byte goes in ahead of the loop: 1 + 160
  // = 161 bytes, or 80 colours and a half.
  k.stz(CGADD);
  k.ldy(imm(kCgramWords));
  k.ldx(imm(0));
  KIT_BLOCK(0xD51E);
  k.stx(CGDATA);
  k.dey();
  KIT_BNE(0xD51E);
  KIT_BLOCK(0xD524);
  k.plp();
  return k.rts(0xD525);
}

}  // namespace

KIT_FAMILY_DEFINE(VIDEO_FRAME_WAIT)
