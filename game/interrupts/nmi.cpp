// The interrupt entries, the podium's NMI handler and the shared NMI exit
// (see nmi.h).
//
//   $8588  PHB                 I_NMI
//          PHD
//          REP #$38
//          PHX
//          PHY
//          PHA
//          SEP #$20
//          LDA #$00
//          PHA
//          PLB                 DB = $00
//          PEA $0000
//          PLD                 D = 0
//   $8599  JML [$0053]         NmiVector
//
//   $85A5  SEP #$20            NmiHandler_Default
//          REP #$10
//   $85A9  LDA HVBJOY          wait for horizontal blank
//          AND #$40
//          BEQ $85A9
//   $85B0  LDA #$80 : STA INIDISP
//          LDA #$FF : STA NmiFlag
//          LDA #$01 : STA RaceMainWords
//          STZ BG1VOFS
//          STZ BG1VOFS
//          STZ BG2VOFS
//          STZ BG1VOFS
//          JSL Nmi_DmaOamBuffer_Long ($82:D353)
//   $85CE  JSL Nmi_FlushTileDmaList_Long ($82:B8A7)
//   $85D2  REP #$20
//          LDA #$0000 : STA CGADD       CGADD, CGDATA
//          LDA #$1CE7 : STA CGDATA      CGDATA, W12SEL
//          SEP #$20
//          LDA JOY1L : STA $030D
//          LDA JOY1H : STA $030F
//          LDA JOY2L : STA $030E
//          LDA JOY2H : STA $0310
//          LDA NmiRaceFlags
//          CLC
//          ADC #$01
//          CMP #$0F
//          BMI $8606
//   $8604  LDA #$0F
//   $8606  STA NmiRaceFlags
//          STA INIDISP
//          JML Nmi_Exit
//
//   $B0E1  REP #$30            Nmi_Exit
//          PLA
//          PLY
//          PLX
//          PLD
//          PLB
//          RTI
#include "game/interrupts/nmi.h"

#include "game/memory_map.h"
#include "game/routines.h"

using namespace kit;

namespace {
constexpr uint32_t kNmiExit = 0x80B0E1;
constexpr uint32_t kRaceHandler = 0x808610;
constexpr uint32_t kPodiumHandler = 0x8085A5;
constexpr uint8_t kFullBrightness = 0x0F;
}  // namespace

// ---------------------------------------------------------------- [SECTION] I_NMI

static RoutineResult I_NMI(Routine& k, uint16_t) {
  uint32_t handler = 0;
  KIT_BLOCK(0x8588, 50, 232, 192);  // save the registers, DB = 0, D = 0 : JML [NmiVector]
  k.phb();
  k.phd();
  k.rep(0x38);
  k.phx();
  k.phy();
  k.pha();
  k.sep(0x20);
  k.lda(imm(0x00));
  k.pha();
  k.plb();
  k.pea(0x0000);
  k.pld();
  handler = k.pointer24(NmiVector);
  switch (handler) {
    case kRaceHandler: return k.jml(0x8599, handler, kNmiHandler_Race);
    case kPodiumHandler: return k.jml(0x8599, handler, kNmiHandler_Default);
    default: return jump_through_table(k, 0x8599, handler);
  }
}

namespace {

// The variants' entry: interrupt context around the handler, the interrupted
// routine's return kind put aside.
RoutineResult enter_nmi(CpuState* s, const char* name) {
  const uint8_t interrupted_kind = s->host_return_valid;
  s->host_return_valid = 0;
  cpu_interrupt_context_enter();
  const RoutineResult r = kit_enter(s, name, 0x8588, I_NMI);
  cpu_interrupt_context_leave();
  s->host_return_valid = interrupted_kind;
  return r;
}

}  // namespace

RoutineResult I_NMI_M0X0(CpuState* s) { return enter_nmi(s, "I_NMI_M0X0"); }
RoutineResult I_NMI_M0X1(CpuState* s) { return enter_nmi(s, "I_NMI_M0X1"); }
RoutineResult I_NMI_M1X0(CpuState* s) { return enter_nmi(s, "I_NMI_M1X0"); }
RoutineResult I_NMI_M1X1(CpuState* s) { return enter_nmi(s, "I_NMI_M1X1"); }
KIT_DISPATCHER(I_NMI, 0x008588, kI_NMI)

// ---------------------------------------------------------------- [SECTION] I_IRQ

