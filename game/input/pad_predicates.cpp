// The menu pad predicates (see pad_predicates.h; listing: pad_predicates.asm).
#include "game/input/pad_predicates.h"

#include "game/input/pad_predicates_listing.h"
#include "game/memory_map.h"

using namespace kit;

KIT_LISTING(listing::input_pad_predicates);

namespace {

constexpr uint16_t kPad1Ignored = 0x0200;  // SaveFlags bit 9
constexpr uint16_t kPad2Ignored = 0x0400;  // SaveFlags bit 10

// ---------------------------------------------------------------- [SECTION] the predicate

// The routine every member is a copy of: entry E, button mask K, and the
// false exit F of its exit block (the true exit is F + 4).
template <uint16_t E, uint16_t K, uint16_t F> RoutineResult Input_PadPredicate(Routine& k, uint16_t at) {
  constexpr uint16_t Pad1 = E + 0x0C, Flags2 = E + 0x13, Pad2Flags = E + 0x17, Pad2 = E + 0x1C, NotHeld = E + 0x23;
  constexpr uint16_t T = F + 4;
  KIT_BLOCK(E);  // controller 1 ignored?
  k.php();
  k.rep(0x20);
  k.lda(SaveFlags);
  k.bit(imm(kPad1Ignored));
  KIT_BNE(Pad2Flags);
  KIT_BLOCK(Pad1);
  k.lda(PadState1);
  k.bit(imm(K));
  KIT_BNE(T);
  KIT_BLOCK(Flags2);
  k.lda(SaveFlags);
  KIT_BLOCK(Pad2Flags);  // controller 2 ignored?
  k.bit(imm(kPad2Ignored));
  KIT_BNE(F);
  KIT_BLOCK(Pad2);
  k.lda(PadState2);
  k.bit(imm(K));
  KIT_BNE(T);
  KIT_BLOCK(NotHeld);
  KIT_BRA(F);
  KIT_BLOCK(F);  // the exit block: not held
  k.plp();
  k.sep(0x02);
  return k.rts(F + 3);
  KIT_BLOCK(T);  // held
  k.plp();
  k.rep(0x02);
  return k.rts(T + 3);
}

// ---------------------------------------------------------------- [SECTION] the members

// Exit blocks 1 ($B72D), 2 ($B813) and 3 ($B8D4).
RoutineResult Input_IsAnyButtonHeld(Routine& k, uint16_t at) { return Input_PadPredicate<0xB6BE, 0xFFF0, 0xB72D>(k, at); }
RoutineResult Input_IsNonUDLButtonHeld(Routine& k, uint16_t at) {
  return Input_PadPredicate<0xB6E3, 0xF1F0, 0xB72D>(k, at);
}
RoutineResult Input_IsConfirmHeld(Routine& k, uint16_t at) { return Input_PadPredicate<0xB708, 0x9080, 0xB72D>(k, at); }
RoutineResult Input_IsCancelHeld(Routine& k, uint16_t at) { return Input_PadPredicate<0xB735, 0x4040, 0xB72D>(k, at); }
RoutineResult Input_IsUpHeld(Routine& k, uint16_t at) { return Input_PadPredicate<0xB75A, 0x0800, 0xB72D>(k, at); }
RoutineResult Input_IsDownOrSelectHeld(Routine& k, uint16_t at) {
  return Input_PadPredicate<0xB77F, 0x2400, 0xB72D>(k, at);
}
RoutineResult Input_IsLeftHeld(Routine& k, uint16_t at) { return Input_PadPredicate<0xB7A4, 0x0200, 0xB813>(k, at); }
RoutineResult Input_IsRightHeld(Routine& k, uint16_t at) { return Input_PadPredicate<0xB7C9, 0x0100, 0xB813>(k, at); }
RoutineResult Input_IsUpHeld2(Routine& k, uint16_t at) { return Input_PadPredicate<0xB7EE, 0x0800, 0xB813>(k, at); }
RoutineResult Input_IsDownHeld(Routine& k, uint16_t at) { return Input_PadPredicate<0xB81B, 0x0400, 0xB813>(k, at); }
RoutineResult Input_IsStartOrAHeld(Routine& k, uint16_t at) { return Input_PadPredicate<0xB8AF, 0x1080, 0xB8D4>(k, at); }
RoutineResult Input_IsSelectHeld(Routine& k, uint16_t at) { return Input_PadPredicate<0xB8DC, 0x2000, 0xB8D4>(k, at); }
RoutineResult Input_IsStartHeld(Routine& k, uint16_t at) { return Input_PadPredicate<0xB901, 0x1000, 0xB8D4>(k, at); }

// ---------------------------------------------------------------- [SECTION] Input_IsAnyButtonHeldL

RoutineResult Input_IsAnyButtonHeldL(Routine& k, uint16_t at) {
  KIT_BLOCK(0xB6BA);
  KIT_JSR(0xB6BA, kInput_IsAnyButtonHeld);
  KIT_BLOCK(0xB6BD);
  return k.rtl(0xB6BD);
}

}  // namespace

KIT_FAMILY_DEFINE(INPUT_PAD_PREDICATES)
