// The hidden save-wipe screen (see wipe_screen.h; listing: wipe_screen.asm).
#include "game/save/wipe_screen.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/save/rebuild.h"
#include "game/save/wipe_screen_listing.h"

using namespace kit;

KIT_LISTING(listing::save_wipe_screen);

// Callees that are not native yet, each at its own address.
namespace {
// $00:F505 / $00:F515: set / clear the panel-open request (bit 1 of SaveFlags).
constexpr const RoutineVariants& kMenu_RequestPanelOpen = kThroughTable<0x00F505>;
// $00:98A4: the menu cursor sprites off screen.
constexpr const RoutineVariants& kMenu_HideCursor = kThroughTable<0x0098A4>;
// JSL $83:8B51: A (8-bit) selects areas to blank; A = 4 fills TilemapBuffer only.
constexpr const RoutineVariants& kVram_ClearRegions = kThroughTable<0x838B51>;
// $00:C3AB: renders the control-coded string at DB:X into TilemapBuffer.
constexpr const RoutineVariants& kDrawText = kThroughTable<0x00C3AB>;
// $00:FAC9 (FastROM copy $80:FAC9): the menus' frame wait. Sends queued
// sound commands, waits for the start of the next vertical blank, animates
// the menu cursor; returns with m = 1, x = 0, Y and DP $00 untouched.
constexpr const RoutineVariants& kWaitVBlank = kThroughTable<0x00FAC9>;
// $00:93A5 / $00:937B: TilemapBuffer to VRAM at TilemapVramAddr / BgBackVramAddr.
constexpr const RoutineVariants& kVram_UploadTilemapAtA8 = kThroughTable<0x00937B>;
// $00:E21D: the wipe sound and the panel's forward slide.
constexpr const RoutineVariants& kSlide_Forward = kThroughTable<0x00E21D>;
// $00:D1DB: the sprite table, then JOY1/JOY2 into PadState1/PadState2.
constexpr const RoutineVariants& kInput_ReadPads = kThroughTable<0x00D1DB>;
// $00:F505 / $00:F515: set / clear the panel-open request (bit 1 of SaveFlags).
constexpr const RoutineVariants& kMenu_RequestPanelClose = kThroughTable<0x00F515>;
// $00:93A5 / $00:937B: TilemapBuffer to VRAM at TilemapVramAddr / BgBackVramAddr.
constexpr const RoutineVariants& kVram_UploadTilemap = kThroughTable<0x0093A5>;
// $00:C23B / $00:C1F5: frame loops until no button is held / a button is held two frames.
constexpr const RoutineVariants& kInput_WaitAllReleased = kThroughTable<0x00C23B>;
constexpr const RoutineVariants& kInput_WaitAnyButton = kThroughTable<0x00C1F5>;
}  // namespace

namespace {
constexpr uint16_t kRebuild = 0xAA73;
constexpr uint16_t kCombination = 0x4A10;
constexpr uint16_t kCancelButtons = 0xFFF0 & ~kCombination;  // $B5E0
constexpr uint8_t kBlankTilemapOnly = 0x04;
}  // namespace

