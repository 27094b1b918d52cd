// The interrupt entries, the podium's NMI handler and the shared NMI exit
// (see nmi.h; listing: nmi.asm).
//
#include "game/interrupts/nmi.h"

#include "game/interrupts/nmi_listing.h"
#include "game/interrupts/race_nmi.h"
#include "game/memory_map.h"
#include "game/video/sprite_transfers.h"
#include "game/video/tile_transfers.h"

using namespace kit;

KIT_LISTING(listing::interrupts_nmi);

namespace {
constexpr uint8_t kFullBrightness = 0x0F;
}  // namespace

// ---------------------------------------------------------------- [SECTION] I_NMI

static RoutineResult I_NMI(Routine& k, uint16_t) {
  uint32_t handler = 0;
  KIT_BLOCK(0x8588);  // save the registers, DB = 0, D = 0 : JML [NmiVector]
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
    case kNmiHandler_Race_FastRom.addr24: return k.jml(0x8599, kNmiHandler_Race_FastRom);
    case kNmiHandler_Default.addr24: return k.jml(0x8599, kNmiHandler_Default);
    default: return k.jump_table(0x8599, handler);
  }
}

// ---------------------------------------------------------------- [SECTION] I_IRQ

// The whole handler in the interpreter, in interrupt context, until its
// return from interrupt.
static RoutineResult I_IRQ(Routine& k, uint16_t) { return k.interrupt_to_interpreter(0x008584); }

// ---------------------------------------------------------------- [SECTION] NmiHandler_Default

static RoutineResult NmiHandler_Default(Routine& k, uint16_t) {
  KIT_BLOCK(0x85A5);  // SEP #$20 : REP #$10
  k.sep(0x20);
  k.rep(0x10);
  KIT_BLOCK(0x85A9);  // wait for horizontal blank
  k.lda(HVBJOY);
  k.and_(imm(0x40));
  KIT_BEQ(0x85A9);
  KIT_BLOCK(0x85B0);  // forced blank, the frame marks, vertical scrolls 0; the sprites
  k.lda(imm(0x80));
  k.sta(INIDISP);
  k.lda(imm(0xFF));
  k.sta(NmiFlag);
  k.lda(imm(0x01));
  k.sta(RaceMainWords);
  k.stz(BG1VOFS);
  k.stz(BG1VOFS);
  k.stz(BG2VOFS);
  k.stz(BG1VOFS);
  KIT_JSL(0x85CA, kNmi_DmaOamBuffer_Long);
  KIT_BLOCK(0x85CE);
  KIT_JSL(0x85CE, kNmi_FlushTileDmaList_Long);
  KIT_BLOCK(0x85D2);  // colour 0 and W12SEL; the pads; the brightness step
  k.rep(0x20);
  k.lda(imm(0x0000));
  k.sta(CGADD);
  k.lda(imm(0x1CE7));
  k.sta(CGDATA);
  k.sep(0x20);
  k.lda(JOY1L);
  k.sta(RacePadBytes);
  k.lda(JOY1H);
  k.sta(ab(RacePadBytes + 2));
  k.lda(JOY2L);
  k.sta(ab(RacePadBytes + 1));
  k.lda(JOY2H);
  k.sta(ab(RacePadBytes + 3));
  k.lda(NmiRaceFlags);
  k.clc();
  k.adc(imm(0x01));
  k.cmp(imm(kFullBrightness));
  KIT_BMI(0x8606);
  KIT_BLOCK(0x8604);  // LDA #$0F
  k.lda(imm(kFullBrightness));
  KIT_BLOCK(0x8606);  // STA NmiRaceFlags : STA INIDISP : JML Nmi_Exit
  k.sta(NmiRaceFlags);
  k.sta(INIDISP);
  return k.jml(0x860C, kNmi_Exit);
}

// ---------------------------------------------------------------- [SECTION] Nmi_Exit

static RoutineResult Nmi_Exit(Routine& k, uint16_t) {
  KIT_BLOCK(0xB0E1);  // REP #$30 : PLA : PLY : PLX : PLD : PLB : RTI
  k.rep(0x30);
  k.pla();
  k.ply();
  k.plx();
  k.pld();
  k.plb();
  return k.rti();
}

KIT_FAMILY_DEFINE(INTERRUPTS_NMI)
