// PPU record, registers and lifecycle.
//
// Index of this file:
// [SECTION] Machine glue
// [SECTION] Lifecycle
// [SECTION] VRAM addressing
// [SECTION] Register writes
// [SECTION] Register reads
// [SECTION] Frame hooks
// [SECTION] Snapshot section and rollback residue

#include "snes/ppu.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/mod_hooks.h"
#include "base/state_stream.h"
#include "snes/ppu_cgram.h"
#include "snes/ppu_m7.h"
#include "snes/ppu_vmain.h"
#include "snes/ppu_vram_block.h"
#include "snes/ppu_vram_heard.h"
#include "snes/ppu_wlog.h"
#include "snes/snes.h"
#include "snes/ws_shadow.h"
#include "snes/snes_switches.h"

Ppu* g_ppu = nullptr;
uint8_t g_snes_ppu_dbg_layer_mask = 0xFF;

//-----------------------------------------------------------------------------
// [SECTION] Machine glue
//-----------------------------------------------------------------------------

void ppu_set_machine(Snes* const* machine) { g_ppu_taps.machine = machine; }
const Snes* ppu_machine() { return g_ppu_taps.machine ? *g_ppu_taps.machine : nullptr; }

static inline bool is_machine_ppu(const Ppu* ppu) {
  const Snes* machine = ppu_machine();
  return machine && machine->ppu == ppu;
}

// What the PPU last asked the mod hooks of VRAM (ppu_vram_heard.h).
PpuModsVram g_ppu_mods_vram;
bool ppu_mods_vram_ask() {
  g_ppu_mods_vram.seen = g_mod_hooks.on_vram_write;
  return g_ppu_mods_vram.watch = mod_hooks_watch_vram();
}

//-----------------------------------------------------------------------------
// [SECTION] Lifecycle
//-----------------------------------------------------------------------------

Ppu* ppu_init() {
  Ppu* ppu = static_cast<Ppu*>(calloc(1, sizeof(Ppu)));
  if (!ppu) return nullptr;
  ppu->vram_inc = 1;
  ppu->ws_obj_hold_enable = 1;
  ppu->ws_obj_hist_line = -1;
  written_mark_all(&ppu->vram_written);
  return ppu;
}

void ppu_free(Ppu* ppu) { free(ppu); }

void ppu_reset(Ppu* ppu) {
  if (!ppu) return;
  // The bindings belong to the host and survive a reset.
  uint32_t* pixels = ppu->pixels;
  uint32_t pitch = ppu->pitch;
  uint32_t render_flags = ppu->render_flags;
  uint32_t* m7hd_surface = ppu->m7hd_surface;
  uint32_t m7hd_pitch = ppu->m7hd_pitch, m7hd_width = ppu->m7hd_width;
  uint32_t m7hd_height = ppu->m7hd_height, m7hd_scale = ppu->m7hd_scale;
  uint32_t* overlay_surface[5];
  uint32_t overlay_pitch[5];
  memcpy(overlay_surface, ppu->overlay_surface, sizeof(overlay_surface));
  memcpy(overlay_pitch, ppu->overlay_pitch, sizeof(overlay_pitch));
  uint32_t* hires_pixels = ppu->hires_pixels;
  uint32_t hires_pitch = ppu->hires_pitch;

  memset(ppu, 0, sizeof(Ppu));

  ppu->hires_pixels = hires_pixels;
  ppu->hires_pitch = hires_pitch;
  ppu->pixels = pixels;
  ppu->pitch = pitch;
  ppu->render_flags = render_flags;
  ppu->m7hd_surface = m7hd_surface;
  ppu->m7hd_pitch = m7hd_pitch;
  ppu->m7hd_width = m7hd_width;
  ppu->m7hd_height = m7hd_height;
  ppu->m7hd_scale = m7hd_scale;
  memcpy(ppu->overlay_surface, overlay_surface, sizeof(overlay_surface));
  memcpy(ppu->overlay_pitch, overlay_pitch, sizeof(overlay_pitch));

  ppu->vram_inc = 1;
  ppu->ws_obj_hold_enable = 1;
  ppu->ws_obj_hist_line = -1;
  written_mark_all(&ppu->vram_written);
}

void PpuResetWidescreenOamHistory(Ppu* ppu) {
  if (!ppu) return;
  ppu->ws_obj_hold_enable = 1;
  ppu->ws_obj_hist_line = -1;
  memset(ppu->ws_obj_hist_x, 0, sizeof(ppu->ws_obj_hist_x));
  memset(ppu->ws_obj_hist_sig, 0, sizeof(ppu->ws_obj_hist_sig));
  memset(ppu->ws_obj_hist_valid, 0, sizeof(ppu->ws_obj_hist_valid));
  memset(ppu->ws_obj_hold, 0, sizeof(ppu->ws_obj_hold));
}