static RoutineResult Options_WipeRam(Routine& k, uint16_t) {
  RoutineResult out = 0;
  KIT_BLOCK(0xAA0C);  // SEP #$20 : JSR Menu_RequestPanelOpen
  k.sep(0x20);
  KIT_JSR(0xAA0E, kMenu_RequestPanelOpen);
  KIT_BLOCK(0xAA11);
  KIT_JSR(0xAA11, kMenu_HideCursor);
  KIT_BLOCK(0xAA14);  // the tilemap buffer blanked
  k.lda(imm(kBlankTilemapOnly));
  KIT_JSL(0xAA16, kVram_ClearRegions);
  KIT_BLOCK(0xAA1A);  // the warning
  k.ldx(imm(uint16_t(WipeWarningText)));
  KIT_JSR(0xAA1D, kDrawText);
  KIT_BLOCK(0xAA20);
  KIT_JSR(0xAA20, kWaitVBlank);
  KIT_BLOCK(0xAA23);
  KIT_JSR(0xAA23, kVram_UploadTilemapAtA8);
  KIT_BLOCK(0xAA26);
  KIT_JSR(0xAA26, kSlide_Forward);

  // ---- once a frame until the pads decide
  KIT_BLOCK(0xAA29);  // SEP #$20 : JSR WaitVBlank
  k.sep(0x20);
  KIT_JSR(0xAA2B, kWaitVBlank);
  KIT_BLOCK(0xAA2E);
  KIT_JSR(0xAA2E, kInput_ReadPads);
  KIT_BLOCK(0xAA31);  // pad 1 outside the combination?
  k.rep(0x20);
  k.lda(PadState1);
  k.bit(imm(kCancelButtons));
  KIT_BNE(0xAA51);
  KIT_BLOCK(0xAA3A);  // pad 2 outside it?
  k.lda(PadState2);
  k.bit(imm(kCancelButtons));
  KIT_BNE(0xAA51);
  KIT_BLOCK(0xAA41);  // pad 1 exactly the combination?
  k.lda(PadState1);
  k.cmp(imm(kCombination));
  KIT_BEQ(0xAA73);
  KIT_BLOCK(0xAA48);  // pad 2?
  k.lda(PadState2);
  k.cmp(imm(kCombination));
  KIT_BEQ(0xAA73);
  KIT_BLOCK(0xAA4F);  // BRA: the next frame
  KIT_BRA(0xAA29);

  // ---- cancelled
  KIT_BLOCK(0xAA51);  // SEP #$20 : the tilemap buffer blanked
  k.sep(0x20);
  k.lda(imm(kBlankTilemapOnly));
  KIT_JSL(0xAA55, kVram_ClearRegions);
  KIT_BLOCK(0xAA59);  // the cancel text
  k.ldx(imm(uint16_t(WipeCancelText)));
  KIT_JSR(0xAA5C, kDrawText);
  KIT_BLOCK(0xAA5F);  // to the shown map; the panel closes
  k.ldx(BgFrontVramAddr);
  k.stx(TilemapVramAddr);
  KIT_JSR(0xAA63, kMenu_RequestPanelClose);
  KIT_BLOCK(0xAA66);
  KIT_JSR(0xAA66, kWaitVBlank);
  KIT_BLOCK(0xAA69);
  KIT_JSR(0xAA69, kVram_UploadTilemap);
  KIT_BLOCK(0xAA6C);
  KIT_JSR(0xAA6C, kInput_WaitAllReleased);
  KIT_BLOCK(0xAA6F);
  KIT_JSR(0xAA6F, kInput_WaitAnyButton);
  KIT_BLOCK(0xAA72);  // RTS
  return k.rts(0xAA72);

  // ---- confirmed
L_0xAA73:
  if (save_rebuild(k, kRebuild, 0, &out)) return out;
  KIT_BLOCK(0xAAC5);  // SEP #$20 : the tilemap buffer blanked
  k.sep(0x20);
  k.lda(imm(kBlankTilemapOnly));
  KIT_JSL(0xAAC9, kVram_ClearRegions);
  KIT_BLOCK(0xAACD);  // the completion text
  k.ldx(imm(uint16_t(WipeDoneText)));
  KIT_JSR(0xAAD0, kDrawText);
  KIT_BLOCK(0xAAD3);  // to the shown map
  k.ldx(BgFrontVramAddr);
  k.stx(TilemapVramAddr);
  KIT_JSR(0xAAD7, kWaitVBlank);
  KIT_BLOCK(0xAADA);
  KIT_JSR(0xAADA, kVram_UploadTilemap);
  KIT_BLOCK(0xAADD);
  KIT_JSR(0xAADD, kInput_WaitAllReleased);
  KIT_BLOCK(0xAAE0);
  KIT_JSR(0xAAE0, kInput_WaitAnyButton);
  KIT_BLOCK(0xAAE3);  // RTS
  return k.rts(0xAAE3);
}

KIT_FAMILY_DEFINE(SAVE_WIPE_SCREEN)
