// The number and time commands, by hand: each jumps back to the drawing loop
// through text_loop_again (listing: number_commands.asm).
#include "game/text/number_commands.h"

#include "game/memory_map.h"
#include "game/text/draw_loop_hand.h"
#include "game/text/number_commands_listing.h"

using namespace kit;

KIT_LISTING(listing::text_number_commands);

namespace {
// $83:8BE7: A as five decimal characters at DP $02-$06, $FF at DP $07
// (through the table, so the text tests' stand-ins serve).
constexpr const RoutineVariants& kText_FormatDecimal5 = kThroughTable<0x838BE7>;
// $83:8C7B: A as a race time at NumberTextBuf $00FF-$0107 (likewise).
constexpr const RoutineVariants& kText_FormatRaceTimeLong = kThroughTable<0x838C7B>;

// Both number commands: entry E, the first character drawn at DP `First`.
template <uint16_t E, uint16_t First> RoutineResult Text_CmdPrintNum(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  constexpr uint16_t Formatted = E + 17, Drawn = E + 26;
  KIT_BLOCK(E);  // the variable's value; X past the operand
  k.rep(0x20);
  k.lda(abx(0x0000));
  k.phx();
  k.tax();
  k.lda(abx(0x0000));
  k.plx();
  k.inx();
  k.inx();
  KIT_JSL(E + 13, kText_FormatDecimal5);
  KIT_BLOCK(Formatted);  // the characters as a nested string
  k.phx();
  k.sep(0x20);
  k.ldx(imm(First));
  KIT_JSR(E + 23, kDrawText);
  KIT_BLOCK(Drawn);
  k.plx();
  return text_loop_again(k, Drawn + 1);
}
}  // namespace

namespace game_hand {

// ---------------------------------------------------------------- [SECTION] the number commands

RoutineResult Text_CmdPrintNum5(Routine& k, uint16_t at) { return Text_CmdPrintNum<0xC445, 0x0002>(k, at); }
RoutineResult Text_CmdPrintNum2(Routine& k, uint16_t at) { return Text_CmdPrintNum<0xC463, 0x0005>(k, at); }

// ---------------------------------------------------------------- [SECTION] Text_CmdPrintTime

RoutineResult Text_CmdPrintTime(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  KIT_BLOCK(0xC6AA);  // the time, through bank $00
  k.rep(0x20);
  k.lda(dpx(0x00));
  k.inx();
  k.inx();
  k.phx();
  k.tax();
  k.lda(dpx(0x00));
  KIT_JSL(0xC6B4, kText_FormatRaceTimeLong);
  KIT_BLOCK(0xC6B8);  // the time text as a nested string
  k.sep(0x20);
  k.ldx(imm(0x00FF));
  KIT_JSR(0xC6BD, kDrawText);
  KIT_BLOCK(0xC6C0);
  k.plx();
  return text_loop_again(k, 0xC6C1);
}

}  // namespace game_hand
