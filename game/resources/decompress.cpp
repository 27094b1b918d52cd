// The work-RAM decompressor (see decompress.h; listing: decompress.asm).
//
// Index:
//   [SECTION] Decomp_ToRam
//   [SECTION] Decomp_DecodeSymbol
//   [SECTION] Decomp_ReadBits
//   [SECTION] Decomp_BuildHuffTable
//   [SECTION] Decomp_FetchWord
#include "game/resources/decompress.h"

#include "game/memory_map.h"
#include "game/resources/decompress_listing.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::resources_decompress);

namespace {
// DecompWork as this path lays it out (16-bit fields).
constexpr Dp kSource = DecompWork;                   // $82: stream word, or next raw byte
constexpr Dp kSourceBank = dp(DecompWork + 0x02);    // $84 (the word $84-$85)
constexpr Dp kDest = dp(DecompWork + 0x04);          // $86: next output byte, in DB
constexpr Dp kTables = dp(DecompWork + 0x06);        // $88-$8A: long pointer to DecompTables
constexpr Dp kTablesBank = dp(DecompWork + 0x08);    // $8A-$8B
constexpr Dp kSeqLeft = dp(DecompWork + 0x09);       // $8B: sequences left in the block
constexpr Dp kBlocksLeft = dp(DecompWork + 0x0B);    // $8D
constexpr Dp kWindow = dp(DecompWork + 0x0D);        // $8F: the next 16 stream bits
constexpr Dp kPending = dp(DecompWork + 0x0F);       // $91: bits of the current word not in the window
constexpr Dp kPendingCount = dp(DecompWork + 0x11);  // $93
constexpr Dp kCodeLength = dp(DecompWork + 0x13);    // $95: table build: the length L
constexpr Dp kNextCode = dp(DecompWork + 0x15);      // $97: next canonical code, aligned to bit 15
constexpr Dp kCodeStep = dp(DecompWork + 0x17);      // $99: $8000 >> (L - 1)
constexpr Dp kScratch1 = dp(DecompWork + 0x19);      // $9B: n; raw bytes left; the resync's shifted word
constexpr Dp kScratch2 = dp(DecompWork + 0x1B);      // $9D: lengths left, code reversed; distance - 1; chunk
constexpr Dp kScratch3 = dp(DecompWork + 0x1D);      // $9F: 2j; match source
constexpr Dp kSlot = dp(DecompWork + 0x1F);          // $A1: offset of the next free table entry

// Stack words above the JSL's return address.
constexpr uint8_t kArgDestBank = 0x04, kArgDest = 0x06, kArgSourceBank = 0x08, kArgSource = 0x0A;
// Table offsets from DecompTables.
constexpr uint16_t kRawTable = 0x0020, kDistanceTable = 0x00A0, kLengthTable = 0x0120;
}  // namespace

// ---------------------------------------------------------------- [SECTION] Decomp_ToRam

// A resume row inside a block: its first block runs from its address to the
// block's end (a poll, the charge of those instructions), then the body goes
// on at the instruction marked DECOMP_MID(addr).
#define DECOMP_ENTER(at, addr, end) \
  if ((at) == (addr)) {             \
    KIT_BLOCK(addr, end);           \
    goto M_##addr;                  \
  }
#define DECOMP_MID(addr) M_##addr : __attribute__((unused))

// The subroutines' rows, by the entry `at` a body was entered at:
// - DECOMP_BLOCK_IF(poll, addr): a block start that polls and charges only
//   where `poll` holds (elsewhere the block before took its instructions in);
// - DECOMP_BLOCK_JOIN(join, addr, end): a block charged up to `end` where
//   `join` holds, else up to the listing's next label;
// - DECOMP_CONTINUE(cont, taken, site, callee): where `cont` holds and the
//   branch is taken, the row goes on through another row (a tail
//   continuation: the taken branch charged, the other row's poll, its result
//   passed on).
#define DECOMP_FIGURES(addr, end) \
  kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), addr, end)
#define DECOMP_BLOCK_IF(poll, addr)   \
  L_##addr : __attribute__((unused)); \
  if (poll)                           \
    if (RoutineResult kit_r_ = k.block<DECOMP_FIGURES(addr, 0x10000)>(addr)) return kit_r_
