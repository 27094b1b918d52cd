// Calls into routines that are not native yet: through the dispatch table.
#include "game/entries.h"

RoutineResult game_call_through_table(CpuState* s, uint16_t offset) {
  return kit_call_through_table(s, uint32_t(s->PB) << 16 | offset);
}
