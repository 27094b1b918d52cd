// The SA-1's data units: normal DMA, the two character conversions, the
// arithmetic unit and the variable-length bit reader. Each runs to its end
// inside the register access that starts it.
//
// Index
//   [SECTION] Normal DMA
//   [SECTION] Character conversion
//   [SECTION] Arithmetic
//   [SECTION] Bit reader
#include "snes/sa1_internal.h"

//-----------------------------------------------------------------------------
// [SECTION] Normal DMA
//-----------------------------------------------------------------------------

namespace {

// The memory the CPU runs its code from, as a DMA source code (0 ROM, 1
// BW-RAM, 2 I-RAM; 3 anything else).
uint8_t code_memory(const Sa1* s) {
  const uint8_t bank = *s->fields.pb;
  const uint16_t offset = *s->fields.pc;
  if (!(bank & 0x40)) {
    if (offset >= 0x8000) return 0;
    if (offset < 0x0800 || (offset >= 0x3000 && offset < 0x3800)) return 2;
    if (offset >= 0x6000) return 1;
    return 3;
  }
  if (bank >= 0xC0) return 0;
  return bank < 0x60 ? 1 : 3;
}

}  // namespace

// The bytes move at once. The DMA's time (a cycle a byte from ROM to I-RAM,
// two otherwise) is the CPU's wait when the DMA uses the memory the CPU
// runs from; otherwise the CPU runs on beside it and the end flag comes when
// the time has passed.
void sa1_run_normal_dma(Sa1* s) {
  Sa1Regs& r = s->regs;
  const uint32_t count = r.dma_count ? r.dma_count : 65536;
  const uint8_t source = r.dma_source;
  const bool to_bwram = r.dma_dest_bwram;
  const uint32_t wait = (source == 0 && !to_bwram) ? 1 : 2;
  const uint8_t code = s->fields.pb ? code_memory(s) : 0;
  const bool beside = code != source && code != (to_bwram ? 1 : 2);
  for (uint32_t i = 0; i < count; i++) {
    const uint32_t src = r.dma_src;
    uint8_t v;
    switch (source) {
      case 0: v = sa1_rom_read(s, uint8_t(src >> 16), uint16_t(src), s->bus_latch, true); break;
      case 1: v = sa1_bw_load(s, src); break;
      case 2: v = s->iram[src & 0x7FF]; break;
      default: v = s->bus_latch; break;
    }
    if (to_bwram) sa1_bw_store(s, r.dma_dst, v);
    else s->iram[r.dma_dst & 0x7FF] = v;
    r.dma_src = (r.dma_src + 1) & 0xFFFFFF;
    r.dma_dst = (r.dma_dst + 1) & 0xFFFFFF;
  }
  r.dma_count = 0;
  if (beside) {
    r.dma_cycles_left = count * wait;
  } else {
    s->wait_cycles += count * wait;
    r.dma_flag = 1;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Character conversion
//-----------------------------------------------------------------------------

namespace {

inline int planes_of(uint8_t depth) { return 8 >> depth; }

// Eight pixels into `planes` SNES planar bytes at I-RAM base + 2 x row:
// plane k collects bit k of pixels 0-7 into bits 7-0 and goes to
// +(k & 1) + (k >> 1) x 16.
void store_planar_row(Sa1* s, uint32_t base, const uint8_t pixels[8], int planes) {
  for (int k = 0; k < planes; k++) {
    uint8_t b = 0;
    for (int p = 0; p < 8; p++) b = uint8_t(b | ((pixels[p] >> k) & 1) << (7 - p));
    s->iram[(base + uint32_t(k & 1) + uint32_t(k >> 1) * 16) & 0x7FF] = b;
  }
}

}  // namespace

void sa1_type2_step(Sa1* s) {
  const Sa1Regs& r = s->regs;
  const int planes = planes_of(r.conv_depth);
  const uint8_t* row = r.bitmap_regs + ((s->conv_line & 1) ? 8 : 0);
  const uint32_t tile_bytes = uint32_t(planes) * 16;
  const uint32_t base = ((r.dma_dst & 0x7FF) & ~(tile_bytes - 1)) + uint32_t(s->conv_line & 8) * uint32_t(planes) +
                        uint32_t(s->conv_line & 7) * 2;
  store_planar_row(s, base, row, planes);
  s->conv_line = (s->conv_line + 1) & 15;
}

uint8_t sa1_type1_read(Sa1* s, uint32_t address) {
  const Sa1Regs& r = s->regs;
  const int c = r.conv_depth;
  const int planes = planes_of(uint8_t(c));
  const uint32_t char_bytes = uint32_t(planes) * 8;
  const uint32_t within = address % char_bytes;
  if (within == 0) {
    const uint32_t size = s->bwram_size;
    const uint32_t src = size ? sa1_bw_index(s, r.dma_src) : r.dma_src;
    const uint32_t diff = size ? (address + size - src % size) % size : address - src;
    const uint32_t w = diff / char_bytes;
    const int n = r.conv_chars_log;
    const uint32_t line_bytes = (8u << n) >> c;
    const uint32_t pixel_bytes = 8u >> c;  // bytes per 8 pixels
    const uint32_t start = r.dma_src + (w & ((1u << n) - 1)) * pixel_bytes + (w >> n) * 8 * line_bytes;
    const int per_byte = 8 / planes;  // pixels per byte
    const uint8_t mask = uint8_t((1 << planes) - 1);
    for (uint32_t row = 0; row < 8; row++) {
      uint8_t pixels[8];
      const uint32_t at = start + row * line_bytes;
      for (int p = 0; p < 8; p++) {
        const uint8_t byte = sa1_bw_load(s, at + uint32_t(p / per_byte));
        pixels[p] = uint8_t((byte >> ((p % per_byte) * planes)) & mask);
      }
      store_planar_row(s, r.dma_dst + 2 * row, pixels, planes);
    }
  }
  return s->iram[(r.dma_dst + within) & 0x7FF];
}

//-----------------------------------------------------------------------------
// [SECTION] Arithmetic
//-----------------------------------------------------------------------------

void sa1_arith_run(Sa1* s) {
  Sa1Regs& r = s->regs;
  if (r.arith_cumulative) {
    const int64_t sum = int64_t(r.arith_result) + int64_t(r.ma) * int64_t(int16_t(r.mb));
    r.arith_overflow = (uint64_t(sum) >> 40) != 0;
    r.arith_result = uint64_t(sum) & 0xFFFFFFFFFFull;
    r.mb = 0;
  } else if (r.arith_div) {
    if (r.mb == 0) {
      r.arith_result = 0;
    } else {
      const int32_t a = r.ma, b = r.mb;
      int32_t rem = a % b;
      if (rem < 0) rem += b;
      const int32_t q = (a - rem) / b;
      r.arith_result = uint64_t(uint32_t(rem)) << 16 | uint16_t(q);
    }
    r.ma = 0;
    r.mb = 0;
  } else {
    r.arith_result = uint32_t(int32_t(r.ma) * int32_t(int16_t(r.mb)));
    r.mb = 0;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Bit reader
//-----------------------------------------------------------------------------

namespace {

// One byte at a 24-bit address as the bit reader sees it: no wait cycles,
// no latch.
uint8_t peek(const Sa1* s, uint32_t address24) {
  const uint8_t bank = uint8_t(address24 >> 16);
  const uint16_t offset = uint16_t(address24);
  if ((!(bank & 0x40) && offset >= 0x8000) || bank >= 0xC0) return sa1_rom_read(s, bank, offset, s->bus_latch, false);
  if (bank & 0x40) {
    if (bank < 0x50) return sa1_bw_load(s, address24 - 0x400000);
    return 0xFF;
  }
  if (offset >= 0x6000) return sa1_bw_load(s, uint32_t(s->regs.snes_bw_block) * 0x2000u + (offset & 0x1FFF));
  if (offset < 0x0800 || (offset >= 0x3000 && offset < 0x3800)) return s->iram[offset & 0x7FF];
  return 0xFF;
}

}  // namespace

uint16_t sa1_bit_window(const Sa1* s) {
  const uint32_t a = s->regs.br_addr;
  const uint32_t v = uint32_t(peek(s, a)) | uint32_t(peek(s, (a + 1) & 0xFFFFFF)) << 8 |
                     uint32_t(peek(s, (a + 2) & 0xFFFFFF)) << 16;
  return uint16_t(v >> s->regs.br_offset);
}

void sa1_bit_advance(Sa1* s) {
  Sa1Regs& r = s->regs;
  const uint32_t p = uint32_t(r.br_offset) + r.br_count;
  r.br_offset = uint8_t(p & 7);
  r.br_addr = (r.br_addr + (p >> 3)) & 0xFFFFFF;
}