#define DECOMP_BLOCK_JOIN(join, addr, end)                                                                  \
  L_##addr : __attribute__((unused));                                                                       \
  if (RoutineResult kit_r_ =                                                                                \
          (join) ? k.block<DECOMP_FIGURES(addr, end)>(addr) : k.block<DECOMP_FIGURES(addr, 0x10000)>(addr)) \
  return kit_r_
#define DECOMP_CONTINUE(cont, is_taken, site, callee) \
  if ((cont) && (is_taken)) {                         \
    k.taken();                                        \
    return k.jump(site, callee);                      \
  }

static RoutineResult Decomp_ToRam(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB93D);
  KIT_RESUME(at, 0xB943);
  KIT_RESUME(at, 0xB949);
  KIT_RESUME(at, 0xB94F);
  KIT_RESUME(at, 0xB95A);
  KIT_RESUME(at, 0xB960);
  KIT_RESUME(at, 0xB96F);
  KIT_RESUME(at, 0xB983);
  KIT_RESUME(at, 0xB98C);
  KIT_RESUME(at, 0xB995);
  KIT_RESUME(at, 0xB997);
  KIT_RESUME(at, 0xB9A0);
  KIT_RESUME(at, 0xB9A5);
  KIT_RESUME(at, 0xB9AB);
  KIT_RESUME(at, 0xB9AE);
  KIT_RESUME(at, 0xB9B1);
  KIT_RESUME(at, 0xB9BD);
  KIT_RESUME(at, 0xB9BF);
  KIT_RESUME(at, 0xB9C5);
  KIT_RESUME(at, 0xB9CF);
  KIT_RESUME(at, 0xB9DA);
  KIT_RESUME(at, 0xB9E5);
  KIT_RESUME(at, 0xB9F5);
  KIT_RESUME(at, 0xB9FF);
  KIT_RESUME(at, 0xBA04);
  KIT_RESUME(at, 0xBA0A);
  KIT_RESUME(at, 0xBA16);
  KIT_RESUME(at, 0xBA1A);
  DECOMP_ENTER(at, 0xB962, 0xB96F);
  DECOMP_ENTER(at, 0xB965, 0xB96F);
  DECOMP_ENTER(at, 0xB970, 0xB97A);
  DECOMP_ENTER(at, 0xB973, 0xB97A);
  DECOMP_ENTER(at, 0xB976, 0xB97A);
  DECOMP_ENTER(at, 0xB978, 0xB97A);
  DECOMP_ENTER(at, 0xB985, 0xB98A);
  DECOMP_ENTER(at, 0xB986, 0xB98A);
  DECOMP_ENTER(at, 0xB987, 0xB98A);
  DECOMP_ENTER(at, 0xB988, 0xB98A);
  DECOMP_ENTER(at, 0xB98E, 0xB995);
  DECOMP_ENTER(at, 0xB990, 0xB995);
  DECOMP_ENTER(at, 0xB991, 0xB995);
  DECOMP_ENTER(at, 0xB992, 0xB995);
  DECOMP_ENTER(at, 0xB993, 0xB995);
  DECOMP_ENTER(at, 0xB99D, 0xB9A0);
  DECOMP_ENTER(at, 0xB9AC, 0xB9AE);
  DECOMP_ENTER(at, 0xB9C3, 0xB9C5);
  DECOMP_ENTER(at, 0xB9C8, 0xB9CF);
  DECOMP_ENTER(at, 0xB9CA, 0xB9CF);
  DECOMP_ENTER(at, 0xB9CC, 0xB9CF);
  DECOMP_ENTER(at, 0xB9D5, 0xB9DA);
  DECOMP_ENTER(at, 0xB9F3, 0xB9F5);
  DECOMP_ENTER(at, 0xB9F7, 0xB9FF);
  DECOMP_ENTER(at, 0xBA05, 0xBA0A);
  DECOMP_ENTER(at, 0xBA07, 0xBA0A);
  DECOMP_ENTER(at, 0xBA08, 0xBA0A);
  DECOMP_ENTER(at, 0xBA18, 0xBA1A);
  KIT_BLOCK(0xB8F1);  // R1-R3: arguments, DB, table pointer, skip 17 bytes
  k.rep(0x39);
  k.lda(sr(kArgDest));
  k.sta(kDest);
  k.lda(sr(kArgSourceBank));
  k.sta(kSourceBank);
  k.lda(sr(kArgSource));
  k.sta(kSource);
  k.lda(sr(kArgDestBank));
  k.phb();
  k.xba();
  k.pha();
  k.plb();
  k.plb();
  k.lda(imm(DecompTables));
  k.sta(kTables);
  k.lda(imm(0x0000));
  k.sta(kTablesBank);
  k.lda(kSource);
  k.adc(imm(0x0011));
  KIT_BCC(0xB91C);
  KIT_BLOCK(0xB917);  // the skip crossed the bank's end
  k.ora(imm(0x8000));
  k.inc(kSourceBank);
  KIT_BLOCK(0xB91C);  // block count, then offset 18
  k.sta(kSource);
  k.lda(indl(kSource));
  k.and_(imm(0x00FF));
  k.sta(kBlocksLeft);
  k.inc(kSource);
  KIT_BNE(0xB930);
  KIT_BLOCK(0xB929);
  k.lda(imm(0x8000));
  k.sta(kSource);
  k.inc(kSourceBank);
  KIT_BLOCK(0xB930);  // R4: first stream word
  KIT_JSR(0xB930, kDecomp_FetchWord);
  KIT_BLOCK(0xB933);
  k.sta(kWindow);
  k.stz(kPendingCount);
  k.lda(imm(0x0002));
  KIT_JSR(0xB93A, kDecomp_ReadBits);
  KIT_BLOCK(0xB93D);  // R5: the block's three tables
  k.ldy(imm(kRawTable));
  KIT_JSR(0xB940, kDecomp_BuildHuffTable);
  KIT_BLOCK(0xB943);
  k.ldy(imm(kDistanceTable));
  KIT_JSR(0xB946, kDecomp_BuildHuffTable);
  KIT_BLOCK(0xB949);
  k.ldy(imm(kLengthTable));
  KIT_JSR(0xB94C, kDecomp_BuildHuffTable);
  KIT_BLOCK(0xB94F);  // R6: sequence count
  k.lda(imm(0x0010));
  KIT_JSR(0xB952, kDecomp_ReadBits);
  KIT_BLOCK(0xB955);
  k.sta(kSeqLeft);
  KIT_JMP(0xB9A5);
  KIT_BLOCK(0xB95A);  // R7: match codes
  k.ldy(imm(kDistanceTable));
  KIT_JSR(0xB95D, kDecomp_DecodeSymbol);
  KIT_BLOCK(0xB960);
  k.sta(kScratch2);
  DECOMP_MID(0xB962);
  k.lda(kDest);
  k.clc();
  DECOMP_MID(0xB965);
  k.sbc(kScratch2);
  k.sta(kScratch3);
  k.ldy(imm(kLengthTable));
  KIT_JSR(0xB96C, kDecomp_DecodeSymbol);
  KIT_BLOCK(0xB96F);  // R8: words to copy, carry = odd length
  k.inc_a();
  DECOMP_MID(0xB970);
  k.inc_a();
  k.lsr_a();
  k.tax();
  DECOMP_MID(0xB973);
  k.ldy(imm(0x0000));
  DECOMP_MID(0xB976);
  k.lda(kScratch2);
  DECOMP_MID(0xB978);
  KIT_BNE(0xB98C);
  KIT_BLOCK(0xB97A);  // R9: distance 1, the byte before in both halves
  k.sep(0x20);
  k.lda(indy(kScratch3));
  k.xba();
  k.lda(indy(kScratch3));
  k.rep(0x20);
  KIT_BLOCK(0xB983);
  k.sta(indy(kDest));
  DECOMP_MID(0xB985);
  k.iny();
  DECOMP_MID(0xB986);
  k.iny();
  DECOMP_MID(0xB987);
  k.dex();
  DECOMP_MID(0xB988);
  KIT_BNE(0xB983);
  KIT_BLOCK(0xB98A);
  KIT_BRA(0xB995);
  KIT_BLOCK(0xB98C);  // R10: word copy
  k.lda(indy(kScratch3));
  DECOMP_MID(0xB98E);
  k.sta(indy(kDest));
  DECOMP_MID(0xB990);
  k.iny();
  DECOMP_MID(0xB991);
  k.iny();
  DECOMP_MID(0xB992);
  k.dex();
  DECOMP_MID(0xB993);
  KIT_BNE(0xB98C);
  KIT_BLOCK(0xB995);  // R11: the odd byte
  KIT_BCC(0xB9A0);
  KIT_BLOCK(0xB997);
  k.sep(0x20);
  k.lda(indy(kScratch3));
  k.sta(indy(kDest));
  DECOMP_MID(0xB99D);
  k.iny();
  k.rep(0x21);
  KIT_BLOCK(0xB9A0);
  k.tya();
  k.adc(kDest);
  k.sta(kDest);
  KIT_BLOCK(0xB9A5);  // R12: raw count
  k.ldy(imm(kRawTable));
  KIT_JSR(0xB9A8, kDecomp_DecodeSymbol);
  KIT_BLOCK(0xB9AB);
  k.tax();
  DECOMP_MID(0xB9AC);
  KIT_BNE(0xB9B1);
  KIT_BLOCK(0xB9AE);
  KIT_JMP(0xBA16);
  KIT_BLOCK(0xB9B1);  // R13: a chunk ends at the source bank's end at the latest
  k.sta(kScratch1);
  k.lda(imm(0x0000));
  k.sec();
  k.sbc(kSource);
  k.cmp(kScratch1);
  KIT_BCC(0xB9BF);
  KIT_BLOCK(0xB9BD);
  k.lda(kScratch1);
  KIT_BLOCK(0xB9BF);
  k.ldy(imm(0x0000));
  k.lsr_a();
  DECOMP_MID(0xB9C3);
  KIT_BEQ(0xB9CF);
  KIT_BLOCK(0xB9C5);  // R14: raw copy
  k.tax();
  KIT_BLOCK(0xB9C6);
  k.lda(indly(kSource));
  DECOMP_MID(0xB9C8);
  k.sta(indy(kDest));
  DECOMP_MID(0xB9CA);
  k.iny();
  k.iny();
  DECOMP_MID(0xB9CC);
  k.dex();
  KIT_BNE(0xB9C6);
  KIT_BLOCK(0xB9CF);
  KIT_BCC(0xB9DA);
  KIT_BLOCK(0xB9D1);
  k.sep(0x20);
  k.lda(indly(kSource));
  DECOMP_MID(0xB9D5);
  k.sta(indy(kDest));
  k.rep(0x21);
  k.iny();
  KIT_BLOCK(0xB9DA);  // R15: advance source and destination
  k.tya();
  k.adc(kSource);
  KIT_BCC(0xB9E5);
  KIT_BLOCK(0xB9DF);
  k.ora(imm(0x8000));
  k.inc(kSourceBank);
  k.clc();
  KIT_BLOCK(0xB9E5);
  k.sta(kSource);
  k.tya();
  k.adc(kDest);
  k.sta(kDest);
  k.sty(kScratch2);
  k.lda(kScratch1);
  k.sec();
  k.sbc(kScratch2);
  DECOMP_MID(0xB9F3);
  KIT_BNE(0xB9B1);
  KIT_BLOCK(0xB9F5);  // R16: the word after the raw bytes becomes the current word
  k.stz(kPending);
  DECOMP_MID(0xB9F7);
  k.lda(kPendingCount);
  k.tay();
  k.asl_a();
  k.tax();
  KIT_JSR(0xB9FC, kDecomp_FetchWord);
  KIT_BLOCK(0xB9FF);
  k.cpy(imm(0x0000));
  KIT_BEQ(0xBA0A);
  KIT_BLOCK(0xBA04);
  k.asl_a();
  DECOMP_MID(0xBA05);
  k.rol(kPending);
  DECOMP_MID(0xBA07);
  k.dey();
  DECOMP_MID(0xBA08);
  KIT_BNE(0xBA04);
  KIT_BLOCK(0xBA0A);
  k.sta(kScratch1);
  k.lda(lngx(DecompMasks));
  k.and_(kWindow);
  k.ora(kScratch1);
  k.sta(kWindow);
  KIT_BLOCK(0xBA16);  // R17: sequence end
  k.dec(kSeqLeft);
  DECOMP_MID(0xBA18);
  KIT_BEQ(0xBA1D);
  KIT_BLOCK(0xBA1A);
  KIT_JMP(0xB95A);
  KIT_BLOCK(0xBA1D);  // R18: block end
  k.dec(kBlocksLeft);
  KIT_BEQ(0xBA24);
  KIT_BLOCK(0xBA21);
  KIT_JMP(0xB93D);
  KIT_BLOCK(0xBA24);  // R19
  k.plb();
  return k.rtl(0xBA25);
}

