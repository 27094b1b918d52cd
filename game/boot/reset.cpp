// The power-on path and the main loop (see reset.h).
//
//   $8858  JMP $91D1            I_RESET (emulation mode)
//   $885B  JSR Vram_ClearAll    the boot call list
//   $885E  JSR Menu_InitVideo
//   $8861  JSR Boot_ShowLogo
//   $8864  JSR Sys_InitVars
//   $8867  JSR Boot_ShowLegalScreen
//   $886A  JSR Menu_InitScreen
//   $886D  (4 bytes run from the ROM in the interpreter, see below)
//   $8871  JSR Sram_ValidateOrInit
//   $8874  JSL Sram_ClearSessionData ($83:8B23)
//   $8878  JSR MainMenu_Draw
//   $887B  JSR Video_FadeIn
//   $887E  JSR WaitVBlank
//   $8881  JSR MainMenu_Draw    MainLoop
//   $8884  LDX #$88BE
//          STX MenuItemTable
//          LDA SaveFlags
//          BIT #$10
//          BEQ $889A
//   $8891  AND #$EF
//          STA SaveFlags
//          JSR Menu_ResetSlideHooks
//   $889A  JSR MainMenu_Run
//   $889D  REP #$20
//          LDA MenuChoice
//          ASL A
//          TAY
//          LDA $88B2,Y          the mode table
//          STA JumpVector
//          PEA $88AD
//          JMP ($005D)          the mode routine returns to $88AE
//   $88AE  SEP #$20
//          BRA $8881
//
//   $91D1  SEI                  the mode switch
//          CLC
//          XCE
//          SEP #$20
//          REP #$10
//          JML $80:91DC
//
//   $91DC  LDX #$01FE           Boot_91DC
//          TXS
//          PEA $0000
//          PLD
//          LDA #$80
//          PHA
//          PLB
//          LDA #$01
//          STA MEMSEL
//   $91ED  LDA #$80             (FastROM fetches from here ...)
//          STA VMAIN
//          LDX #$0000
//          STX VMADDL
//          LDA #$80
//          STA INIDISP
//          STZ OBSEL, OAMADDH, OAMADDL, OAMDATA x 2, BGMODE, MOSAIC
//          STZ $2107-$210C
//          STZ $210D-$2114, each twice
//          STZ M7SEL
//          STZ M7A
//          LDA #$01
//          STA M7A
//          STZ M7B x 2, M7C x 2
//          STZ M7D
//          LDA #$01
//          STA M7D
//          STZ M7X x 2, M7Y x 2, CGADD, CGDATA x 2
//          STZ $2123-$212F
//          LDA #$30
//          STA CGWSEL
//          LDA #$00
//          STA CGADSUB
//          LDA #$E0
//          STA COLDATA
//          STZ SETINI
//          STZ NMITIMEN
//          LDA #$FF
//          STA WRIO
//          LDA #$00
//          STA $4202-$420D      (... to the write of MEMSEL = 0)
//   $92EF  STZ TS
//   $92F2  LDA #$00             Boot_ClearWRAM
//          LDX #$0000
//   $92F7  STA $7E0000,X
//          STA $7F0000,X
//   $92FF  DEX
//   $9300  BNE $92F7
//   $9302  LDX #$B32F
//          STX ResDirectory
//          LDA #$82
//          STA ResDirectory+2
//          JMP $885B
//
// The four bytes at $886D-$8870, between the screen set-up's return point and
// the save check, are not part of the routine's description: they run from
// the user's ROM in the interpreter, which stops at the JSR at $8871.
#include "game/boot/reset.h"

#include <cstdio>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/routines.h"

using namespace kit;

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

// The mode routine named by JumpVector, called as JSR ($005D) would from
// $88AB: the return address $88AD is already on the stack (the PEA).
RoutineResult call_mode(Routine& k, uint16_t target) {
  CpuState* s = k.s;
  s->host_return_valid = 2;
  const RoutineVariants* mode = nullptr;
  switch (target) {
    case 0x93FB: mode = &kAttract_Main; break;
    case 0xB611: mode = &kOptions_Main; break;
    case 0xBB87: mode = &kMode_OnePlayerRace; break;
    case 0xBCAA: mode = &kMode_TwoPlayerRace; break;
    case 0xBDBF: mode = &kMode_League; break;
    case 0xBF34: mode = &kMode_ChallengeRace; break;
    default:
      report_unknown_mode(uint32_t(s->PB) << 16 | target, uint16_t(s->Y >> 1));
      return game_call_through_table(s, target);
  }
  if (RecompFunc f = mode->pick(s)) return f(s);
  const uint32_t bank = uint32_t(s->PB) << 16;
  return interp_tier_run_call_frame(s, bank | target, bank | uint16_t(kModeReturn - 2), 2, nullptr);
}

}  // namespace