// The whole handler in the interpreter, in interrupt context, until its
// return from interrupt.
static RoutineResult I_IRQ(Routine& k, uint16_t) {
  RecompStackPop();
  return interp_tier_dispatch_interrupt(k.s, 0x008584);
}
KIT_ENTRY(I_IRQ_M0X0, 0x8584, I_IRQ)
KIT_ENTRY(I_IRQ_M0X1, 0x8584, I_IRQ)
KIT_ENTRY(I_IRQ_M1X0, 0x8584, I_IRQ)
KIT_ENTRY(I_IRQ_M1X1, 0x8584, I_IRQ)
KIT_DISPATCHER(I_IRQ, 0x008584, kI_IRQ)

// ---------------------------------------------------------------- [SECTION] NmiHandler_Default

static RoutineResult NmiHandler_Default(Routine& k, uint16_t) {
  KIT_BLOCK(0x85A5, 6, 44, 36);  // SEP #$20 : REP #$10
  k.sep(0x20);
  k.rep(0x10);
  KIT_BLOCK(0x85A9, 8, 56, 42);  // wait for horizontal blank
  k.lda(ab(HVBJOY));
  k.and_(imm(0x40));
  KIT_BEQ(0x85A9);
  KIT_BLOCK_DP(0x85B0, 41, 246, 186, 1);  // forced blank, the frame marks, vertical scrolls 0; the sprites
  k.lda(imm(0x80));
  k.sta(ab(INIDISP));
  k.lda(imm(0xFF));
  k.sta(dp(NmiFlag));
  k.lda(imm(0x01));
  k.sta(ab(RaceMainWords));
  k.stz(ab(BG1VOFS));
  k.stz(ab(BG1VOFS));
  k.stz(ab(BG2VOFS));
  k.stz(ab(BG1VOFS));
  KIT_JSL(0x85CA, 0x82D353, kNmi_DmaOamBuffer_Long);
  KIT_BLOCK(0x85CE, 8, 38, 30);
  KIT_JSL(0x85CE, 0x82B8A7, kNmi_FlushTileDmaList_Long);
  KIT_BLOCK(0x85D2, 66, 418, 318);  // colour 0 and W12SEL; the pads; the brightness step
  k.rep(0x20);
  k.lda(imm(0x0000));
  k.sta(ab(CGADD));
  k.lda(imm(0x1CE7));
  k.sta(ab(CGDATA));
  k.sep(0x20);
  k.lda(ab(JOY1L));
  k.sta(ab(RacePadBytes));
  k.lda(ab(JOY1H));
  k.sta(ab(RacePadBytes + 2));
  k.lda(ab(JOY2L));
  k.sta(ab(RacePadBytes + 1));
  k.lda(ab(JOY2H));
  k.sta(ab(RacePadBytes + 3));
  k.lda(ab(NmiRaceFlags));
  k.clc();
  k.adc(imm(0x01));
  k.cmp(imm(kFullBrightness));
  KIT_BMI(0x8606);
  KIT_BLOCK(0x8604, 2, 16, 12);  // LDA #$0F
  k.lda(imm(kFullBrightness));
  KIT_BLOCK(0x8606, 12, 80, 60);  // STA NmiRaceFlags : STA INIDISP : JML Nmi_Exit
  k.sta(ab(NmiRaceFlags));
  k.sta(ab(INIDISP));
  return k.jml(0x860C, kNmiExit, kNmi_Exit);
}
KIT_ENTRY_POLL(NmiHandler_Default_M1X0, 0x85A5, NmiHandler_Default)
KIT_DISPATCHER(NmiHandler_Default, 0x8085A5, kNmiHandler_Default)

// ---------------------------------------------------------------- [SECTION] Nmi_Exit

static RoutineResult Nmi_Exit(Routine& k, uint16_t) {
  KIT_BLOCK(0xB0E1, 34, 142, 126);  // REP #$30 : PLA : PLY : PLX : PLD : PLB : RTI
  k.rep(0x30);
  k.pla();
  k.ply();
  k.plx();
  k.pld();
  k.plb();
  return k.rti();
}
KIT_ENTRY(Nmi_Exit_M1X0, 0xB0E1, Nmi_Exit)
KIT_ENTRY(Nmi_Exit_M1X1, 0xB0E1, Nmi_Exit)
KIT_DISPATCHER(Nmi_Exit, 0x80B0E1, kNmi_Exit)
