// The boot's VRAM clear (see vram_clear.h).
//
//   $B5FD  PHP                 Vram_ClearAll
//          REP #$30
//          LDX #$0000
//          STX VMADDL          VRAM word address 0
//          LDX #$8000          32768 words
//   $B609  STZ VMDATAL         (16-bit: low byte, then high byte and the step)
//   $B60C  DEX
//   $B60D  BNE $B609
//   $B60F  PLP
//          RTS
#include "game/boot/vram_clear.h"

#include "game/memory_map.h"
#include "game/routines.h"

using namespace kit;

namespace {
constexpr uint16_t kVramWords = 0x8000;
}  // namespace

static RoutineResult Vram_ClearAll(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB609);
  KIT_RESUME(at, 0xB60C);
  KIT_RESUME(at, 0xB60D);
  KIT_BLOCK(0xB5FD, 17, 108, 84);  // PHP : REP #$30 : VMADD = 0 : X = $8000
  k.php();
  k.rep(0x30);
  k.ldx(imm(0x0000));
  k.stx(ab(VMADDL));
  k.ldx(imm(kVramWords));
  KIT_BLOCK(0xB609, 5, 24, 18);  // loop: STZ VMDATAL
  k.stz(ab(VMDATAL));
  KIT_BLOCK(0xB60C, 2, 14, 12);  // DEX
  k.dex();
  KIT_BLOCK(0xB60D, 2, 16, 12);  // BNE loop
  KIT_BNE(0xB609);
  KIT_BLOCK(0xB60F, 10, 46, 42);  // PLP : RTS
  k.plp();
  return k.rts(0xB610);
}
KIT_ENTRY(Vram_ClearAll_M1X0, 0xB5FD, Vram_ClearAll)
KIT_ENTRY(Vram_ClearAll_FastRom_M1X0, 0xB5FD, Vram_ClearAll)
KIT_ENTRY(Vram_ClearAll_B609_M0X0, 0xB609, Vram_ClearAll)
KIT_ENTRY(Vram_ClearAll_B60C_M0X0, 0xB60C, Vram_ClearAll)
KIT_ENTRY(Vram_ClearAll_B60D_M0X0, 0xB60D, Vram_ClearAll)
KIT_DISPATCHER(Vram_ClearAll, 0x00B5FD, kVram_ClearAll)
KIT_DISPATCHER(Vram_ClearAll_FastRom, 0x80B5FD, kVram_ClearAll_FastRom)
KIT_DISPATCHER(Vram_ClearAll_B609, 0x00B609, kVram_ClearAll_B609)
KIT_DISPATCHER(Vram_ClearAll_B60C, 0x00B60C, kVram_ClearAll_B60C)
KIT_DISPATCHER(Vram_ClearAll_B60D, 0x00B60D, kVram_ClearAll_B60D)
