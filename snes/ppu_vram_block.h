// A block of bytes into the VRAM data ports the common way: whole words
// from a low byte on, the address stepping by 1 after the high byte, no
// remapping, no wrap and no one listening (a tile upload), made by one
// copy. The PPU's block store (ppu_vram_data_write_block) and a general
// DMA's channel into the ports (dma.cpp) take it in line; every other block
// takes the PPU's store.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/state_stream.h"
#include "snes/ppu.h"
#include "snes/ppu_vram_heard.h"

// True having stored the block (`high_units` its port pattern, `unit` the
// first byte's place in its unit); false, changing nothing, where the
// block takes another way. `kOnePage`: only a block within one page of
// the written record (a tile or two), which makes no call but the copy's.
// The tests of the block's way that hold for every block of a run of
// transfers through one channel (the port pattern, the address's step, no
// remapping and no one listening); the rest are the block's own.
inline bool ppu_vram_block_form(const Ppu* ppu, uint8_t high_units) {
  return high_units == 0x0A && ppu->vram_inc_on_high && ppu->vram_inc == 1 && !(ppu->vram_remap & 3) &&
         !g_ppu_taps.vram_write_log_hook && !g_ppu_taps.ws_shadow_feed && ppu_mods_known_not_watching_vram();
}
// `kFormKnown`: the caller has seen ppu_vram_block_form hold and nothing
// that changes it since.
template <bool kOnePage = false, bool kFormKnown = false>
inline bool ppu_vram_block_in_line(Ppu* ppu, const uint8_t* values, uint32_t n, uint8_t high_units, uint8_t unit) {
  if constexpr (std::endian::native != std::endian::little) return false;
  const uint16_t word = ppu->vram_addr & 0x7FFF;
  const bool one_page = n && (word >> 7) == ((word + n / 2 - 1) >> 7);
  if (!((kFormKnown || ppu_vram_block_form(ppu, high_units)) && !(unit & 1) && !(n & 1) && word + n / 2 <= 0x8000 &&
        (one_page || !kOnePage)))
    return false;
  // The address, the count and the written record first, the copy last.
  // A block within one page of the record marks it here.
  ppu->vram_addr = uint16_t(ppu->vram_addr + n / 2);
  ppu->vram_generation += n;
  uint16_t* const to = &ppu->vram[word];
  if (one_page) ppu->vram_written.page[word >> 7] = 1;
  else written_mark_range(&ppu->vram_written, word, n / 2, 7);
  // A tile's 32 bytes (the transfer lists' unit) are copied in line.
  if (n == 32) std::memcpy(to, values, 32);
  else std::memcpy(to, values, n);
  return true;
}
