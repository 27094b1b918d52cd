// The power-on path and the main loop, by hand (listing: reset.asm): the
// four bytes at $886D-$8870, between the screen set-up's return point and
// the save check, are not part of the routine's description and run from the
// user's ROM in the interpreter, which stops at the JSR at $8871; the
// work-RAM clear entered alone through its FastROM entries hands the rest of
// the boot to the dispatch table; a mode table word that names no mode
// routine is reported once.
#include <cstdio>

#include "game/boot/legal_screen.h"
#include "game/boot/logo.h"
#include "game/boot/reset.h"
#include "game/boot/reset_hand.h"
#include "game/boot/reset_listing.h"
#include "game/boot/system_vars.h"
#include "game/boot/vram_clear.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/save/session_data.h"
#include "game/save/validation.h"
#include "game/screen/fades.h"

using namespace kit;

KIT_LISTING(listing::boot_reset, kBootResetOverrides);

// Callees that are not native yet, each at its own address.
namespace {
// $00:A08B: the menu video and sound set-up the boot runs before the logo
// (forced blank, NMI off, mode 3, menu graphics, sound program).
constexpr const RoutineVariants& kMenu_InitVideo = kThroughTable<0x00A08B>;
// $00:D1FD: the full menu-screen set-up (runs Sys_InitVars; ends with NMITIMEN $81).
constexpr const RoutineVariants& kMenu_InitScreen = kThroughTable<0x00D1FD>;
// $00:ACC6: brings the main-menu panel on screen; ends with SaveGameMode = 0.
constexpr const RoutineVariants& kMainMenu_Draw = kThroughTable<0x00ACC6>;
// $00:FAC9 (FastROM copy $80:FAC9): the menus' frame wait. Sends queued
// sound commands, waits for the start of the next vertical blank, animates
// the menu cursor; returns with m = 1, x = 0, Y and DP $00 untouched.
constexpr const RoutineVariants& kWaitVBlank = kThroughTable<0x00FAC9>;
// $00:D4F6: sprites 4-11 off screen, the default panel slide hooks back.
constexpr const RoutineVariants& kMenu_ResetSlideHooks = kThroughTable<0x00D4F6>;
// $00:ABB9 (bank $00 copy only): runs the main menu until MenuChoice (0-5) is set.
constexpr const RoutineVariants& kMainMenu_Run = kThroughTable<0x00ABB9>;
// The routines the main loop's mode table names, each entered with m = 0,
// x = 0 and the return address $88AD on the stack (Attract_Main never
// returns: it drops that address and jumps to $8878).
constexpr const RoutineVariants& kAttract_Main = kThroughTable<0x0093FB>;
constexpr const RoutineVariants& kOptions_Main = kThroughTable<0x00B611>;
constexpr const RoutineVariants& kMode_OnePlayerRace = kThroughTable<0x00BB87>;
constexpr const RoutineVariants& kMode_TwoPlayerRace = kThroughTable<0x00BCAA>;
constexpr const RoutineVariants& kMode_League = kThroughTable<0x00BDBF>;
constexpr const RoutineVariants& kMode_ChallengeRace = kThroughTable<0x00BF34>;
}  // namespace

namespace {

constexpr uint16_t kStackTop = 0x01FE;
constexpr uint16_t kModeReturn = 0x88AD;  // pushed before the mode routine: it returns to $88AE

// Mode table words already reported as naming no mode routine.
constexpr int kReportedMax = 16;
uint32_t s_reported[kReportedMax];
int s_reported_count;

void report_unknown_mode(uint32_t target24, uint16_t choice) {
  for (int i = 0; i < s_reported_count; i++)
    if (s_reported[i] == target24) return;
  if (s_reported_count < kReportedMax) s_reported[s_reported_count++] = target24;
  std::fprintf(stderr,
               "[boot] mode table entry %u names $%02X:%04X, which is no mode routine; running it through the "
               "dispatch table\n",
               unsigned(choice), unsigned(target24 >> 16), unsigned(target24 & 0xFFFF));
}

// Whether the mode table word names one of the game's six mode routines;
// the others are reported once each (they still run, through the dispatch
// table).
void check_mode(Routine& k, uint16_t target) {
  for (const RoutineVariants* m : {&kAttract_Main, &kOptions_Main, &kMode_OnePlayerRace, &kMode_TwoPlayerRace,
                                   &kMode_League, &kMode_ChallengeRace})
    if (uint16_t(m->addr24) == target) return;
  report_unknown_mode(uint32_t(k.s->PB) << 16 | target, uint16_t(k.s->Y >> 1));
}

}  // namespace

