// The hidden save-wipe screen (see wipe_screen.h).
//
//   $AA0C  SEP #$20                  Options_WipeRam
//          JSR Menu_RequestPanelOpen
//   $AA11  JSR Menu_HideCursor
//   $AA14  LDA #$04 : JSL Vram_ClearRegions ($83:8B51)
//   $AA1A  LDX #$AAEA : JSR DrawText       the warning
//   $AA20  JSR WaitVBlank
//   $AA23  JSR Vram_UploadTilemapAtA8
//   $AA26  JSR Slide_Forward
//   $AA29  SEP #$20                  once a frame:
//          JSR WaitVBlank
//   $AA2E  JSR Input_ReadPads
//   $AA31  REP #$20
//          LDA PadState1 : BIT #$B5E0 : BNE $AA51     a button outside the combination
//   $AA3A  LDA PadState2 : BIT #$B5E0 : BNE $AA51
//   $AA41  LDA PadState1 : CMP #$4A10 : BEQ $AA73
//   $AA48  LDA PadState2 : CMP #$4A10 : BEQ $AA73
//   $AA4F  BRA $AA29
//   $AA51  SEP #$20                  cancelled
//          LDA #$04 : JSL Vram_ClearRegions
//   $AA59  LDX #$ABAA : JSR DrawText
//   $AA5F  LDX BgFrontVramAddr : STX TilemapVramAddr
//          JSR Menu_RequestPanelClose
//   $AA66  JSR WaitVBlank
//   $AA69  JSR Vram_UploadTilemap
//   $AA6C  JSR Input_WaitAllReleased
//   $AA6F  JSR Input_WaitAnyButton
//   $AA72  RTS
//   $AA73  (the rebuild, game/save/rebuild.h)           confirmed
//   $AAC5  SEP #$20
//          LDA #$04 : JSL Vram_ClearRegions
//   $AACD  LDX #$AB8F : JSR DrawText
//   $AAD3  LDX BgFrontVramAddr : STX TilemapVramAddr
//          JSR WaitVBlank
//   $AADA  JSR Vram_UploadTilemap
//   $AADD  JSR Input_WaitAllReleased
//   $AAE0  JSR Input_WaitAnyButton
//   $AAE3  RTS
#include "game/save/wipe_screen.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/routines.h"
#include "game/save/rebuild.h"

using namespace kit;

namespace {
constexpr uint16_t kRebuild = 0xAA73;
constexpr uint16_t kCombination = 0x4A10;
constexpr uint16_t kCancelButtons = 0xFFF0 & ~kCombination;  // $B5E0
constexpr uint8_t kBlankTilemapOnly = 0x04;
}  // namespace