// ---------------------------------------------------------------- [SECTION] Decomp_DecodeSymbol

static RoutineResult Decomp_DecodeSymbol(Routine& k, uint16_t at) {
  const bool joined_tail = at == 0xBA4D || at == 0xBA54;
  KIT_RESUME(at, 0xBA2A);
  KIT_RESUME(at, 0xBA2C);
  KIT_RESUME(at, 0xBA35);
  KIT_RESUME(at, 0xBA44);
  KIT_RESUME(at, 0xBA4D);
  KIT_RESUME(at, 0xBA54);
  KIT_RESUME(at, 0xBA59);
  KIT_BLOCK(0xBA26);  // D1: the first entry whose masked window equals its code
  k.ldx(kWindow);
  KIT_BRA(0xBA2C);
  DECOMP_BLOCK_JOIN(at == 0xBA2A, 0xBA2A, 0xBA35);  // the row $BA2A: one block a pass
  k.iny();
  k.iny();
  DECOMP_BLOCK_IF(at != 0xBA2A, 0xBA2C);
  k.txa();
  k.and_(indly(kTables));
  k.iny();
  k.iny();
  k.cmp(indly(kTables));
  DECOMP_CONTINUE(at == 0xBA2C, !k.s->flag_z, 0xBA33, kDecomp_DecodeSymbol_BA2A);
  KIT_BNE(0xBA2A);
  KIT_BLOCK(0xBA35);  // D2: consume the code (the carry adds the 64th byte)
  k.tya();
  k.adc(imm(0x003D));
  k.tay();
  k.lda(indly(kTables));
  k.pha();
  k.xba();
  k.and_(imm(0x00FF));
  KIT_JSR(0xBA41, kDecomp_ReadBits);
  KIT_BLOCK(0xBA44);  // D3: symbols 0 and 1 are their value
  k.pla();
  k.and_(imm(0x00FF));
  k.cmp(imm(0x0002));
  KIT_BCC(0xBA59);
  KIT_BLOCK(0xBA4D);  // D4: s - 1 extra bits on the value base
  k.dec_a();
  k.asl_a();
  k.pha();
  k.lsr_a();
  KIT_JSR(0xBA51, kDecomp_ReadBits);
  DECOMP_BLOCK_JOIN(joined_tail, 0xBA54, 0xBA5A);  // the rows $BA4D and $BA54: with the RTS
  k.plx();
  k.ora(lngx(DecompValueBases));
  DECOMP_BLOCK_IF(!joined_tail, 0xBA59);
  return k.rts(0xBA59);
}

