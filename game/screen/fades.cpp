// Brightness fades (see fades.h).
//
//   $9869  STZ $00          Video_FadeIn
//          LDY #$0006
//   $986E  JSR WaitVBlank   loop
//   $9871  JSR Oam_Upload
//   $9874  INC $00
//          INC $00
//          LDA $00
//          STA INIDISP
//          DEY
//          BPL $986E
//   $9880  RTS
//
//   $9885  LDA #$0F         Video_FadeOut
//          STA $00
//          LDY #$0006
//   $988C  JSR WaitVBlank   loop
//   $988F  JSR Oam_Upload
//   $9892  DEC $00
//          DEC $00
//          LDA $00
//          STA INIDISP
//          DEY
//          BPL $988C
//   $989E  LDA #$80
//          STA INIDISP
//   $98A3  RTS
//
// Both copies of each routine (bank $00 and its FastROM copy in bank $80)
// run one body; the callees are the copies in the same bank. The return
// points of the frame wait are entries of their own: a frame's deadline
// normally passes while a fade waits there, and the fade goes on natively
// once the resumed wait returns.
#include "game/screen/fades.h"

#include "game/memory_map.h"
#include "game/routines.h"

using namespace kit;

namespace {
constexpr uint8_t kLevel = DpScratch;  // DP $00: the brightness level
}  // namespace

static RoutineResult Video_FadeIn(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x9871);
  KIT_BLOCK_DP(0x9869, 6, 40, 30, 1);  // STZ $00 : LDY #$0006
  k.stz(dp(kLevel));
  k.ldy(imm(6));
  KIT_BLOCK(0x986E, 6, 30, 24);  // loop: JSR WaitVBlank
  KIT_JSR(0x986E, 0xFAC9, kWaitVBlank);
  KIT_BLOCK(0x9871, 6, 30, 24);  // JSR Oam_Upload
  KIT_JSR(0x9871, 0x9318, kOam_Upload);
  KIT_BLOCK_DP(0x9874, 21, 114, 90, 3);  // INC $00 : INC $00 : LDA $00 : STA INIDISP : DEY : BPL loop
  k.inc(dp(kLevel));
  k.inc(dp(kLevel));
  k.lda(dp(kLevel));
  k.sta(ab(INIDISP));
  k.dey();
  KIT_BPL(0x986E);
  KIT_BLOCK(0x9880, 6, 26, 24);  // RTS
  return k.rts(0x9880);
}
KIT_ENTRY(Video_FadeIn_M1X0, 0x9869, Video_FadeIn)
KIT_ENTRY(Video_FadeIn_FastRom_M1X0, 0x9869, Video_FadeIn)
KIT_ENTRY(Video_FadeIn_9871_M1X0, 0x9871, Video_FadeIn)
KIT_DISPATCHER(Video_FadeIn, 0x009869, kVideo_FadeIn)
KIT_DISPATCHER(Video_FadeIn_FastRom, 0x809869, kVideo_FadeIn_FastRom)
KIT_DISPATCHER(Video_FadeIn_9871, 0x009871, kVideo_FadeIn_9871)

static RoutineResult Video_FadeOut(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x988F);
  KIT_BLOCK_DP(0x9885, 8, 56, 42, 1);  // LDA #$0F : STA $00 : LDY #$0006
  k.lda(imm(0x0F));
  k.sta(dp(kLevel));
  k.ldy(imm(6));
  KIT_BLOCK(0x988C, 6, 30, 24);  // loop: JSR WaitVBlank
  KIT_JSR(0x988C, 0xFAC9, kWaitVBlank);
  KIT_BLOCK(0x988F, 6, 30, 24);  // JSR Oam_Upload
  KIT_JSR(0x988F, 0x9318, kOam_Upload);
  KIT_BLOCK_DP(0x9892, 21, 114, 90, 3);  // DEC $00 : DEC $00 : LDA $00 : STA INIDISP : DEY : BPL loop
  k.dec(dp(kLevel));
  k.dec(dp(kLevel));
  k.lda(dp(kLevel));
  k.sta(ab(INIDISP));
  k.dey();
  KIT_BPL(0x988C);
  KIT_BLOCK(0x989E, 12, 66, 54);  // LDA #$80 : STA INIDISP (forced blank) : RTS
  k.lda(imm(0x80));
  k.sta(ab(INIDISP));
  return k.rts(0x98A3);
}
KIT_ENTRY(Video_FadeOut_M1X0, 0x9885, Video_FadeOut)
KIT_ENTRY(Video_FadeOut_FastRom_M1X0, 0x9885, Video_FadeOut)
KIT_ENTRY(Video_FadeOut_988F_M1X0, 0x988F, Video_FadeOut)
KIT_DISPATCHER(Video_FadeOut, 0x009885, kVideo_FadeOut)
KIT_DISPATCHER(Video_FadeOut_FastRom, 0x809885, kVideo_FadeOut_FastRom)
KIT_DISPATCHER(Video_FadeOut_988F, 0x00988F, kVideo_FadeOut_988F)
