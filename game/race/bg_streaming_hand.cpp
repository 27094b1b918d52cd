// The strip queue, by hand (listing: bg_streaming.asm): its mode test at
// $AC17 is reached with 16-bit A, or with the 8-bit A and index that
// Dma_QueueVramEntry leaves after slot 3; the block's figure prices its LDA
// at 16 bits, and the 8-bit pass takes one cycle less. Otherwise the body
// is the listing's, instruction for instruction.
#include "game/race/bg_streaming.h"

#include "game/families.h"
#include "game/race/bg_streaming_listing.h"

using namespace kit;

KIT_LISTING(listing::race_bg_streaming);

namespace game_hand {

RoutineResult Bg_QueueEdgeStripDma(Routine& k, [[maybe_unused]] uint16_t at) {
  KIT_BLOCK(0xAB88);  // Bg_QueueEdgeStripDma
  k.sep(0x20);  // sep #$20
  k.lda(imm(0x00));  // lda #$00
  k.sta(ab(0x0230));  // sta $0230               ; VramDmaSource bank
  k.rep(0x20);  // rep #$20
  k.lda(imm(0x0433));  // lda #$0433
  k.sta(ab(0x0231));  // sta $0231               ; VramDmaSource address: view 1's half
  k.lda(ab(0x0533));  // lda $0533               ; EdgeRowCount
  KIT_BEQ(0xABDD);  // beq Queue_Col1
  KIT_BLOCK(0xAB9C);  // Queue_Row1
  k.tay();  // tay
  k.asl_a();  // asl a
  k.sta(ab(0x0200));  // sta $0200               ; StripByteCount
  k.ldx(imm(0x0000));  // ldx #$0000
  k.lda(imm(0x0C00));  // lda #$0C00
  k.clc();  // clc
  k.adc(ab(0x050D));  // adc $050D               ; EdgeRowVramOfs
  KIT_JSR(0xABAB, game_callee<0x81ACB1>());  // jsr $ACB1               ; Dma_QueueVramEntry
  KIT_BLOCK(0xABAE);  // Queue_AfterRow1
  k.rep(0x30);  // rep #$30
  k.lda(ab(0x0231));  // lda $0231
  k.clc();  // clc
  k.adc(ab(0x0200));  // adc $0200
  k.sta(ab(0x0231));  // sta $0231
  k.lda(ab(0x0537));  // lda $0537               ; EdgeRowCount2
  KIT_BEQ(0xABDD);  // beq Queue_Col1
  KIT_BLOCK(0xABBF);  // Queue_Row1Part2
  k.tay();  // tay
  k.asl_a();  // asl a
  k.sta(ab(0x0200));  // sta $0200
  k.ldx(imm(0x0001));  // ldx #$0001
  k.lda(imm(0x0C00));  // lda #$0C00
  k.clc();  // clc
  k.adc(ab(0x0511));  // adc $0511               ; EdgeRowVramOfs2
  KIT_JSR(0xABCE, game_callee<0x81ACB1>());  // jsr $ACB1
  KIT_BLOCK(0xABD1);  // Queue_AfterRow1Part2
  k.rep(0x30);  // rep #$30
  k.lda(ab(0x0231));  // lda $0231
  k.clc();  // clc
  k.adc(ab(0x0200));  // adc $0200
  k.sta(ab(0x0231));  // sta $0231
  KIT_BLOCK(0xABDD);  // Queue_Col1
  k.lda(ab(0x052B));  // lda $052B               ; EdgeColCount
  KIT_BEQ(0xAC17);  // beq Queue_ModeTest
  KIT_BLOCK(0xABE2);  // Queue_Col1Part1
  k.tay();  // tay
  k.asl_a();  // asl a
  k.sta(ab(0x0200));  // sta $0200
  k.ldx(imm(0x0102));  // ldx #$0102
  k.lda(imm(0x0C00));  // lda #$0C00
  k.clc();  // clc
  k.adc(ab(0x0505));  // adc $0505               ; EdgeColVramOfs
  KIT_JSR(0xABF1, game_callee<0x81ACB1>());  // jsr $ACB1
  KIT_BLOCK(0xABF4);  // Queue_AfterCol1
  k.rep(0x30);  // rep #$30
  k.lda(ab(0x0231));  // lda $0231
  k.clc();  // clc
  k.adc(ab(0x0200));  // adc $0200
  k.sta(ab(0x0231));  // sta $0231
  k.lda(ab(0x052F));  // lda $052F               ; EdgeColCount2
  KIT_BEQ(0xAC17);  // beq Queue_ModeTest
  KIT_BLOCK(0xAC05);  // Queue_Col1Part2
  k.tay();  // tay
  k.asl_a();  // asl a
  k.sta(ab(0x0200));  // sta $0200
  k.ldx(imm(0x0103));  // ldx #$0103
  k.lda(imm(0x0C00));  // lda #$0C00
  k.clc();  // clc
  k.adc(ab(0x0509));  // adc $0509               ; EdgeColVramOfs2
  KIT_JSR(0xAC14, game_callee<0x81ACB1>());  // jsr $ACB1
  KIT_BLOCK(0xAC17);  // Queue_ModeTest
  if (k.s->m) k.s->cycles -= 1;  // entered with 8-bit A after slot 3: the byte read's cycle is not taken
  k.lda(ab(0x0DDB));  // lda $0DDB: a byte after slot 3, else the word
  KIT_BNE(0xAC1F);  // bne Queue_View2
  KIT_BLOCK(0xAC1C);  // Queue_OneViewDone
  KIT_JMP(0xACB0);  // jmp Queue_Return
  KIT_BLOCK(0xAC1F);  // Queue_View2
  k.sep(0x20);  // sep #$20
  k.rep(0x10);  // rep #$10
  KIT_BLOCK(0xAC23);  // Queue_View2Source
  k.lda(imm(0x00));  // lda #$00
  k.sta(ab(0x0230));  // sta $0230
  k.rep(0x20);  // rep #$20
  k.lda(imm(0x0475));  // lda #$0475
  k.sta(ab(0x0231));  // sta $0231               ; view 2's half
  k.lda(ab(0x0535));  // lda $0535
  KIT_BEQ(0xAC76);  // beq Queue_Col2
  KIT_BLOCK(0xAC35);  // Queue_Row2
  k.tay();  // tay
  k.asl_a();  // asl a
  k.sta(ab(0x0200));  // sta $0200
  k.ldx(imm(0x0004));  // ldx #$0004
  k.lda(imm(0x1C00));  // lda #$1C00
  k.clc();  // clc
  k.adc(ab(0x050F));  // adc $050F
  KIT_JSR(0xAC44, game_callee<0x81ACB1>());  // jsr $ACB1
  KIT_BLOCK(0xAC47);  // Queue_AfterRow2
  k.rep(0x30);  // rep #$30
  k.lda(ab(0x0231));  // lda $0231
  k.clc();  // clc
  k.adc(ab(0x0200));  // adc $0200
  k.sta(ab(0x0231));  // sta $0231
  k.lda(ab(0x0539));  // lda $0539
  KIT_BEQ(0xAC76);  // beq Queue_Col2
  KIT_BLOCK(0xAC58);  // Queue_Row2Part2
  k.tay();  // tay
  k.asl_a();  // asl a
  k.sta(ab(0x0200));  // sta $0200
  k.ldx(imm(0x0005));  // ldx #$0005
  k.lda(imm(0x1C00));  // lda #$1C00
  k.clc();  // clc
  k.adc(ab(0x0513));  // adc $0513
  KIT_JSR(0xAC67, game_callee<0x81ACB1>());  // jsr $ACB1
  KIT_BLOCK(0xAC6A);  // Queue_AfterRow2Part2
  k.rep(0x30);  // rep #$30
  k.lda(ab(0x0231));  // lda $0231
  k.clc();  // clc
  k.adc(ab(0x0200));  // adc $0200
  k.sta(ab(0x0231));  // sta $0231
  KIT_BLOCK(0xAC76);  // Queue_Col2
  k.lda(ab(0x052D));  // lda $052D
  KIT_BEQ(0xACB0);  // beq Queue_Return
  KIT_BLOCK(0xAC7B);  // Queue_Col2Part1
  k.tay();  // tay
  k.asl_a();  // asl a
  k.sta(ab(0x0200));  // sta $0200
  k.ldx(imm(0x0106));  // ldx #$0106
  k.lda(imm(0x1C00));  // lda #$1C00
  k.clc();  // clc
  k.adc(ab(0x0507));  // adc $0507
  KIT_JSR(0xAC8A, game_callee<0x81ACB1>());  // jsr $ACB1
  KIT_BLOCK(0xAC8D);  // Queue_AfterCol2
  k.rep(0x30);  // rep #$30
  k.lda(ab(0x0231));  // lda $0231
  k.clc();  // clc
  k.adc(ab(0x0200));  // adc $0200
  k.sta(ab(0x0231));  // sta $0231
  k.lda(ab(0x0531));  // lda $0531
  KIT_BEQ(0xACB0);  // beq Queue_Return
  KIT_BLOCK(0xAC9E);  // Queue_Col2Part2
  k.tay();  // tay
  k.asl_a();  // asl a
  k.sta(ab(0x0200));  // sta $0200
  k.ldx(imm(0x0107));  // ldx #$0107
  k.lda(imm(0x1C00));  // lda #$1C00
  k.clc();  // clc
  k.adc(ab(0x050B));  // adc $050B
  KIT_JSR(0xACAD, game_callee<0x81ACB1>());  // jsr $ACB1
  KIT_BLOCK(0xACB0);  // Queue_Return
  return k.rts(0xACB0);  // rts
}

}  // namespace game_hand