//-----------------------------------------------------------------------------
// [SECTION] VRAM addressing
//-----------------------------------------------------------------------------

static inline uint16_t vram_remap(uint16_t a, uint8_t mode) {
  switch (mode) {
    case 1: a = (a & 0xFF00) | ((a & 0x1F) << 3) | ((a >> 5) & 7); break;
    case 2: a = (a & 0xFE00) | ((a & 0x3F) << 3) | ((a >> 6) & 7); break;
    case 3: a = (a & 0xFC00) | ((a & 0x7F) << 3) | ((a >> 7) & 7); break;
    default: break;
  }
  return a & 0x7FFF;
}

uint16_t ppu_vram_effective_addr(const Ppu* ppu) { return vram_remap(ppu->vram_addr, ppu->vram_remap); }

// One store to a VRAM data port; `mods` is the mod hook to tell, or null.
static inline void vram_store(Ppu* ppu, bool high, uint8_t value, void (*mods)(uint16_t)) {
  uint16_t a = ppu_vram_effective_addr(ppu);
  uint16_t w = ppu->vram[a];
  w = high ? uint16_t((w & 0x00FF) | (value << 8)) : uint16_t((w & 0xFF00) | value);
  ppu->vram[a] = w;
  written_mark(&ppu->vram_written, a, 7);
  ppu->vram_generation++;
  if (g_ppu_taps.vram_write_log_hook) g_ppu_taps.vram_write_log_hook(uint32_t(a) * 2 + (high ? 1 : 0), value);
  if (mods) mods(a);
  // The widescreen shadow listens only while a layer captures.
  if (g_ppu_taps.ws_shadow_feed) WsShadowOnVramWrite(a, w);
  if (uint8_t(high) == ppu->vram_inc_on_high) ppu->vram_addr = uint16_t(ppu->vram_addr + ppu->vram_inc);
}

void ppu_vram_data_write(Ppu* ppu, bool high, uint8_t value) {
  vram_store(ppu, high, value, g_mod_hooks.on_vram_write);
}

namespace {

// A block with no one listening: the remapping fixed for the whole block,
// the address kept in a register, the generation counted once. A low byte
// followed by a high byte under an increment on the high port is one word
// store.
template <uint8_t Remap>
void vram_store_plain(Ppu* ppu, const uint8_t* values, uint32_t n, uint8_t high_units, uint8_t unit) {
  uint16_t* const vram = ppu->vram;
  const uint16_t inc = ppu->vram_inc;
  const uint8_t inc_on_high = ppu->vram_inc_on_high;
  uint16_t addr = ppu->vram_addr;
  uint32_t i = 0;
  WrittenPages* const written = &ppu->vram_written;
  auto one = [&](bool high, uint8_t value) {
    const uint16_t a = vram_remap(addr, Remap);
    written_mark(written, a, 7);
    uint16_t& w = vram[a];
    w = high ? uint16_t((w & 0x00FF) | (value << 8)) : uint16_t((w & 0xFF00) | value);
    if (uint8_t(high) == inc_on_high) addr = uint16_t(addr + inc);
  };
  // Low and high ports taking turns (mode 1 into $2118): whole words.
  const bool pairs = inc_on_high && (high_units == 0x0A || high_units == 0x05);
  if (pairs) {
    if (n && ((high_units >> (unit & 3)) & 1)) {
      one(true, values[0]);
      i = 1;
    }
    if constexpr (Remap == 0 && std::endian::native == std::endian::little) {
      // Step 1 and no wrap of the word address on the way: the words lie in
      // a row, low byte first, as VRAM keeps them.
      const uint32_t words = (n - i) / 2;
      if (inc == 1 && (addr & 0x7FFF) + words <= 0x8000) {
        std::memcpy(&vram[addr & 0x7FFF], values + i, 2 * words);
        written_mark_range(written, addr & 0x7FFF, words, 7);
        addr = uint16_t(addr + words);
        i += 2 * words;
      }
    }
    for (; i + 1 < n; i += 2) {
      const uint16_t a = vram_remap(addr, Remap);
      written_mark(written, a, 7);
      vram[a] = uint16_t(values[i] | values[i + 1] << 8);
      addr = uint16_t(addr + inc);
    }
  }
  for (; i < n; i++) one((high_units >> ((unit + i) & 3)) & 1, values[i]);
  ppu->vram_addr = addr;
  ppu->vram_generation += n;
}

}  // namespace

