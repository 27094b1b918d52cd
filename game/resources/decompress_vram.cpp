// The VRAM decompressor (see decompress_vram.h; listing: decompress_vram.asm).
//
// Index:
//   [SECTION] Decomp_ToVram
//   [SECTION] Decomp_DecodeSymbolVram
//   [SECTION] Decomp_ReadBitsVram
//   [SECTION] Decomp_BuildHuffTableVram
//   [SECTION] Decomp_FetchWordVram
#include "game/resources/decompress_vram.h"

#include "game/memory_map.h"
#include "game/resources/decompress_vram_listing.h"
#include "game/rom_tables.h"

using namespace kit;

// Expands a packed stream into VRAM, keeping a ring copy of the output that matches read back.
// Decomp_ToVram steps over the 17 leading bytes, then runs the blocks: each builds three code
// tables, then alternates raw runs, copied straight from the source, with matches, copied from the
// ring. Decomp_DecodeSymbolVram and Decomp_BuildHuffTableVram take their bits through
// Decomp_ReadBitsVram, which refills from Decomp_FetchWordVram. All five share the direct-page
// fields below, so source, window, pending bits and count must stay in step. Raw bytes sit in the
// same stream as the bits, hence the resync after each raw run.
KIT_LISTING(listing::resources_decompress_vram);

namespace {
// DecompWork as this path lays it out (16-bit fields but the lane pattern).
constexpr Dp kSource = DecompWork;                   // $82
constexpr Dp kSourceBank = dp(DecompWork + 0x02);    // $84 (the word $84-$85)
constexpr Dp kRingPos = dp(DecompWork + 0x04);       // $86: ring slot of the next output byte
constexpr Dp kSeqLeft = dp(DecompWork + 0x06);       // $88
constexpr Dp kBlocksLeft = dp(DecompWork + 0x08);    // $8A
// The next 16 stream bits, the next one in bit 0.
constexpr Dp kWindow = dp(DecompWork + 0x0A);        // $8C
// Bits of the word at kSource that have not yet moved into the window; kPendingCount says how many
// are left.
constexpr Dp kPending = dp(DecompWork + 0x0C);       // $8E
constexpr Dp kPendingCount = dp(DecompWork + 0x0E);  // $90
constexpr Dp kCodeLength = dp(DecompWork + 0x10);    // $92
// Held left-aligned: the code's first bit is bit 15, whatever its length.
constexpr Dp kNextCode = dp(DecompWork + 0x12);      // $94
// $8000 shifted right by (length - 1): the distance between neighbouring left-aligned codes of the
// current length.
constexpr Dp kCodeStep = dp(DecompWork + 0x14);      // $96
constexpr Dp kScratch1 = dp(DecompWork + 0x16);      // $98: n; bytes left; the resync's shifted word
constexpr Dp kScratch2 = dp(DecompWork + 0x18);      // $9A: lengths left, code reversed; chunk, its words
constexpr Dp kScratch3 = dp(DecompWork + 0x1A);      // $9C: 2j; distance - 1
constexpr Dp kSlot = dp(DecompWork + 0x1C);          // $9E: address of the next free table entry
// Overlaps kSlot's high byte, which does no harm because just the sign of this word is tested. It
// lets 16-bit code see the lane without switching to 8-bit mode.
constexpr Dp kLaneWord = dp(DecompWork + 0x1D);      // $9F: bit 15 = bit 7 of the lane pattern
constexpr Dp kLane = dp(DecompWork + 0x1E);          // $A0: the lane pattern ($A1 gets $55 too)

constexpr uint8_t kArgSourceBank = 0x04, kArgSource = 0x06;
// The tables as bank $00 addresses (DecompTables + $20, $A0, $120).
constexpr uint16_t kRawTable = DecompTables + 0x20, kDistanceTable = DecompTables + 0xA0,
                   kLengthTable = DecompTables + 0x120;
// Tables and the code-length list are addressed as $00:Y.
constexpr uint16_t kByY = 0x0000;
constexpr Long kVmdata = lng(VMDATAL);  // long stores: whatever DB is
constexpr Long kVmdataHigh = lng(VMDATAH);
}  // namespace

