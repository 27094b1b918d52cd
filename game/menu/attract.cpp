// The title and attract sequence (see attract.h; listing: attract.asm).
#include "game/menu/attract.h"

#include "game/memory_map.h"
#include "game/menu/attract_listing.h"

using namespace kit;

KIT_LISTING(listing::menu_attract);

// Callees, all through the dispatch table as the menu families reach
// theirs: the title's tests lay logging stand-ins in their place.
namespace {
// $00:9885: the menus' fade to black, ending in forced blank.
constexpr const RoutineVariants& kVideo_FadeOut = kThroughTable<0x009885>;
// $00:D1FD: the whole menu screen (ends with NMITIMEN $81).
constexpr const RoutineVariants& kMenu_InitScreen = kThroughTable<0x00D1FD>;
// $00:A08B: the menu video registers, graphics and sound.
constexpr const RoutineVariants& kMenu_InitVideo = kThroughTable<0x00A08B>;
// $82:B180 / $82:B1D8: resource A to CGRAM from colour X / to VRAM word X.
constexpr const RoutineVariants& kRes_LoadToCgram = kThroughTable<0x82B180>;
constexpr const RoutineVariants& kRes_LoadToVram = kThroughTable<0x82B1D8>;
// $00:E2BD: the title's HDMA opening wipe.
constexpr const RoutineVariants& kScreen_OpenWipe = kThroughTable<0x00E2BD>;
// $00:FAC9, $00:D1DB, $00:B6BE: the frame wait, the pad latch and the
// any-button test (Z clear: a button on an enabled pad); all keep Y.
constexpr const RoutineVariants& kWaitVBlank = kThroughTable<0x00FAC9>;
constexpr const RoutineVariants& kInput_ReadPads = kThroughTable<0x00D1DB>;
constexpr const RoutineVariants& kInput_IsAnyButtonHeld = kThroughTable<0x00B6BE>;
// $83:89BA: the menu maps and scrolls back to their start values.
constexpr const RoutineVariants& kPpu_ResetBgScroll_FastRom = kThroughTable<0x8389BA>;
// $82:807E: sound-data block X to the sound processor.
constexpr const RoutineVariants& kSnd_UploadBlockLong = kThroughTable<0x82807E>;
// $82:82A5: the blocks of the list at $03:X.
constexpr const RoutineVariants& kSnd_UploadBlockListLong = kThroughTable<0x8282A5>;
// $82:8000: command word A into the sound command ring.
constexpr const RoutineVariants& kSnd_QueueCommand = kThroughTable<0x828000>;
// $83:9983: makes CurTrack current; sets SaveRaceKind from it.
constexpr const RoutineVariants& kTrack_SetCurrentLong = kThroughTable<0x839983>;
// $00:99A4: a whole race from the save-RAM set-up; rebuilds the menu screen.
constexpr const RoutineVariants& kRace_Start = kThroughTable<0x0099A4>;
}  // namespace