namespace {
__attribute__((noinline)) void vram_data_write_block_bytes(Ppu* ppu, const uint8_t* values, uint32_t n,
                                                           uint8_t high_units, uint8_t unit);
}  // namespace

void ppu_vram_data_write_block(Ppu* ppu, const uint8_t* values, uint32_t n, uint8_t high_units, uint8_t unit) {
  // A tile upload: one copy; the rest out of line (a change of the mod
  // hooks asked there), so that the copy saves no registers.
  if (ppu_vram_block_in_line(ppu, values, n, high_units, unit)) return;
  vram_data_write_block_bytes(ppu, values, n, high_units, unit);
}

namespace {
void vram_data_write_block_bytes(Ppu* ppu, const uint8_t* values, uint32_t n, uint8_t high_units, uint8_t unit) {
  // The mod hook is asked once, and skipped when no mod watches VRAM.
  void (*const mods)(uint16_t) = ppu_mods_watch_vram() ? g_mod_hooks.on_vram_write : nullptr;
  if (mods || g_ppu_taps.vram_write_log_hook || g_ppu_taps.ws_shadow_feed) {
    for (uint32_t i = 0; i < n; i++) vram_store(ppu, (high_units >> ((unit + i) & 3)) & 1, values[i], mods);
    return;
  }
  switch (ppu->vram_remap & 3) {
    case 0: vram_store_plain<0>(ppu, values, n, high_units, unit); break;
    case 1: vram_store_plain<1>(ppu, values, n, high_units, unit); break;
    case 2: vram_store_plain<2>(ppu, values, n, high_units, unit); break;
    default: vram_store_plain<3>(ppu, values, n, high_units, unit); break;
  }
}
}  // namespace

static inline void vram_prefetch(Ppu* ppu) { ppu->vram_read_latch = ppu->vram[ppu_vram_effective_addr(ppu)]; }

//-----------------------------------------------------------------------------
// [SECTION] Register writes
//-----------------------------------------------------------------------------

static void oam_write(Ppu* ppu, uint8_t value) {
  uint8_t a = ppu->oam_addr, s = ppu->oam_second;
  if (ppu->oam_in_high) {
    ppu->oam_high[((a & 0x0F) << 1) | s] = value;
    ppu->oam_generation++;
    if (s) {
      ppu->oam_addr = uint8_t(a + 1);
      if (ppu->oam_addr == 0) ppu->oam_in_high = 0;
    }
  } else if (!s) {
    ppu->oam_low_latch = value;
  } else {
    ppu->oam[a] = uint16_t(ppu->oam_low_latch | (value << 8));
    ppu->oam_generation++;
    ppu->oam_addr = uint8_t(a + 1);
    if (ppu->oam_addr == 0) ppu->oam_in_high = 1;
  }
  ppu->oam_second = s ^ 1;
}

// `words` little-endian words of `bytes` into `to`.
static inline void copy_words(uint16_t* to, const uint8_t* bytes, uint32_t words) {
  if constexpr (std::endian::native == std::endian::little) {
    memcpy(to, bytes, 2 * size_t(words));
  } else {
    for (uint32_t k = 0; k < words; k++) to[k] = uint16_t(bytes[2 * k] | bytes[2 * k + 1] << 8);
  }
}

void ppu_port_write_block(Ppu* ppu, uint8_t reg, const uint8_t* values, uint32_t n) {
  // Neither recorder keeps the two data ports (see ppu_write).
  if (reg == 0x04) {
    uint32_t i = 0;
    while (i < n) {
      if (!ppu->oam_second && n - i >= 2) {
        const uint32_t a = ppu->oam_addr, words = std::min<uint32_t>((n - i) / 2, 256 - a);
        if (!ppu->oam_in_high) {
          // Whole words into the low table, up to its end, as oam_write's
          // pairs leave it: each word stored with its generation, the latch
          // the last low byte, the address on (into the high table where it
          // wraps).
          copy_words(ppu->oam + a, values + i, words);
          ppu->oam_low_latch = values[i + 2 * words - 2];
          ppu->oam_generation += words;
          ppu->oam_addr = uint8_t(a + words);
          if (ppu->oam_addr == 0) ppu->oam_in_high = 1;
        } else {
          // Whole pairs into the high table (its 32 bytes over and over), up
          // to the address's wrap back into the low table: a generation a
          // byte, the latch untouched.
          for (uint32_t k = 0; k < words; k++) {
            const uint32_t at = ((a + k) & 0x0F) << 1;
            ppu->oam_high[at] = values[i + 2 * k];
            ppu->oam_high[at + 1] = values[i + 2 * k + 1];
          }
          ppu->oam_generation += 2 * words;
          ppu->oam_addr = uint8_t(a + words);
          if (ppu->oam_addr == 0) ppu->oam_in_high = 0;
        }
        i += 2 * words;
        continue;
      }
      oam_write(ppu, values[i++]);
    }
  } else if (reg == 0x22) {
    uint32_t i = 0;
    while (i < n) {
      // Whole words up to the address's wrap, as ppu_cgram_write's pairs leave
      // them: the latch the last low byte.
      if (!ppu->cgram_second && n - i >= 2) {
        const uint32_t a = ppu->cgram_addr, words = std::min<uint32_t>((n - i) / 2, 256 - a);
        copy_words(ppu->cgram + a, values + i, words);
        ppu->cgram_low_latch = values[i + 2 * words - 2];
        ppu->cgram_addr = uint8_t(a + words);
        i += 2 * words;
        continue;
      }
      ppu_cgram_write(ppu, values[i++]);
    }
  } else {
    for (uint32_t i = 0; i < n; i++) ppu_write(ppu, reg, values[i]);
  }
}

