// The race's vertical-blank work (see race_nmi.h).
//
//   $8610  SEP #$20 : REP #$10              NmiHandler_Race
//   $8614  LDA HVBJOY : AND #$40 : BEQ $8614
//   $861B  LDA $7E2065 : STA $11D9
//          LDA #$80 : STA INIDISP : STA $7E2065
//          LDA #$01 : STA RaceMainWords
//          LDA #$FF : STA NmiFlag
//          LDX NmiFxValues : BNE $863D
//   $8639  LDA #$17 : BRA $863F
//   $863D  LDA #$16
//   $863F  STA TM
//          LDA NmiRaceFlags : SEC : SBC #$05 : BPL $8663
//   $864A  LDA NmiRaceFlags : CMP #$03 : BEQ $8658
//   $8651  CMP #$04 : BEQ $8658
//   $8655  JMP $87FE
//   $8658  REP #$20 : JSL Nmi_DmaOamBuffer_Long ($82:D353)
//   $865E  SEP #$20 : JMP $87FE
//   $8663  JSL Nmi_UploadReservedSprites_Long ($82:D2D4)
//   $8667  JSL Nmi_FlushTileDmaList_Long ($82:B8A7)
//   $866B  STZ OAMADDL : LDA #$01 : STA OAMADDH
//          REP #$20
//          LDA $7E2026 : STA $7E2047        the upper view's scrolls
//          LDA $7E202A : STA $7E2049
//          LDA $7E202E : STA $7E2059
//          LDA $7E2032 : STA $7E205B
//          LDA Hdma6TablePtr : STA A1T6L
//          SEP #$20
//          LDA Hdma6TablePtr+2 : STA A1B6
//          LDA RaceScreenMode : BEQ $8706
//   $86A8  LDA #$01 : STA $7E204B : STA $7E205D : STA $7E2081    split screen
//          REP #$20
//          LDA $7E2036 : STA $7E204C
//          LDA $7E203A : SEC : SBC #$0070 : STA $7E204E
//          LDA $7E203E : STA $7E205E
//          LDA $7E2042 : STA $7E2060
//          SEP #$20
//          LDA $7E20A2 : STA $7E206D
//          LDA $7E20A3 : STA $7E206F
//          LDX Hdma6TablePtr : CPX #$DB4E : BNE $86FB
//   $86F6  LDA #$BE : JMP $8789
//   $86FB  LDX #$DB4E : STX Hdma6TablePtr : LDA #$FE : JMP $8789
//   $8706  LDA #$00 : STA $7E204B : STA $7E205D : STA $7E2081    full screen
//          LDA $7E2054 : BEQ $8748
//   $871A  LDX #$2332 : LDA $7E26BE : BEQ $8726
//   $8723  LDX #$24F8
//   $8726  STX A1T4L : LDA #$7E : STA A1B4 : LDA #$02 : STA DMAP4 : LDA #$0E : STA BBAD4
//          LDA $7E2026 : STA BG1HOFS : LDA $7E2027 : STA BG1HOFS
//          BRA $876D
//   $8748  LDA #$7E : STA A1B4 : LDX #$2046 : STX A1T4L : LDA #$03 : STA DMAP4
//          LDA #$0D : STA BBAD4
//          LDA $7E2056 : BEQ $876D
//   $8763  LDA #$26 : STA $150C : LDA #$28 : STA $1510
//   $876D  LDA $7E2054 : STA $7E2056
//          LDX Hdma6TablePtr : CPX #$DB4E : BNE $8781
//   $877D  LDA #$3C : BRA $8789
//   $8781  LDX #$DB4E : STX Hdma6TablePtr : LDA #$7C
//   $8789  LDX SurfaceFxState : BEQ $87BE
//   $878E  AND #$DF : STA HDMAEN
//          LDA #$92 : STA CGADSUB : LDA #$02 : STA TS : LDA #$15 : STA TM
//          STZ CGADD : STZ CGDATA : STZ CGDATA
//          LDA #$71 : STA CGADD : LDA $12CB : STA CGDATA : LDA $12CC : STA CGDATA
//          BRA $87C1
//   $87BE  STA HDMAEN
//   $87C1  LDA #$02 : STA CGWSEL
//          JSL Nmi_FlushVramDmaSlots_Long ($82:D197)
//   $87CA  SEP #$20 : REP #$10
//          LDA JOY1L : STA $030D : LDA JOY1H : STA $030F
//          LDA JOY2L : STA $030E : LDA JOY2H : STA $0310
//          LDA RaceScreenMode : BEQ $87F1
//   $87EB  JSL Hud_UpdateSplitScreenNmi ($81:D86E)
//   $87EF  BRA $87F5
//   $87F1  JSL Hud_UpdateFullScreenNmi ($81:E8D9)
//   $87F5  LDA SurfaceFxState : BNE $87FE
//   $87FA  JSL Pal_CycleRaceColors_Long ($82:D3CC)
//   $87FE  LDA $0559 : BEQ $8816
//   $8803  INC NmiMosaicCounter : LDA NmiMosaicCounter
//          AND #$07 : ASL A : ASL A : ASL A : ASL A : ORA #$03 : STA MOSAIC
//          BRA $8819
//   $8816  STZ MOSAIC
//   $8819  LDA NmiRaceFlags : SEC : SBC #$0F : BPL $8823
//   $8821  LDA #$00
//   $8823  STA INIDISP : STA $7E2065 : STA $7E2069
//          JML Nmi_Exit
#include "game/interrupts/race_nmi.h"

