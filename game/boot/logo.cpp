// The power-on logo (see logo.h; listing: logo.asm).
//
// The SEP at the start changes nothing on the way in (m is already 1).
#include "game/boot/logo.h"

#include "game/boot/logo_listing.h"
#include "game/memory_map.h"
#include "game/screen/fades.h"

using namespace kit;

KIT_LISTING(listing::boot_logo);

// Callees that are not native yet, each at its own address.
namespace {
// $00:FAC9 (FastROM copy $80:FAC9): the menus' frame wait. Sends queued
// sound commands, waits for the start of the next vertical blank, animates
// the menu cursor; returns with m = 1, x = 0, Y and DP $00 untouched.
constexpr const RoutineVariants& kWaitVBlank = kThroughTable<0x00FAC9>;
// $00:A899: a frame wait, the sprite table, then the menu background colours.
constexpr const RoutineVariants& kPal_UploadBgPalettes = kThroughTable<0x00A899>;
// JSL $83:99F6: the eight menu cursor words at $0C60-$0C6F initialised.
constexpr const RoutineVariants& kOam_InitCursorSpritesLong = kThroughTable<0x8399F6>;
// JSL $82:B180 / $82:B1D8: resource A (8-bit) to CGRAM from colour X / to VRAM at word X.
constexpr const RoutineVariants& kRes_LoadToCgram = kThroughTable<0x82B180>;
constexpr const RoutineVariants& kRes_LoadToVram = kThroughTable<0x82B1D8>;
}  // namespace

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
  KIT_BLOCK(0xB07D);  // SEP #$20 : JSR WaitVBlank
  k.sep(0x20);
  KIT_JSR(0xB07F, kWaitVBlank);
  KIT_BLOCK(0xB082);
  KIT_JSR(0xB082, kPal_UploadBgPalettes);
  KIT_BLOCK(0xB085);
  KIT_JSL(0xB085, kOam_InitCursorSpritesLong);
  KIT_BLOCK(0xB089);  // forced blank, BG2 map and characters; the palette
  k.lda(imm(0x80));
  k.sta(INIDISP);
  k.lda(imm(0x13));
  k.sta(BG2SC);
  k.lda(imm(0x23));
  k.sta(BG12NBA);
  k.ldx(imm(0x0000));
  k.lda(imm(kLogoPalette));
  KIT_JSL(0xB09D, kRes_LoadToCgram);
  KIT_BLOCK(0xB0A1);  // the tilemap
  k.ldx(imm(0x1000));
  k.lda(imm(kLogoTilemap));
  KIT_JSL(0xB0A6, kRes_LoadToVram);
  KIT_BLOCK(0xB0AA);  // the characters
  k.ldx(imm(0x2000));
  k.lda(imm(kLogoCharacters));
  KIT_JSL(0xB0AF, kRes_LoadToVram);
  KIT_BLOCK(0xB0B3);  // TM = BG2, TS = none : JSR Video_FadeIn
  k.lda(imm(0x02));
  k.sta(TM);
  k.lda(imm(0x00));
  k.sta(TS);
  KIT_JSR(0xB0BD, kVideo_FadeIn);
  KIT_BLOCK(0xB0C0);  // LDY #110
  k.ldy(imm(kHoldFrames));
  KIT_BLOCK(0xB0C3);  // hold: JSR WaitVBlank
  KIT_JSR(0xB0C3, kWaitVBlank);
  KIT_BLOCK(0xB0C6);  // DEY : BPL hold
  k.dey();
  KIT_BPL(0xB0C3);
  KIT_BLOCK(0xB0C9);
  KIT_JSR(0xB0C9, kVideo_FadeOut);
  KIT_BLOCK(0xB0CC);  // RTS
  return k.rts(0xB0CC);
}

KIT_FAMILY_DEFINE(BOOT_LOGO)