static inline void write_hofs(Ppu* ppu, int n, uint8_t value) {
  ppu->bg_hofs[n] = uint16_t(((value & 3) << 8) | (ppu->scroll_latch & 0xF8) | (ppu->hscroll_latch & 7));
  ppu->scroll_latch = ppu->hscroll_latch = value;
}

static inline void write_vofs(Ppu* ppu, int n, uint8_t value) {
  ppu->bg_vofs[n] = uint16_t(((value & 3) << 8) | ppu->scroll_latch);
  ppu->scroll_latch = value;
}

// Both recorders see a write before it takes effect. Neither keeps the data
// ports ($2104, $2118, $2119, $2122) nor anything past $2133, and the raster
// recorder also skips the CGRAM address, so those skip the calls.
static inline bool recorded_reg(uint8_t reg) {
  return reg <= 0x33 && reg != 0x04 && reg != 0x18 && reg != 0x19 && reg != 0x22;
}

// A write's effect on the registers and memories (no recorder).
static inline void apply_write(Ppu* ppu, uint8_t reg, uint8_t value) {
  switch (reg) {
    case 0x00: ppu->inidisp = value; break;
    case 0x01: ppu->obsel = value; break;
    case 0x02:
      ppu->oamaddl = value;
      ppu->oam_addr = value;
      ppu->oam_in_high = ppu->oamaddh & 1;
      ppu->oam_second = 0;
      break;
    case 0x03:
      ppu->oamaddh = value;
      ppu->oam_addr = ppu->oamaddl;
      ppu->oam_in_high = value & 1;
      ppu->oam_second = 0;
      break;
    case 0x04: oam_write(ppu, value); break;
    case 0x05: ppu->bgmode = value; break;
    case 0x06:
      ppu->mosaic = value;
      ppu->mosaic_start = 0;
      break;
    case 0x07: case 0x08: case 0x09: case 0x0A: ppu->bgsc[reg - 0x07] = value; break;
    case 0x0B: ppu->bg12nba = value; break;
    case 0x0C: ppu->bg34nba = value; break;
    case 0x0D:
      ppu->m7hofs = uint16_t(((value << 8) & 0x1FFF) | ppu->m7_latch);
      ppu->m7_latch = value;
      write_hofs(ppu, 0, value);
      break;
    case 0x0E:
      ppu->m7vofs = uint16_t(((value << 8) & 0x1FFF) | ppu->m7_latch);
      ppu->m7_latch = value;
      write_vofs(ppu, 0, value);
      break;
    case 0x0F: case 0x11: case 0x13: write_hofs(ppu, (reg - 0x0D) >> 1, value); break;
    case 0x10: case 0x12: case 0x14: write_vofs(ppu, (reg - 0x0E) >> 1, value); break;
    case 0x15: ppu_vmain_apply(ppu, value); break;
    case 0x16:
      ppu->vram_addr = uint16_t((ppu->vram_addr & 0xFF00) | value);
      vram_prefetch(ppu);
      break;
    case 0x17:
      ppu->vram_addr = uint16_t((ppu->vram_addr & 0x00FF) | (value << 8));
      vram_prefetch(ppu);
      break;
    case 0x18: ppu_vram_data_write(ppu, false, value); break;
    case 0x19: ppu_vram_data_write(ppu, true, value); break;
    case 0x1A: ppu->m7sel = value; break;
    case 0x1B: case 0x1C: case 0x1D: case 0x1E: ppu->m7_matrix[reg - 0x1B] = int16_t(ppu_m7_take(ppu, value)); break;
    case 0x1F: ppu->m7x = uint16_t(ppu_m7_take(ppu, value) & 0x1FFF); break;
    case 0x20: ppu->m7y = uint16_t(ppu_m7_take(ppu, value) & 0x1FFF); break;
    case 0x21: ppu_cgram_address(ppu, value); break;
    case 0x22: ppu_cgram_write(ppu, value); break;
    case 0x23: ppu->w12sel = value; break;
    case 0x24: ppu->w34sel = value; break;
    case 0x25: ppu->wobjsel = value; break;
    case 0x26: case 0x27: case 0x28: case 0x29: ppu->wh[reg - 0x26] = value; break;
    case 0x2A: ppu->wbglog = value; break;
    case 0x2B: ppu->wobjlog = value; break;
    case 0x2C: ppu->tm = value; break;
    case 0x2D: ppu->ts = value; break;
    case 0x2E: ppu->tmw = value; break;
    case 0x2F: ppu->tsw = value; break;
    case 0x30: ppu->cgwsel = value; break;
    case 0x31: ppu->cgadsub = value; break;
    case 0x32: {
      uint16_t i = value & 0x1F, c = ppu->fixed_color;
      if (value & 0x80) c = uint16_t((c & ~(0x1F << 10)) | (i << 10));
      if (value & 0x40) c = uint16_t((c & ~(0x1F << 5)) | (i << 5));
      if (value & 0x20) c = uint16_t((c & ~0x1F) | i);
      ppu->fixed_color = c;
      break;
    }
    case 0x33: ppu->setini = value; break;
    default: break;  // $2134-$21FF: nothing to write
  }
}

