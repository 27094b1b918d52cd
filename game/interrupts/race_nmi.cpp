// The race's vertical-blank work (see race_nmi.h; listing: race_nmi.asm).
#include "game/interrupts/race_nmi.h"

#include "game/interrupts/nmi.h"
#include "game/interrupts/race_nmi_listing.h"
#include "game/memory_map.h"
#include "game/video/color_cycle.h"
#include "game/video/sprite_transfers.h"
#include "game/video/tile_transfers.h"
#include "game/video/vram_slots.h"

using namespace kit;

KIT_LISTING(listing::interrupts_race_nmi);

// Callees that are not native yet, each at its own address.
namespace {
// Long calls of the race NMI handler (16-bit X and Y): $81:D86E / $81:E8D9
// the HUD redraw of the split / full screen.
constexpr const RoutineVariants& kHud_UpdateSplitScreenNmi = kThroughTable<0x81D86E>;
constexpr const RoutineVariants& kHud_UpdateFullScreenNmi = kThroughTable<0x81E8D9>;
}  // namespace

namespace {

constexpr uint16_t kInidispBackup = 0x11D9;  // the upper view's INIDISP byte before the blank
constexpr uint16_t kHdma6Off = 0xDB4E;       // Hdma6TablePtr word that keeps channel 6 off

// DMA channels 4 (BG1 scroll) and 6 (window).
constexpr uint16_t DMAP4 = DMAP0 + 0x40;
constexpr uint16_t BBAD4 = BBAD0 + 0x40;
constexpr uint16_t A1T4L = A1T0L + 0x40;
constexpr uint16_t A1B4 = A1B0 + 0x40;
constexpr uint16_t A1T6L = A1T0L + 0x60;
constexpr uint16_t A1B6 = A1B0 + 0x60;

// The views' scroll words.
constexpr uint32_t kUpperBg1H = HdmaScrollTables + 0x00;  // $7E:2026
constexpr uint32_t kUpperBg1V = HdmaScrollTables + 0x04;
constexpr uint32_t kUpperBg2H = HdmaScrollTables + 0x08;
constexpr uint32_t kUpperBg2V = HdmaScrollTables + 0x0C;
constexpr uint32_t kLowerBg1H = HdmaScrollTables + 0x10;  // $7E:2036
constexpr uint32_t kLowerBg1V = HdmaScrollTables + 0x14;
constexpr uint32_t kLowerBg2H = HdmaScrollTables + 0x18;
constexpr uint32_t kLowerBg2V = HdmaScrollTables + 0x1C;
constexpr uint16_t kLowerViewLines = 0x0070;  // the lower view's BG1 vertical scroll is 112 lines up

// Cells of the race HDMA line tables (HdmaRaceTables, $7E:2044).
constexpr uint32_t kCh4Entry1 = HdmaRaceTables + 0x03;             // $2047: BG1HOFS/BG1VOFS, upper view
constexpr uint32_t kCh4Count2 = HdmaRaceTables + 0x07;             // $204B: 0 ends after the first entry, 1 plays
constexpr uint32_t kCh4Entry2 = HdmaRaceTables + 0x08;             //        the lower view's entry ($204C)
constexpr uint32_t kFlipShown = HdmaRaceTables + 0x10;             // $2054: nonzero while the screen flip is shown
constexpr uint32_t kFlipShownLast = HdmaRaceTables + 0x12;         // $2056: the handler's copy from the last frame
constexpr uint32_t kCh3Entry1 = HdmaRaceTables + 0x15;             // $2059: BG2HOFS/BG2VOFS
constexpr uint32_t kCh3Count2 = HdmaRaceTables + 0x19;             // $205D
constexpr uint32_t kCh3Entry2 = HdmaRaceTables + 0x1A;             // $205E
constexpr uint32_t kInidispUpper = HdmaRaceTables + 0x21;          // $2065: channel 7's INIDISP values
constexpr uint32_t kInidispLower = HdmaRaceTables + 0x25;          // $2069
constexpr uint32_t kCh1Data1 = HdmaRaceTables + 0x29;              // $206D: OAMDATA bytes of the split screen
constexpr uint32_t kCh1Data2 = HdmaRaceTables + 0x2B;              // $206F
constexpr uint32_t kCh2Count2 = HdmaRaceTables + 0x3D;             // $2081: BG1SC
constexpr uint32_t kCh1Source1 = HdmaRaceTables + 0x5E;            // $20A2
constexpr uint32_t kCh1Source2 = HdmaRaceTables + 0x5F;            // $20A3
constexpr uint16_t kCh4Table = uint16_t(HdmaRaceTables + 0x02);    // $2046
constexpr uint16_t kFlipTableA = uint16_t(FlipHdmaTable);          // $7E:2332
constexpr uint16_t kFlipTableB = uint16_t(FlipHdmaTable + 0x1C6);  // $7E:24F8
constexpr uint32_t kFlipSelect = FlipHdmaTable + 0x38C;            // $7E:26BE: 0 selects table A

// Attribute bytes of race sprites 98 and 99.
constexpr uint16_t kSprite98Attr = RaceOamBuffer + 4 * 98 + 3;
constexpr uint16_t kSprite99Attr = RaceOamBuffer + 4 * 99 + 3;

constexpr uint16_t kMosaicOn = NmiFxValues + 2;          // byte $0559
constexpr uint16_t kSurfaceColour = SurfaceFxState + 4;  // $12CB-$12CC: CGRAM entry $71

}  // namespace

