// The race's queued VRAM transfers (listing: vram_slots.asm; the
// table and the long stub are generated from it).
//
// The eight slots' blocks share two shapes, a check and a transfer; their
// figures come from slot 7's, and the body walks the slots with the block
// addresses of each.
#include "game/video/vram_slots.h"

#include "game/memory_map.h"
#include "game/video/vram_slots_listing.h"

using namespace kit;

KIT_LISTING(listing::video_vram_slots);

namespace {

constexpr uint16_t kSlot7 = 0xD1B9;  // slot n's check at kSlot7 + kSlotSize x (7 - n)
constexpr uint16_t kSlotSize = 0x23;
constexpr uint16_t kTransfer = 5;  // the transfer block, from the check's start
constexpr uint8_t kTopSlot = VramDmaSlotCount - 1;
constexpr uint8_t kOneViewTopSlot = 3;
constexpr uint8_t kTwoRegisters = 0x01;  // DMAP0: A to B, incrementing, two registers in turn
constexpr uint8_t kToVmdata = 0x18;      // BBAD0: VMDATAL

constexpr KitFigures kCheck = kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), kSlot7);
constexpr KitFigures kRun =
    kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), kSlot7 + kTransfer);

#define SLOT_BLOCK(figures, addr) \
  if (RoutineResult kit_r_ = k.block<figures>(addr)) return kit_r_

// Slots `top` down to 0, each from its check block.
[[gnu::always_inline]] inline RoutineResult run_slots(Routine& k, uint8_t top) {
  for (int n = top; n >= 0; n--) {
    const uint16_t check = uint16_t(kSlot7 + kSlotSize * (kTopSlot - n));
    const uint16_t cell = uint16_t(2 * n);
    SLOT_BLOCK(kCheck, check);
    k.ldx(ab(uint16_t(VramSlotRequest + cell)));
    if (k.s->flag_z) {
      k.taken();
      continue;
    }
    SLOT_BLOCK(kRun, uint16_t(check + kTransfer));
    k.stz(ab(uint16_t(VramSlotRequest + cell)));
    k.lda(ab(uint16_t(VramSlotVram + cell)));
    k.sta(VMADDL);
    k.lda(ab(uint16_t(VramSlotSource + cell)));
    k.sta(A1T0L);
    k.ldy(ab(uint16_t(VramSlotCount + cell)));
    k.sty(DAS0L);
    k.ldy(ab(uint16_t(VramSlotMode + cell)));
    k.sty(VMAIN);
    k.stx(MDMAEN);
  }
  return 0;
}

#undef SLOT_BLOCK

// ---------------------------------------------------------------- [SECTION] Nmi_FlushVramDmaSlots

// The flush, written for one ROM speed in the usual modes as a generated
// body is (KIT_USUAL_MODES, KIT_FETCH_SPEED): its blocks charged, its
// work-RAM accesses and its stores made without reading the modes, the bus
// flags' bounds or MEMSEL again; elsewhere the interpreter runs it.
template <uint8_t kFetch> [[gnu::always_inline]] inline RoutineResult flush(Routine& kit_entry_) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  KIT_USUAL_MODES(0xD19B);
  KIT_FETCH_SPEED(kFetch);
  uint8_t top = kTopSlot;
  KIT_BLOCK(0xD19B);
  k.sep(0x10);
  k.lda(imm(kTwoRegisters));
  k.sta(DMAP0);
  k.lda(imm(kToVmdata));
  k.sta(BBAD0);
  k.lda(imm(0x00));
  k.sta(DAS0H);
  k.sta(A1B0);
  k.rep(0x20);
  k.lda(RaceScreenMode);
  if (!k.s->flag_z) {
    k.taken();  // BNE to slot 7's check
  } else {
    KIT_BLOCK(0xD1B6);  // JMP to slot 3's check
    top = kOneViewTopSlot;
  }
  if (RoutineResult r = run_slots(k, top)) return r;
  KIT_BLOCK(0xD2D1);
  k.rep(0x10);
  return k.rts(0xD2D3);
}

}  // namespace

namespace game_hand {

RoutineResult Nmi_FlushVramDmaSlots(Routine& kit_entry_, uint16_t) {
  return kit_entry_.fast_fetch() ? flush<kKitFetchFast>(kit_entry_) : flush<kKitFetchSlow>(kit_entry_);
}

}  // namespace game_hand