// A store while the raster recorder takes writes: recorded, then in effect.
__attribute__((noinline)) static void write_recorded(Ppu* ppu, uint8_t reg, uint8_t value) {
  if (reg != 0x21 && is_machine_ppu(ppu)) ppu_rasterRecord(uint16_t(0x2100 | reg), ppu_machine()->v_pos, value);
  apply_write(ppu, reg, value);
}

void ppu_write(Ppu* ppu, uint8_t reg, uint8_t value) {
  if (recorded_reg(reg)) {
    ppu_wlog_put(uint16_t(0x2100 | reg), value);
    if (g_ppu_taps.raster_recording) return write_recorded(ppu, reg, value);
  }
  apply_write(ppu, reg, value);
}

namespace {

// VMADD, both bytes kept by both recorders; the address is set once, the
// first byte's prefetch being the second's to redo.
__attribute__((noinline)) void vmadd_word_recorded(Ppu* ppu, uint16_t value) {
  if (is_machine_ppu(ppu)) {
    const int line = ppu_machine()->v_pos;
    ppu_rasterRecord(0x2116, line, uint8_t(value));
    ppu_rasterRecord(0x2117, line, uint8_t(value >> 8));
  }
  ppu->vram_addr = value;
  vram_prefetch(ppu);
}
inline void vmadd_word(Ppu* ppu, uint16_t value) {
  ppu_wlog_put_pair(0x2116, uint8_t(value), uint8_t(value >> 8));
  if (g_ppu_taps.raster_recording) return vmadd_word_recorded(ppu, value);
  ppu->vram_addr = value;
  vram_prefetch(ppu);
}

// The VRAM data ports as two writes (neither recorder keeps them), each
// told to whoever listens.
__attribute__((noinline)) void vram_data_word_heard(Ppu* ppu, uint16_t value) {
  ppu_vram_data_write(ppu, false, uint8_t(value));
  ppu_vram_data_write(ppu, true, uint8_t(value >> 8));
}
// With no one listening, the two stores as they fall: one word where the
// address steps after the high byte, else the low byte, the step, the high
// byte.
__attribute__((noinline)) void vram_data_word(Ppu* ppu, uint16_t value) {
  if (g_ppu_taps.vram_write_log_hook || g_ppu_taps.ws_shadow_feed || ppu_mods_watch_vram())
    return vram_data_word_heard(ppu, value);
  uint16_t* const vram = ppu->vram;
  const uint16_t a = ppu_vram_effective_addr(ppu);
  written_mark(&ppu->vram_written, a, 7);
  ppu->vram_generation += 2;
  ppu->vram_addr = uint16_t(ppu->vram_addr + ppu->vram_inc);
  if (ppu->vram_inc_on_high) {
    vram[a] = value;
    return;
  }
  vram[a] = uint16_t((vram[a] & 0xFF00) | (value & 0xFF));
  const uint16_t b = ppu_vram_effective_addr(ppu);
  written_mark(&ppu->vram_written, b, 7);
  vram[b] = uint16_t((vram[b] & 0x00FF) | (value & 0xFF00));
}

// Two registers other than VMADD and the VRAM data ports while the raster
// recorder takes writes.
__attribute__((noinline)) void write_word_recorded(Ppu* ppu, uint8_t reg, uint16_t value) {
  const uint8_t lo = uint8_t(value), hi = uint8_t(value >> 8), next = uint8_t(reg + 1);
  if (is_machine_ppu(ppu)) {
    const int line = ppu_machine()->v_pos;
    if (recorded_reg(reg) && reg != 0x21) ppu_rasterRecord(uint16_t(0x2100 | reg), line, lo);
    if (recorded_reg(next) && next != 0x21) ppu_rasterRecord(uint16_t(0x2100 | next), line, hi);
  }
  apply_write(ppu, reg, lo);
  apply_write(ppu, next, hi);
}

// Any other two registers.
__attribute__((noinline)) void write_word_other(Ppu* ppu, uint8_t reg, uint16_t value) {
  const uint8_t lo = uint8_t(value), hi = uint8_t(value >> 8), next = uint8_t(reg + 1);
  const bool rec_lo = recorded_reg(reg), rec_hi = recorded_reg(next);
  if (rec_lo || rec_hi) {
    if (rec_lo && rec_hi) ppu_wlog_put_pair(uint16_t(0x2100 | reg), lo, hi);
    else ppu_wlog_put(uint16_t(0x2100 | (rec_lo ? reg : next)), rec_lo ? lo : hi);
    if (g_ppu_taps.raster_recording) return write_word_recorded(ppu, reg, value);
  }
  apply_write(ppu, reg, lo);
  apply_write(ppu, next, hi);
}

}  // namespace

