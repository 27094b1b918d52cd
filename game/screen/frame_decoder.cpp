// The animation frame decoder (see frame_decoder.h; listing:
// frame_decoder.asm).
#include "game/screen/frame_decoder.h"

#include "game/gen_stubs.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/frame_decoder_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_frame_decoder);

namespace {

// The decoder's scratch roles.
constexpr Dp kMaskByte = DpScratch;         // DP $00: the mask byte being shifted (first: the frame)
constexpr Dp kMask = dp(DpScratch + 2);     // DP $02-$05: the four mask bytes, in file order
constexpr Dp kBitsLeft = dp(DpScratch + 6);  // DP $06: 7 .. 0
constexpr Dp kCell = dp(DpScratch + 8);     // DP $08-$09: the cell's buffer address
constexpr Dp kSaved[] = {kMask, dp(DpScratch + 4), kBitsLeft, kCell, dp(DpScratch + 0x0A), AnimMaskBytesLeft};
constexpr Dp kSourceBank = dp(AnimTileSource + 2);
constexpr Abs kMoveDestBank = ab(RamMvnStub + 1);    // $019A
constexpr Abs kMoveSourceBank = ab(RamMvnStub + 2);  // $019B
constexpr uint16_t kTileBankBits = 0x003F, kTileNumberBits = 0x03FF;
constexpr uint16_t kTileBytesLess1 = 0x001F;
constexpr uint8_t kColumns = 6, kRows = 5;
constexpr uint8_t kLastMaskByte = 3, kLastBit = 7;

RoutineResult Gfx_CopyRomTileToWram(Routine& k, uint16_t) {
  KIT_BLOCK(0x8484);  // source, cell, the block move's banks
  k.phb();
  k.rep(0x20);
  k.tax();
  k.xba();
  k.lsr_a();
  k.lsr_a();
  k.and_(imm(kTileBankBits));
  k.clc();
  k.adc(imm(uint8_t(AnimTileBase >> 16)));
  k.sep(0x20);
  k.sta(kSourceBank);
  k.rep(0x20);
  k.txa();
  k.and_(imm(kTileNumberBits));
  for (int i = 0; i < 5; i++) k.asl_a();  // 32 bytes a tile
  k.clc();
  k.adc(imm(uint16_t(AnimTileBase)));
  k.sta(AnimTileSource);
  k.lda(AnimCellRow);
  k.xba();
  k.asl_a();
  k.sta(kCell);
  k.lda(AnimCellColumn);
  for (int i = 0; i < 5; i++) k.asl_a();
  k.clc();
  k.adc(kCell);
  k.clc();
  k.adc(AnimBufferBase);
  k.sta(kCell);
  k.sep(0x20);
  k.lda(kSourceBank);
  k.sta(kMoveSourceBank);
  k.stz(kMoveDestBank);
  k.rep(0x20);
  k.lda(imm(kTileBytesLess1));
  k.ldx(AnimTileSource);
  k.ldy(kCell);
  KIT_JSL(0x84CF, kRam_MvnTrampoline);
  KIT_BLOCK(0x84D3);  // DB back
  k.plb();
  k.sep(0x20);
  return k.rtl(0x84D6);
}

RoutineResult Anim_DecodeFrame(Routine& k, uint16_t) {
  KIT_BLOCK(0x8E3A);  // DB, X and the scratch words kept; the frame's record and mask
  k.phb();
  k.phx();
  k.ldy(AnimTileSource);
  k.phy();
  k.ldy(kMaskByte);
  k.phy();
  for (Dp d : kSaved) {
    k.ldy(d);
    k.phy();
  }
  k.rep(0x20);
  k.stx(kMaskByte);
  k.txa();
  k.asl_a();
  k.clc();
  k.adc(kMaskByte);
  k.tax();
  k.lda(lngx(AnimFrameTable));
  k.tay();
  k.sep(0x20);
  k.lda(lngx(AnimFrameTable + 2));
  k.clc();
  k.adc(imm(AnimFrameBankBias));
  k.pha();
  k.plb();
  k.rep(0x20);
  k.lda(aby(0x0000));
  k.sta(kMask);
  k.lda(aby(0x0002));
  k.sta(dp(kMask + 2));
  k.iny();
  k.iny();
  k.iny();
  k.iny();
  k.sep(0x20);
  k.lda(imm(kLastMaskByte));
  k.sta(AnimMaskBytesLeft);
  k.ldx(imm(0x0000));
  k.stx(AnimCellColumn);
  k.stx(AnimCellRow);
  KIT_BLOCK(0x8E8B);  // the next mask byte
  k.lda(imm(kLastBit));
  k.sta(kBitsLeft);
  k.lda(imm(kLastMaskByte));
  k.sec();
  k.sbc(AnimMaskBytesLeft);
  k.rep(0x20);
  k.and_(imm(0x00FF));
  k.tax();
  k.sep(0x20);
  k.lda(dpx(kMask));
  k.sta(kMaskByte);
  KIT_BLOCK(0x8EA0);  // the next bit
  k.asl(kMaskByte);
  KIT_BCC(0x8EB0);
  KIT_BLOCK(0x8EA4);  // a tile word, high byte first
  k.rep(0x20);
  k.lda(aby(0x0000));
  k.xba();
  k.iny();
  k.iny();
  k.sep(0x20);
  KIT_BRA(0x8EB7);
  KIT_BLOCK(0x8EB0);  // no tile: word $0000
  k.rep(0x20);
  k.lda(imm(0x0000));
  k.sep(0x20);
  KIT_BLOCK(0x8EB7);
  k.phy();
  KIT_JSL(0x8EB8, kGfx_CopyRomTileToWram_FastRom);
  KIT_BLOCK(0x8EBC);  // the next cell
  k.ply();
  k.inc(AnimCellColumn);
  k.ldx(AnimCellColumn);
  k.cpx(imm(kColumns));
  KIT_BNE(0x8ED4);
  KIT_BLOCK(0x8EC6);  // the next row
  k.ldx(imm(0x0000));
  k.stx(AnimCellColumn);
  k.inc(AnimCellRow);
  k.ldx(AnimCellRow);
  k.cpx(imm(kRows));
  KIT_BEQ(0x8EDC);
  KIT_BLOCK(0x8ED4);
  k.dec(kBitsLeft);
  KIT_BPL(0x8EA0);
  KIT_BLOCK(0x8ED8);
  k.dec(AnimMaskBytesLeft);
  KIT_BRA(0x8E8B);
  KIT_BLOCK(0x8EDC);  // the scratch words, X and DB back
  for (int i = int(std::size(kSaved)) - 1; i >= 0; i--) {
    k.ply();
    k.sty(kSaved[i]);
  }
  k.ply();
  k.sty(kMaskByte);
  k.ply();
  k.sty(AnimTileSource);
  k.plx();
  k.plb();
  return k.rtl(0x8EF6);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_FRAME_DECODER)