// ---------------------------------------------------------------- [SECTION] Decomp_ToVram

static RoutineResult Decomp_ToVram(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0xBB89);  // arguments, DB $00, skip 17 bytes
  k.rep(0x39);
  // Both arguments must be read before PHB below, which would move their stack offsets by one.
  k.lda(sr(kArgSourceBank));
  k.sta(kSourceBank);
  k.lda(sr(kArgSource));
  k.sta(kSource);
  k.phb();
  k.pea(0x0000);
  k.plb();
  k.plb();
  k.lda(kSource);
  // Carry is still clear from REP #$39. A sum past $FFFF moves to the next bank's upper half:
  // $FFF8 + $11 leaves $0009, which becomes $8009.
  k.adc(imm(0x0011));
  KIT_BCC(0xBBA5);
  KIT_BLOCK(0xBBA0);
  k.ora(imm(0x8000));
  k.inc(kSourceBank);
  KIT_BLOCK(0xBBA5);  // block count, then offset 18
  k.sta(kSource);
  k.lda(indl(kSource));
  k.and_(imm(0x00FF));
  k.sta(kBlocksLeft);
  k.inc(kSource);
  KIT_BNE(0xBBB9);
  KIT_BLOCK(0xBBB2);
  k.lda(imm(0x8000));
  k.sta(kSource);
  k.inc(kSourceBank);
  KIT_BLOCK(0xBBB9);  // the bit reader
  KIT_JSR(0xBBB9, kDecomp_FetchWordVram);
  KIT_BLOCK(0xBBBC);
  k.sta(kWindow);
  // With a count of 0 the first read fetches a fresh word, so kPending needs no starting value.
  // The two bits read next are dropped.
  k.stz(kPendingCount);
  k.lda(imm(0x0002));
  KIT_JSR(0xBBC3, kDecomp_ReadBitsVram);
  KIT_BLOCK(0xBBC6);  // ring position 0, even lane
  k.lda(imm(0x5555));
  k.sta(kLane);
  k.stz(kRingPos);
  KIT_BLOCK(0xBBCD);  // block start: three tables, the sequence count
  k.ldy(imm(kRawTable));
  KIT_JSR(0xBBD0, kDecomp_BuildHuffTableVram);
  KIT_BLOCK(0xBBD3);
  k.ldy(imm(kDistanceTable));
  KIT_JSR(0xBBD6, kDecomp_BuildHuffTableVram);
  KIT_BLOCK(0xBBD9);
  k.ldy(imm(kLengthTable));
  KIT_JSR(0xBBDC, kDecomp_BuildHuffTableVram);
  KIT_BLOCK(0xBBDF);
  k.lda(imm(0x0010));
  KIT_JSR(0xBBE2, kDecomp_ReadBitsVram);
  KIT_BLOCK(0xBBE5);
  k.sta(kSeqLeft);
  // A block enters at the raw count, so a sequence count of 3 gives three raw runs with two
  // matches between them.
  KIT_JMP(0xBC96);
  KIT_BLOCK(0xBBEA);  // match codes: source ring position p - v - 1, mod $8000
  k.ldy(imm(kDistanceTable));
  KIT_JSR(0xBBED, kDecomp_DecodeSymbolVram);
  KIT_BLOCK(0xBBF0);
  k.sta(kScratch3);
  k.lda(kRingPos);
  // Carry clear makes SBC take one more, giving p - v - 1. On a borrow, carry is clear again for
  // the ADC: p = 2, v = 4 gives $FFFD, then $7FFD.
  k.clc();
  k.sbc(kScratch3);
  KIT_BCS(0xBBFC);
  KIT_BLOCK(0xBBF9);
  k.adc(imm(0x8000));
  KIT_BLOCK(0xBBFC);
  k.pha();
  k.ldy(imm(kLengthTable));
  KIT_JSR(0xBC00, kDecomp_DecodeSymbolVram);
  KIT_BLOCK(0xBC03);
  k.inc_a();
  k.inc_a();
  k.sta(kScratch1);
  k.ply();
  KIT_BLOCK(0xBC08);  // a match chunk
  k.ldx(kRingPos);
  k.lda(kLaneWord);
  KIT_BMI(0xBC66);
  KIT_BLOCK(0xBC0E);  // up to where either position reaches $7FFF
  k.tya();
  k.cmp(kRingPos);
  KIT_BCS(0xBC15);
  KIT_BLOCK(0xBC13);
  k.lda(kRingPos);
  KIT_BLOCK(0xBC15);
  // Complement plus one plus $8000 gives $8000 - max(source, destination), the bytes before the
  // nearer wrap. At $7FFD that is 3: one word, then one byte.
  k.eor(imm(0xFFFF));
  k.sec();
  k.adc(imm(0x8000));
  k.cmp(kScratch1);
  KIT_BCC(0xBC22);
  KIT_BLOCK(0xBC20);
  k.lda(kScratch1);
  KIT_BLOCK(0xBC22);
  k.lsr_a();
  // Keeps the carry from LSR, the odd byte of the chunk, across the word loop; the PLP after the
  // loop brings it back.
  k.php();
  k.sta(kScratch2);
  KIT_BEQ(0xBC63);
  KIT_BLOCK(0xBC28);  // whole words
  k.asl_a();
  k.eor(imm(0xFFFF));
  k.sec();
  k.adc(kScratch1);
  k.sta(kScratch1);
  // A word copy at distance 1 would read a byte not yet written, so that case repeats one byte
  // instead. From distance 2 on, both source bytes already exist, even when the areas overlap.
  k.lda(kScratch3);
  KIT_BNE(0xBC51);
  KIT_BLOCK(0xBC35);  // distance 1: the last byte as both halves
  k.sep(0x20);
  k.lda(aby(DecompVramRing));
  k.xba();
  k.lda(aby(DecompVramRing));
  k.rep(0x20);
  KIT_BLOCK(0xBC40);
  k.sta(abx(DecompVramRing));
  k.sta(kVmdata);
  k.inx();
  k.inx();
  k.dec(kScratch2);
  KIT_BNE(0xBC40);
  KIT_BLOCK(0xBC4D);
  // The fill loop left Y alone; the odd byte that may follow needs the source just behind the
  // destination.
  k.txy();
  k.dey();
  KIT_BRA(0xBC63);
  KIT_BLOCK(0xBC51);
  k.lda(aby(DecompVramRing));
  k.sta(abx(DecompVramRing));
  k.sta(kVmdata);
  k.inx();
  k.inx();
  k.iny();
  k.iny();
  k.dec(kScratch2);
  KIT_BNE(0xBC51);
  KIT_BLOCK(0xBC63);
  k.plp();
  KIT_BCC(0xBC84);
  KIT_BLOCK(0xBC66);  // one byte through the lane pattern
  k.sep(0x20);
  k.lda(aby(DecompVramRing));
  k.sta(abx(DecompVramRing));
  // The pattern alternates: $55 shifts to $AA with carry 0 (low byte), then $AA shifts to $54 with
  // carry 1 (high byte) and INC restores $55. Bit 7 set thus means a low byte has gone out and its
  // high byte is due.
  k.asl(kLane);
  KIT_BCS(0xBC78);
  KIT_BLOCK(0xBC72);
  k.sta(kVmdata);
  KIT_BRA(0xBC7E);
  KIT_BLOCK(0xBC78);
  k.inc(kLane);
  k.sta(kVmdataHigh);
  KIT_BLOCK(0xBC7E);
  k.rep(0x20);
  k.inx();
  k.iny();
  k.dec(kScratch1);
  KIT_BLOCK(0xBC84);  // positions wrap at $8000
  k.tya();
  k.and_(imm(0x7FFF));
  k.tay();
  k.txa();
  k.and_(imm(0x7FFF));
  k.sta(kRingPos);
  k.lda(kScratch1);
  KIT_BEQ(0xBC96);
  KIT_BLOCK(0xBC93);
  KIT_JMP(0xBC08);
  KIT_BLOCK(0xBC96);  // raw count
  k.ldy(imm(kRawTable));
  KIT_JSR(0xBC99, kDecomp_DecodeSymbolVram);
  KIT_BLOCK(0xBC9C);
  k.tax();
  // An empty raw run skips the resync too, since the bit reader's look-ahead is still valid.
  KIT_BNE(0xBCA2);
  KIT_BLOCK(0xBC9F);
  KIT_JMP(0xBD38);
  KIT_BLOCK(0xBCA2);  // a raw chunk
  k.sta(kScratch1);
  k.ldx(kRingPos);
  k.ldy(imm(0x0000));
  k.lda(kLaneWord);
  KIT_BMI(0xBCE1);
  KIT_BLOCK(0xBCAD);  // up to the ring's end and the source bank's end
  k.lda(imm(0x8000));
  k.sec();
  k.sbc(kRingPos);
  k.cmp(kScratch1);
  KIT_BCC(0xBCB9);
  KIT_BLOCK(0xBCB7);
  k.lda(kScratch1);
  KIT_BLOCK(0xBCB9);
  k.sta(kScratch2);
  // $0000 - source is the number of bytes left in the bank: 3 at $FFFD. The chunk is the smallest
  // of this, the room in the ring and the bytes left.
  k.lda(imm(0x0000));
  k.sec();
  k.sbc(kSource);
  k.cmp(kScratch2);
  KIT_BCC(0xBCC7);
  KIT_BLOCK(0xBCC5);
  k.lda(kScratch2);
  KIT_BLOCK(0xBCC7);
  k.lsr_a();
  k.php();
  k.sta(kScratch2);
  KIT_BEQ(0xBCDE);
  KIT_BLOCK(0xBCCD);
  k.lda(indly(kSource));
  k.sta(abx(DecompVramRing));
  k.sta(kVmdata);
  k.inx();
  k.inx();
  k.iny();
  k.iny();
  k.dec(kScratch2);
  KIT_BNE(0xBCCD);
  KIT_BLOCK(0xBCDE);
  k.plp();
  KIT_BCC(0xBCFC);
  KIT_BLOCK(0xBCE1);  // one byte through the lane pattern
  k.sep(0x20);
  k.lda(indly(kSource));
  k.sta(abx(DecompVramRing));
  k.asl(kLane);
  KIT_BCS(0xBCF2);
  KIT_BLOCK(0xBCEC);
  k.sta(kVmdata);
  KIT_BRA(0xBCF8);
  KIT_BLOCK(0xBCF2);
  k.inc(kLane);
  k.sta(kVmdataHigh);
  KIT_BLOCK(0xBCF8);
  // Clears carry along with m, because the ADC below adds the chunk length without a CLC. The path
  // that skips the odd byte arrives with carry clear as well.
  k.rep(0x21);
  k.inx();
  k.iny();
  KIT_BLOCK(0xBCFC);  // advance the source (into the next bank past $FFFF)
  k.tya();
  k.adc(kSource);
  KIT_BCC(0xBD06);
  KIT_BLOCK(0xBD01);
  k.ora(imm(0x8000));
  k.inc(kSourceBank);
  KIT_BLOCK(0xBD06);
  k.sta(kSource);
  k.txa();
  k.and_(imm(0x7FFF));
  k.sta(kRingPos);
  k.sty(kScratch2);
  k.lda(kScratch1);
  k.sec();
  k.sbc(kScratch2);
  KIT_BNE(0xBCA2);
  KIT_BLOCK(0xBD17);  // resync: the word after the raw bytes is the current word
  // With c bits pending, the window's low c bits come from the word before the raw data and stay
  // valid. The rest was look-ahead into the raw bytes and is replaced by the new word shifted left
  // c times, whose top c bits become the pending ones. The fetch leaves X and Y intact, so 2c and
  // c survive it.
  k.lda(kPendingCount);
  k.tay();
  k.asl_a();
  k.tax();
  k.stz(kPending);
  KIT_JSR(0xBD1E, kDecomp_FetchWordVram);
  KIT_BLOCK(0xBD21);
  k.cpy(imm(0x0000));
  KIT_BEQ(0xBD2C);
  KIT_BLOCK(0xBD26);
  k.asl_a();
  k.rol(kPending);
  k.dey();
  KIT_BNE(0xBD26);
  KIT_BLOCK(0xBD2C);
  k.sta(kScratch1);
  k.lda(lngx(DecompVramMasks));
  k.and_(kWindow);
  k.ora(kScratch1);
  k.sta(kWindow);
  KIT_BLOCK(0xBD38);  // sequence and block ends
  k.dec(kSeqLeft);
  KIT_BEQ(0xBD3F);
  KIT_BLOCK(0xBD3C);
  KIT_JMP(0xBBEA);
  KIT_BLOCK(0xBD3F);
  k.dec(kBlocksLeft);
  KIT_BEQ(0xBD46);
  KIT_BLOCK(0xBD43);
  KIT_JMP(0xBBCD);
  KIT_BLOCK(0xBD46);
  k.plb();
  return k.rtl(0xBD47);
}

