// The legal notice and its hidden tier boost (see legal_screen.h).
//
//   $F549  LDA #$80 : STA INIDISP      Boot_ShowLegalScreen
//          LDA SaveTierBoost
//          BEQ $F570
//   $F554  REP #$20                    undo the last boost, a word at a time
//          LDX #$0000
//   $F559  LDA SaveProfileTierCopy,X
//          STA SaveProfileTier,X
//          INX
//          INX
//          CPX #$0010
//          BNE $F559
//   $F568  SEP #$20
//          LDA #$00 : STA SaveTierBoost
//   $F570  LDA #$01 : STA BG12NBA : STA TM
//          LDA #$80 : STA VMAIN
//          LDA #$03 : STA BGMODE
//          LDA #$63 : STA OBSEL
//          LDX #$0000 : LDA #$1B : JSL Res_LoadToCgram ($82:B180)
//   $F590  LDX #$0000 : LDA #$4E : JSL Res_LoadToVram ($82:B1D8)
//   $F599  LDX #$1000 : LDA #$48 : JSL Res_LoadToVram
//   $F5A2  LDA #$81 : STA NMITIMEN
//          JSR Video_FadeIn
//   $F5AA  LDX #$0000 : STX $00        the match offset, DpScratch
//          LDY #$006E                  111 frames
//   $F5B2  PHY                         hold:
//          PHX
//          JSR WaitVBlank
//   $F5B7  JSR Input_ReadPads
//   $F5BA  PLX
//          PLY
//          REP #$20
//          LDA PadState1
//          CMP $F602,X                 TierBoostSequence
//          BNE $F5F9
//   $F5C5  INX
//          INX
//          CPX #$000A
//          BNE $F5F9
//   $F5CC  SEP #$20                    the fifth word: boost
//          PHX
//          LDX #$0000
//   $F5D2  LDA SaveProfileTier,X
//          STA SaveProfileTierCopy,X
//          INX
//          CPX #$0010
//          BNE $F5D2
//   $F5E0  LDX #$0000
//          LDA #$03
//   $F5E5  STA SaveProfileTier,X
//          INX
//          CPX #$0010
//          BNE $F5E5
//   $F5EF  LDA #$01 : STA SaveTierBoost
//          JSR Snd_PlayConfirm
//   $F5F8  PLX
//   $F5F9  SEP #$20
//          DEY
//          BPL $F5B2
//   $F5FE  JSR Video_FadeOut
//   $F601  RTS
//
// Past the fifth word the offset stays above 10, so the boost cannot be
// applied twice in one showing.
#include "game/boot/legal_screen.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/routines.h"

using namespace kit;

