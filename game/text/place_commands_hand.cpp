// The palette, position and sprite commands, by hand: each jumps back to the
// drawing loop through text_loop_again (listing: place_commands.asm).
#include "game/text/place_commands.h"

#include "game/memory_map.h"
#include "game/text/draw_loop_hand.h"
#include "game/text/place_commands_listing.h"

using namespace kit;

KIT_LISTING(listing::text_place_commands);

namespace {
constexpr Dp kRow = dp(DpScratch + 0);           // DP $00-$01
constexpr Dp kColumn = dp(DpScratch + 2);        // DP $02-$03
constexpr uint16_t kFirstSprite = 104;           // MenuOamBuffer entries 104-111
}  // namespace

namespace game_hand {

// ---------------------------------------------------------------- [SECTION] Text_CmdSetPos

RoutineResult Text_CmdSetPos(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  KIT_BLOCK(0xC481);
  k.sep(0x20);
  k.lda(imm(0x00));
  k.xba();
  k.lda(abx(0x0001));
  k.tay();
  k.sty(kRow);
  k.lda(abx(0x0000));
  k.tay();
  k.sty(kColumn);
  k.rep(0x20);
  k.lda(kRow);
  for (int i = 0; i < 5; i++) k.asl_a();
  k.clc();
  k.adc(kColumn);
  k.sta(TextCursor);
  k.sep(0x20);
  k.inx();
  k.inx();
  return text_loop_again(k, 0xC4A4);
}

// ---------------------------------------------------------------- [SECTION] Text_CmdSetPalette

RoutineResult Text_CmdSetPalette(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  KIT_BLOCK(0xC546);
  k.sep(0x20);
  k.lda(abx(0x0000));
  k.rep(0x20);
  k.and_(imm(0x00FF));
  k.xba();
  k.asl_a();
  k.asl_a();
  k.sta(TextPalette);
  k.sep(0x20);
  k.inx();
  return text_loop_again(k, 0xC558);
}

// ---------------------------------------------------------------- [SECTION] Text_CmdPlaceSprite

RoutineResult Text_CmdPlaceSprite(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  KIT_BLOCK(0xC6C4);
  k.sep(0x20);
  k.lda(abx(0x0000));
  k.phx();
  k.rep(0x21);
  k.and_(imm(0x0007));
  k.adc(imm(kFirstSprite));
  k.asl_a();
  k.asl_a();
  k.tax();
  k.lda(TextCursor);
  k.and_(imm(0x001F));
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.sep(0x20);
  k.dec_a();
  k.sta(abx(MenuSpriteX(0)));
  k.rep(0x20);
  k.lda(TextCursor);
  k.lsr_a();
  k.lsr_a();
  k.and_(imm(0x3FF8));
  k.sep(0x20);
  k.dec_a();
  k.sta(abx(MenuSpriteY(0)));
  k.plx();
  k.inx();
  return text_loop_again(k, 0xC6F4);
}

}  // namespace game_hand