// ---------------------------------------------------------------- [SECTION] Decomp_DecodeSymbolVram

static RoutineResult Decomp_DecodeSymbolVram(Routine& k, uint16_t at) {
  (void)at;
  // Y enters as the table address. Entries are mask and code pairs, tried in order until the
  // masked window equals the code; the search has no end test, so some entry must match.
  KIT_BLOCK(0xBD48);
  k.ldx(kWindow);
  KIT_BRA(0xBD4E);
  KIT_BLOCK(0xBD4C);
  k.iny();
  k.iny();
  KIT_BLOCK(0xBD4E);
  k.txa();
  k.and_(aby(kByY));
  k.iny();
  k.iny();
  k.cmp(aby(kByY));
  KIT_BNE(0xBD4C);
  KIT_BLOCK(0xBD59);
  k.tya();
  // The equal compare left carry set, so this adds $3E. Y stood on the code word at entry + 2 and
  // lands at entry + $40, where the word holds the code length (high byte) and the symbol (low
  // byte).
  k.adc(imm(0x003D));
  k.tay();
  k.lda(aby(kByY));
  k.pha();
  k.xba();
  k.and_(imm(0x00FF));
  KIT_JSR(0xBD66, kDecomp_ReadBitsVram);
  KIT_BLOCK(0xBD69);
  k.pla();
  k.and_(imm(0x00FF));
  // Symbols 0 and 1 are the value itself. A larger symbol s reads s - 1 extra bits and ORs in a
  // base: symbol 5 reads 4 bits and uses the base at byte offset 8.
  k.cmp(imm(0x0002));
  KIT_BCC(0xBD7E);
  KIT_BLOCK(0xBD72);
  k.dec_a();
  k.asl_a();
  k.pha();
  k.lsr_a();
  KIT_JSR(0xBD76, kDecomp_ReadBitsVram);
  KIT_BLOCK(0xBD79);
  k.plx();
  k.ora(lngx(DecompVramValueBases));
  KIT_BLOCK(0xBD7E);
  return k.rts(0xBD7E);
}