namespace {
constexpr uint8_t kMatchOffset = DpScratch;  // DP $00-$01: cleared as the hold starts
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
  KIT_BLOCK(0xF549, 13, 88, 66);  // forced blank; a boost left in force?
  k.lda(imm(0x80));
  k.sta(ab(INIDISP));
  k.lda(lng(SaveTierBoost));
  KIT_BEQ(0xF570);
  KIT_BLOCK(0xF554, 6, 46, 36);  // REP #$20 : LDX #0
  k.rep(0x20);
  k.ldx(imm(0x0000));
  KIT_BLOCK(0xF559, 21, 132, 102);  // the real tiers back, a word at a time
  k.lda(lngx(SaveProfileTierCopy));
  k.sta(lngx(SaveProfileTier));
  k.inx();
  k.inx();
  k.cpx(imm(SaveProfileCount));
  KIT_BNE(0xF559);
  KIT_BLOCK(0xF568, 10, 70, 54);  // SEP #$20 : SaveTierBoost = 0
  k.sep(0x20);
  k.lda(imm(0x00));
  k.sta(lng(SaveTierBoost));
  KIT_BLOCK(0xF570, 41, 262, 198);  // the notice's video registers; its palette
  k.lda(imm(0x01));
  k.sta(ab(BG12NBA));
  k.sta(ab(TM));
  k.lda(imm(0x80));
  k.sta(ab(VMAIN));
  k.lda(imm(0x03));
  k.sta(ab(BGMODE));
  k.lda(imm(0x63));
  k.sta(ab(OBSEL));
  k.ldx(imm(0x0000));
  k.lda(imm(kNoticePalette));
  KIT_JSL(0xF58C, 0x82B180, kRes_LoadToCgram);
  KIT_BLOCK(0xF590, 13, 78, 60);  // the tilemap
  k.ldx(imm(0x0000));
  k.lda(imm(kNoticeTilemap));
  KIT_JSL(0xF595, 0x82B1D8, kRes_LoadToVram);
  KIT_BLOCK(0xF599, 13, 78, 60);  // the characters
  k.ldx(imm(0x1000));
  k.lda(imm(kNoticeCharacters));
  KIT_JSL(0xF59E, 0x82B1D8, kRes_LoadToVram);
  KIT_BLOCK(0xF5A2, 12, 70, 54);  // NMI and joypad auto-read on : JSR Video_FadeIn
  k.lda(imm(0x81));
  k.sta(ab(NMITIMEN));
  KIT_JSR(0xF5A7, 0x9869, kVideo_FadeIn);
  KIT_BLOCK_DP(0xF5AA, 10, 64, 48, 1);  // offset 0 : Y = 110
  k.ldx(imm(0x0000));
  k.stx(dp(kMatchOffset));
  k.ldy(imm(kHoldFrames));
  KIT_BLOCK(0xF5B2, 14, 58, 48);  // hold: PHY : PHX : JSR WaitVBlank
  k.phy();
  k.phx();
  KIT_JSR(0xF5B4, 0xFAC9, kWaitVBlank);
  KIT_BLOCK(0xF5B7, 6, 30, 24);
  KIT_JSR(0xF5B7, 0xD1DB, kInput_ReadPads);
  KIT_BLOCK_DP(0xF5BA, 25, 124, 102, 1);  // PLX : PLY : the pad word against the sequence
  k.plx();
  k.ply();
  k.rep(0x20);
  k.lda(dp(PadState1));
  k.cmp(abx(uint16_t(TierBoostSequence)));
  KIT_BNE(0xF5F9);
  KIT_BLOCK(0xF5C5, 9, 68, 54);  // matched: the next word; the fifth?
  k.inx();
  k.inx();
  k.cpx(imm(TierBoostSequenceBytes));
  KIT_BNE(0xF5F9);
  KIT_BLOCK(0xF5CC, 10, 60, 48);  // SEP #$20 : PHX : LDX #0
  k.sep(0x20);
  k.phx();
  k.ldx(imm(0x0000));
  KIT_BLOCK(0xF5D2, 17, 118, 90);  // the real tiers kept
  k.lda(lngx(SaveProfileTier));
  k.sta(lngx(SaveProfileTierCopy));
  k.inx();
  k.cpx(imm(SaveProfileCount));
  KIT_BNE(0xF5D2);
  KIT_BLOCK(0xF5E0, 5, 40, 30);  // LDX #0 : LDA #3
  k.ldx(imm(0x0000));
  k.lda(imm(kBoostedTier));
  KIT_BLOCK(0xF5E5, 12, 86, 66);  // every tier 3
  k.sta(lngx(SaveProfileTier));
  k.inx();
  k.cpx(imm(SaveProfileCount));
  KIT_BNE(0xF5E5);
  KIT_BLOCK(0xF5EF, 13, 78, 60);  // SaveTierBoost = 1 : JSR Snd_PlayConfirm
  k.lda(imm(0x01));
  k.sta(lng(SaveTierBoost));
  KIT_JSR(0xF5F5, 0xB115, kSnd_PlayConfirm);
  KIT_BLOCK(0xF5F8, 5, 20, 18);  // PLX
  k.plx();
  KIT_BLOCK(0xF5F9, 7, 52, 42);  // SEP #$20 : DEY : BPL hold
  k.sep(0x20);
  k.dey();
  KIT_BPL(0xF5B2);
  KIT_BLOCK(0xF5FE, 6, 30, 24);
  KIT_JSR(0xF5FE, 0x9885, kVideo_FadeOut);
  KIT_BLOCK(0xF601, 6, 26, 24);  // RTS
  return k.rts(0xF601);
}
KIT_ENTRY(Boot_ShowLegalScreen_M1X0, 0xF549, Boot_ShowLegalScreen)
KIT_ENTRY(Boot_ShowLegalScreen_FastRom_M1X0, 0xF549, Boot_ShowLegalScreen)
KIT_ENTRY(Boot_ShowLegalScreen_F599_M1X0, 0xF599, Boot_ShowLegalScreen)
KIT_ENTRY(Boot_ShowLegalScreen_F5A2_M1X0, 0xF5A2, Boot_ShowLegalScreen)
KIT_ENTRY(Boot_ShowLegalScreen_F5AA_M1X0, 0xF5AA, Boot_ShowLegalScreen)
KIT_ENTRY(Boot_ShowLegalScreen_F5B7_M1X0, 0xF5B7, Boot_ShowLegalScreen)
KIT_ENTRY(Boot_ShowLegalScreen_F601_M1X0, 0xF601, Boot_ShowLegalScreen)
KIT_DISPATCHER(Boot_ShowLegalScreen, 0x00F549, kBoot_ShowLegalScreen)
KIT_DISPATCHER(Boot_ShowLegalScreen_FastRom, 0x80F549, kBoot_ShowLegalScreen_FastRom)
KIT_DISPATCHER(Boot_ShowLegalScreen_F599, 0x00F599, kBoot_ShowLegalScreen_F599)
KIT_DISPATCHER(Boot_ShowLegalScreen_F5A2, 0x00F5A2, kBoot_ShowLegalScreen_F5A2)
KIT_DISPATCHER(Boot_ShowLegalScreen_F5AA, 0x00F5AA, kBoot_ShowLegalScreen_F5AA)
KIT_DISPATCHER(Boot_ShowLegalScreen_F5B7, 0x00F5B7, kBoot_ShowLegalScreen_F5B7)
KIT_DISPATCHER(Boot_ShowLegalScreen_F601, 0x00F601, kBoot_ShowLegalScreen_F601)