// ---------------------------------------------------------------- [SECTION] Decomp_ReadBits

static RoutineResult Decomp_ReadBits(Routine& k, uint16_t at) {
  // Rows that go on through $BA8A when the loop comes back to it, and
  // through $BAB3 for the exit.
  const bool via_shift = at == 0xBA90 || at == 0xBA93 || at == 0xBA99 || at == 0xBA9C || at == 0xBAA9 || at == 0xBAAE;
  const bool via_exit = at == 0xBA8A || at == 0xBA90 || at == 0xBA93;
  KIT_RESUME(at, 0xBA8A);
  KIT_RESUME(at, 0xBA90);
  KIT_RESUME(at, 0xBA93);
  KIT_RESUME(at, 0xBA99);
  KIT_RESUME(at, 0xBA9C);
  KIT_RESUME(at, 0xBAA9);
  KIT_RESUME(at, 0xBAAE);
  KIT_RESUME(at, 0xBAB3);
  KIT_BLOCK(0xBA7A);  // B1: the result is the window's n low bits
  k.tay();
  k.asl_a();
  k.tax();
  k.lda(lngx(DecompMasks));
  k.and_(kWindow);
  k.pha();
  k.lda(kPending);
  k.ldx(kPendingCount);
  KIT_BEQ(0xBA9C);
  KIT_BLOCK(0xBA8A);  // B2: one bit from the pending bits into the window's top
  k.lsr_a();
  k.ror(kWindow);
  k.dey();
  DECOMP_CONTINUE(via_exit, k.s->flag_z, 0xBA8E, kDecomp_ReadBits_BAB3);
  KIT_BEQ(0xBAB3);
  KIT_BLOCK(0xBA90);
  k.dex();
  KIT_BEQ(0xBA9C);
  KIT_BLOCK(0xBA93);
  k.lsr_a();
  k.ror(kWindow);
  k.dey();
  DECOMP_CONTINUE(via_exit, k.s->flag_z, 0xBA97, kDecomp_ReadBits_BAB3);
  KIT_BEQ(0xBAB3);
  KIT_BLOCK(0xBA99);
  k.dex();
  DECOMP_CONTINUE(via_shift, !k.s->flag_z, 0xBA9A, kDecomp_ReadBits_BA8A);
  KIT_BNE(0xBA8A);
  KIT_BLOCK(0xBA9C);  // B3: refill from the next stream word
  k.clc();
  k.lda(kSource);
  k.adc(imm(0x0002));
  KIT_BCC(0xBAA9);
  KIT_BLOCK(0xBAA4);
  k.ora(imm(0x8000));
  k.inc(kSourceBank);
  KIT_BLOCK(0xBAA9);
  k.sta(kSource);
  KIT_JSR(0xBAAB, kDecomp_FetchWord);
  KIT_BLOCK(0xBAAE);
  k.ldx(imm(0x0010));
  if (via_shift) return k.jump(0xBAB1, kDecomp_ReadBits_BA8A);
  KIT_BRA(0xBA8A);
  KIT_BLOCK(0xBAB3);  // B4
  k.dex();
  k.stx(kPendingCount);
  k.sta(kPending);
  k.pla();
  return k.rts(0xBAB9);
}