static RoutineResult Options_WipeRam(Routine& k, uint16_t) {
  RoutineResult out = 0;
  KIT_BLOCK(0xAA0C, 9, 52, 42);  // SEP #$20 : JSR Menu_RequestPanelOpen
  k.sep(0x20);
  KIT_JSR(0xAA0E, 0xF505, kMenu_RequestPanelOpen);
  KIT_BLOCK(0xAA11, 6, 30, 24);
  KIT_JSR(0xAA11, 0x98A4, kMenu_HideCursor);
  KIT_BLOCK(0xAA14, 10, 54, 42);  // the tilemap buffer blanked
  k.lda(imm(kBlankTilemapOnly));
  KIT_JSL(0xAA16, 0x838B51, kVram_ClearRegions);
  KIT_BLOCK(0xAA1A, 9, 54, 42);  // the warning
  k.ldx(imm(uint16_t(WipeWarningText)));
  KIT_JSR(0xAA1D, 0xC3AB, kDrawText);
  KIT_BLOCK(0xAA20, 6, 30, 24);
  KIT_JSR(0xAA20, 0xFAC9, kWaitVBlank);
  KIT_BLOCK(0xAA23, 6, 30, 24);
  KIT_JSR(0xAA23, 0x937B, kVram_UploadTilemapAtA8);
  KIT_BLOCK(0xAA26, 6, 30, 24);
  KIT_JSR(0xAA26, 0xE21D, kSlide_Forward);

  // ---- once a frame until the pads decide
  KIT_BLOCK(0xAA29, 9, 52, 42);  // SEP #$20 : JSR WaitVBlank
  k.sep(0x20);
  KIT_JSR(0xAA2B, 0xFAC9, kWaitVBlank);
  KIT_BLOCK(0xAA2E, 6, 30, 24);
  KIT_JSR(0xAA2E, 0xD1DB, kInput_ReadPads);
  KIT_BLOCK_DP(0xAA31, 12, 78, 60, 1);  // pad 1 outside the combination?
  k.rep(0x20);
  k.lda(dp(PadState1));
  k.bit(imm(kCancelButtons));
  KIT_BNE(0xAA51);
  KIT_BLOCK_DP(0xAA3A, 9, 56, 42, 1);  // pad 2 outside it?
  k.lda(dp(PadState2));
  k.bit(imm(kCancelButtons));
  KIT_BNE(0xAA51);
  KIT_BLOCK_DP(0xAA41, 9, 56, 42, 1);  // pad 1 exactly the combination?
  k.lda(dp(PadState1));
  k.cmp(imm(kCombination));
  KIT_BEQ(0xAA73);
  KIT_BLOCK_DP(0xAA48, 9, 56, 42, 1);  // pad 2?
  k.lda(dp(PadState2));
  k.cmp(imm(kCombination));
  KIT_BEQ(0xAA73);
  KIT_BLOCK(0xAA4F, 3, 22, 18);  // BRA: the next frame
  KIT_BRA(0xAA29);

  // ---- cancelled
  KIT_BLOCK(0xAA51, 13, 76, 60);  // SEP #$20 : the tilemap buffer blanked
  k.sep(0x20);
  k.lda(imm(kBlankTilemapOnly));
  KIT_JSL(0xAA55, 0x838B51, kVram_ClearRegions);
  KIT_BLOCK(0xAA59, 9, 54, 42);  // the cancel text
  k.ldx(imm(uint16_t(WipeCancelText)));
  KIT_JSR(0xAA5C, 0xC3AB, kDrawText);
  KIT_BLOCK_DP(0xAA5F, 14, 62, 48, 2);  // to the shown map; the panel closes
  k.ldx(dp(BgFrontVramAddr));
  k.stx(dp(TilemapVramAddr));
  KIT_JSR(0xAA63, 0xF515, kMenu_RequestPanelClose);
  KIT_BLOCK(0xAA66, 6, 30, 24);
  KIT_JSR(0xAA66, 0xFAC9, kWaitVBlank);
  KIT_BLOCK(0xAA69, 6, 30, 24);
  KIT_JSR(0xAA69, 0x93A5, kVram_UploadTilemap);
  KIT_BLOCK(0xAA6C, 6, 30, 24);
  KIT_JSR(0xAA6C, 0xC23B, kInput_WaitAllReleased);
  KIT_BLOCK(0xAA6F, 6, 30, 24);
  KIT_JSR(0xAA6F, 0xC1F5, kInput_WaitAnyButton);
  KIT_BLOCK(0xAA72, 6, 26, 24);  // RTS
  return k.rts(0xAA72);

  // ---- confirmed
L_0xAA73:
  if (save_rebuild(k, kRebuild, 0, &out)) return out;
  KIT_BLOCK(0xAAC5, 13, 76, 60);  // SEP #$20 : the tilemap buffer blanked
  k.sep(0x20);
  k.lda(imm(kBlankTilemapOnly));
  KIT_JSL(0xAAC9, 0x838B51, kVram_ClearRegions);
  KIT_BLOCK(0xAACD, 9, 54, 42);  // the completion text
  k.ldx(imm(uint16_t(WipeDoneText)));
  KIT_JSR(0xAAD0, 0xC3AB, kDrawText);
  KIT_BLOCK_DP(0xAAD3, 14, 62, 48, 2);  // to the shown map
  k.ldx(dp(BgFrontVramAddr));
  k.stx(dp(TilemapVramAddr));
  KIT_JSR(0xAAD7, 0xFAC9, kWaitVBlank);
  KIT_BLOCK(0xAADA, 6, 30, 24);
  KIT_JSR(0xAADA, 0x93A5, kVram_UploadTilemap);
  KIT_BLOCK(0xAADD, 6, 30, 24);
  KIT_JSR(0xAADD, 0xC23B, kInput_WaitAllReleased);
  KIT_BLOCK(0xAAE0, 6, 30, 24);
  KIT_JSR(0xAAE0, 0xC1F5, kInput_WaitAnyButton);
  KIT_BLOCK(0xAAE3, 6, 26, 24);  // RTS
  return k.rts(0xAAE3);
}
KIT_ENTRY(Options_WipeRam_M0X0, 0xAA0C, Options_WipeRam)
KIT_ENTRY(Options_WipeRam_FastRom_M0X0, 0xAA0C, Options_WipeRam)
KIT_DISPATCHER(Options_WipeRam, 0x00AA0C, kOptions_WipeRam)
KIT_DISPATCHER(Options_WipeRam_FastRom, 0x80AA0C, kOptions_WipeRam_FastRom)
