// The profile grid (see profile_grid.h; listing: profile_grid.asm).
//
// Both copies of each routine run one body; the bank $80 copy of the names
// calls DrawText's bank $80 copy.
//
// [SECTION] names     Menu_DrawTrackNameGrid and its two resume points
// [SECTION] pictures  Menu_SetupTrackGridSprites
#include "game/menu/profile_grid.h"

#include "game/memory_map.h"
#include "game/menu/profile_grid_listing.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::menu_profile_grid);

// Callees that are not native yet, each at its own address.
namespace {
// JSL $83:8B51 with A = 4: TilemapBuffer filled with $004C; m = 1, x = 0
// and DB come back.
constexpr const RoutineVariants& kVram_ClearRegions = kThroughTable<0x838B51>;
// $00:C3AB: the control-coded text at DB:X into TilemapBuffer; returns with
// m = 1, x = 0, DB and TableRowParam kept.
constexpr const RoutineVariants& kDrawText = kThroughTable<0x00C3AB>;
}  // namespace

namespace {

// ---------------------------------------------------------------- [SECTION] names

constexpr Dp kCounter = TableRowParam;                        // its low byte: the column's counter c
constexpr Abs kTextColumn = ab(uint16_t(NumberTextBuf + 1));  // the set-position command's bytes
constexpr Abs kTextRow = ab(uint16_t(NumberTextBuf + 2));
constexpr uint8_t kClearMenuMap = 0x04;  // Vram_ClearRegions: TilemapBuffer only
constexpr uint8_t kFirstRow = 4;
constexpr uint8_t kRightColumn = 0x13;
constexpr uint8_t kCounterEnd = 0x10;  // eight rows, counted in twos

// The two columns' shared steps. The row byte: c / 2 + c + 4.
void PatchRow(Routine& k) {
  k.lda(kCounter);
  k.lsr_a();
  k.clc();
  k.adc(kCounter);
  k.clc();
  k.adc(imm(kFirstRow));
  k.sta(kTextRow);
}

// c + 2; Z set at the end of the column.
void AdvanceCounter(Routine& k) {
  k.lda(kCounter);
  k.clc();
  k.adc(imm(2));
  k.sta(kCounter);
  k.cmp(imm(kCounterEnd));
}

RoutineResult Menu_DrawTrackNameGrid(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x95E0);
  KIT_RESUME(at, 0x960B);
  KIT_BLOCK(0x95AB);  // the caller's registers and TableRowParam kept
  k.pha();
  k.phx();
  k.phy();
  k.php();
  k.ldy(TableRowParam);
  k.phy();
  k.sep(0x20);
  k.lda(imm(kClearMenuMap));
  KIT_JSL(0x95B6, kVram_ClearRegions);
  KIT_BLOCK(0x95BA);  // the template into the working text
  k.ldy(imm(ProfileGridTemplateSize - 1));
  KIT_BLOCK(0x95BD);
  k.lda(aby(uint16_t(ProfileGridTemplate)));
  k.sta(aby(NumberTextBuf));
  k.dey();
  KIT_BPL(0x95BD);
  KIT_BLOCK(0x95C6);  // the left column: entries 0, 2, ..., 14
  k.stz(kCounter);
  KIT_BLOCK(0x95C8);  // row c / 2 + c + 4; HolderArg = the entry
  PatchRow(k);
  k.rep(0x20);
  k.lda(kCounter);
  k.sta(HolderArg);
  k.ldx(imm(uint16_t(NumberTextBuf)));
  KIT_JSR(0x95DD, kDrawText);
  KIT_BLOCK(0x95E0);
  AdvanceCounter(k);
  KIT_BNE(0x95C8);
  KIT_BLOCK(0x95EB);  // the right column: entries 1, 3, ..., 15
  k.lda(imm(kRightColumn));
  k.sta(kTextColumn);
  k.stz(kCounter);
  KIT_BLOCK(0x95F2);
  PatchRow(k);
  k.rep(0x20);
  k.lda(kCounter);
  k.inc_a();
  k.sta(HolderArg);
  k.ldx(imm(uint16_t(NumberTextBuf)));
  KIT_JSR(0x9608, kDrawText);
  KIT_BLOCK(0x960B);
  AdvanceCounter(k);
  KIT_BNE(0x95F2);
  KIT_BLOCK(0x9616);  // everything back
  k.ply();
  k.sty(TableRowParam);
  k.plp();
  k.ply();
  k.plx();
  k.pla();
  return k.rts(0x961D);
}

// ---------------------------------------------------------------- [SECTION] pictures

constexpr Dp kSixthRow = DpScratch;  // DP $00: 2 x (n with bit 0 cleared)
constexpr uint8_t kObsel = 0x63;     // 16 x 16 and 32 x 32, tiles at VRAM $6000
constexpr uint16_t kLastEntry = 15;
constexpr uint16_t kEntryBytes = 0x18;  // six sprites: from an entry's to the next in MenuOamBuffer
constexpr uint8_t kTopY = 0x10;         // y0 of row 0
constexpr uint8_t kHalfPicture = 0x10;  // 16 pixels
constexpr uint8_t kAttrBase = 0x31;     // priority 3, tile bit 8
constexpr uint8_t kFlipX = 0x40;
constexpr uint16_t kHighGroups = 7;    // eight groups of three high-table bytes
constexpr uint8_t kLargeFirst = 0x02;  // sprite 4j: large
constexpr uint8_t kLargeThird = 0x20;  // sprite 4j + 2: large

