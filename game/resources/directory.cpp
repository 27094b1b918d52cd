// The resource directory and its byte reader (see directory.h).
//
//   $B293  LDA $0000,Y         Res_ReadByte: the byte at DB:Y
//          INY
//          BEQ $B29C
//   $B299  CMP #$00            N, Z from the byte, carry set
//   $B29B  RTS
//   $B29C  TAY                 Y wrapped: keep A in Y
//          PHB                 DB + 1
//          PLA
//          INC A
//          PHA
//          PLB
//          TYA
//          LDY #$8000          the next bank's first ROM byte
//          CMP #$00
//   $B2A8  RTS
//
//   $B2A9  JSR $B2AD           Res_Lookup_Long
//   $B2AC  RTL
//
//   $B2AD  STA $00             Res_Lookup: DpScratch = the number, 16-bit
//          LDA #$00
//          STA $01
//          REP #$20
//          LDA $00             A = 5 x number, the entry's offset
//          ASL A
//          ASL A
//   $B2B9  ADC $00             (the shifts left the carry clear)
//          TAY
//          INY
//          LDA [ResDirectory],Y   address word
//          TAX
//          INY
//          INY
//          LDA [ResDirectory],Y   length word
//          STA ResPointer
//          LDA #$0000          the accumulator's high byte stays 0
//          SEP #$20
//          DEY
//          DEY
//          DEY
//          LDA [ResDirectory],Y   byte 0: packed flag
//          AND #$80
//          STA ResPointer+2
//          LDA [ResDirectory],Y   byte 0: bank
//          AND #$7F
//          TXY
//   $B2D9  RTS
#include "game/resources/directory.h"

#include "game/memory_map.h"
#include "game/routines.h"

using namespace kit;

namespace {
constexpr uint8_t kNumber = DpScratch;             // DP $00-$01: the resource number, 16-bit
constexpr uint8_t kLength = ResPointer;            // DP $4B-$4C
constexpr uint8_t kPackedFlag = ResPointer + 2;    // DP $4D
}  // namespace

// ---------------------------------------------------------------- [SECTION] Res_ReadByte

static RoutineResult Res_ReadByte(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB299);
  KIT_BLOCK(0xB293, 9, 60, 48);  // LDA $0000,Y : INY : BEQ wrap
  k.lda(aby(0x0000));
  k.iny();
  KIT_BEQ(0xB29C);
  KIT_BLOCK(0xB299, 8, 42, 36);  // CMP #$00 : RTS
  k.cmp(imm(0x00));
  return k.rts(0xB29B);
  KIT_BLOCK(0xB29C, 31, 176, 150);  // wrap: DB + 1, Y = $8000
  k.tay();
  k.phb();
  k.pla();
  k.inc_a();
  k.pha();
  k.plb();
  k.tya();
  k.ldy(imm(0x8000));
  k.cmp(imm(0x00));
  return k.rts(0xB2A8);
}
KIT_ENTRY(Res_ReadByte_FastRom_M1X0, 0xB293, Res_ReadByte)
KIT_ENTRY(Res_ReadByte_M1X0, 0xB293, Res_ReadByte)
KIT_ENTRY(Res_ReadByte_B299_M1X0, 0xB299, Res_ReadByte)
KIT_DISPATCHER(Res_ReadByte_FastRom, 0x82B293, kRes_ReadByte_FastRom)
KIT_DISPATCHER(Res_ReadByte, 0x02B293, kRes_ReadByte)
KIT_DISPATCHER(Res_ReadByte_B299, 0x02B299, kRes_ReadByte_B299)

// ---------------------------------------------------------------- [SECTION] Res_Lookup_Long

static RoutineResult Res_Lookup_Long(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB2AC);
  KIT_BLOCK(0xB2A9, 6, 30, 24);  // JSR Res_Lookup
  KIT_JSR(0xB2A9, 0xB2AD, kRes_Lookup);
  KIT_BLOCK(0xB2AC, 6, 20, 18);  // RTL
  return k.rtl(0xB2AC);
}
KIT_ENTRY(Res_Lookup_Long_FastRom_M1X0, 0xB2A9, Res_Lookup_Long)
KIT_ENTRY(Res_Lookup_Long_M1X0, 0xB2A9, Res_Lookup_Long)
KIT_ENTRY(Res_Lookup_Long_B2AC_M1X0, 0xB2AC, Res_Lookup_Long)
KIT_DISPATCHER(Res_Lookup_Long_FastRom, 0x82B2A9, kRes_Lookup_Long_FastRom)
KIT_DISPATCHER(Res_Lookup_Long, 0x02B2A9, kRes_Lookup_Long)
KIT_DISPATCHER(Res_Lookup_Long_B2AC, 0x02B2AC, kRes_Lookup_Long_B2AC)

// ---------------------------------------------------------------- [SECTION] Res_Lookup

static RoutineResult Res_Lookup(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB2B9);
  KIT_BLOCK_DP(0xB2AD, 19, 114, 90, 3);  // DpScratch = number; A = 4 x number (16-bit)
  k.sta(dp(kNumber));
  k.lda(imm(0x00));
  k.sta(dp(kNumber + 1));
  k.rep(0x20);
  k.lda(dp(kNumber));
  k.asl_a();
  k.asl_a();
  KIT_BLOCK_DP(0xB2B9, 71, 270, 204, 7);  // the entry's fields
  k.adc(dp(kNumber));
  k.tay();
  k.iny();
  k.lda(indly(ResDirectory));
  k.tax();
  k.iny();
  k.iny();
  k.lda(indly(ResDirectory));
  k.sta(dp(kLength));
  k.lda(imm(0x0000));
  k.sep(0x20);
  k.dey();
  k.dey();
  k.dey();
  k.lda(indly(ResDirectory));
  k.and_(imm(0x80));
  k.sta(dp(kPackedFlag));
  k.lda(indly(ResDirectory));
  k.and_(imm(0x7F));
  k.txy();
  return k.rts(0xB2D9);
}
KIT_ENTRY(Res_Lookup_FastRom_M1X0, 0xB2AD, Res_Lookup)
KIT_ENTRY(Res_Lookup_M1X0, 0xB2AD, Res_Lookup)
KIT_ENTRY(Res_Lookup_B2B9_M0X0, 0xB2B9, Res_Lookup)
KIT_DISPATCHER(Res_Lookup_FastRom, 0x82B2AD, kRes_Lookup_FastRom)
KIT_DISPATCHER(Res_Lookup, 0x02B2AD, kRes_Lookup)
KIT_DISPATCHER(Res_Lookup_B2B9, 0x02B2B9, kRes_Lookup_B2B9)
