// The centring commands, by hand: each jumps back to the drawing loop through
// text_loop_again (listing: centre_commands.asm).
#include "game/text/centre_commands.h"

#include "game/memory_map.h"
#include "game/text/draw_loop_hand.h"
#include "game/text/centre_commands_listing.h"
#include "game/text/copy_helpers.h"

using namespace kit;

KIT_LISTING(listing::text_centre_commands);

namespace {
constexpr Dp kRow = dp(DpScratch + 0);  // DP $00-$01
constexpr Dp kCount = dp(DpScratch + 2);  // DP $02 counted down from 33; $02-$03 the column at the end
constexpr uint16_t kEnd = 0xFF, kBreak = 0xFB, kPair = 0xEF, kPadding = 0x5F;

// Both commands open alike: B = 0, the row word at DP $00, the counter 33
// at DP $02, Y on the row argument.
void centre_start(Routine& k) {
  k.sep(0x20);
  k.lda(imm(0x00));
  k.xba();
  k.lda(abx(0x0000));
  k.tay();
  k.sty(kRow);
  k.ldy(imm(0x0021));
  k.sty(kCount);
  k.txy();
}

// ... and close alike: column = counter / 2, TextCursor = row x 32 +
// column, m = 1, X past the row argument.
void centre_place(Routine& k) {
  k.lda(kCount);
  k.lsr_a();
  k.sta(kCount);
  k.rep(0x20);
  k.lda(kRow);
  for (int i = 0; i < 5; i++) k.asl_a();
  k.clc();
  k.adc(kCount);
  k.sta(TextCursor);
  k.sep(0x20);
  k.inx();
}
}  // namespace

namespace game_hand {

// ---------------------------------------------------------------- [SECTION] Text_CmdCenterLine

RoutineResult Text_CmdCenterLine(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  KIT_RESUME(at, 0xC4C4);
  KIT_RESUME(at, 0xC4CB);
  KIT_RESUME(at, 0xC4CE);
  KIT_RESUME(at, 0xC4D2);
  KIT_BLOCK(0xC4A7);  // the row and the counter
  centre_start(k);
  KIT_BLOCK(0xC4B8);  // the next byte
  k.lda(aby(0x0001));
  k.iny();
  k.cmp(imm(kEnd));
  KIT_BEQ(0xC4D6);
  KIT_BLOCK(0xC4C0);
  k.cmp(imm(kBreak));
  KIT_BEQ(0xC4D6);
  KIT_BLOCK(0xC4C4);
  k.cmp(imm(kPair));
  KIT_BNE(0xC4CB);
  KIT_BLOCK(0xC4C8);
  k.iny();
  KIT_BRA(0xC4B8);
  KIT_BLOCK(0xC4CB);  // one cell or two
  KIT_JSR(0xC4CB, kText_GetCharClass);
  KIT_BLOCK(0xC4CE);
  KIT_BNE(0xC4D2);
  KIT_BLOCK(0xC4D0);
  k.dec(kCount);
  KIT_BLOCK(0xC4D2);
  k.dec(kCount);
  KIT_BRA(0xC4B8);
  KIT_BLOCK(0xC4D6);  // column = counter / 2; TextCursor = row x 32 + column
  centre_place(k);
  return text_loop_again(k, 0xC4EC);
}

// ---------------------------------------------------------------- [SECTION] Text_CmdCenterWord

RoutineResult Text_CmdCenterWord(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  KIT_BLOCK(0xC4EF);  // the row and the counter
  centre_start(k);
  KIT_BLOCK(0xC500);  // the next byte
  k.lda(aby(0x0001));
  k.iny();
  k.cmp(imm(kEnd));
  KIT_BEQ(0xC51B);
  KIT_BLOCK(0xC508);
  k.cmp(imm(kBreak));
  KIT_BEQ(0xC51B);
  KIT_BLOCK(0xC50C);
  k.cmp(imm(kPadding));
  KIT_BEQ(0xC51B);
  KIT_BLOCK(0xC510);  // one cell or two
  KIT_JSR(0xC510, kText_GetCharClass);
  KIT_BLOCK(0xC513);
  KIT_BNE(0xC517);
  KIT_BLOCK(0xC515);
  k.dec(kCount);
  KIT_BLOCK(0xC517);
  k.dec(kCount);
  KIT_BRA(0xC500);
  KIT_BLOCK(0xC51B);  // column = counter / 2; TextCursor = row x 32 + column
  centre_place(k);
  return text_loop_again(k, 0xC531);
}

}  // namespace game_hand