RoutineResult Menu_SetupTrackGridSprites(Routine& k, uint16_t) {
  KIT_BLOCK(0x9625);
  k.lda(imm(kObsel));
  k.sta(OBSEL);
  k.ldx(imm(0x0000));
  k.ldy(imm(kLastEntry));
  KIT_BLOCK(0x9630);  // one entry: the column from n's bit 0
  k.tya();
  k.and_(imm(0x01));
  KIT_BEQ(0x9653);
  KIT_BLOCK(0x9635);  // the right column
  k.lda(imm(0xD0));
  k.sta(abx(MenuSpriteX(0)));
  k.lda(imm(0xF0));
  k.sta(abx(MenuSpriteX(1)));
  k.sta(abx(MenuSpriteX(2)));
  k.lda(imm(0xD0));
  k.sta(abx(MenuSpriteX(3)));
  k.lda(imm(0xE0));
  k.sta(abx(MenuSpriteX(4)));
  k.lda(imm(0xF0));
  k.sta(abx(MenuSpriteX(5)));
  KIT_BRA(0x966F);
  KIT_BLOCK(0x9653);  // the left column, mirrored
  k.lda(imm(0x10));
  k.sta(abx(MenuSpriteX(0)));
  k.lda(imm(0x00));
  k.sta(abx(MenuSpriteX(1)));
  k.sta(abx(MenuSpriteX(2)));
  k.lda(imm(0x20));
  k.sta(abx(MenuSpriteX(3)));
  k.lda(imm(0x10));
  k.sta(abx(MenuSpriteX(4)));
  k.lda(imm(0x00));
  k.sta(abx(MenuSpriteX(5)));
  KIT_BLOCK(0x966F);  // y0 = 24 x (n / 2) + 16, then the tiles and attributes
  k.tya();
  k.and_(imm(0xFE));
  k.asl_a();
  k.sta(kSixthRow);
  k.asl_a();
  k.clc();
  k.adc(kSixthRow);
  k.asl_a();
  k.clc();
  k.adc(imm(kTopY));
  k.sta(abx(MenuSpriteY(0)));
  k.sta(abx(MenuSpriteY(1)));
  k.clc();
  k.adc(imm(kHalfPicture));
  k.sta(abx(MenuSpriteY(2)));
  k.clc();
  k.adc(imm(kHalfPicture));
  k.sta(abx(MenuSpriteY(3)));
  k.sta(abx(MenuSpriteY(4)));
  k.sta(abx(MenuSpriteY(5)));
  k.lda(imm(0x00));
  k.sta(abx(MenuSpriteTile(0)));
  k.lda(imm(0x04));
  k.sta(abx(MenuSpriteTile(1)));
  k.lda(imm(0x24));
  k.sta(abx(MenuSpriteTile(2)));
  k.lda(imm(0x40));
  k.sta(abx(MenuSpriteTile(3)));
  k.lda(imm(0x42));
  k.sta(abx(MenuSpriteTile(4)));
  k.lda(imm(0x44));
  k.sta(abx(MenuSpriteTile(5)));
  k.tya();
  k.and_(imm(0x07));
  k.asl_a();
  k.ora(imm(kAttrBase));
  k.bit(imm(0x02));
  KIT_BNE(0x96BF);
  KIT_BLOCK(0x96BD);
  k.ora(imm(kFlipX));
  KIT_BLOCK(0x96BF);
  k.sta(abx(MenuSpriteAttr(0)));
  k.sta(abx(MenuSpriteAttr(1)));
  k.sta(abx(MenuSpriteAttr(2)));
  k.sta(abx(MenuSpriteAttr(3)));
  k.sta(abx(MenuSpriteAttr(4)));
  k.sta(abx(MenuSpriteAttr(5)));
  k.rep(0x20);
  k.txa();
  k.clc();
  k.adc(imm(kEntryBytes));
  k.tax();
  k.sep(0x20);
  k.dey();
  KIT_BMI(0x96E1);
  KIT_BLOCK(0x96DE);
  KIT_JMP(0x9630);
  KIT_BLOCK(0x96E1);  // the high table: X bit 8 clear, each entry's first sprite large
  k.ldx(imm(0x0000));
  k.ldy(imm(kHighGroups));
  KIT_BLOCK(0x96E7);
  k.lda(imm(kLargeFirst));
  k.sta(abx(MenuSpriteHigh(0)));
  k.lda(imm(kLargeThird));
  k.sta(abx(MenuSpriteHigh(4)));
  k.lda(imm(0x00));
  k.sta(abx(MenuSpriteHigh(8)));
  k.inx();
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x96E7);
  KIT_BLOCK(0x96FC);
  return k.rts(0x96FC);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_PROFILE_GRID)