// ---------------------------------------------------------------- [SECTION] Decomp_ReadBitsVram

static RoutineResult Decomp_ReadBitsVram(Routine& k, uint16_t at) {
  (void)at;
  // Takes the bit count in A, which must be at least 1 because the loop tests it after
  // decrementing. The result is masked off the window first, then the window is refilled by as
  // many bits. X and Y are overwritten.
  KIT_BLOCK(0xBD9F);
  k.tay();
  k.asl_a();
  k.tax();
  k.lda(lngx(DecompVramMasks));
  k.and_(kWindow);
  k.pha();
  k.lda(kPending);
  k.ldx(kPendingCount);
  KIT_BEQ(0xBDC1);
  KIT_BLOCK(0xBDAF);
  // The lowest pending bit passes through carry into bit 15 of the window. The loop body is
  // written out twice.
  k.lsr_a();
  k.ror(kWindow);
  k.dey();
  KIT_BEQ(0xBDD8);
  KIT_BLOCK(0xBDB5);
  k.dex();
  KIT_BEQ(0xBDC1);
  KIT_BLOCK(0xBDB8);
  k.lsr_a();
  k.ror(kWindow);
  k.dey();
  KIT_BEQ(0xBDD8);
  KIT_BLOCK(0xBDBE);
  k.dex();
  KIT_BNE(0xBDAF);
  KIT_BLOCK(0xBDC1);
  // Pending bits ran out in the middle of a read: step to the next word. From $FFFF the sum $0001
  // becomes $8001 in the next bank.
  k.clc();
  k.lda(kSource);
  k.adc(imm(0x0002));
  KIT_BCC(0xBDCE);
  KIT_BLOCK(0xBDC9);
  k.ora(imm(0x8000));
  k.inc(kSourceBank);
  KIT_BLOCK(0xBDCE);
  k.sta(kSource);
  KIT_JSR(0xBDD0, kDecomp_FetchWordVram);
  KIT_BLOCK(0xBDD3);
  k.ldx(imm(0x0010));
  KIT_BRA(0xBDAF);
  KIT_BLOCK(0xBDD8);
  k.dex();
  k.stx(kPendingCount);
  k.sta(kPending);
  // Pulling the result last also sets Z from it, which Decomp_BuildHuffTableVram branches on.
  k.pla();
  return k.rts(0xBDDE);
}