// ---------------------------------------------------------------- [SECTION] Decomp_BuildHuffTable

static RoutineResult Decomp_BuildHuffTable(Routine& k, uint16_t at) {
  // Rows that go on through $BB09 at the next length, through $BB10 at the
  // next symbol, and whose code joins $BB3D-$BB64 into one block.
  const bool via_pass = at >= 0xBB10;
  const bool via_scan = at >= 0xBB14 && at <= 0xBB60;
  const bool joined = at >= 0xBB14 && at <= 0xBB39;
  KIT_RESUME(at, 0xBAED);
  KIT_RESUME(at, 0xBAF4);
  KIT_RESUME(at, 0xBB09);
  KIT_RESUME(at, 0xBB10);
  KIT_RESUME(at, 0xBB14);
  KIT_RESUME(at, 0xBB30);
  KIT_RESUME(at, 0xBB36);
  KIT_RESUME(at, 0xBB39);
  KIT_RESUME(at, 0xBB60);
  KIT_RESUME(at, 0xBB65);
  KIT_BLOCK(0xBADC);  // T1: symbol count
  k.sty(kSlot);
  k.lda(imm(0x0005));
  KIT_JSR(0xBAE1, kDecomp_ReadBits);
  KIT_BLOCK(0xBAE4);
  KIT_BEQ(0xBAB9);
  KIT_BLOCK(0xBAE6);  // T2: code lengths into the scratch words
  k.sta(kScratch1);
  k.sta(kScratch2);
  k.ldy(imm(0x0000));
  KIT_BLOCK(0xBAED);
  k.phy();
  k.lda(imm(0x0004));
  KIT_JSR(0xBAF1, kDecomp_ReadBits);
  KIT_BLOCK(0xBAF4);
  k.ply();
  k.sta(indly(kTables));
  k.iny();
  k.iny();
  k.dec(kScratch2);
  DECOMP_CONTINUE(at == 0xBAF4, !k.s->flag_z, 0xBAFB, kDecomp_BuildHuffTable_BAED);
  KIT_BNE(0xBAED);
  KIT_BLOCK(0xBAFD);  // T3
  k.stz(kNextCode);
  k.lda(imm(0x8000));
  k.sta(kCodeStep);
  k.lda(imm(0x0001));
  k.sta(kCodeLength);
  KIT_BLOCK(0xBB09);  // T4: a pass for length L
  k.lda(kCodeLength);
  k.ldx(kScratch1);
  k.ldy(imm(0x0000));
  KIT_BLOCK(0xBB10);  // T5: symbols of length L, in order
  k.cmp(indly(kTables));
  KIT_BNE(0xBB60);
  KIT_BLOCK(0xBB14);  // T6: mask, reversed code, length and symbol
  k.phx();
  k.sty(kScratch3);
  k.asl_a();
  k.tax();
  k.lda(lngx(DecompMasks));
  k.ldy(kSlot);
  k.sta(indly(kTables));
  k.iny();
  k.iny();
  k.lda(imm(0x0010));
  k.sec();
  k.sbc(kCodeLength);
  k.pha();
  k.lda(kNextCode);
  k.sta(kScratch2);
  k.ldx(kCodeLength);
  KIT_BLOCK(0xBB30);
  k.asl(kScratch2);
  k.ror_a();
  k.dex();
  KIT_BNE(0xBB30);
  KIT_BLOCK(0xBB36);
  k.plx();
  KIT_BEQ(0xBB3D);
  KIT_BLOCK(0xBB39);
  k.lsr_a();
  k.dex();
  KIT_BNE(0xBB39);
  DECOMP_BLOCK_JOIN(joined, 0xBB3D, 0xBB65);
  k.sta(indly(kTables));
  k.iny();
  k.iny();
  k.sty(kSlot);
  k.tya();
  k.clc();
  k.adc(imm(0x003C));
  k.tay();
  k.lda(kCodeLength);
  k.xba();
  k.sep(0x20);
  k.lda(kScratch3);
  k.lsr_a();
  k.rep(0x20);
  k.sta(indly(kTables));
  k.lda(kCodeStep);
  k.adc(kNextCode);
  k.sta(kNextCode);
  k.lda(kCodeLength);
  k.ldy(kScratch3);
  k.plx();
  DECOMP_BLOCK_IF(!joined, 0xBB60);
  k.iny();
  k.iny();
  k.dex();
  DECOMP_CONTINUE(via_scan, !k.s->flag_z, 0xBB63, kDecomp_BuildHuffTable_BB10);
  KIT_BNE(0xBB10);
  KIT_BLOCK(0xBB65);  // T7: next length, up to 16
  k.lsr(kCodeStep);
  k.inc(kCodeLength);
  k.cmp(imm(0x0010));
  DECOMP_CONTINUE(via_pass, !k.s->flag_z, 0xBB6C, kDecomp_BuildHuffTable_BB09);
  KIT_BNE(0xBB09);
  KIT_BLOCK(0xBB6E);
  return k.rts(0xBB6E);
  KIT_BLOCK(0xBAB9, 0xBABA);  // n = 0: out through the bit reader's RTS
  return k.rts(0xBAB9);
}

// ---------------------------------------------------------------- [SECTION] Decomp_FetchWord

static RoutineResult Decomp_FetchWord(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xBB86);
  KIT_BLOCK(0xBB6F);  // F1
  k.lda(indl(kSource));
  k.inc(kSource);
  KIT_BNE(0xBB86);
  KIT_BLOCK(0xBB75);  // F2: the second byte from $8000 of the next bank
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
  KIT_BLOCK(0xBB86);  // F3
  k.dec(kSource);
  return k.rts(0xBB88);
}

KIT_FAMILY_DEFINE(RESOURCES_DECOMPRESS)