void ppu_write_word(Ppu* ppu, uint8_t reg, uint16_t value) {
  // The recorders read nothing a write changes and no write reads them, so
  // both bytes are recorded first, in their order, then take effect.
  if (reg == 0x16) return vmadd_word(ppu, value);
  if (reg == 0x18) return vram_data_word(ppu, value);
  return write_word_other(ppu, reg, value);
}

//-----------------------------------------------------------------------------
// [SECTION] Register reads
//-----------------------------------------------------------------------------

static uint8_t oam_read(Ppu* ppu) {
  uint8_t a = ppu->oam_addr, s = ppu->oam_second, v;
  if (ppu->oam_in_high) {
    v = ppu->oam_high[((a & 0x0F) << 1) | s];
    if (s) {
      ppu->oam_addr = uint8_t(a + 1);
      if (ppu->oam_addr == 0) ppu->oam_in_high = 0;
    }
  } else if (!s) {
    v = uint8_t(ppu->oam[a]);
  } else {
    v = uint8_t(ppu->oam[a] >> 8);
    ppu->oam_addr = uint8_t(a + 1);
    if (ppu->oam_addr == 0) ppu->oam_in_high = 1;
  }
  ppu->oam_second = s ^ 1;
  return v;
}

static inline void vram_read_step(Ppu* ppu) {
  vram_prefetch(ppu);
  ppu->vram_addr = uint16_t(ppu->vram_addr + ppu->vram_inc);
}