#include "game/memory_map.h"
#include "game/routines.h"

using namespace kit;

namespace {

constexpr uint32_t kNmiExit = 0x80B0E1;
constexpr uint16_t kInidispBackup = 0x11D9;  // the upper view's INIDISP byte before the blank
constexpr uint16_t kHdma6Off = 0xDB4E;        // Hdma6TablePtr word that keeps channel 6 off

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
constexpr uint32_t kCh4Entry1 = HdmaRaceTables + 0x03;      // $2047: BG1HOFS/BG1VOFS, upper view
constexpr uint32_t kCh4Count2 = HdmaRaceTables + 0x07;      // $204B: 0 ends after the first entry, 1 plays
constexpr uint32_t kCh4Entry2 = HdmaRaceTables + 0x08;      //        the lower view's entry ($204C)
constexpr uint32_t kFlipShown = HdmaRaceTables + 0x10;      // $2054: nonzero while the screen flip is shown
constexpr uint32_t kFlipShownLast = HdmaRaceTables + 0x12;  // $2056: the handler's copy from the last frame
constexpr uint32_t kCh3Entry1 = HdmaRaceTables + 0x15;      // $2059: BG2HOFS/BG2VOFS
constexpr uint32_t kCh3Count2 = HdmaRaceTables + 0x19;      // $205D
constexpr uint32_t kCh3Entry2 = HdmaRaceTables + 0x1A;      // $205E
constexpr uint32_t kInidispUpper = HdmaRaceTables + 0x21;   // $2065: channel 7's INIDISP values
constexpr uint32_t kInidispLower = HdmaRaceTables + 0x25;   // $2069
constexpr uint32_t kCh1Data1 = HdmaRaceTables + 0x29;       // $206D: OAMDATA bytes of the split screen
constexpr uint32_t kCh1Data2 = HdmaRaceTables + 0x2B;       // $206F
constexpr uint32_t kCh2Count2 = HdmaRaceTables + 0x3D;      // $2081: BG1SC
constexpr uint32_t kCh1Source1 = HdmaRaceTables + 0x5E;     // $20A2
constexpr uint32_t kCh1Source2 = HdmaRaceTables + 0x5F;     // $20A3
constexpr uint16_t kCh4Table = uint16_t(HdmaRaceTables + 0x02);  // $2046
constexpr uint16_t kFlipTableA = uint16_t(FlipHdmaTable);          // $7E:2332
constexpr uint16_t kFlipTableB = uint16_t(FlipHdmaTable + 0x1C6);  // $7E:24F8
constexpr uint32_t kFlipSelect = FlipHdmaTable + 0x38C;            // $7E:26BE: 0 selects table A

// Attribute bytes of race sprites 98 and 99.
constexpr uint16_t kSprite98Attr = RaceOamBuffer + 4 * 98 + 3;
constexpr uint16_t kSprite99Attr = RaceOamBuffer + 4 * 99 + 3;

constexpr uint16_t kMosaicOn = NmiFxValues + 2;    // byte $0559
constexpr uint16_t kSurfaceColour = SurfaceFxState + 4;  // $12CB-$12CC: CGRAM entry $71

}  // namespace

