// Simple HDMA (see simple_hdma.h).
#include "runtime/simple_hdma.h"

#include "runtime/cpu_state.h"
#include "runtime/recomp_hw.h"
#include "snes/cart.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "snes/snes.h"

namespace {

bool within(const uint8_t* p, const uint8_t* begin, uint64_t size) {
  // Compared as integers because `p` may point outside the block; subtracting first avoids an
  // overflow in `b + size`.
  const uintptr_t at = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(begin);
  return begin && at >= b && at - b < size;
}

// True when `p` points at a byte of work RAM or of the ROM image.
bool readable(const uint8_t* p) {
  if (within(p, g_ram, kWorkRamSize)) return true;
  const Cart* cart = g_snes ? g_snes->cart : nullptr;
  return cart && within(p, cart->rom, cart->rom_size);
}

}  // namespace

const uint8_t* SimpleHdma_HostPtr(uint8_t bank, uint16_t offset) {
  if (bank == 0x7E) return g_ram + offset;
  if (bank == 0x7F) return g_ram + 0x10000 + offset;
  // Outside banks 0x7E and 0x7F, offsets up to 0x1FFF reach the start of work RAM unless bank bit
  // 0x40 is set.
  if ((bank & 0x40) || offset > 0x1FFF) return g_kit_machine.rom_ptr(uint32_t(bank) << 16 | offset);
  return g_ram + offset;
}

void SimpleHdma_Init(SimpleHdma* state, const DmaChannel* channel) {
  if (g_snes) snes_set_hdma_beam_enabled(g_snes, 0);
  *state = SimpleHdma{};
  // An inactive channel keeps a null table, which makes SimpleHdma_DoLine return at once.
  if (!channel->hdma_active) return;
  state->table = SimpleHdma_HostPtr(channel->a_bank, channel->a_addr);
  state->rep_count = 0;
  state->mode = uint8_t((channel->indirect ? 0x40 : 0) | (channel->mode & 7));
  state->ppu_addr = channel->b_addr;
  state->indir_bank = channel->ind_bank;
}

void SimpleHdma_DoLine(SimpleHdma* state) {
  if (!state->table || !g_ppu) return;
  // Lines remain in this entry: without bit 0x80 they only count down, with it each one transfers
  // again.
  if (state->rep_count & 0x7F) {
    if (!(state->rep_count & 0x80)) {
      state->rep_count--;
      return;
    }
  } else {
    if (!readable(state->table)) {
      state->table = nullptr;
      return;
    }
    state->rep_count = *state->table++;
    if (state->rep_count == 0) {
      state->table = nullptr;
      return;
    }
    if (state->mode & 0x40) {
      // Both pointer bytes are checked, since the readable block may end between them.
      if (!readable(state->table) || !readable(state->table + 1)) {
        state->table = nullptr;
        return;
      }
      const uint16_t address = uint16_t(state->table[0] | state->table[1] << 8);
      state->indir_ptr = SimpleHdma_HostPtr(state->indir_bank, address);
      state->table += 2;
    }
  }

  const uint8_t mode = state->mode & 7;
  const bool indirect = state->mode & 0x40;
  for (int i = 0; i < transferLength[mode]; i++) {
    // A reference, so the increment below moves the stored pointer; in direct mode that leaves
    // `table` at the next entry's header.
    const uint8_t*& source = indirect ? state->indir_ptr : state->table;
    if (!readable(source)) {
      state->table = nullptr;
      return;
    }
    const uint8_t value = *source++;
    g_ppu_wlog_src = kPpuWlogHdma;
    ppu_write(g_ppu, uint8_t(state->ppu_addr + bAdrOffsets[mode][i]), value);
    g_ppu_wlog_src = kPpuWlogCpu;
  }
  // Header 0x03 transfers once, then idles through 2 and 1; 0x83 transfers on three lines. Header
  // 0x80 wraps to 0xFF, giving 128 transfer lines in all.
  const uint8_t count = uint8_t((state->rep_count & 0x7F) - 1);
  state->rep_count = count ? uint8_t((state->rep_count & 0x80) | count) : 0;
}