uint8_t ppu_read(Ppu* ppu, uint8_t reg) {
  switch (reg) {
    case 0x34: case 0x35: case 0x36: return ppu_m7_product_byte(ppu, reg);
    case 0x37:
    {
      const Snes* machine = ppu_machine();
      ppu->h_latch = machine ? uint16_t(machine->h_pos / 4) : 0;
      ppu->v_latch = machine ? machine->v_pos : 0;
    }
      ppu->h_latch_second = ppu->v_latch_second = 0;
      ppu->counters_latched = 1;
      return 0;
    case 0x38: return oam_read(ppu);
    case 0x39: {
      uint8_t v = uint8_t(ppu->vram_read_latch);
      if (!ppu->vram_inc_on_high) vram_read_step(ppu);
      return v;
    }
    case 0x3A: {
      uint8_t v = uint8_t(ppu->vram_read_latch >> 8);
      if (ppu->vram_inc_on_high) vram_read_step(ppu);
      return v;
    }
    case 0x3B: {
      uint16_t w = ppu->cgram[ppu->cgram_addr];
      if (!ppu->cgram_second) {
        ppu->cgram_second = 1;
        return uint8_t(w);
      }
      ppu->cgram_addr++;
      ppu->cgram_second = 0;
      return uint8_t((w >> 8) & 0x7F);
    }
    case 0x3C: {
      uint8_t v = ppu->h_latch_second ? uint8_t((ppu->h_latch >> 8) & 1) : uint8_t(ppu->h_latch);
      ppu->h_latch_second ^= 1;
      return v;
    }
    case 0x3D: {
      uint8_t v = ppu->v_latch_second ? uint8_t((ppu->v_latch >> 8) & 1) : uint8_t(ppu->v_latch);
      ppu->v_latch_second ^= 1;
      return v;
    }
    case 0x3E: return uint8_t((ppu->time_over << 7) | (ppu->range_over << 6) | 1);
    case 0x3F: {
      uint8_t v = uint8_t((ppu->frame_odd << 7) | (ppu->counters_latched << 6) | 3);
      ppu->h_latch_second = ppu->v_latch_second = 0;
      ppu->counters_latched = 0;
      return v;
    }
    default: return 0;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Frame hooks
//-----------------------------------------------------------------------------

void PpuBeginDrawing(Ppu* ppu, void* pixels, uint32_t pitch, uint32_t render_flags) {
  // A mask in the switches is taken once, when it first shows up or changes,
  // so a later change of the debug mask itself stays.
  static int s_mask_taken = -1;
  if (const int mask = snes_switches().layer_mask; mask >= 0 && mask != s_mask_taken) {
    s_mask_taken = mask;
    g_snes_ppu_dbg_layer_mask = uint8_t(mask);
  }
  ppu->pixels = static_cast<uint32_t*>(pixels);
  ppu->pitch = pitch;
  ppu->render_flags = render_flags;
}

void PpuBindHiresOutput(Ppu* ppu, uint32_t* pixels, uint32_t pitch) {
  if (!ppu) return;
  const bool fits = pixels && pitch >= kPpuHiresWidth * 4;
  ppu->hires_pixels = fits ? pixels : nullptr;
  ppu->hires_pitch = fits ? pitch : 0;
}

void ppu_checkOverscan(Ppu* ppu) { ppu->overscan = (ppu->setini >> 2) & 1; }

void ppu_handleVblank(Ppu* ppu) {
  if (!(ppu->inidisp & 0x80)) {
    ppu->oam_addr = ppu->oamaddl;
    ppu->oam_in_high = ppu->oamaddh & 1;
    ppu->oam_second = 0;
  }
  ppu->interlace = ppu->setini & 1;
}

//-----------------------------------------------------------------------------
// [SECTION] Snapshot section and rollback residue
//-----------------------------------------------------------------------------

static constexpr char kSectionTag[4] = {'P', 'P', 'U', '0'};
static constexpr uint32_t kMemoryBytes = sizeof(Ppu::cgram) + sizeof(Ppu::oam) + sizeof(Ppu::oam_high) +
                                         sizeof(Ppu::vram);
static constexpr uint32_t kSectionBytes = kPpuRegBlockSize + kMemoryBytes;
static_assert(kMemoryBytes == 66592 && kSectionBytes == 66656);

// The memories in section order, for saving straight out of the record.
static void transfer_memories(Ppu* ppu, StateStream* ss) {
  ss_bytes(ss, ppu->cgram, sizeof(ppu->cgram));
  ss_bytes(ss, ppu->oam, sizeof(ppu->oam));
  ss_bytes(ss, ppu->oam_high, sizeof(ppu->oam_high));
  ss_written_bytes(ss, ppu->vram, sizeof(ppu->vram), &ppu->vram_written);
}

void ppu_saveload(Ppu* ppu, StateStream* ss) {
  if (!ss_loading(ss)) {
    uint8_t header[8];
    memcpy(header, kSectionTag, 4);
    memcpy(header + 4, &kSectionBytes, 4);
    ss_bytes(ss, header, sizeof(header));
    ss_bytes(ss, ppu_reg_block(ppu), kPpuRegBlockSize);
    transfer_memories(ppu, ss);
    return;
  }

  // Loading: check the section header, then take everything into a scratch
  // copy so that a short or foreign stream never leaves garbage behind. A
  // rollback blob that VRAM agrees with outside its written pages gives
  // those pages straight into VRAM: its bounds are checked first, and
  // nothing after them can fail.
  uint8_t header[8] = {};
  ss_bytes(ss, header, sizeof(header));
  if (ss->error) return;
  uint32_t size;
  memcpy(&size, header + 4, 4);
  if (memcmp(header, kSectionTag, 4) != 0 || size != kSectionBytes) {
    ss->error = 1;
    return;
  }
  struct Scratch {
    uint8_t regs[kPpuRegBlockSize];
    uint16_t cgram[256];
    uint16_t oam[256];
    uint8_t oam_high[32];
  };
  Scratch small;
  Scratch* const scratch = &small;
  ss_bytes(ss, scratch->regs, sizeof(scratch->regs));
  ss_bytes(ss, scratch->cgram, sizeof(scratch->cgram));
  ss_bytes(ss, scratch->oam, sizeof(scratch->oam));
  ss_bytes(ss, scratch->oam_high, sizeof(scratch->oam_high));
  if (ss->error) return;
  const uint64_t vram_at = ss->pos;
  bool vram_changed = false;
  std::unique_ptr<uint16_t[]> vram;
  if (ss_written_by_pages(ss, &ppu->vram_written, sizeof(ppu->vram))) {
    ss_written_pages_only(ss, reinterpret_cast<uint8_t*>(ppu->vram), sizeof(ppu->vram), &ppu->vram_written,
                          &vram_changed);
  } else {
    vram.reset(new uint16_t[0x8000]);
    ss_bytes(ss, vram.get(), sizeof(ppu->vram));
    if (ss->error) return;
    vram_changed = memcmp(ppu->vram, vram.get(), sizeof(ppu->vram)) != 0;
    if (vram_changed) memcpy(ppu->vram, vram.get(), sizeof(ppu->vram));
  }
  written_after_transfer(ss, &ppu->vram_written, vram_at);

  memcpy(ppu_reg_block(ppu), scratch->regs, kPpuRegBlockSize);
  memcpy(ppu->cgram, scratch->cgram, sizeof(ppu->cgram));
  if (vram_changed) ppu->vram_generation++;
  if (memcmp(ppu->oam, scratch->oam, sizeof(ppu->oam)) != 0 ||
      memcmp(ppu->oam_high, scratch->oam_high, sizeof(ppu->oam_high)) != 0) {
    memcpy(ppu->oam, scratch->oam, sizeof(ppu->oam));
    memcpy(ppu->oam_high, scratch->oam_high, sizeof(ppu->oam_high));
    ppu->oam_generation++;
  }
}

// Rollback residue layout (byte offsets).
enum : size_t {
  kResOamAddr = 0,
  kResOamInHigh = 1,
  kResOamSecond = 2,
  kResOamLowLatch = 3,
  kResHistLine = 4,
  kResHistX = 6,
  kResHistSig = 264,
  kResHistValid = 776,
  kResHold = 792,
};
static_assert(kResHistX + sizeof(Ppu::ws_obj_hist_x) == 262);
static_assert(kResHistSig + sizeof(Ppu::ws_obj_hist_sig) == kResHistValid);
static_assert(kResHistValid + sizeof(Ppu::ws_obj_hist_valid) == kResHold);
static_assert(kResHold + sizeof(Ppu::ws_obj_hold) == 920);

void ppu_rb_residue_get(const Ppu* ppu, uint8_t* block) {
  if (!ppu || !block) return;
  block[kResOamAddr] = ppu->oam_addr;
  block[kResOamInHigh] = ppu->oam_in_high;
  block[kResOamSecond] = ppu->oam_second;
  block[kResOamLowLatch] = ppu->oam_low_latch;
  memcpy(block + kResHistLine, &ppu->ws_obj_hist_line, 2);
  memcpy(block + kResHistX, ppu->ws_obj_hist_x, sizeof(ppu->ws_obj_hist_x));
  memcpy(block + kResHistSig, ppu->ws_obj_hist_sig, sizeof(ppu->ws_obj_hist_sig));
  memcpy(block + kResHistValid, ppu->ws_obj_hist_valid, sizeof(ppu->ws_obj_hist_valid));
  memcpy(block + kResHold, ppu->ws_obj_hold, sizeof(ppu->ws_obj_hold));
}

void ppu_rb_residue_set(Ppu* ppu, const uint8_t* block) {
  if (!ppu || !block) return;
  ppu->oam_addr = block[kResOamAddr];
  ppu->oam_in_high = block[kResOamInHigh] != 0;
  ppu->oam_second = block[kResOamSecond] != 0;
  ppu->oam_low_latch = block[kResOamLowLatch];
  memcpy(&ppu->ws_obj_hist_line, block + kResHistLine, 2);
  memcpy(ppu->ws_obj_hist_x, block + kResHistX, sizeof(ppu->ws_obj_hist_x));
  memcpy(ppu->ws_obj_hist_sig, block + kResHistSig, sizeof(ppu->ws_obj_hist_sig));
  memcpy(ppu->ws_obj_hist_valid, block + kResHistValid, sizeof(ppu->ws_obj_hist_valid));
  memcpy(ppu->ws_obj_hold, block + kResHold, sizeof(ppu->ws_obj_hold));
}