namespace game_hand {

RoutineResult I_RESET(Routine& k, uint16_t at) {
  // The FastROM entries of the work-RAM clear leave the rest of the boot to
  // the dispatch table; every other way through runs it here.
  const bool clear_alone = (at == 0x92F2 || at == 0x92F7) && (k.s->PB & 0x80);
  uint16_t target = 0;
  KIT_RESUME(at, 0x885E);
  KIT_RESUME(at, 0x8861);
  KIT_RESUME(at, 0x8864);
  KIT_RESUME(at, 0x886A);
  KIT_RESUME(at, 0x886D);
  KIT_RESUME(at, 0x8874);
  KIT_RESUME(at, 0x887B);
  KIT_RESUME(at, 0x887E);
  KIT_RESUME(at, 0x8881);
  KIT_RESUME(at, 0x8884);
  KIT_RESUME(at, 0x889D);
  KIT_RESUME(at, 0x88AE);
  KIT_RESUME(at, 0x91DC);
  KIT_RESUME(at, 0x92F2);
  KIT_RESUME(at, 0x92F7);
  KIT_RESUME(at, 0x92FF);
  KIT_RESUME(at, 0x9300);
  KIT_RESUME(at, 0x9302);

  // ---- reset stub and mode switch (bank $00)
  KIT_BLOCK(0x8858);  // JMP $91D1
  KIT_JMP(0x91D1);
  KIT_BLOCK(0x91D1);  // SEI : CLC : XCE : SEP #$20 : REP #$10 : JML $80:91DC
  k.sei();
  k.clc();
  k.xce();
  k.sep(0x20);
  k.rep(0x10);
  k.s->PB = 0x80;
  KIT_JMP(0x91DC);

  // ---- stack, banks and registers
  KIT_BLOCK(0x91DC);  // S, D = 0, DB = $80, MEMSEL = 1
  k.ldx(imm(kStackTop));
  k.txs();
  k.pea(0x0000);
  k.pld();
  k.lda(imm(0x80));
  k.pha();
  k.plb();
  k.lda(imm(0x01));
  k.sta(MEMSEL);
  KIT_BLOCK(0x91ED);  // every PPU and CPU control register, up to MEMSEL = 0
  k.lda(imm(0x80));
  k.sta(VMAIN);
  k.ldx(imm(0x0000));
  k.stx(VMADDL);
  k.lda(imm(0x80));
  k.sta(INIDISP);
  k.stz(OBSEL);
  k.stz(OAMADDH);
  k.stz(OAMADDL);
  k.stz(OAMDATA);
  k.stz(OAMDATA);
  k.stz(BGMODE);
  k.stz(MOSAIC);
  for (uint16_t r = BG1SC; r <= BG34NBA; r++) k.stz(ab(r));
  for (uint16_t r = BG1HOFS; r <= BG4VOFS; r++) {
    k.stz(ab(r));
    k.stz(ab(r));
  }
  k.stz(M7SEL);
  k.stz(M7A);
  k.lda(imm(0x01));
  k.sta(M7A);
  k.stz(M7B);
  k.stz(M7B);
  k.stz(M7C);
  k.stz(M7C);
  k.stz(M7D);
  k.lda(imm(0x01));
  k.sta(M7D);
  k.stz(M7X);
  k.stz(M7X);
  k.stz(M7Y);
  k.stz(M7Y);
  k.stz(CGADD);
  k.stz(CGDATA);
  k.stz(CGDATA);
  for (uint16_t r = W12SEL; r <= TSW; r++) k.stz(ab(r));
  k.lda(imm(0x30));
  k.sta(CGWSEL);
  k.lda(imm(0x00));
  k.sta(CGADSUB);
  k.lda(imm(0xE0));
  k.sta(COLDATA);
  k.stz(SETINI);
  k.stz(NMITIMEN);
  k.lda(imm(0xFF));
  k.sta(WRIO);
  k.lda(imm(0x00));
  for (uint16_t r = WRMPYA; r <= MEMSEL; r++) k.sta(ab(r));
  KIT_BLOCK(0x92EF);  // STZ TS
  k.stz(TS);

  // ---- work-RAM clear: offset 0, then $FFFF down to 1, in both banks
  KIT_BLOCK(0x92F2);  // LDA #$00 : LDX #$0000
  k.lda(imm(0x00));
  k.ldx(imm(0x0000));
  KIT_BLOCK(0x92F7);  // STA $7E0000,X : STA $7F0000,X
  k.sta(lngx(0x7E0000));
  k.sta(lngx(0x7F0000));
  KIT_BLOCK(0x92FF);  // DEX
  k.dex();
  KIT_BLOCK(0x9300);  // BNE $92F7
  KIT_BNE(0x92F7);
  if (clear_alone) return k.jump_table(0x9300, uint32_t(k.s->PB) << 16 | 0x9302);

  // ---- resource directory, then the call list
  KIT_BLOCK(0x9302);  // ResDirectory = $82:B32F : JMP $885B
  k.ldx(imm(uint16_t(ResDirMainWindow)));
  k.stx(ResDirectory);
  k.lda(imm(uint8_t(ResDirMainWindow >> 16)));
  k.sta(dp(ResDirectory + 2));
  KIT_JMP(0x885B);

  KIT_BLOCK(0x885B);
  KIT_JSR(0x885B, kVram_ClearAll);
  KIT_BLOCK(0x885E);
  KIT_JSR(0x885E, kMenu_InitVideo);
  KIT_BLOCK(0x8861);
  KIT_JSR(0x8861, kBoot_ShowLogo);
  KIT_BLOCK(0x8864);
  KIT_JSR(0x8864, kSys_InitVars);
  KIT_BLOCK(0x8867);
  KIT_JSR(0x8867, kBoot_ShowLegalScreen);
  KIT_BLOCK(0x886A);
  KIT_JSR(0x886A, kMenu_InitScreen);
  KIT_BLOCK(0x886D);  // the interpreter charges these bytes itself
  k.interpret_until(0x886D, 0x8871);
  KIT_BLOCK(0x8871);  // JSR Sram_ValidateOrInit
  KIT_JSR(0x8871, kSram_ValidateOrInit);
  KIT_BLOCK(0x8874);
  KIT_JSL(0x8874, kSram_ClearSessionData_FastRom);
  KIT_BLOCK(0x8878);
  KIT_JSR(0x8878, kMainMenu_Draw);
  KIT_BLOCK(0x887B);
  KIT_JSR(0x887B, kVideo_FadeIn);
  KIT_BLOCK(0x887E);
  KIT_JSR(0x887E, kWaitVBlank);

  // ---- the main loop
  KIT_BLOCK(0x8881);
  KIT_JSR(0x8881, kMainMenu_Draw);
  KIT_BLOCK(0x8884);  // MenuItemTable = $88BE; bit 4 of SaveFlags?
  k.ldx(imm(uint16_t(MainMenuItemTable)));
  k.stx(MenuItemTable);
  k.lda(SaveFlags);
  k.bit(imm(0x10));
  KIT_BEQ(0x889A);
  KIT_BLOCK(0x8891);  // clear it : JSR Menu_ResetSlideHooks
  k.and_(imm(0xEF));
  k.sta(SaveFlags);
  KIT_JSR(0x8897, kMenu_ResetSlideHooks);
  KIT_BLOCK(0x889A);
  KIT_JSR(0x889A, kMainMenu_Run);
  KIT_BLOCK(0x889D);  // JumpVector = ModeTable[MenuChoice] : PEA $88AD : JMP ($005D)
  k.rep(0x20);
  k.lda(MenuChoice);
  k.asl_a();
  k.tay();
  k.lda(aby(uint16_t(ModeTable)));
  k.sta(JumpVector);
  k.pea(kModeReturn);
  target = k.pointer16(JumpVector);
  check_mode(k, target);
  KIT_CALL_PUSHED(uint16_t(kModeReturn - 2), target, &kAttract_Main, &kOptions_Main, &kMode_OnePlayerRace,
                  &kMode_TwoPlayerRace, &kMode_League, &kMode_ChallengeRace);
  KIT_BLOCK(0x88AE);  // SEP #$20 : BRA $8881
  k.sep(0x20);
  KIT_BRA(0x8881);
}

}  // namespace game_hand
