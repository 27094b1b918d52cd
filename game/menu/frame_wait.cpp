// The menus' frame wait and cursor step (see frame_wait.h; listing:
// frame_wait.asm).
//
// Both copies of each routine run one body; the bank $80 copy calls the
// cursor step of bank $80 and the same sound sender in bank $82.
#include "game/menu/frame_wait.h"

#include "game/memory_map.h"
#include "game/menu/frame_wait_listing.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::menu_frame_wait);

// Callees that are not native yet, each at its own address.
namespace {
// JSL $82:8035: sends at most one queued sound command, never waits; keeps
// P, X and Y, changes A.
constexpr const RoutineVariants& kSnd_SendQueuedCommand = kThroughTable<0x828035>;
}  // namespace

namespace {

constexpr uint8_t kAnimLast = 0x1F;       // the counter's restart value
constexpr uint16_t kSignAfterShift = 0x2000;  // bit 15 of the difference, two shifts on
constexpr uint16_t kSignExtend = 0xC000;
constexpr uint16_t kSecondSpriteX = 0x0070;  // 7 pixels, in sixteenths
constexpr uint8_t kXBit8 = 0x40;  // of the cursor pair (sprites 119 and 127) in their high-table bytes
constexpr uint8_t kYOffset = 0x12;
constexpr uint8_t kPairOffset = 0x07;

RoutineResult WaitVBlankLong(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xFAC8);
  KIT_BLOCK(0xFAC5);  // JSR WaitVBlank
  KIT_JSR(0xFAC5, kWaitVBlank);
  KIT_BLOCK(0xFAC8);  // RTL
  return k.rtl(0xFAC8);
}

RoutineResult WaitVBlank(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xFACD);
  KIT_RESUME(at, 0xFAD2);
  KIT_RESUME(at, 0xFAD6);
  KIT_RESUME(at, 0xFADB);
  KIT_BLOCK(0xFAC9);  // a vertical blank in progress runs out
  KIT_JSL(0xFAC9, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xFACD);
  k.lda(HVBJOY);
  KIT_BMI(0xFAC9);
  KIT_BLOCK(0xFAD2);  // the next one begins
  KIT_JSL(0xFAD2, kSnd_SendQueuedCommand);
  KIT_BLOCK(0xFAD6);
  k.lda(HVBJOY);
  KIT_BPL(0xFAD2);
  KIT_BLOCK(0xFADB);
  KIT_JSR(0xFADB, kMenu_UpdateCursor);
  KIT_BLOCK(0xFADE);
  return k.rts(0xFADE);
}

// One axis's step: a quarter of the difference in A, sign-extended.
void QuarterStep(Routine& k) {
  k.lsr_a();
  k.lsr_a();
  k.pha();
  k.and_(imm(kSignAfterShift));
}

RoutineResult Menu_UpdateCursor(Routine& k, uint16_t) {
  KIT_BLOCK(0xFADF);  // the animation counter
  k.php();
  k.sep(0x20);
  k.dec(CursorAnimCounter);
  KIT_BPL(0xFAEA);
  KIT_BLOCK(0xFAE6);
  k.lda(imm(kAnimLast));
  k.sta(CursorAnimCounter);
  KIT_BLOCK(0xFAEA);  // the tile; the X difference
  k.rep(0x20);
  k.lda(CursorAnimCounter);
  k.lsr_a();
  k.tax();
  k.sep(0x20);
  k.lda(lngx(CursorTileTable));
  k.sta(MenuSpriteTile(119));
  k.sta(MenuSpriteTile(127));
  k.rep(0x20);
  k.lda(MenuCursorTargetX);
  k.sec();
  k.sbc(MenuCursorX);
  KIT_BEQ(0xFB73);
  KIT_BLOCK(0xFB07);  // X moves
  QuarterStep(k);
  KIT_BEQ(0xFB15);
  KIT_BLOCK(0xFB0F);
  k.pla();
  k.ora(imm(kSignExtend));
  KIT_BRA(0xFB16);
  KIT_BLOCK(0xFB15);
  k.pla();
  KIT_BLOCK(0xFB16);
  k.sta(MenuCursorStepX2);
  k.sta(MenuCursorStepX);
  k.lda(MenuCursorX);
  k.clc();
  k.adc(MenuCursorStepX);
  k.sta(MenuCursorX);
  k.pha();
  KIT_BPL(0xFB35);
  KIT_BLOCK(0xFB29);  // sprite 119's X bit 8
  k.sep(0x20);
  k.lda(MenuSpriteHigh(119));
  k.ora(imm(kXBit8));
  k.sta(MenuSpriteHigh(119));
  KIT_BRA(0xFB3F);
  KIT_BLOCK(0xFB35);
  k.sep(0x20);
  k.lda(MenuSpriteHigh(119));
  k.and_(imm(uint8_t(~kXBit8)));
  k.sta(MenuSpriteHigh(119));
  KIT_BLOCK(0xFB3F);  // sprite 127's X bit 8
  k.rep(0x20);
  k.lda(sr(1));
  k.clc();
  k.adc(imm(kSecondSpriteX));
  KIT_BPL(0xFB55);
  KIT_BLOCK(0xFB49);
  k.sep(0x20);
  k.lda(MenuSpriteHigh(127));
  k.ora(imm(kXBit8));
  k.sta(MenuSpriteHigh(127));
  KIT_BRA(0xFB5F);
  KIT_BLOCK(0xFB55);
  k.sep(0x20);
  k.lda(MenuSpriteHigh(127));
  k.and_(imm(uint8_t(~kXBit8)));
  k.sta(MenuSpriteHigh(127));
  KIT_BLOCK(0xFB5F);  // the X bytes
  k.rep(0x20);
  k.pla();
  k.lsr_a();
  k.lsr_a();
  k.lsr_a();
  k.lsr_a();
  k.sep(0x20);
  k.sta(MenuSpriteX(119));
  k.clc();
  k.adc(imm(kPairOffset));
  k.sta(MenuSpriteX(127));
  k.rep(0x20);
  KIT_BLOCK(0xFB73);  // the Y difference
  k.lda(MenuCursorTargetY);
  k.sec();
  k.sbc(MenuCursorY);
  KIT_BEQ(0xFBAD);
  KIT_BLOCK(0xFB7C);  // Y moves
  QuarterStep(k);
  KIT_BEQ(0xFB8A);
  KIT_BLOCK(0xFB84);
  k.pla();
  k.ora(imm(kSignExtend));
  KIT_BRA(0xFB8B);
  KIT_BLOCK(0xFB8A);
  k.pla();
  KIT_BLOCK(0xFB8B);
  k.sta(MenuCursorStepY2);
  k.sta(MenuCursorStepY);
  k.lda(MenuCursorY);
  k.clc();
  k.adc(MenuCursorStepY);
  k.sta(MenuCursorY);
  k.lsr_a();
  k.lsr_a();
  k.lsr_a();
  k.lsr_a();
  k.sep(0x20);
  k.sec();
  k.sbc(imm(kYOffset));
  k.sta(MenuSpriteY(119));
  k.clc();
  k.adc(imm(kPairOffset));
  k.sta(MenuSpriteY(127));
  KIT_BLOCK(0xFBAD);  // PLP : RTS
  k.plp();
  return k.rts(0xFBAE);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_FRAME_WAIT)
