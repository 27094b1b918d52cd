// The IRQ entry, by hand (listing: nmi.asm): the game never enables an IRQ
// source, and whatever the vector runs is left to the interpreter.
#include "game/interrupts/nmi.h"
#include "game/interrupts/nmi_listing.h"

using namespace kit;

KIT_LISTING(listing::interrupts_nmi);

namespace game_hand {

// The whole handler in the interpreter, in interrupt context, until its
// return from interrupt.
RoutineResult I_IRQ(Routine& k, uint16_t) { return k.interrupt_to_interpreter(0x008584); }

}  // namespace game_hand