static RoutineResult Boot(Routine& k, uint16_t at) {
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
  KIT_BLOCK(0x8858, 3, 24, 18);  // JMP $91D1
  KIT_JMP(0x91D1);
  KIT_BLOCK(0x91D1, 16, 118, 96);  // SEI : CLC : XCE : SEP #$20 : REP #$10 : JML $80:91DC
  k.sei();
  k.clc();
  k.xce();
  k.sep(0x20);
  k.rep(0x10);
  k.s->PB = 0x80;
  KIT_JMP(0x91DC);

  // ---- stack, banks and registers
  KIT_BLOCK(0x91DC, 30, 172, 138);  // S, D = 0, DB = $80, MEMSEL = 1
  k.ldx(imm(kStackTop));
  k.txs();
  k.pea(0x0000);
  k.pld();
  k.lda(imm(0x80));
  k.pha();
  k.plb();
  k.lda(imm(0x01));
  k.sta(ab(MEMSEL));
  KIT_BLOCK(0x91ED, 338, 2064, 1548);  // every PPU and CPU control register, up to MEMSEL = 0
  k.lda(imm(0x80));
  k.sta(ab(VMAIN));
  k.ldx(imm(0x0000));
  k.stx(ab(VMADDL));
  k.lda(imm(0x80));
  k.sta(ab(INIDISP));
  k.stz(ab(OBSEL));
  k.stz(ab(OAMADDH));
  k.stz(ab(OAMADDL));
  k.stz(ab(OAMDATA));
  k.stz(ab(OAMDATA));
  k.stz(ab(BGMODE));
  k.stz(ab(MOSAIC));
  for (uint16_t r = BG1SC; r <= BG34NBA; r++) k.stz(ab(r));
  for (uint16_t r = BG1HOFS; r <= BG4VOFS; r++) {
    k.stz(ab(r));
    k.stz(ab(r));
  }
  k.stz(ab(M7SEL));
  k.stz(ab(M7A));
  k.lda(imm(0x01));
  k.sta(ab(M7A));
  k.stz(ab(M7B));
  k.stz(ab(M7B));
  k.stz(ab(M7C));
  k.stz(ab(M7C));
  k.stz(ab(M7D));
  k.lda(imm(0x01));
  k.sta(ab(M7D));
  k.stz(ab(M7X));
  k.stz(ab(M7X));
  k.stz(ab(M7Y));
  k.stz(ab(M7Y));
  k.stz(ab(CGADD));
  k.stz(ab(CGDATA));
  k.stz(ab(CGDATA));
  for (uint16_t r = W12SEL; r <= TSW; r++) k.stz(ab(r));
  k.lda(imm(0x30));
  k.sta(ab(CGWSEL));
  k.lda(imm(0x00));
  k.sta(ab(CGADSUB));
  k.lda(imm(0xE0));
  k.sta(ab(COLDATA));
  k.stz(ab(SETINI));
  k.stz(ab(NMITIMEN));
  k.lda(imm(0xFF));
  k.sta(ab(WRIO));
  k.lda(imm(0x00));
  for (uint16_t r = WRMPYA; r <= MEMSEL; r++) k.sta(ab(r));
  KIT_BLOCK(0x92EF, 4, 24, 18);  // STZ TS
  k.stz(ab(TS));

  // ---- work-RAM clear: offset 0, then $FFFF down to 1, in both banks
  KIT_BLOCK(0x92F2, 5, 40, 30);  // LDA #$00 : LDX #$0000
  k.lda(imm(0x00));
  k.ldx(imm(0x0000));
  KIT_BLOCK(0x92F7, 10, 64, 48);  // STA $7E0000,X : STA $7F0000,X
  k.sta(lngx(0x7E0000));
  k.sta(lngx(0x7F0000));
  KIT_BLOCK(0x92FF, 2, 14, 12);  // DEX
  k.dex();
  KIT_BLOCK(0x9300, 2, 16, 12);  // BNE $92F7
  KIT_BNE(0x92F7);
  if (clear_alone) return jump_through_table(k, 0x9300, uint32_t(k.s->PB) << 16 | 0x9302);

  // ---- resource directory, then the call list
  KIT_BLOCK_DP(0x9302, 15, 96, 72, 2);  // ResDirectory = $82:B32F : JMP $885B
  k.ldx(imm(uint16_t(ResDirMainWindow)));
  k.stx(dp(ResDirectory));
  k.lda(imm(uint8_t(ResDirMainWindow >> 16)));
  k.sta(dp(ResDirectory + 2));
  KIT_JMP(0x885B);

  KIT_BLOCK(0x885B, 6, 30, 24);
  KIT_JSR(0x885B, 0xB5FD, kVram_ClearAll);
  KIT_BLOCK(0x885E, 6, 30, 24);
  KIT_JSR(0x885E, 0xA08B, kMenu_InitVideo);
  KIT_BLOCK(0x8861, 6, 30, 24);
  KIT_JSR(0x8861, 0xB07D, kBoot_ShowLogo);
  KIT_BLOCK(0x8864, 6, 30, 24);
  KIT_JSR(0x8864, 0xA15B, kSys_InitVars);
  KIT_BLOCK(0x8867, 6, 30, 24);
  KIT_JSR(0x8867, 0xF549, kBoot_ShowLegalScreen);
  KIT_BLOCK(0x886A, 6, 30, 24);
  KIT_JSR(0x886A, 0xD1FD, kMenu_InitScreen);
  KIT_BLOCK(0x886D, 0, 0, 0);  // the interpreter charges these bytes itself
  {
    const uint32_t bank = uint32_t(k.s->PB) << 16;
    const uint32_t stop = bank | 0x8871;
    interp_bridge_resume_task(k.s, bank | 0x886D, k.s->S, &stop, 1);
  }
  KIT_BLOCK(0x8871, 6, 30, 24);  // JSR Sram_ValidateOrInit
  KIT_JSR(0x8871, 0x8C4E, kSram_ValidateOrInit);
  KIT_BLOCK(0x8874, 8, 38, 30);
  KIT_JSL(0x8874, 0x838B23, kSram_ClearSessionData);
  KIT_BLOCK(0x8878, 6, 30, 24);
  KIT_JSR(0x8878, 0xACC6, kMainMenu_Draw);
  KIT_BLOCK(0x887B, 6, 30, 24);
  KIT_JSR(0x887B, 0x9869, kVideo_FadeIn);
  KIT_BLOCK(0x887E, 6, 30, 24);
  KIT_JSR(0x887E, 0xFAC9, kWaitVBlank);

  // ---- the main loop
  KIT_BLOCK(0x8881, 6, 30, 24);
  KIT_JSR(0x8881, 0xACC6, kMainMenu_Draw);
  KIT_BLOCK_DP(0x8884, 16, 104, 78, 1);  // MenuItemTable = $88BE; bit 4 of SaveFlags?
  k.ldx(imm(uint16_t(MainMenuItemTable)));
  k.stx(dp(MenuItemTable));
  k.lda(lng(SaveFlags));
  k.bit(imm(0x10));
  KIT_BEQ(0x889A);
  KIT_BLOCK(0x8891, 13, 78, 60);  // clear it : JSR Menu_ResetSlideHooks
  k.and_(imm(0xEF));
  k.sta(lng(SaveFlags));
  KIT_JSR(0x8897, 0xD4F6, kMenu_ResetSlideHooks);
  KIT_BLOCK(0x889A, 6, 30, 24);
  KIT_JSR(0x889A, 0xABB9, kMainMenu_Run);
  KIT_BLOCK_DP(0x889D, 31, 160, 126, 2);  // JumpVector = ModeTable[MenuChoice] : PEA $88AD : JMP ($005D)
  k.rep(0x20);
  k.lda(dp(MenuChoice));
  k.asl_a();
  k.tay();
  k.lda(aby(uint16_t(ModeTable)));
  k.sta(dp(JumpVector));
  k.pea(kModeReturn);
  target = k.pointer16(JumpVector);
  if (RoutineResult r = call_mode(k, target)) return k.leave(r - 1);
  KIT_BLOCK(0x88AE, 6, 44, 36);  // SEP #$20 : BRA $8881
  k.sep(0x20);
  KIT_BRA(0x8881);
}
KIT_ENTRY(I_RESET_M1X1, 0x8858, Boot)
KIT_ENTRY(I_RESET_885E_M1X0, 0x885E, Boot)
KIT_ENTRY(I_RESET_8861_M1X0, 0x8861, Boot)
KIT_ENTRY(I_RESET_8864_M1X0, 0x8864, Boot)
KIT_ENTRY(I_RESET_886A_M1X0, 0x886A, Boot)
KIT_ENTRY(I_RESET_886D_M1X0, 0x886D, Boot)
KIT_ENTRY(I_RESET_8874_M1X0, 0x8874, Boot)
KIT_ENTRY(I_RESET_887B_M1X0, 0x887B, Boot)
KIT_ENTRY(I_RESET_887E_M1X0, 0x887E, Boot)
KIT_ENTRY(MainLoop_M1X0, 0x8881, Boot)
KIT_ENTRY(MainLoop_8884_M1X0, 0x8884, Boot)
KIT_ENTRY(MainLoop_889D_M1X0, 0x889D, Boot)
KIT_ENTRY(MainLoop_88AE_M1X0, 0x88AE, Boot)
KIT_ENTRY(Boot_91DC_M1X0, 0x91DC, Boot)
KIT_ENTRY(Boot_ClearWRAM_M1X0, 0x92F2, Boot)
KIT_ENTRY(Boot_ClearWRAM_92F7_FastRom_M1X0, 0x92F7, Boot)
KIT_ENTRY(Boot_ClearWRAM_92F7_M1X0, 0x92F7, Boot)
KIT_ENTRY(Boot_ClearWRAM_92FF_M1X0, 0x92FF, Boot)
KIT_ENTRY(Boot_ClearWRAM_9300_M1X0, 0x9300, Boot)
KIT_ENTRY(Boot_ClearWRAM_9302_M1X0, 0x9302, Boot)
KIT_DISPATCHER(I_RESET, 0x008858, kI_RESET)
KIT_DISPATCHER(I_RESET_885E, 0x00885E, kI_RESET_885E)
KIT_DISPATCHER(I_RESET_8861, 0x008861, kI_RESET_8861)
KIT_DISPATCHER(I_RESET_8864, 0x008864, kI_RESET_8864)
KIT_DISPATCHER(I_RESET_886A, 0x00886A, kI_RESET_886A)
KIT_DISPATCHER(I_RESET_886D, 0x00886D, kI_RESET_886D)
KIT_DISPATCHER(I_RESET_8874, 0x008874, kI_RESET_8874)
KIT_DISPATCHER(I_RESET_887B, 0x00887B, kI_RESET_887B)
KIT_DISPATCHER(I_RESET_887E, 0x00887E, kI_RESET_887E)
KIT_DISPATCHER(MainLoop, 0x008881, kMainLoop)
KIT_DISPATCHER(MainLoop_8884, 0x008884, kMainLoop_8884)
KIT_DISPATCHER(MainLoop_889D, 0x00889D, kMainLoop_889D)
KIT_DISPATCHER(MainLoop_88AE, 0x0088AE, kMainLoop_88AE)
KIT_DISPATCHER(Boot_91DC, 0x8091DC, kBoot_91DC)
KIT_DISPATCHER(Boot_ClearWRAM, 0x8092F2, kBoot_ClearWRAM)
KIT_DISPATCHER(Boot_ClearWRAM_92F7_FastRom, 0x8092F7, kBoot_ClearWRAM_92F7_FastRom)
KIT_DISPATCHER(Boot_ClearWRAM_92F7, 0x0092F7, kBoot_ClearWRAM_92F7)
KIT_DISPATCHER(Boot_ClearWRAM_92FF, 0x0092FF, kBoot_ClearWRAM_92FF)
KIT_DISPATCHER(Boot_ClearWRAM_9300, 0x009300, kBoot_ClearWRAM_9300)
KIT_DISPATCHER(Boot_ClearWRAM_9302, 0x009302, kBoot_ClearWRAM_9302)