// ---------------------------------------------------------------- [SECTION] Decomp_BuildHuffTableVram

static RoutineResult Decomp_BuildHuffTableVram(Routine& k, uint16_t at) {
  (void)at;
  // Reads a count n and n four-bit code lengths, then hands out codes by rising length and, within
  // a length, by rising symbol. Lengths 2, 1, 2 give symbol 1 code 0, symbol 0 code 10 and symbol
  // 2 code 11. A count of 0 leaves the table as it was.
  KIT_BLOCK(0xBE01);
  k.sty(kSlot);
  k.lda(imm(0x0005));
  KIT_JSR(0xBE06, kDecomp_ReadBitsVram);
  KIT_BLOCK(0xBE09);
  KIT_BEQ(0xBDDE);
  KIT_BLOCK(0xBE0B);
  k.sta(kScratch1);
  k.sta(kScratch2);
  k.ldy(imm(0x0000));
  KIT_BLOCK(0xBE12);
  // The bit reader overwrites Y. At most 31 words are listed, so the list ends at $3D, below the
  // work fields.
  k.phy();
  k.lda(imm(0x0004));
  KIT_JSR(0xBE16, kDecomp_ReadBitsVram);
  KIT_BLOCK(0xBE19);
  k.ply();
  k.sta(aby(kByY));
  k.iny();
  k.iny();
  k.dec(kScratch2);
  KIT_BNE(0xBE12);
  KIT_BLOCK(0xBE23);
  k.stz(kNextCode);
  k.lda(imm(0x8000));
  k.sta(kCodeStep);
  k.lda(imm(0x0001));
  k.sta(kCodeLength);
  KIT_BLOCK(0xBE2F);
  k.lda(kCodeLength);
  k.ldx(kScratch1);
  k.ldy(imm(0x0000));
  KIT_BLOCK(0xBE36);
  k.cmp(aby(kByY));
  KIT_BNE(0xBE8A);
  KIT_BLOCK(0xBE3B);
  k.phx();
  k.sty(kScratch3);
  k.asl_a();
  k.tax();
  k.lda(lngx(DecompVramMasks));
  k.ldy(kSlot);
  k.sta(aby(kByY));
  k.iny();
  k.iny();
  k.lda(imm(0x0010));
  k.sec();
  k.sbc(kCodeLength);
  k.pha();
  k.lda(kNextCode);
  k.sta(kScratch2);
  k.ldx(kCodeLength);
  KIT_BLOCK(0xBE58);
  // Reverses the code, since the stream's first bit sits in bit 0 of the window. Length 3 with
  // $C000 (110) ends as 011 after the 13 right shifts below; the 16 shifts together push out
  // whatever A held before.
  k.asl(kScratch2);
  k.ror_a();
  k.dex();
  KIT_BNE(0xBE58);
  KIT_BLOCK(0xBE5E);
  k.plx();
  KIT_BEQ(0xBE65);
  KIT_BLOCK(0xBE61);
  k.lsr_a();
  k.dex();
  KIT_BNE(0xBE61);
  KIT_BLOCK(0xBE65);
  k.sta(aby(kByY));
  k.iny();
  k.iny();
  k.sty(kSlot);
  k.tya();
  k.clc();
  // Entry + 4 + $3C is entry + $40, the place the decoder reads length and symbol from.
  k.adc(imm(0x003C));
  k.tay();
  k.lda(kCodeLength);
  k.xba();
  k.sep(0x20);
  k.lda(kScratch3);
  // Halves the even list offset to the symbol number, which also leaves carry clear for the ADC
  // below.
  k.lsr_a();
  k.rep(0x20);
  k.sta(aby(kByY));
  k.lda(kCodeStep);
  k.adc(kNextCode);
  k.sta(kNextCode);
  k.lda(kCodeLength);
  k.ldy(kScratch3);
  k.plx();
  KIT_BLOCK(0xBE8A);
  k.iny();
  k.iny();
  k.dex();
  KIT_BNE(0xBE36);
  KIT_BLOCK(0xBE8F);
  k.lsr(kCodeStep);
  k.inc(kCodeLength);
  // A still holds the length just finished, not the incremented one, so the passes run from 1 to
  // 16. Four-bit lengths stop at 15, so the last pass matches nothing.
  k.cmp(imm(0x0010));
  KIT_BNE(0xBE2F);
  KIT_BLOCK(0xBE98);
  return k.rts(0xBE98);
  KIT_BLOCK(0xBDDE, 0xBDDF);  // n = 0: out through the bit reader's RTS
  return k.rts(0xBDDE);
}

// ---------------------------------------------------------------- [SECTION] Decomp_FetchWordVram

static RoutineResult Decomp_FetchWordVram(Routine& k, uint16_t at) {
  (void)at;
  // Returns the word at the source and leaves the pointer unchanged; callers advance it
  // themselves.
  KIT_BLOCK(0xBE99);
  k.lda(indl(kSource));
  k.inc(kSource);
  KIT_BNE(0xBEB0);
  KIT_BLOCK(0xBE9F);
  // The increment reached 0, so the word began at $FFFF and its high byte lies at $8000 of the
  // next bank. SEC and ROR turn 0 into $8000, that byte replaces the high half, and bank and
  // address are then put back.
  k.sec();
  k.ror(kSource);
  k.inc(kSourceBank);
  k.xba();
  k.sep(0x20);
  k.lda(indl(kSource));
  k.xba();
  k.rep(0x20);
  k.dec(kSourceBank);
  k.stz(kSource);
  KIT_BLOCK(0xBEB0);
  k.dec(kSource);
  return k.rts(0xBEB2);
}

KIT_FAMILY_DEFINE(RESOURCES_DECOMPRESS_VRAM)
