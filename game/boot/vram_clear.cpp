// The boot's VRAM clear (see vram_clear.h; listing: vram_clear.asm).
#include "game/boot/vram_clear.h"

#include "game/boot/vram_clear_listing.h"
#include "game/memory_map.h"

using namespace kit;

KIT_LISTING(listing::boot_vram_clear);

namespace {
constexpr uint16_t kVramWords = 0x8000;
}  // namespace

static RoutineResult Vram_ClearAll(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB609);
  KIT_RESUME(at, 0xB60C);
  KIT_RESUME(at, 0xB60D);
  KIT_BLOCK(0xB5FD);  // PHP : REP #$30 : VMADD = 0 : X = $8000
  k.php();
  k.rep(0x30);
  k.ldx(imm(0x0000));
  k.stx(VMADDL);
  k.ldx(imm(kVramWords));
  KIT_BLOCK(0xB609);  // loop: STZ VMDATAL
  k.stz(VMDATAL);
  KIT_BLOCK(0xB60C);  // DEX
  k.dex();
  KIT_BLOCK(0xB60D);  // BNE loop
  KIT_BNE(0xB609);
  KIT_BLOCK(0xB60F);  // PLP : RTS
  k.plp();
  return k.rts(0xB610);
}

KIT_FAMILY_DEFINE(BOOT_VRAM_CLEAR)