namespace {

constexpr uint16_t kWaitPasses = 0x00F0;  // Y = 240 down to 0
constexpr uint8_t kDemoMode = 0x05;
constexpr uint8_t kDemoP1Profile = 0x03;
constexpr uint8_t kDemoP2Profile = 0x01;
constexpr uint8_t kTrackCount = 0x28;     // the demo cycles through tracks 0-39
constexpr uint8_t kStuntKind = 0x02;
constexpr uint8_t kDemoFlags = 0x0A;      // SaveFlags' low byte for the race
constexpr uint16_t kMainMenu = 0x8878;    // the main loop's main-menu entry

RoutineResult Attract_Main(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x9400);
  KIT_RESUME(at, 0x9408);
  KIT_RESUME(at, 0x941F);
  KIT_RESUME(at, 0x9428);
  KIT_RESUME(at, 0x9447);
  KIT_RESUME(at, 0x9450);
  KIT_RESUME(at, 0x9459);
  KIT_RESUME(at, 0x9460);
  KIT_RESUME(at, 0x947A);
  KIT_RESUME(at, 0x9481);
  KIT_RESUME(at, 0x94BC);
  KIT_BLOCK(0x93FB);  // the main menu fades out
  k.sep(0x20);
  KIT_JSR(0x93FD, kVideo_FadeOut);
  KIT_BLOCK(0x9400);  // blank; the menu screen under the title
  k.lda(imm(0x80));
  k.sta(INIDISP);
  KIT_JSR(0x9405, kMenu_InitScreen);
  KIT_BLOCK(0x9408);  // the title picture
  k.lda(imm(0x02));
  k.sta(BG12NBA);
  k.ldx(imm(0x0000));
  k.lda(imm(0x1B));
  KIT_JSL(0x9412, kRes_LoadToCgram);
  KIT_BLOCK(0x9416);
  k.ldx(imm(0x0000));
  k.lda(imm(0x4E));
  KIT_JSL(0x941B, kRes_LoadToVram);
  KIT_BLOCK(0x941F);
  k.ldx(imm(0x2000));
  k.lda(imm(0x48));
  KIT_JSL(0x9424, kRes_LoadToVram);
  KIT_BLOCK(0x9428);  // BG1 alone; the title's sound
  k.lda(imm(0x01));
  k.sta(TM);
  k.stz(TS);
  k.rep(0x30);
  k.lda(imm(0x0010));
  k.sta(SoundSetupWordA);
  k.lda(imm(0x8000));
  k.sta(SoundSetupWordB);
  k.rep(0x10);
  k.ldx(imm(0x0032));
  KIT_JSL(0x9443, kSnd_UploadBlockLong);
  KIT_BLOCK(0x9447);
  k.rep(0x10);
  k.ldx(imm(0x0034));
  KIT_JSL(0x944C, kSnd_UploadBlockLong);
  KIT_BLOCK(0x9450);
  k.rep(0x10);
  k.ldx(imm(0x0038));
  KIT_JSL(0x9455, kSnd_UploadBlockLong);
  KIT_BLOCK(0x9459);
  k.ldx(imm(0xFB15));
  KIT_JSL(0x945C, kSnd_UploadBlockListLong);
  KIT_BLOCK(0x9460);
  k.lda(imm(0x0102));
  KIT_JSL(0x9463, kSnd_QueueCommand);
  KIT_BLOCK(0x9467);
  k.lda(imm(0x08FF));
  KIT_JSL(0x946A, kSnd_QueueCommand);
  KIT_BLOCK(0x946E);
  k.lda(imm(0x077F));
  KIT_JSL(0x9471, kSnd_QueueCommand);
  KIT_BLOCK(0x9475);  // the wipe opens the title
  k.sep(0x20);
  KIT_JSR(0x9477, kScreen_OpenWipe);
  KIT_BLOCK(0x947A);  // the wait
  k.ldy(imm(kWaitPasses));
  // NOP: its cycles are in the block
  KIT_BLOCK(0x947E);
  KIT_JSR(0x947E, kWaitVBlank);
  KIT_BLOCK(0x9481);
  KIT_JSR(0x9481, kInput_ReadPads);
  KIT_BLOCK(0x9484);
  KIT_JSR(0x9484, kInput_IsAnyButtonHeld);
  KIT_BLOCK(0x9487);  // a button ends the title
  KIT_BNE(0x94D1);
  KIT_BLOCK(0x9489);
  k.dey();
  KIT_BPL(0x947E);
  KIT_BLOCK(0x948C);  // the demo race: profiles and mode
  k.lda(imm(kDemoP1Profile));
  k.sta(MenuP1Profile);
  k.lda(imm(kDemoP2Profile));
  k.sta(MenuP2Profile);
  k.lda(imm(kDemoMode));
  k.sta(SaveGameMode);
  KIT_BLOCK(0x949C);  // the next track of the rotation
  k.lda(SaveDemoTrack);
  k.inc_a();
  k.cmp(imm(kTrackCount));
  KIT_BCC(0x94A7);
  KIT_BLOCK(0x94A5);
  k.lda(imm(0x00));
  KIT_BLOCK(0x94A7);
  k.sta(SaveDemoTrack);
  k.sta(CurTrack);
  KIT_JSL(0x94AD, kTrack_SetCurrentLong);
  KIT_BLOCK(0x94B1);  // a stunt track is passed over
  k.lda(SaveRaceKind);
  k.cmp(imm(kStuntKind));
  KIT_BEQ(0x949C);
  KIT_BLOCK(0x94B9);
  KIT_JSR(0x94B9, kVideo_FadeOut);
  KIT_BLOCK(0x94BC);  // the race, SaveFlags' low byte kept on the stack
  k.lda(SaveFlags);
  k.pha();
  k.lda(imm(kDemoFlags));
  k.sta(SaveFlags);
  KIT_JSR(0x94C7, kRace_Start);
  KIT_BLOCK(0x94CA);
  k.pla();
  k.sta(SaveFlags);
  KIT_BRA(0x94DA);
  KIT_BLOCK(0x94D1);  // a button: the menu's video, sound and screen again
  KIT_JSR(0x94D1, kVideo_FadeOut);
  KIT_BLOCK(0x94D4);
  KIT_JSR(0x94D4, kMenu_InitVideo);
  KIT_BLOCK(0x94D7);
  KIT_JSR(0x94D7, kMenu_InitScreen);
  KIT_BLOCK(0x94DA);  // both ways: NMI on, the menu flags and scrolls reset
  k.lda(imm(0x81));
  k.sta(NMITIMEN);
  k.stz(MenuSlidFlag);
  k.stz(MenuDoneFlag);
  KIT_JSL(0x94E3, kPpu_ResetBgScroll_FastRom);
  KIT_BLOCK(0x94E7);  // the return address dropped; on in the main loop
  k.plx();
  return k.jump_table(0x94E8, uint32_t(k.s->PB) << 16 | kMainMenu);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_ATTRACT)
