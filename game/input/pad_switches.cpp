// The controller switches (see pad_switches.h; listing: pad_switches.asm).
#include "game/input/pad_switches.h"

#include "game/input/pad_switches_listing.h"
#include "game/memory_map.h"

using namespace kit;

KIT_LISTING(listing::input_pad_switches);

namespace {

constexpr uint16_t kBothHeard = 0xF9FF;  // bits 9 and 10 clear
constexpr uint16_t kPad1Off = 0x0200;
constexpr uint16_t kPad2Off = 0x0400;

// The routine all three are: entry E, the member's ignore bits Off.
template <uint16_t E, uint16_t Off> RoutineResult Input_SetPads(Routine& k, uint16_t) {
  KIT_BLOCK(E);  // P and A kept; SaveFlags' two bits
  k.php();
  k.rep(0x20);
  k.pha();
  k.lda(SaveFlags);
  k.and_(imm(kBothHeard));
  k.ora(imm(Off));
  k.sta(SaveFlags);
  k.pla();
  k.plp();
  return k.rtl(E + 20);
}

RoutineResult Input_DisablePad1(Routine& k, uint16_t at) { return Input_SetPads<0x952E, kPad1Off>(k, at); }
RoutineResult Input_DisablePad2(Routine& k, uint16_t at) { return Input_SetPads<0x9543, kPad2Off>(k, at); }
RoutineResult Input_EnableBothPads(Routine& k, uint16_t at) { return Input_SetPads<0x9558, 0x0000>(k, at); }

}  // namespace

KIT_FAMILY_DEFINE(INPUT_PAD_SWITCHES)