static RoutineResult NmiHandler_Race(Routine& k, uint16_t) {
  KIT_BLOCK(0x8610);  // SEP #$20 : REP #$10
  k.sep(0x20);
  k.rep(0x10);
  KIT_BLOCK(0x8614);  // wait for horizontal blank
  k.lda(HVBJOY);
  k.and_(imm(0x40));
  KIT_BEQ(0x8614);
  KIT_BLOCK(0x861B);  // forced blank, the frame marks; BG1 on the main screen?
  k.lda(lng(kInidispUpper));
  k.sta(ab(kInidispBackup));
  k.lda(imm(0x80));
  k.sta(INIDISP);
  k.sta(lng(kInidispUpper));
  k.lda(imm(0x01));
  k.sta(RaceMainWords);
  k.lda(imm(0xFF));
  k.sta(NmiFlag);
  k.ldx(NmiFxValues);
  KIT_BNE(0x863D);
  KIT_BLOCK(0x8639);  // LDA #$17 : BRA
  k.lda(imm(0x17));
  KIT_BRA(0x863F);
  KIT_BLOCK(0x863D);  // LDA #$16
  k.lda(imm(0x16));
  KIT_BLOCK(0x863F);  // STA TM; L - 5 >= 0: the full work
  k.sta(TM);
  k.lda(NmiRaceFlags);
  k.sec();
  k.sbc(imm(0x05));
  KIT_BPL(0x8663);
  KIT_BLOCK(0x864A);  // L = 3 or 4: the sprite table only
  k.lda(NmiRaceFlags);
  k.cmp(imm(0x03));
  KIT_BEQ(0x8658);
  KIT_BLOCK(0x8651);
  k.cmp(imm(0x04));
  KIT_BEQ(0x8658);
  KIT_BLOCK(0x8655);  // JMP $87FE
  KIT_JMP(0x87FE);
  KIT_BLOCK(0x8658);  // REP #$20 : JSL Nmi_DmaOamBuffer_Long
  k.rep(0x20);
  KIT_JSL(0x865A, kNmi_DmaOamBuffer_Long);
  KIT_BLOCK(0x865E);  // SEP #$20 : JMP $87FE
  k.sep(0x20);
  KIT_JMP(0x87FE);

  // ---- the full work
  KIT_BLOCK(0x8663);
  KIT_JSL(0x8663, kNmi_UploadReservedSprites_Long);
  KIT_BLOCK(0x8667);
  KIT_JSL(0x8667, kNmi_FlushTileDmaList_Long);
  KIT_BLOCK(0x866B);  // OAMADD $0100; the upper view's scrolls; channel 6's table
  k.stz(OAMADDL);
  k.lda(imm(0x01));
  k.sta(OAMADDH);
  k.rep(0x20);
  k.lda(lng(kUpperBg1H));
  k.sta(lng(kCh4Entry1));
  k.lda(lng(kUpperBg1V));
  k.sta(lng(kCh4Entry1 + 2));
  k.lda(lng(kUpperBg2H));
  k.sta(lng(kCh3Entry1));
  k.lda(lng(kUpperBg2V));
  k.sta(lng(kCh3Entry1 + 2));
  k.lda(Hdma6TablePtr);
  k.sta(ab(A1T6L));
  k.sep(0x20);
  k.lda(ab(Hdma6TablePtr + 2));
  k.sta(ab(A1B6));
  k.lda(RaceScreenMode);
  KIT_BEQ(0x8706);
  KIT_BLOCK(0x86A8);  // split screen: the lower view's entries
  k.lda(imm(0x01));
  k.sta(lng(kCh4Count2));
  k.sta(lng(kCh3Count2));
  k.sta(lng(kCh2Count2));
  k.rep(0x20);
  k.lda(lng(kLowerBg1H));
  k.sta(lng(kCh4Entry2));
  k.lda(lng(kLowerBg1V));
  k.sec();
  k.sbc(imm(kLowerViewLines));
  k.sta(lng(kCh4Entry2 + 2));
  k.lda(lng(kLowerBg2H));
  k.sta(lng(kCh3Entry2));
  k.lda(lng(kLowerBg2V));
  k.sta(lng(kCh3Entry2 + 2));
  k.sep(0x20);
  k.lda(lng(kCh1Source1));
  k.sta(lng(kCh1Data1));
  k.lda(lng(kCh1Source2));
  k.sta(lng(kCh1Data2));
  k.ldx(Hdma6TablePtr);
  k.cpx(imm(kHdma6Off));
  KIT_BNE(0x86FB);
  KIT_BLOCK(0x86F6);  // channels 1-5 and 7
  k.lda(imm(0xBE));
  KIT_JMP(0x8789);
  KIT_BLOCK(0x86FB);  // channel 6 too, this frame only
  k.ldx(imm(kHdma6Off));
  k.stx(Hdma6TablePtr);
  k.lda(imm(0xFE));
  KIT_JMP(0x8789);
  KIT_BLOCK(0x8706);  // full screen: one entry per table; the flip shown?
  k.lda(imm(0x00));
  k.sta(lng(kCh4Count2));
  k.sta(lng(kCh3Count2));
  k.sta(lng(kCh2Count2));
  k.lda(lng(kFlipShown));
  KIT_BEQ(0x8748);
  KIT_BLOCK(0x871A);  // channel 4 at the selected flip table
  k.ldx(imm(kFlipTableA));
  k.lda(lng(kFlipSelect));
  KIT_BEQ(0x8726);
  KIT_BLOCK(0x8723);
  k.ldx(imm(kFlipTableB));
  KIT_BLOCK(0x8726);  // one register written twice: BG1VOFS; BG1HOFS from the upper view
  k.stx(ab(A1T4L));
  k.lda(imm(0x7E));
  k.sta(ab(A1B4));
  k.lda(imm(0x02));
  k.sta(ab(DMAP4));
  k.lda(imm(0x0E));
  k.sta(ab(BBAD4));
  k.lda(lng(kUpperBg1H));
  k.sta(BG1HOFS);
  k.lda(lng(kUpperBg1H + 1));
  k.sta(BG1HOFS);
  KIT_BRA(0x876D);
  KIT_BLOCK(0x8748);  // channel 4 at its own table; the flip just ended?
  k.lda(imm(0x7E));
  k.sta(ab(A1B4));
  k.ldx(imm(kCh4Table));
  k.stx(ab(A1T4L));
  k.lda(imm(0x03));
  k.sta(ab(DMAP4));
  k.lda(imm(0x0D));
  k.sta(ab(BBAD4));
  k.lda(lng(kFlipShownLast));
  KIT_BEQ(0x876D);
  KIT_BLOCK(0x8763);  // sprites 98 and 99 back to their attributes
  k.lda(imm(0x26));
  k.sta(ab(kSprite98Attr));
  k.lda(imm(0x28));
  k.sta(ab(kSprite99Attr));
  KIT_BLOCK(0x876D);  // the flip switch remembered; channel 6?
  k.lda(lng(kFlipShown));
  k.sta(lng(kFlipShownLast));
  k.ldx(Hdma6TablePtr);
  k.cpx(imm(kHdma6Off));
  KIT_BNE(0x8781);
  KIT_BLOCK(0x877D);  // channels 2-5
  k.lda(imm(0x3C));
  KIT_BRA(0x8789);
  KIT_BLOCK(0x8781);  // channels 2-6, this frame only
  k.ldx(imm(kHdma6Off));
  k.stx(Hdma6TablePtr);
  k.lda(imm(0x7C));
  KIT_BLOCK(0x8789);  // the surface colour math?
  k.ldx(SurfaceFxState);
  KIT_BEQ(0x87BE);
  KIT_BLOCK(0x878E);  // HDMA without channel 5; colour math; colours 0 and $71
  k.and_(imm(0xDF));
  k.sta(HDMAEN);
  k.lda(imm(0x92));
  k.sta(CGADSUB);
  k.lda(imm(0x02));
  k.sta(TS);
  k.lda(imm(0x15));
  k.sta(TM);
  k.stz(CGADD);
  k.stz(CGDATA);
  k.stz(CGDATA);
  k.lda(imm(0x71));
  k.sta(CGADD);
  k.lda(ab(kSurfaceColour));
  k.sta(CGDATA);
  k.lda(ab(kSurfaceColour + 1));
  k.sta(CGDATA);
  KIT_BRA(0x87C1);
  KIT_BLOCK(0x87BE);  // STA HDMAEN
  k.sta(HDMAEN);
  KIT_BLOCK(0x87C1);  // CGWSEL $02 : JSL Nmi_FlushVramDmaSlots_Long
  k.lda(imm(0x02));
  k.sta(CGWSEL);
  KIT_JSL(0x87C6, kNmi_FlushVramDmaSlots_Long);
  KIT_BLOCK(0x87CA);  // the pads; which HUD?
  k.sep(0x20);
  k.rep(0x10);
  k.lda(JOY1L);
  k.sta(RacePadBytes);
  k.lda(JOY1H);
  k.sta(ab(RacePadBytes + 2));
  k.lda(JOY2L);
  k.sta(ab(RacePadBytes + 1));
  k.lda(JOY2H);
  k.sta(ab(RacePadBytes + 3));
  k.lda(RaceScreenMode);
  KIT_BEQ(0x87F1);
  KIT_BLOCK(0x87EB);
  KIT_JSL(0x87EB, kHud_UpdateSplitScreenNmi);
  KIT_BLOCK(0x87EF);  // BRA $87F5
  KIT_BRA(0x87F5);
  KIT_BLOCK(0x87F1);
  KIT_JSL(0x87F1, kHud_UpdateFullScreenNmi);
  KIT_BLOCK(0x87F5);  // the colour cycle while the surface byte is 0
  k.lda(SurfaceFxState);
  KIT_BNE(0x87FE);
  KIT_BLOCK(0x87FA);
  KIT_JSL(0x87FA, kPal_CycleRaceColors_Long);

  // ---- every level: mosaic, brightness, exit
  KIT_BLOCK(0x87FE);  // the mosaic on?
  k.lda(ab(kMosaicOn));
  KIT_BEQ(0x8816);
  KIT_BLOCK(0x8803);  // next block size on BG1 and BG2
  k.inc(NmiMosaicCounter);
  k.lda(NmiMosaicCounter);
  k.and_(imm(0x07));
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.ora(imm(0x03));
  k.sta(MOSAIC);
  KIT_BRA(0x8819);
  KIT_BLOCK(0x8816);  // STZ MOSAIC
  k.stz(MOSAIC);
  KIT_BLOCK(0x8819);  // brightness L - 15, not below 0
  k.lda(NmiRaceFlags);
  k.sec();
  k.sbc(imm(0x0F));
  KIT_BPL(0x8823);
  KIT_BLOCK(0x8821);
  k.lda(imm(0x00));
  KIT_BLOCK(0x8823);  // INIDISP and both table bytes : JML Nmi_Exit
  k.sta(INIDISP);
  k.sta(lng(kInidispUpper));
  k.sta(lng(kInidispLower));
  return k.jml(0x882E, kNmi_Exit);
}

KIT_FAMILY_DEFINE(INTERRUPTS_RACE_NMI)
