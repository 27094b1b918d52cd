// The power-on logo (see logo.h).
//
//   $B07D  SEP #$20            Boot_ShowLogo
//          JSR WaitVBlank
//   $B082  JSR Pal_UploadBgPalettes
//   $B085  JSL Oam_InitCursorSpritesLong ($83:99F6)
//   $B089  LDA #$80 : STA INIDISP
//          LDA #$13 : STA BG2SC
//          LDA #$23 : STA BG12NBA
//          LDX #$0000 : LDA #$1F : JSL Res_LoadToCgram ($82:B180)
//   $B0A1  LDX #$1000 : LDA #$50 : JSL Res_LoadToVram ($82:B1D8)
//   $B0AA  LDX #$2000 : LDA #$4A : JSL Res_LoadToVram
//   $B0B3  LDA #$02 : STA TM
//          LDA #$00 : STA TS
//          JSR Video_FadeIn
//   $B0C0  LDY #$006E
//   $B0C3  JSR WaitVBlank      the hold: 111 frames
//   $B0C6  DEY
//          BPL $B0C3
//   $B0C9  JSR Video_FadeOut
//   $B0CC  RTS
//
// The SEP at the start changes nothing on the way in (m is already 1).
#include "game/boot/logo.h"

#include "game/memory_map.h"
#include "game/routines.h"

using namespace kit;

namespace {
constexpr uint8_t kLogoPalette = 0x1F;
constexpr uint8_t kLogoTilemap = 0x50;
constexpr uint8_t kLogoCharacters = 0x4A;
constexpr uint16_t kHoldFrames = 110;  // counted down through 0: 111 waits
}  // namespace

static RoutineResult Boot_ShowLogo(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB082);
  KIT_RESUME(at, 0xB085);
  KIT_RESUME(at, 0xB0AA);
  KIT_RESUME(at, 0xB0B3);
  KIT_RESUME(at, 0xB0C0);
  KIT_RESUME(at, 0xB0C6);
  KIT_RESUME(at, 0xB0CC);
  KIT_BLOCK(0xB07D, 9, 52, 42);  // SEP #$20 : JSR WaitVBlank
  k.sep(0x20);
  KIT_JSR(0xB07F, 0xFAC9, kWaitVBlank);
  KIT_BLOCK(0xB082, 6, 30, 24);
  KIT_JSR(0xB082, 0xA899, kPal_UploadBgPalettes);
  KIT_BLOCK(0xB085, 8, 38, 30);
  KIT_JSL(0xB085, 0x8399F6, kOam_InitCursorSpritesLong);
  KIT_BLOCK(0xB089, 31, 198, 150);  // forced blank, BG2 map and characters; the palette
  k.lda(imm(0x80));
  k.sta(ab(INIDISP));
  k.lda(imm(0x13));
  k.sta(ab(BG2SC));
  k.lda(imm(0x23));
  k.sta(ab(BG12NBA));
  k.ldx(imm(0x0000));
  k.lda(imm(kLogoPalette));
  KIT_JSL(0xB09D, 0x82B180, kRes_LoadToCgram);
  KIT_BLOCK(0xB0A1, 13, 78, 60);  // the tilemap
  k.ldx(imm(0x1000));
  k.lda(imm(kLogoTilemap));
  KIT_JSL(0xB0A6, 0x82B1D8, kRes_LoadToVram);
  KIT_BLOCK(0xB0AA, 13, 78, 60);  // the characters
  k.ldx(imm(0x2000));
  k.lda(imm(kLogoCharacters));
  KIT_JSL(0xB0AF, 0x82B1D8, kRes_LoadToVram);
  KIT_BLOCK(0xB0B3, 18, 110, 84);  // TM = BG2, TS = none : JSR Video_FadeIn
  k.lda(imm(0x02));
  k.sta(ab(TM));
  k.lda(imm(0x00));
  k.sta(ab(TS));
  KIT_JSR(0xB0BD, 0x9869, kVideo_FadeIn);
  KIT_BLOCK(0xB0C0, 3, 24, 18);  // LDY #110
  k.ldy(imm(kHoldFrames));
  KIT_BLOCK(0xB0C3, 6, 30, 24);  // hold: JSR WaitVBlank
  KIT_JSR(0xB0C3, 0xFAC9, kWaitVBlank);
  KIT_BLOCK(0xB0C6, 4, 30, 24);  // DEY : BPL hold
  k.dey();
  KIT_BPL(0xB0C3);
  KIT_BLOCK(0xB0C9, 6, 30, 24);
  KIT_JSR(0xB0C9, 0x9885, kVideo_FadeOut);
  KIT_BLOCK(0xB0CC, 6, 26, 24);  // RTS
  return k.rts(0xB0CC);
}
KIT_ENTRY(Boot_ShowLogo_M1X0, 0xB07D, Boot_ShowLogo)
KIT_ENTRY(Boot_ShowLogo_FastRom_M1X0, 0xB07D, Boot_ShowLogo)
KIT_ENTRY(Boot_ShowLogo_B082_M1X0, 0xB082, Boot_ShowLogo)
KIT_ENTRY(Boot_ShowLogo_B085_M1X0, 0xB085, Boot_ShowLogo)
KIT_ENTRY(Boot_ShowLogo_B0AA_M1X0, 0xB0AA, Boot_ShowLogo)
KIT_ENTRY(Boot_ShowLogo_B0B3_M1X0, 0xB0B3, Boot_ShowLogo)
KIT_ENTRY(Boot_ShowLogo_B0C0_M1X0, 0xB0C0, Boot_ShowLogo)
KIT_ENTRY(Boot_ShowLogo_B0C6_M1X0, 0xB0C6, Boot_ShowLogo)
KIT_ENTRY(Boot_ShowLogo_B0CC_M1X0, 0xB0CC, Boot_ShowLogo)
KIT_DISPATCHER(Boot_ShowLogo, 0x00B07D, kBoot_ShowLogo)
KIT_DISPATCHER(Boot_ShowLogo_FastRom, 0x80B07D, kBoot_ShowLogo_FastRom)
KIT_DISPATCHER(Boot_ShowLogo_B082, 0x00B082, kBoot_ShowLogo_B082)
KIT_DISPATCHER(Boot_ShowLogo_B085, 0x00B085, kBoot_ShowLogo_B085)
KIT_DISPATCHER(Boot_ShowLogo_B0AA, 0x00B0AA, kBoot_ShowLogo_B0AA)
KIT_DISPATCHER(Boot_ShowLogo_B0B3, 0x00B0B3, kBoot_ShowLogo_B0B3)
KIT_DISPATCHER(Boot_ShowLogo_B0C0, 0x00B0C0, kBoot_ShowLogo_B0C0)
KIT_DISPATCHER(Boot_ShowLogo_B0C6, 0x00B0C6, kBoot_ShowLogo_B0C6)
KIT_DISPATCHER(Boot_ShowLogo_B0CC, 0x00B0CC, kBoot_ShowLogo_B0CC)
