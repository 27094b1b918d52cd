// The legal notice and its hidden tier boost (see legal_screen.h; listing: legal_screen.asm).
//
// Past the fifth word the offset stays above 10, so the boost cannot be
// applied twice in one showing.
#include "game/boot/legal_screen.h"

#include "game/boot/legal_screen_listing.h"
#include "game/input/sound_cues.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/fades.h"

using namespace kit;

KIT_LISTING(listing::boot_legal_screen);

// Callees that are not native yet, each at its own address.
namespace {
// JSL $82:B180 / $82:B1D8: resource A (8-bit) to CGRAM from colour X / to VRAM at word X.
constexpr const RoutineVariants& kRes_LoadToCgram = kThroughTable<0x82B180>;
constexpr const RoutineVariants& kRes_LoadToVram = kThroughTable<0x82B1D8>;
// $00:FAC9 (FastROM copy $80:FAC9): the menus' frame wait. Sends queued
// sound commands, waits for the start of the next vertical blank, animates
// the menu cursor; returns with m = 1, x = 0, Y and DP $00 untouched.
constexpr const RoutineVariants& kWaitVBlank = kThroughTable<0x00FAC9>;
// $00:D1DB: the sprite table, then JOY1/JOY2 into PadState1/PadState2.
constexpr const RoutineVariants& kInput_ReadPads = kThroughTable<0x00D1DB>;
}  // namespace

namespace {
constexpr Dp kMatchOffset = DpScratch;  // DP $00-$01: cleared as the hold starts
constexpr uint8_t kNoticePalette = 0x1B;
constexpr uint8_t kNoticeTilemap = 0x4E;
constexpr uint8_t kNoticeCharacters = 0x48;
constexpr uint8_t kBoostedTier = 3;
constexpr uint16_t kHoldFrames = 110;  // counted down through 0: 111 frames
}  // namespace

static RoutineResult Boot_ShowLegalScreen(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xF599);
  KIT_RESUME(at, 0xF5A2);
  KIT_RESUME(at, 0xF5AA);
  KIT_RESUME(at, 0xF5B7);
  KIT_RESUME(at, 0xF601);
  KIT_BLOCK(0xF549);  // forced blank; a boost left in force?
  k.lda(imm(0x80));
  k.sta(INIDISP);
  k.lda(SaveTierBoost);
  KIT_BEQ(0xF570);
  KIT_BLOCK(0xF554);  // REP #$20 : LDX #0
  k.rep(0x20);
  k.ldx(imm(0x0000));
  KIT_BLOCK(0xF559);  // the real tiers back, a word at a time
  k.lda(lngx(SaveProfileTierCopy));
  k.sta(lngx(SaveProfileTier));
  k.inx();
  k.inx();
  k.cpx(imm(SaveProfileCount));
  KIT_BNE(0xF559);
  KIT_BLOCK(0xF568);  // SEP #$20 : SaveTierBoost = 0
  k.sep(0x20);
  k.lda(imm(0x00));
  k.sta(SaveTierBoost);
  KIT_BLOCK(0xF570);  // the notice's video registers; its palette
  k.lda(imm(0x01));
  k.sta(BG12NBA);
  k.sta(TM);
  k.lda(imm(0x80));
  k.sta(VMAIN);
  k.lda(imm(0x03));
  k.sta(BGMODE);
  k.lda(imm(0x63));
  k.sta(OBSEL);
  k.ldx(imm(0x0000));
  k.lda(imm(kNoticePalette));
  KIT_JSL(0xF58C, kRes_LoadToCgram);
  KIT_BLOCK(0xF590);  // the tilemap
  k.ldx(imm(0x0000));
  k.lda(imm(kNoticeTilemap));
  KIT_JSL(0xF595, kRes_LoadToVram);
  KIT_BLOCK(0xF599);  // the characters
  k.ldx(imm(0x1000));
  k.lda(imm(kNoticeCharacters));
  KIT_JSL(0xF59E, kRes_LoadToVram);
  KIT_BLOCK(0xF5A2);  // NMI and joypad auto-read on : JSR Video_FadeIn
  k.lda(imm(0x81));
  k.sta(NMITIMEN);
  KIT_JSR(0xF5A7, kVideo_FadeIn);
  KIT_BLOCK(0xF5AA);  // offset 0 : Y = 110
  k.ldx(imm(0x0000));
  k.stx(kMatchOffset);
  k.ldy(imm(kHoldFrames));
  KIT_BLOCK(0xF5B2);  // hold: PHY : PHX : JSR WaitVBlank
  k.phy();
  k.phx();
  KIT_JSR(0xF5B4, kWaitVBlank);
  KIT_BLOCK(0xF5B7);
  KIT_JSR(0xF5B7, kInput_ReadPads);
  KIT_BLOCK(0xF5BA);  // PLX : PLY : the pad word against the sequence
  k.plx();
  k.ply();
  k.rep(0x20);
  k.lda(PadState1);
  k.cmp(abx(uint16_t(TierBoostSequence)));
  KIT_BNE(0xF5F9);
  KIT_BLOCK(0xF5C5);  // matched: the next word; the fifth?
  k.inx();
  k.inx();
  k.cpx(imm(TierBoostSequenceBytes));
  KIT_BNE(0xF5F9);
  KIT_BLOCK(0xF5CC);  // SEP #$20 : PHX : LDX #0
  k.sep(0x20);
  k.phx();
  k.ldx(imm(0x0000));
  KIT_BLOCK(0xF5D2);  // the real tiers kept
  k.lda(lngx(SaveProfileTier));
  k.sta(lngx(SaveProfileTierCopy));
  k.inx();
  k.cpx(imm(SaveProfileCount));
  KIT_BNE(0xF5D2);
  KIT_BLOCK(0xF5E0);  // LDX #0 : LDA #3
  k.ldx(imm(0x0000));
  k.lda(imm(kBoostedTier));
  KIT_BLOCK(0xF5E5);  // every tier 3
  k.sta(lngx(SaveProfileTier));
  k.inx();
  k.cpx(imm(SaveProfileCount));
  KIT_BNE(0xF5E5);
  KIT_BLOCK(0xF5EF);  // SaveTierBoost = 1 : JSR Snd_PlayConfirm
  k.lda(imm(0x01));
  k.sta(SaveTierBoost);
  KIT_JSR(0xF5F5, kSnd_PlayConfirm);
  KIT_BLOCK(0xF5F8);  // PLX
  k.plx();
  KIT_BLOCK(0xF5F9);  // SEP #$20 : DEY : BPL hold
  k.sep(0x20);
  k.dey();
  KIT_BPL(0xF5B2);
  KIT_BLOCK(0xF5FE);
  KIT_JSR(0xF5FE, kVideo_FadeOut);
  KIT_BLOCK(0xF601);  // RTS
  return k.rts(0xF601);
}

KIT_FAMILY_DEFINE(BOOT_LEGAL_SCREEN)