static RoutineResult NmiHandler_Race(Routine& k, uint16_t) {
  KIT_BLOCK(0x8610, 6, 44, 36);  // SEP #$20 : REP #$10
  k.sep(0x20);
  k.rep(0x10);
  KIT_BLOCK(0x8614, 8, 56, 42);  // wait for horizontal blank
  k.lda(ab(HVBJOY));
  k.and_(imm(0x40));
  KIT_BEQ(0x8614);
  KIT_BLOCK_DP(0x861B, 38, 240, 180, 1);  // forced blank, the frame marks; BG1 on the main screen?
  k.lda(lng(kInidispUpper));
  k.sta(ab(kInidispBackup));
  k.lda(imm(0x80));
  k.sta(ab(INIDISP));
  k.sta(lng(kInidispUpper));
  k.lda(imm(0x01));
  k.sta(ab(RaceMainWords));
  k.lda(imm(0xFF));
  k.sta(dp(NmiFlag));
  k.ldx(ab(NmiFxValues));
  KIT_BNE(0x863D);
  KIT_BLOCK(0x8639, 5, 38, 30);  // LDA #$17 : BRA
  k.lda(imm(0x17));
  KIT_BRA(0x863F);
  KIT_BLOCK(0x863D, 2, 16, 12);  // LDA #$16
  k.lda(imm(0x16));
  KIT_BLOCK(0x863F, 14, 94, 72);  // STA TM; L - 5 >= 0: the full work
  k.sta(ab(TM));
  k.lda(ab(NmiRaceFlags));
  k.sec();
  k.sbc(imm(0x05));
  KIT_BPL(0x8663);
  KIT_BLOCK(0x864A, 8, 56, 42);  // L = 3 or 4: the sprite table only
  k.lda(ab(NmiRaceFlags));
  k.cmp(imm(0x03));
  KIT_BEQ(0x8658);
  KIT_BLOCK(0x8651, 4, 32, 24);
  k.cmp(imm(0x04));
  KIT_BEQ(0x8658);
  KIT_BLOCK(0x8655, 3, 24, 18);  // JMP $87FE
  KIT_JMP(0x87FE);
  KIT_BLOCK(0x8658, 11, 60, 48);  // REP #$20 : JSL Nmi_DmaOamBuffer_Long
  k.rep(0x20);
  KIT_JSL(0x865A, 0x82D353, kNmi_DmaOamBuffer_Long);
  KIT_BLOCK(0x865E, 6, 46, 36);  // SEP #$20 : JMP $87FE
  k.sep(0x20);
  KIT_JMP(0x87FE);

  // ---- the full work
  KIT_BLOCK(0x8663, 8, 38, 30);
  KIT_JSL(0x8663, 0x82D2D4, kNmi_UploadReservedSprites_Long);
  KIT_BLOCK(0x8667, 8, 38, 30);
  KIT_JSL(0x8667, 0x82B8A7, kNmi_FlushTileDmaList_Long);
  KIT_BLOCK(0x866B, 88, 500, 378);  // OAMADD $0100; the upper view's scrolls; channel 6's table
  k.stz(ab(OAMADDL));
  k.lda(imm(0x01));
  k.sta(ab(OAMADDH));
  k.rep(0x20);
  k.lda(lng(kUpperBg1H));
  k.sta(lng(kCh4Entry1));
  k.lda(lng(kUpperBg1V));
  k.sta(lng(kCh4Entry1 + 2));
  k.lda(lng(kUpperBg2H));
  k.sta(lng(kCh3Entry1));
  k.lda(lng(kUpperBg2V));
  k.sta(lng(kCh3Entry1 + 2));
  k.lda(ab(Hdma6TablePtr));
  k.sta(ab(A1T6L));
  k.sep(0x20);
  k.lda(ab(Hdma6TablePtr + 2));
  k.sta(ab(A1B6));
  k.lda(ab(RaceScreenMode));
  KIT_BEQ(0x8706);
  KIT_BLOCK(0x86A8, 106, 642, 486);  // split screen: the lower view's entries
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
  k.ldx(ab(Hdma6TablePtr));
  k.cpx(imm(kHdma6Off));
  KIT_BNE(0x86FB);
  KIT_BLOCK(0x86F6, 5, 40, 30);  // channels 1-5 and 7
  k.lda(imm(0xBE));
  KIT_JMP(0x8789);
  KIT_BLOCK(0x86FB, 13, 88, 66);  // channel 6 too, this frame only
  k.ldx(imm(kHdma6Off));
  k.stx(ab(Hdma6TablePtr));
  k.lda(imm(0xFE));
  KIT_JMP(0x8789);
  KIT_BLOCK(0x8706, 24, 160, 120);  // full screen: one entry per table; the flip shown?
  k.lda(imm(0x00));
  k.sta(lng(kCh4Count2));
  k.sta(lng(kCh3Count2));
  k.sta(lng(kCh2Count2));
  k.lda(lng(kFlipShown));
  KIT_BEQ(0x8748);
  KIT_BLOCK(0x871A, 10, 72, 54);  // channel 4 at the selected flip table
  k.ldx(imm(kFlipTableA));
  k.lda(lng(kFlipSelect));
  KIT_BEQ(0x8726);
  KIT_BLOCK(0x8723, 3, 24, 18);
  k.ldx(imm(kFlipTableB));
  KIT_BLOCK(0x8726, 44, 278, 210);  // one register written twice: BG1VOFS; BG1HOFS from the upper view
  k.stx(ab(A1T4L));
  k.lda(imm(0x7E));
  k.sta(ab(A1B4));
  k.lda(imm(0x02));
  k.sta(ab(DMAP4));
  k.lda(imm(0x0E));
  k.sta(ab(BBAD4));
  k.lda(lng(kUpperBg1H));
  k.sta(ab(BG1HOFS));
  k.lda(lng(kUpperBg1H + 1));
  k.sta(ab(BG1HOFS));
  KIT_BRA(0x876D);
  KIT_BLOCK(0x8748, 33, 216, 162);  // channel 4 at its own table; the flip just ended?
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
  KIT_BLOCK(0x8763, 12, 80, 60);  // sprites 98 and 99 back to their attributes
  k.lda(imm(0x26));
  k.sta(ab(kSprite98Attr));
  k.lda(imm(0x28));
  k.sta(ab(kSprite99Attr));
  KIT_BLOCK(0x876D, 20, 128, 96);  // the flip switch remembered; channel 6?
  k.lda(lng(kFlipShown));
  k.sta(lng(kFlipShownLast));
  k.ldx(ab(Hdma6TablePtr));
  k.cpx(imm(kHdma6Off));
  KIT_BNE(0x8781);
  KIT_BLOCK(0x877D, 5, 38, 30);  // channels 2-5
  k.lda(imm(0x3C));
  KIT_BRA(0x8789);
  KIT_BLOCK(0x8781, 10, 64, 48);  // channels 2-6, this frame only
  k.ldx(imm(kHdma6Off));
  k.stx(ab(Hdma6TablePtr));
  k.lda(imm(0x7C));
  KIT_BLOCK(0x8789, 7, 40, 30);  // the surface colour math?
  k.ldx(ab(SurfaceFxState));
  KIT_BEQ(0x87BE);
  KIT_BLOCK(0x878E, 61, 390, 294);  // HDMA without channel 5; colour math; colours 0 and $71
  k.and_(imm(0xDF));
  k.sta(ab(HDMAEN));
  k.lda(imm(0x92));
  k.sta(ab(CGADSUB));
  k.lda(imm(0x02));
  k.sta(ab(TS));
  k.lda(imm(0x15));
  k.sta(ab(TM));
  k.stz(ab(CGADD));
  k.stz(ab(CGDATA));
  k.stz(ab(CGDATA));
  k.lda(imm(0x71));
  k.sta(ab(CGADD));
  k.lda(ab(kSurfaceColour));
  k.sta(ab(CGDATA));
  k.lda(ab(kSurfaceColour + 1));
  k.sta(ab(CGDATA));
  KIT_BRA(0x87C1);
  KIT_BLOCK(0x87BE, 4, 24, 18);  // STA HDMAEN
  k.sta(ab(HDMAEN));
  KIT_BLOCK(0x87C1, 14, 78, 60);  // CGWSEL $02 : JSL Nmi_FlushVramDmaSlots_Long
  k.lda(imm(0x02));
  k.sta(ab(CGWSEL));
  KIT_JSL(0x87C6, 0x82D197, kNmi_FlushVramDmaSlots_Long);
  KIT_BLOCK(0x87CA, 44, 276, 210);  // the pads; which HUD?
  k.sep(0x20);
  k.rep(0x10);
  k.lda(ab(JOY1L));
  k.sta(ab(RacePadBytes));
  k.lda(ab(JOY1H));
  k.sta(ab(RacePadBytes + 2));
  k.lda(ab(JOY2L));
  k.sta(ab(RacePadBytes + 1));
  k.lda(ab(JOY2H));
  k.sta(ab(RacePadBytes + 3));
  k.lda(ab(RaceScreenMode));
  KIT_BEQ(0x87F1);
  KIT_BLOCK(0x87EB, 8, 38, 30);
  KIT_JSL(0x87EB, 0x81D86E, kHud_UpdateSplitScreenNmi);
  KIT_BLOCK(0x87EF, 3, 22, 18);  // BRA $87F5
  KIT_BRA(0x87F5);
  KIT_BLOCK(0x87F1, 8, 38, 30);
  KIT_JSL(0x87F1, 0x81E8D9, kHud_UpdateFullScreenNmi);
  KIT_BLOCK(0x87F5, 6, 40, 30);  // the colour cycle while the surface byte is 0
  k.lda(ab(SurfaceFxState));
  KIT_BNE(0x87FE);
  KIT_BLOCK(0x87FA, 8, 38, 30);
  KIT_JSL(0x87FA, 0x82D3CC, kPal_CycleRaceColors_Long);

  // ---- every level: mosaic, brightness, exit
  KIT_BLOCK(0x87FE, 6, 40, 30);  // the mosaic on?
  k.lda(ab(kMosaicOn));
  KIT_BEQ(0x8816);
  KIT_BLOCK(0x8803, 29, 188, 150);  // next block size on BG1 and BG2
  k.inc(ab(NmiMosaicCounter));
  k.lda(ab(NmiMosaicCounter));
  k.and_(imm(0x07));
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.ora(imm(0x03));
  k.sta(ab(MOSAIC));
  KIT_BRA(0x8819);
  KIT_BLOCK(0x8816, 4, 24, 18);  // STZ MOSAIC
  k.stz(ab(MOSAIC));
  KIT_BLOCK(0x8819, 10, 70, 54);  // brightness L - 15, not below 0
  k.lda(ab(NmiRaceFlags));
  k.sec();
  k.sbc(imm(0x0F));
  KIT_BPL(0x8823);
  KIT_BLOCK(0x8821, 2, 16, 12);
  k.lda(imm(0x00));
  KIT_BLOCK(0x8823, 18, 120, 90);  // INIDISP and both table bytes : JML Nmi_Exit
  k.sta(ab(INIDISP));
  k.sta(lng(kInidispUpper));
  k.sta(lng(kInidispLower));
  return k.jml(0x882E, kNmiExit, kNmi_Exit);
}
KIT_ENTRY_POLL(NmiHandler_Race_M1X0, 0x8610, NmiHandler_Race)
KIT_ENTRY_POLL(NmiHandler_Race_FastRom_M1X0, 0x8610, NmiHandler_Race)
KIT_DISPATCHER(NmiHandler_Race, 0x008610, kNmiHandler_Race)
KIT_DISPATCHER(NmiHandler_Race_FastRom, 0x808610, kNmiHandler_Race_FastRom)
