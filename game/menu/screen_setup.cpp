// The menu screen set-up (see screen_setup.h; listing: screen_setup.asm).
//
// Both copies run one body; the bank $80 copy calls the bank $80 copies of
// its same-bank callees and runs on into the bank $80 sprite reset.
#include "game/menu/screen_setup.h"

#include "game/boot/system_vars.h"
#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/menu_sprites.h"
#include "game/menu/screen_setup_listing.h"

using namespace kit;

KIT_LISTING(listing::menu_screen_setup);

// Callees that are not native yet, each at its own address.
namespace {
// $00:A899 (FastROM copy $80:A899): a frame wait, the sprite table, then the
// 108 menu background colours to CGRAM from colour 0.
constexpr const RoutineVariants& kPal_UploadBgPalettes = kThroughTable<0x00A899>;
// JSL $82:B180 / $82:B1D8: resource A (low byte) to CGRAM from colour X / to
// VRAM at word X; both keep P.
constexpr const RoutineVariants& kRes_LoadToCgram = kThroughTable<0x82B180>;
constexpr const RoutineVariants& kRes_LoadToVram = kThroughTable<0x82B1D8>;
// JSL $83:91F7: sprite palette 7 from the player's colour (SaveGameMode).
constexpr const RoutineVariants& kPal_LoadPlayerColorLong = kThroughTable<0x8391F7>;
}  // namespace

namespace {

RoutineResult Menu_InitScreen(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xD200);
  KIT_RESUME(at, 0xD203);
  KIT_RESUME(at, 0xD26A);
  KIT_RESUME(at, 0xD274);
  KIT_RESUME(at, 0xD27E);
  KIT_RESUME(at, 0xD288);
  KIT_RESUME(at, 0xD292);
  KIT_RESUME(at, 0xD29C);
  KIT_BLOCK(0xD1FD);  // JSR WaitVBlank
  KIT_JSR(0xD1FD, kWaitVBlank);
  KIT_BLOCK(0xD200);
  KIT_JSR(0xD200, kPal_UploadBgPalettes);
  KIT_BLOCK(0xD203);  // forced blank : JSR Sys_InitVars
  k.lda(imm(0x80));
  k.sta(INIDISP);
  KIT_JSR(0xD208, kSys_InitVars);
  KIT_BLOCK(0xD20B);  // the menu's PPU registers; the first palette
  k.lda(imm(0x02));
  k.sta(BG1SC);
  k.lda(imm(0x13));
  k.sta(BG2SC);
  k.lda(imm(0x23));
  k.sta(BG12NBA);
  k.lda(imm(0x13));
  k.sta(TM);
  k.lda(imm(0x80));
  k.sta(VMAIN);
  k.lda(imm(0x03));
  k.sta(BGMODE);
  k.lda(imm(0x63));
  k.sta(OBSEL);
  k.lda(imm(0x10));
  k.sta(TS);
  k.lda(imm(0x02));
  k.sta(CGWSEL);
  k.lda(imm(0x7F));
  k.sta(CGADSUB);
  k.stz(W12SEL);
  k.stz(W34SEL);
  k.stz(WOBJSEL);
  k.rep(0x30);
  k.lda(imm(0x0001));
  k.ldx(imm(0x0070));
  KIT_JSL(0xD24E, kRes_LoadToCgram);
  KIT_BLOCK(0xD252);  // the player colour
  KIT_JSL(0xD252, kPal_LoadPlayerColorLong);
  KIT_BLOCK(0xD256);  // sprite palette 5
  k.ldx(imm(0x00D0));
  k.lda(imm(0x001C));
  KIT_JSL(0xD25C, kRes_LoadToCgram);
  KIT_BLOCK(0xD260);  // six graphics loads
  k.ldx(imm(0x6000));
  k.lda(imm(0x0059));
  KIT_JSL(0xD266, kRes_LoadToVram);
  KIT_BLOCK(0xD26A);
  k.ldx(imm(0x7D00));
  k.lda(imm(0x005B));
  KIT_JSL(0xD270, kRes_LoadToVram);
  KIT_BLOCK(0xD274);
  k.ldx(imm(0x0000));
  k.lda(imm(0x004D));
  KIT_JSL(0xD27A, kRes_LoadToVram);
  KIT_BLOCK(0xD27E);
  k.ldx(imm(0x2000));
  k.lda(imm(0x0046));
  KIT_JSL(0xD284, kRes_LoadToVram);
  KIT_BLOCK(0xD288);
  k.ldx(imm(0x31A0));
  k.lda(imm(0x0044));
  KIT_JSL(0xD28E, kRes_LoadToVram);
  KIT_BLOCK(0xD292);
  k.ldx(imm(0x3D80));
  k.lda(imm(0x0045));
  KIT_JSL(0xD298, kRes_LoadToVram);
  KIT_BLOCK(0xD29C);  // SEP #$20, on into the sprite reset
  k.sep(0x20);
  return k.jump(0xD29E, kOam_ResetMenuSprites);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_SCREEN_SETUP)
