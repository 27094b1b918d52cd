// Calls into routines that are not native yet: through the dispatch table.
#include "game/entries.h"

RoutineResult game_call_through_table(CpuState* s, uint16_t offset) {
  // The call site, for the runtime's records: the return address the caller
  // pushed is the address of its call's last byte (JSR: site + 2, JSL:
  // site + 3). The stack lives in the low 8 KB of work RAM; it is read
  // directly so that the guest's open bus stays as the call left it.
  const uint8_t kind = s->host_return_valid;
  const uint16_t sp = s->S;
  const uint16_t pushed = uint16_t(s->ram[(sp + 1) & 0x1FFF] | s->ram[(sp + 2) & 0x1FFF] << 8);
  const uint32_t site_bank = kind == 3 ? s->ram[(sp + 3) & 0x1FFF] : s->PB;
  const uint32_t site24 = site_bank << 16 | uint16_t(pushed - (kind == 3 ? 3 : 2));
  return kit_call_table(s, uint32_t(s->PB) << 16 | offset, site24, kind);
}
