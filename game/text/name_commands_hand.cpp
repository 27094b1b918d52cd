// The name commands, by hand: each jumps back to the drawing loop through
// text_loop_again (listing: name_commands.asm).
#include "game/text/name_commands.h"

#include "game/memory_map.h"
#include "game/text/draw_loop_hand.h"
#include "game/text/buffer.h"
#include "game/text/copy_helpers.h"
#include "game/text/name_commands_listing.h"

using namespace kit;

KIT_LISTING(listing::text_name_commands);

namespace {
constexpr Dp kHead = NameBuffer;                    // DP $DC: the head command, or $FB
constexpr Dp kHeadOperand = dp(NameBuffer.o + 1);   // DP $DD: its operand byte, or $FB
constexpr uint16_t kName = NameBuffer.o + 2;        // $00DE: where the copy puts the name
constexpr uint16_t kHeadPalette = 0xF2, kHeadPlace = 0xFC, kNoHead = 0xFB, kCaseFlag = 0xEE;

// One pair, its immediate entry at E: the copy routine Copy, and the case
// flag tested behind the head (player and track) or not (league).
template <uint16_t E, const RoutineVariants& Copy, bool CaseFlag>
RoutineResult Text_CmdName(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  constexpr uint16_t Var = E + 8, Operand = E + 19, NotF2 = E + 29, Head = E + 33, NoHead = E + 44,
                     CopyCall = E + 50, Copied = E + 59, Flag = E + 70, Draw = CaseFlag ? E + 74 : E + 59,
                     Drawn = Draw + 7;
  KIT_RESUME(at, Var);
  KIT_RESUME(at, Drawn);
  KIT_BLOCK(E);  // the number, X past it
  k.rep(0x20);
  k.lda(abx(0x0000));
  k.inx();
  KIT_BRA(Operand);
  KIT_BLOCK(Var);  // the variable's number, X past its address
  k.rep(0x20);
  k.lda(abx(0x0000));
  k.inx();
  k.inx();
  k.tay();
  k.lda(aby(0x0000));
  KIT_BLOCK(Operand);  // a head command behind the operand?
  k.pha();
  k.sep(0x20);
  k.lda(abx(0x0000));
  k.cmp(imm(kHeadPalette));
  KIT_BEQ(Head);
  KIT_BLOCK(NotF2);
  k.cmp(imm(kHeadPlace));
  KIT_BNE(NoHead);
  KIT_BLOCK(Head);  // taken out of the outer string
  k.sta(kHead);
  k.lda(abx(0x0001));
  k.sta(kHeadOperand);
  k.inx();
  k.inx();
  KIT_BRA(CopyCall);
  KIT_BLOCK(NoHead);
  k.lda(imm(kNoHead));
  k.sta(kHead);
  k.sta(kHeadOperand);
  KIT_BLOCK(CopyCall);  // the name behind the head
  k.rep(0x20);
  k.pla();
  k.ldy(imm(kName));
  KIT_JSR(CopyCall + 6, Copy);
  if constexpr (CaseFlag) {
    KIT_BLOCK(Copied);  // the case flag?
    k.lda(abx(0x0000));
    k.and_(imm(0x00FF));
    k.cmp(imm(kCaseFlag));
    KIT_BNE(Draw);
    KIT_BLOCK(Flag);
    k.inx();
    KIT_JSR(Flag + 1, kText_ConvertBufferCase);
  }
  KIT_BLOCK(Draw);  // the buffer as a nested string
  k.phx();
  k.ldx(imm(NameBuffer.o));
  KIT_JSR(Draw + 4, kDrawText);
  KIT_BLOCK(Drawn);
  k.plx();
  return text_loop_again(k, Drawn + 1);
}

}  // namespace

namespace game_hand {

RoutineResult Text_CmdPlayerNameImm(Routine& k, uint16_t at) {
  return Text_CmdName<0xC5BA, kSram_CopyPlayerName, true>(k, at);
}
RoutineResult Text_CmdRomNameImm(Routine& k, uint16_t at) {
  return Text_CmdName<0xC60F, kText_CopyTrackName, true>(k, at);
}
RoutineResult Text_CmdLeagueNameImm(Routine& k, uint16_t at) {
  return Text_CmdName<0xC664, kSram_CopyLeagueName, false>(k, at);
}

}  // namespace game_hand
