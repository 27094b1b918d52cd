// The Cx4 chip (snes/cx4.h).
//
// Index
//   [SECTION] Life cycle
//   [SECTION] Data ROM
//   [SECTION] Processor bus and cycles
//   [SECTION] Register window
//   [SECTION] Cache
//   [SECTION] Instructions
//   [SECTION] Synchronisation
//   [SECTION] Statistics and snapshot
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/state_stream.h"
#include "base/util.h"
#include "snes/cart.h"
#include "snes/coprocessor_clock.h"
#include "snes/cx4_internal.h"
#include "snes/machine_state.h"
#include "snes/snes_switches.h"

namespace {

constexpr uint64_t kCx4Hz = 20000000;

inline uint32_t mask24(uint64_t v) { return uint32_t(v & 0xFFFFFF); }

// Shared by cx4_create and cx4_reset. It leaves the cartridge pointers, the data ROM with its
// ready flag, the run ring and the statistics alone, so a reset needs no new cx4_load_firmware.
void clear_machine_state(Cx4* x) {
  memset(x->cache, 0, sizeof x->cache);
  memset(x->data_ram, 0, sizeof x->data_ram);
  x->pb = 0;
  x->pc = 0;
  x->n = x->z = x->c = x->v = x->i = 0;
  x->a = 0;
  x->p = 0;
  x->mul = 0;
  x->mdr = x->rom = x->ram = x->mar = x->dpr = 0;
  memset(x->r, 0, sizeof x->r);
  x->lock = x->irq_mask = 0;
  memset(x->vectors, 0, sizeof x->vectors);
  x->suspend_enable = x->suspend_duration = 0;
  x->cache_fill_req = x->cache_page = 0;
  x->cache_lock[0] = x->cache_lock[1] = 0;
  // Zeroed tags would match a program at address 0, and cache_ensure would then run the cleared
  // cache instead of loading it.
  x->cache_addr[0] = x->cache_addr[1] = kCx4CacheEmpty;
  x->cache_base = 0;
  x->start_pb = 0;
  x->start_pc = 0;
  x->dma_req = 0;
  x->dma_src = x->dma_dst = 0;
  x->dma_len = 0;
  x->bus_active = x->bus_reading = x->bus_writing = x->bus_remaining = 0;
  x->bus_address = 0;
  memset(x->stack, 0, sizeof x->stack);
  x->irq_line = 0;
  x->halt = 1;
  x->rom_mode = 1;
  x->rom_wait = x->ram_wait = 3;
  x->last_clock = 0;
  x->pending = 0;
  x->remainder = 0;
  x->running = 0;
  x->anchor_pending = 0;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Life cycle
//-----------------------------------------------------------------------------

Cx4* cx4_create(uint8_t* rom, uint32_t rom_size, uint8_t* sram, uint32_t sram_size) {
  // calloc zeroes what clear_machine_state does not touch, such as the statistics and
  // data_rom_ready. ROM and SRAM are borrowed: cx4_destroy frees the Cx4 alone.
  Cx4* x = static_cast<Cx4*>(calloc(1, sizeof(Cx4)));
  if (!x) return nullptr;
  x->cart_rom = rom;
  // A null pointer forces its size to 0, so the size tests in bus_read and bus_write also keep
  // them from following a null pointer.
  x->cart_rom_size = rom ? rom_size : 0;
  x->sram = sram;
  x->sram_size = sram ? sram_size : 0;
  clear_machine_state(x);
  return x;
}

void cx4_destroy(Cx4* cx4) { free(cx4); }

int cx4_reset(Cx4* cx4) {
  if (!cx4) return 0;
  clear_machine_state(cx4);
  return 1;
}

//-----------------------------------------------------------------------------
// [SECTION] Data ROM
//-----------------------------------------------------------------------------

void cx4_synthesize_data_rom(Cx4* cx4) {
  if (!cx4) return;
  // Six tables fill the 1024 entries: reciprocals at 0, square roots at 256, then 128 entries each
  // of sine at 512, arcsine at 640, tangent at 768 and cosine at 896.
  uint32_t* e = cx4->data_rom;
  // Entry 0 has no quotient and takes the largest 24-bit value. Entry 3 is 0x800000 / 3 = 0x2AAAAA
  // with the fraction dropped.
  e[0] = 0xFFFFFF;
  for (uint32_t i = 1; i < 256; i++) e[i] = 0x800000u / i;
  e[256] = 0;
  for (uint64_t i = 257; i < 512; i++) {
    // Shifting by 40 bits before the root scales the result by 2^20: entry 260 is sqrt(4), stored
    // as 0x200000.
    const uint64_t n = (i - 256) << 40;
    // The estimate is rounded in double precision and may miss the exact floor, so the loops move
    // it to the largest integer whose square does not exceed n.
    uint64_t root = uint64_t(std::sqrt(double(n)));
    while (root * root > n) root--;
    while ((root + 1) * (root + 1) <= n) root++;
    e[i] = mask24(root);
  }
  const double pi = 3.141592653589793;
  for (int j = 0; j < 128; j++) {
    const double angle = std::ldexp(double(j) * pi, -8);
    double sine = 0, cosine = 1;
    if (j) ::sincos(angle, &sine, &cosine);
    e[512 + j] = j ? mask24(uint64_t(std::floor(std::ldexp(sine, 24)))) : 0;
    e[640 + j] = mask24(uint64_t(std::floor(std::asin(std::ldexp(double(j), -7)) * 5340353.715440872)));
    // In double arithmetic tan(pi/4) falls just below 1, and flooring would store 0x00FFFF, so j =
    // 64 gets its exact 16.16 value.
    e[768 + j] = j == 64 ? 0x010000 : mask24(uint64_t(std::floor(std::tan(angle) * 65536.0)));
    // cos(0) scales to 0x1000000, one bit too wide; mask24 would turn it into 0, so it is clamped
    // to 0xFFFFFF.
    const double c = std::floor(std::ldexp(cosine, 24));
    e[896 + j] = c >= double(0xFFFFFF) ? 0xFFFFFF : mask24(uint64_t(c));
  }
  cx4->data_rom_ready = 1;
}

namespace {

// Up to 3072 bytes of `path`; false when it cannot be opened.
bool read_candidate(const std::string& path, uint8_t* buffer, uint32_t* got) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  *got = uint32_t(fread(buffer, 1, 3072, f));
  fclose(f);
  return true;
}

}  // namespace

int cx4_load_firmware(Cx4* cx4, const char* rom_path) {
  if (!cx4) return 0;
  // The tables are computed first, so the chip works with no file at all. The first complete
  // candidate serves as a cross-check and wins on a mismatch. The result is 0 only for a null
  // chip.
  cx4_synthesize_data_rom(cx4);
  std::vector<std::string> candidates;
  if (!snes_switches().cx4_rom.empty()) candidates.push_back(snes_switches().cx4_rom);
  candidates.push_back("cx4.rom");
  candidates.push_back("cx4.data.rom");
  candidates.push_back("firmware/cx4.rom");
  if (rom_path && strlen(rom_path) < 1008) {
    char* beside = ReplaceFilenameWithNewPath(rom_path, "cx4.rom");
    candidates.push_back(beside);
    free(beside);
  }
  uint8_t bytes[3072];
  for (const std::string& path : candidates) {
    uint32_t got = 0;
    if (!read_candidate(path, bytes, &got)) continue;
    if (got < 3072) {
      fprintf(stderr, "[cx4] %s is %u bytes, expected 3072 — ignoring\n", path.c_str(), got);
      continue;
    }
    uint32_t differ = 0, first = 0, synth = 0, file = 0;
    uint32_t entries[1024];
    for (int k = 0; k < 1024; k++) {
      entries[k] = uint32_t(bytes[k * 3]) | uint32_t(bytes[k * 3 + 1]) << 8 | uint32_t(bytes[k * 3 + 2]) << 16;
      if (entries[k] != cx4->data_rom[k] && differ++ == 0) {
        first = uint32_t(k);
        synth = cx4->data_rom[k];
        file = entries[k];
      }
    }
    if (!differ) {
      fprintf(stderr, "[cx4] data ROM synthesis VERIFIED bit-exact against %s (1024/1024)\n", path.c_str());
    } else {
      fprintf(stderr,
              "\n[cx4] ***  SYNTHESIS MISMATCH  ***\n[cx4] %u of 1024 synthesized entries differ from %s (first at "
              "%u:\n[cx4] synth=%#08x file=%#08x). Trusting the FILE and continuing.\n[cx4] This means the "
              "closed-form model is wrong on this platform's\n[cx4] libm — please report it; see "
              "tests/test_cx4_datarom.py.\n\n",
              differ, path.c_str(), first, synth, file);
      memcpy(cx4->data_rom, entries, sizeof entries);
    }
    return 1;
  }
  fprintf(stderr,
          "[cx4] data ROM synthesized from closed forms (no cx4.rom present to cross-check against; none is "
          "required)\n");
  return 1;
}

bool cx4_firmware_loaded(Cx4* cx4) { return cx4 && cx4->data_rom_ready; }

//-----------------------------------------------------------------------------
// [SECTION] Processor bus and cycles
//-----------------------------------------------------------------------------

namespace {

inline bool lorom_bank(uint8_t bank) { return !(bank & 0x40); }
inline bool rom_region(uint32_t a) {
  const uint8_t bank = uint8_t(a >> 16);
  return (lorom_bank(bank) && (a & 0xFFFF) >= 0x8000) || bank >= 0xC0;
}
inline bool sram_region(uint32_t a) {
  const uint8_t bank = uint8_t(a >> 16);
  return bank >= 0x70 && bank <= 0x77 && (a & 0xFFFF) < 0x8000;
}
// The added one is the access itself: a wait setting of 0 still costs a cycle.
inline uint32_t wait_of(const Cx4* x, uint32_t a) {
  if (rom_region(a)) return x->rom_wait + 1u;
  if (sram_region(a)) return x->ram_wait + 1u;
  return 1;
}

uint8_t register_read(Cx4* x, uint16_t reg);
void register_write(Cx4* x, uint16_t reg, uint8_t v);

uint8_t bus_read(Cx4* x, uint32_t a) {
  a &= 0xFFFFFF;
  const uint8_t bank = uint8_t(a >> 16);
  const uint16_t offset = uint16_t(a);
  if (rom_region(a)) {
    if (!x->cart_rom_size) return 0;
    // Bit 15 drops out and the bank closes the gap, since each bank supplies 32 KB: $018000
    // becomes offset 0x8000. Bit 23 is masked off, so bank $80 mirrors $00, and the modulo repeats
    // a smaller image.
    return x->cart_rom[((a & 0x7FFF) | ((a >> 1) & 0x1F8000)) % x->cart_rom_size];
  }
  if (sram_region(a)) {
    if (!x->sram_size) return 0;
    return x->sram[((a & 0x7FFF) | ((a >> 1) & 0x38000)) % x->sram_size];
  }
  if (lorom_bank(bank) && offset >= 0x6000 && offset < 0x8000) {
    // Data RAM answers at $6000-$6BFF and again at $7000-$7BFF; the last 1 KB of each 4 KB half is
    // the register window.
    if ((a & 0xC00) != 0xC00) return x->data_ram[a & 0xFFF];
    return register_read(x, offset & 0x3FF);
  }
  return 0;
}

void bus_write(Cx4* x, uint32_t a, uint8_t v) {
  a &= 0xFFFFFF;
  const uint8_t bank = uint8_t(a >> 16);
  const uint16_t offset = uint16_t(a);
  if (rom_region(a)) return;
  if (sram_region(a)) {
    if (x->sram_size) x->sram[((a & 0x7FFF) | ((a >> 1) & 0x38000)) % x->sram_size] = v;
    return;
  }
  if (lorom_bank(bank) && offset >= 0x6000 && offset < 0x8000) {
    if ((a & 0xC00) != 0xC00) x->data_ram[a & 0xFFF] = v;
    else register_write(x, offset & 0x3FF, v);
  }
}

// n cycles pass: a pending bus access advances, and completes when its
// remaining cycles run out.
void step(Cx4* x, uint32_t n) {
  // pending is the cycle budget and may go below zero, since a long step is charged whole.
  // cx4_sync carries the debt into its next call.
  x->pending -= int64_t(n);
  if (!x->bus_active) return;
  if (x->bus_remaining > n) {
    x->bus_remaining = uint8_t(x->bus_remaining - n);
    return;
  }
  // Cleared before the access runs, so a status register read through this bus does not show that
  // same access as pending.
  x->bus_active = 0;
  x->bus_remaining = 0;
  // A read replaces the whole of mdr with one zero-extended byte. A write sends the low byte mdr
  // holds at completion, not the one it held when the access started.
  if (x->bus_reading) x->mdr = bus_read(x, x->bus_address);
  else if (x->bus_writing) bus_write(x, x->bus_address, uint8_t(x->mdr));
  x->bus_reading = x->bus_writing = 0;
}

void halt_processor(Cx4* x) {
  x->halt = 1;
  if (!x->irq_mask) {
    x->i = 1;
    x->irq_line = 1;
  }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Register window
//-----------------------------------------------------------------------------

namespace {

uint8_t status_byte(const Cx4* x) {
  uint8_t s = uint8_t(x->suspend_enable | x->i << 1);
  // A waiting fill or DMA sets both busy bits even with the processor halted. Otherwise bit 6
  // means running or accessing the bus and bit 7 a bus access: running with an idle bus gives
  // 0x40.
  if (x->cache_fill_req || x->dma_req) return uint8_t(s | 0xC0);
  if (x->bus_active || !x->halt) s |= 0x40;
  if (x->bus_active) s |= 0x80;
  return s;
}

inline uint8_t byte_of(uint32_t v, int n) { return uint8_t(v >> (n * 8)); }
inline void set_byte(uint32_t& field, int n, uint8_t v) {
  field = (field & ~(0xFFu << (n * 8))) | uint32_t(v) << (n * 8);
}

// `reg` is the address AND $3FF: $340 is $7F40.
uint8_t register_read(Cx4* x, uint16_t reg) {
  // Sixteen registers of three bytes, low byte first, with a second copy from $3C0. $385 gives 5 /
  // 3 = 1 and 5 % 3 = 2, the high byte of r[1].
  if (reg >= 0x380 && reg < 0x3B0) return byte_of(x->r[(reg - 0x380) / 3], (reg - 0x380) % 3);
  if (reg >= 0x3C0 && reg < 0x3F0) return byte_of(x->r[(reg - 0x3C0) / 3], (reg - 0x3C0) % 3);
  if (reg >= 0x360 && reg < 0x380) return x->vectors[reg - 0x360];
  switch (reg) {
    case 0x340: case 0x341: case 0x342: return byte_of(x->dma_src, reg - 0x340);
    case 0x343: return uint8_t(x->dma_len);
    case 0x344: return uint8_t(x->dma_len >> 8);
    case 0x345: case 0x346: case 0x347: return byte_of(x->dma_dst, reg - 0x345);
    case 0x348: return x->cache_page;
    case 0x349: case 0x34A: case 0x34B: return byte_of(x->cache_base, reg - 0x349);
    case 0x34C: return uint8_t(x->cache_lock[0] | x->cache_lock[1] << 1);
    case 0x34D: return uint8_t(x->start_pb);
    case 0x34E: return uint8_t(x->start_pb >> 8);
    case 0x34F: return x->start_pc;
    case 0x350: return uint8_t(x->ram_wait | x->rom_wait << 4);
    case 0x351: return x->irq_mask;
    case 0x352: return x->rom_mode;
    case 0x358: case 0x35A: return 0;
    default:
      if (reg >= 0x353 && reg <= 0x35F) return status_byte(x);
      return 0;
  }
}

void register_write(Cx4* x, uint16_t reg, uint8_t v) {
  if (reg >= 0x380 && reg < 0x3B0) return set_byte(x->r[(reg - 0x380) / 3], (reg - 0x380) % 3, v);
  if (reg >= 0x3C0 && reg < 0x3F0) return set_byte(x->r[(reg - 0x3C0) / 3], (reg - 0x3C0) % 3, v);
  if (reg >= 0x360 && reg < 0x380) {
    x->vectors[reg - 0x360] = v;
    return;
  }
  switch (reg) {
    case 0x340: case 0x341: case 0x342: set_byte(x->dma_src, reg - 0x340, v); break;
    case 0x343: x->dma_len = uint16_t((x->dma_len & 0xFF00) | v); break;
    case 0x344: x->dma_len = uint16_t((x->dma_len & 0x00FF) | v << 8); break;
    case 0x345: case 0x346: set_byte(x->dma_dst, reg - 0x345, v); break;
    // The destination's top byte triggers the transfer, so source, length and the lower
    // destination bytes must be written first. While the processor runs, the byte is stored but
    // nothing starts.
    case 0x347:
      set_byte(x->dma_dst, 2, v);
      if (x->halt) x->dma_req = 1;
      break;
    // Writing the page number also requests a fill, which cx4_sync carries out later, using
    // cache_base and pb as they stand then.
    case 0x348:
      x->cache_page = v & 1;
      if (x->halt) x->cache_fill_req = 1;
      break;
    case 0x349: case 0x34A: case 0x34B: set_byte(x->cache_base, reg - 0x349, v); break;
    case 0x34C:
      x->cache_lock[0] = v & 1;
      x->cache_lock[1] = (v >> 1) & 1;
      break;
    case 0x34D: x->start_pb = uint16_t((x->start_pb & 0x7F00) | v); break;
    case 0x34E: x->start_pb = uint16_t((x->start_pb & 0x00FF) | (v & 0x7F) << 8); break;
    // Starts a halted processor, so the page in $34D and $34E has to be in place first. On a
    // running one it changes just the start_pc that reads back.
    case 0x34F:
      x->start_pc = v;
      if (x->halt) {
        x->pc = v;
        x->pb = x->start_pb;
        x->halt = 0;
        // ring_count is a running total and its remainder picks the slot, so the ring holds the
        // latest 4096 starts.
        x->ring[x->ring_count % 4096] = Cx4RunRingEntry{x->ring_count, x->pb, x->pc, x->cache_base};
        x->ring_count++;
      }
      break;
    case 0x350:
      x->rom_wait = (v >> 4) & 7;
      x->ram_wait = v & 7;
      break;
    case 0x351:
      x->irq_mask = v & 1;
      if (v & 1) {
        x->i = 0;
        x->irq_line = 0;
      }
      break;
    case 0x352: x->rom_mode = v & 1; break;
    case 0x353:
      // Unlock and halt; a DMA that locked the processor is given up, or it
      // would lock it again at once.
      x->lock = 0;
      x->dma_req = 0;
      x->halt = 1;
      break;
    case 0x355:
      x->suspend_enable = 1;
      x->suspend_duration = 0;
      break;
    case 0x356: case 0x357: case 0x358: case 0x359: case 0x35A: case 0x35B: case 0x35C:
      x->suspend_enable = 1;
      // Steps of 32 cycles: $356 gives 32 and $35C gives 7 * 32 = 224, which still fits the byte.
      x->suspend_duration = uint8_t(32 * (reg - 0x355));
      break;
    case 0x35D: x->suspend_enable = 0; x->suspend_duration = 0; break;
    case 0x35E:
      // The CPU's acknowledge: the flag and the line it drives.
      x->i = 0;
      x->irq_line = 0;
      break;
    default: break;
  }
}

}  // namespace

// Reading does not advance the chip: the caller sees the state left by the last cx4_sync, so a
// current status needs a sync first.
uint8_t cx4_read(Cx4* cx4, uint16_t address) {
  if (!cx4) return 0;
  if ((address >= 0x6000 && address < 0x6C00) || (address >= 0x7000 && address < 0x7C00))
    return cx4->data_ram[address & 0xFFF];
  if (address >= 0x6000 && address < 0x8000) return register_read(cx4, address & 0x3FF);
  return 0;
}

void cx4_write(Cx4* cx4, uint16_t address, uint8_t value) {
  if (!cx4) return;
  if ((address >= 0x6000 && address < 0x6C00) || (address >= 0x7000 && address < 0x7C00))
    cx4->data_ram[address & 0xFFF] = value;
  else if (address >= 0x6000 && address < 0x8000)
    register_write(cx4, address & 0x3FF, value);
}

uint8_t* cx4_ram_ptr(Cx4* cx4, uint32_t address24) {
  if (!cx4) return nullptr;
  const uint16_t a = uint16_t(address24);
  if ((a >= 0x6000 && a < 0x6C00) || (a >= 0x7000 && a < 0x7C00)) return cx4->data_ram + (a & 0xFFF);
  return nullptr;
}

bool cx4_owns_bus(Cx4* cx4) { return cx4 && (cx4->cache_fill_req || cx4->dma_req || cx4->bus_active); }

// With bit 5 set the address picks a vector byte: $FFEA reads vectors[0x0A]. With it clear the low
// bits mirror the registers from $7F40, with the same results as register_read: 18 is $352, and 24
// and 26 read 0.
uint8_t cx4_read_vector_override(Cx4* cx4, uint16_t address) {
  if (!cx4) return 0;
  if (address & 0x20) return cx4->vectors[address & 0x1F];
  const int n = address & 0x3F;
  if (n <= 18) return register_read(cx4, uint16_t(0x340 + n));
  if (n == 24 || n == 26) return 0;
  return status_byte(cx4);
}

int cx4_irq_pending(Cx4* cx4) { return cx4 && cx4->irq_line ? 1 : 0; }
void cx4_irq_acknowledge(Cx4* cx4) {
  // The line drops but the status flag i stays set, unlike a write to $35E, which clears both.
  if (cx4) cx4->irq_line = 0;
}
bool cx4_locked(Cx4* cx4) { return cx4 && cx4->lock; }

//-----------------------------------------------------------------------------
// [SECTION] Cache
//-----------------------------------------------------------------------------

namespace {

// Reads 256 program words from `c` upwards into cache page `page`.
void fill_page(Cx4* x, int page, uint32_t c) {
  x->cache_addr[page] = c;
  for (uint32_t w = 0; w < 256; w++) {
    const uint32_t a = (c + w * 2) & 0xFFFFFF;
    x->cache[page][w] = uint16_t(bus_read(x, a) | bus_read(x, (a + 1) & 0xFFFFFF) << 8);
    // Each word is charged once, at the wait of its low byte: with a ROM setting of 3 a page costs
    // 256 * 4 = 1024 cycles.
    step(x, wait_of(x, a));
  }
}

// Makes the current cache page hold PB's program; false when both
// candidate pages are locked.
bool cache_ensure(Cx4* x) {
  // A program page is 256 words of two bytes, hence 512: base $028000 with pb 3 gives $028600.
  const uint32_t c = (x->cache_base + uint32_t(x->pb) * 512) & 0xFFFFFF;
  int page = x->cache_page & 1;
  if (x->cache_addr[page] == c) {
    x->cache_fill_req = 0;
    return true;
  }
  // The current page missed, so the other is tried, and on a second miss it is also the one
  // refilled. The code being left thus stays cached for a return. A locked target sends the fill
  // back to the current page.
  const int before = page;
  page ^= 1;
  x->cache_page = uint8_t(page);
  if (x->cache_addr[page] == c) {
    x->cache_fill_req = 0;
    return true;
  }
  int fill = page;
  if (x->cache_lock[fill]) {
    fill = before;
    if (x->cache_lock[fill]) {
      x->cache_fill_req = 0;
      return false;
    }
  }
  x->cache_page = uint8_t(fill);
  fill_page(x, fill, c);
  x->cache_fill_req = 0;
  return true;
}

// The fill the SNES CPU asks for by writing the page while the processor is
// halted: the page it wrote takes PB's program (unless it holds it already
// or is locked) and stays the current page, so $7F48 reads back as written.
void fill_requested_page(Cx4* x) {
  const uint32_t c = (x->cache_base + uint32_t(x->pb) * 512) & 0xFFFFFF;
  const int page = x->cache_page & 1;
  if (x->cache_addr[page] != c && !x->cache_lock[page]) fill_page(x, page, c);
  x->cache_fill_req = 0;
}

// PC + 1; past the end of a page the program goes on in the next (page 0)
// or halts (page 1).
void advance_pc(Cx4* x) {
  x->pc++;
  if (x->pc) return;
  if (x->cache_page == 1) {
    halt_processor(x);
    return;
  }
  x->cache_page = 1;
  if (x->cache_lock[1]) {
    halt_processor(x);
    return;
  }
  // P names the page that follows, so a program must load it before running past word 255.
  x->pb = x->p & 0x7FFF;
  if (!cache_ensure(x)) halt_processor(x);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Instructions
//-----------------------------------------------------------------------------

namespace {

constexpr uint32_t kConstants[16] = {0x000000, 0xFFFFFF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0x800000, 0x7FFFFF,
                                     0x008000, 0x007FFF, 0xFF7FFF, 0xFFFF7F, 0x010000, 0xFEFFFF, 0x000100, 0x00FEFF};

// Starts an access without waiting: step completes it later. The address is fixed here, so mar may
// change meanwhile. A second start before completion replaces the first.
void start_bus(Cx4* x, bool write, uint8_t wait) {
  x->bus_active = 1;
  x->bus_reading = !write;
  x->bus_writing = write;
  x->bus_remaining = uint8_t(wait + 1);
  x->bus_address = x->mar & 0xFFFFFF;
}

uint32_t read_register(Cx4* x, uint8_t n) {
  n &= 0x7F;
  if (n >= 0x60) return x->r[n & 15];
  if (n >= 0x50) return kConstants[n & 15];
  switch (n) {
    case 0x01: return mask24(x->mul >> 24);
    case 0x02: return mask24(x->mul);
    case 0x03: return x->mdr;
    case 0x08: return x->rom;
    case 0x0C: return x->ram;
    case 0x13: return x->mar;
    case 0x1C: return x->dpr;
    case 0x20: return x->pc;
    case 0x28: return x->p;
    // Reading 0x2E or 0x2F has a side effect: it starts a bus read at mar and returns 0. The byte
    // arrives in mdr once step has counted the wait down.
    case 0x2E: start_bus(x, false, x->rom_wait); return 0;
    case 0x2F: start_bus(x, false, x->ram_wait); return 0;
    default: return 0;
  }
}

void write_register(Cx4* x, uint8_t n, uint32_t v) {
  n &= 0x7F;
  v &= 0xFFFFFF;
  if (n >= 0x60) {
    x->r[n & 15] = v;
    return;
  }
  switch (n) {
    case 0x01: x->mul = (x->mul & 0xFFFFFF) | uint64_t(v) << 24; break;
    case 0x02: x->mul = (x->mul & 0xFFFFFF000000ull) | v; break;
    case 0x03: x->mdr = v; break;
    case 0x08: x->rom = v; break;
    case 0x0C: x->ram = v; break;
    case 0x13: x->mar = v; break;
    case 0x1C: x->dpr = v; break;
    case 0x20: x->pc = uint8_t(v); break;
    case 0x28: x->p = uint16_t(v & 0x7FFF); break;
    case 0x2E: start_bus(x, true, x->rom_wait); break;
    case 0x2F: start_bus(x, true, x->ram_wait); break;
    default: break;
  }
}

inline int64_t sext24(uint32_t v) { return int64_t(int32_t(v << 8) >> 8); }

void set_nz(Cx4* x, uint32_t r) {
  x->n = (r >> 23) & 1;
  x->z = (r & 0xFFFFFF) == 0;
}

// Carry is the overflow out of bit 23; v is set when two operands of equal sign give a result of
// the other sign. 0x7FFFFF + 1 = 0x800000 sets n and v and leaves c clear.
uint32_t add_flags(Cx4* x, uint32_t a, uint32_t b) {
  const uint64_t r = uint64_t(a) + b;
  set_nz(x, uint32_t(r));
  x->c = r > 0xFFFFFF;
  x->v = (((a ^ r) & ~(a ^ b)) >> 23) & 1;
  return mask24(r);
}

uint32_t sub_flags(Cx4* x, uint32_t a, uint32_t b) {
  const int64_t r = int64_t(a) - int64_t(b);
  set_nz(x, uint32_t(r));
  x->c = r >= 0;
  x->v = ((uint32_t((a ^ uint32_t(r)) & ~(a ^ b))) >> 23) & 1;
  return mask24(uint64_t(r));
}

// Indexes must stay below 0xC00, so the top quarter of the 4 KB range folds back by 1 KB: 0xC10
// lands on 0x810.
inline uint32_t data_ram_index(uint32_t k) {
  k &= 0xFFF;
  return k >= 0xC00 ? k - 0x400 : k;
}

void read_data_rom(Cx4* x, uint32_t index) {
  index &= 0x3FF;
  if (!x->data_rom_ready && !x->rdrom_warned) {
    x->rdrom_warned = 1;
    fprintf(stderr,
            "[cx4] RDROM executed before the HG51B S169 data ROM was initialized —\n[cx4] every result derived from "
            "it will be wrong (reading zeros).\n[cx4] Call cx4_load_firmware() during cartridge initialization.\n");
  }
  x->rom = x->data_rom[index];
  if (!x->rdrom_hits) x->rdrom_low = x->rdrom_high = index;
  if (index < x->rdrom_low) x->rdrom_low = index;
  if (index > x->rdrom_high) x->rdrom_high = index;
  x->rdrom_hits++;
  x->rdrom_block[index >> 8]++;
  x->rdrom_seen[index >> 3] |= uint8_t(1 << (index & 7));
}

uint32_t shift_operand(uint16_t op, Cx4* x, bool immediate) {
  return immediate ? uint32_t(op & 0x1F) : read_register(x, uint8_t(op));
}

// The top six bits pick the group, the next two a variant, and the low byte is an immediate or a
// register number. execute_one has already moved pc on, so pc is the return address for calls, and
// jumps simply overwrite it.
void execute(Cx4* x, uint16_t op) {
  const int group = op >> 10;
  const int sub = (op >> 8) & 3;
  const uint8_t imm = uint8_t(op);
  const bool far = sub & 2;
  static constexpr int kShift[4] = {0, 1, 8, 16};
  // The variant bits scale A by 1, 2, 256 or 65536 for compares, arithmetic and logic; bits past
  // 23 are lost.
  const uint32_t as = mask24(uint64_t(x->a) << kShift[sub]);
  auto jump = [&](bool take) {
    if (!take) return;
    if (far) x->pb = x->p & 0x7FFF;
    x->pc = imm;
    step(x, 2);
  };
  auto call = [&](bool take) {
    if (!take) return;
    // Eight levels deep: a ninth nested call drops the oldest return address. Page and pc are
    // saved before a far call replaces pb; page 3, pc 0x10 is stored as 0x310.
    memmove(x->stack + 1, x->stack, sizeof(uint32_t) * 7);
    x->stack[0] = (uint32_t(x->pb) << 8 | x->pc) & 0x7FFFFF;
    if (far) x->pb = x->p & 0x7FFF;
    x->pc = imm;
    step(x, 2);
  };
  switch (group) {
    case 2: jump(true); break;
    case 3: jump(x->z); break;
    case 4: jump(x->c); break;
    case 5: jump(x->n); break;
    case 6: jump(x->v); break;
    case 7:
      if (x->bus_active) step(x, x->bus_remaining);
      break;
    case 9: {
      // Skips the next instruction when the chosen flag equals bit 0: opcode 0x2501 has variant 1
      // and skips when carry is set. advance_pc does the skipping, so it may cross into the next
      // page.
      const uint8_t flag = sub == 0 ? x->v : sub == 1 ? x->c : sub == 2 ? x->z : x->n;
      if (flag == (op & 1)) {
        advance_pc(x);
        step(x, 1);
      }
      break;
    }
    case 10: call(true); break;
    case 11: call(x->z); break;
    case 12: call(x->c); break;
    case 13: call(x->n); break;
    case 14: call(x->v); break;
    case 15: {
      const uint32_t v = x->stack[0];
      memmove(x->stack, x->stack + 1, sizeof(uint32_t) * 7);
      // Zero fills the bottom, so returning with nothing stacked goes to page 0, pc 0.
      x->stack[7] = 0;
      x->pb = uint16_t((v >> 8) & 0x7FFF);
      x->pc = uint8_t(v);
      step(x, 2);
      break;
    }
    case 16: x->mar = mask24(uint64_t(x->mar) + 1); break;
    // The four compares discard the difference and keep the flags; the first two subtract the
    // scaled A from the operand, the others the reverse.
    case 18: sub_flags(x, read_register(x, imm), as); break;
    case 19: sub_flags(x, imm, as); break;
    case 20: sub_flags(x, as, read_register(x, imm)); break;
    case 21: sub_flags(x, as, imm); break;
    case 22:
      if ((op >> 8) == 0x59) x->a = mask24(uint64_t(int64_t(int8_t(x->a))));
      else if ((op >> 8) == 0x5A) x->a = mask24(uint64_t(int64_t(int16_t(x->a))));
      else break;
      set_nz(x, x->a);
      break;
    case 24:
      switch (op >> 8) {
        case 0x60: x->a = read_register(x, imm); break;
        case 0x61: x->mdr = read_register(x, imm); break;
        case 0x62: x->mar = read_register(x, imm); break;
        case 0x63: x->p = uint16_t(x->r[imm & 15] & 0x7FFF); break;
      }
      break;
    case 25:
      switch (op >> 8) {
        case 0x64: x->a = imm; break;
        case 0x65: x->mdr = imm; break;
        case 0x66: x->mar = imm; break;
        case 0x67: x->p = imm; break;
      }
      break;
    case 26:
    case 27: {
      const int n = (op >> 8) & 3;
      if (n == 3) break;
      const uint32_t k = data_ram_index(group == 26 ? x->a : uint32_t(imm) + x->dpr);
      set_byte(x->ram, n, x->data_ram[k]);
      break;
    }
    case 28: read_data_rom(x, x->a); break;
    case 29: read_data_rom(x, op); break;
    case 31:
      if ((op >> 8) == 0x7C) x->p = uint16_t((x->p & 0x7F00) | imm);
      else if ((op >> 8) == 0x7D) x->p = uint16_t((x->p & 0x00FF) | (imm & 0x7F) << 8);
      break;
    case 32: x->a = add_flags(x, as, read_register(x, imm)); break;
    case 33: x->a = add_flags(x, as, imm); break;
    case 34: x->a = sub_flags(x, read_register(x, imm), as); break;
    case 35: x->a = sub_flags(x, imm, as); break;
    case 36: x->a = sub_flags(x, as, read_register(x, imm)); break;
    case 37: x->a = sub_flags(x, as, imm); break;
    case 38: x->mul = uint64_t(sext24(x->a) * sext24(read_register(x, imm))) & 0xFFFFFFFFFFFFull; break;
    case 39: x->mul = uint64_t(int64_t(imm) * sext24(x->a)) & 0xFFFFFFFFFFFFull; break;
    // Both operands are signed, and their product fits in 48 bits. The immediate form below treats
    // its byte as unsigned, and neither touches the flags.
    case 40: case 41: {
      const uint32_t b = group == 40 ? read_register(x, imm) : imm;
      x->a = mask24(~(as ^ b));
      set_nz(x, x->a);
      break;
    }
    case 42: case 43:
      x->a = mask24(as ^ (group == 42 ? read_register(x, imm) : imm));
      set_nz(x, x->a);
      break;
    case 44: case 45:
      x->a = mask24(as & (group == 44 ? read_register(x, imm) : imm));
      set_nz(x, x->a);
      if (group == 45) x->n = 0;
      break;
    case 46: case 47:
      x->a = mask24(as | (group == 46 ? read_register(x, imm) : imm));
      set_nz(x, x->a);
      break;
    case 48: case 49: {
      uint32_t n = shift_operand(op, x, group == 49);
      // Counts above 24 act as 0, leaving A as it is but still updating n and z; 24 clears A.
      if (n > 24) n = 0;
      x->a = n >= 24 ? 0 : x->a >> n;
      set_nz(x, x->a);
      break;
    }
    case 50: case 51: {
      const uint32_t n = shift_operand(op, x, group == 51);
      if (n <= 24) x->a = mask24(uint64_t(sext24(x->a) >> (n == 24 ? 23 : n)));
      set_nz(x, x->a);
      break;
    }
    case 52: case 53: {
      const uint32_t n = shift_operand(op, x, group == 53);
      // Bits leaving on the right return on the left: 0x123456 by 4 gives 0x612345. Counts of 0
      // and of 24 or more leave A alone.
      if (n > 0 && n < 24) x->a = mask24((x->a >> n) | (uint64_t(x->a) << (24 - n)));
      set_nz(x, x->a);
      break;
    }
    case 54: case 55: {
      const uint32_t n = shift_operand(op, x, group == 55);
      if (n <= 24) x->a = n == 24 ? 0 : mask24(uint64_t(x->a) << n);
      set_nz(x, x->a);
      break;
    }
    case 56:
      // Storing to 0x2E or 0x2F starts a bus write, which sends mdr, not the value passed here.
      if ((op >> 8) == 0xE0) write_register(x, imm, x->a);
      else if ((op >> 8) == 0xE1) write_register(x, imm, x->mdr);
      break;
    case 58:
    case 59: {
      const int n = (op >> 8) & 3;
      if (n == 3) break;
      const uint32_t k = data_ram_index(group == 58 ? x->a : uint32_t(imm) + x->dpr);
      x->data_ram[k] = byte_of(x->ram, n);
      break;
    }
    case 60: {
      const uint32_t t = x->a;
      x->a = x->r[op & 15];
      x->r[op & 15] = t;
      break;
    }
    case 62: x->a = 0; x->p = 0; x->ram = 0; x->dpr = 0; break;
    case 63: halt_processor(x); break;
    default: break;
  }
}

void execute_one(Cx4* x) {
  if (!cache_ensure(x)) {
    halt_processor(x);
    return;
  }
  // Fetched before advance_pc, which may switch the cache page.
  const uint16_t op = x->cache[x->cache_page & 1][x->pc];
  advance_pc(x);
  // Time passes before execution, so an access that completes in this cycle already shows its byte
  // in mdr to the instruction.
  step(x, 1);
  x->instructions++;
  execute(x, op);
}

void run_dma(Cx4* x) {
  // The whole block moves in one call, even beyond the cycles on hand; a length of 0 just clears
  // the request. From ROM at setting 3 to data RAM a byte costs 4 + 1 = 5 cycles.
  for (uint32_t off = 0; off < x->dma_len; off++) {
    const uint32_t s = (x->dma_src + off) & 0xFFFFFF, t = (x->dma_dst + off) & 0xFFFFFF;
    // ROM to ROM or SRAM to SRAM locks the chip, checked per byte because a block can run into
    // another region; bytes already copied stay. dma_req remains set, and a write to $353 clears
    // it with the lock.
    if ((rom_region(s) && rom_region(t)) || (sram_region(s) && sram_region(t))) {
      x->lock = 1;
      return;
    }
    step(x, wait_of(x, s));
    const uint8_t v = bus_read(x, s);
    step(x, wait_of(x, t));
    bus_write(x, t, v);
  }
  x->dma_req = 0;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Synchronisation
//-----------------------------------------------------------------------------

void cx4_sync(Cx4* cx4, uint64_t master_clock) {
  Cx4* x = cx4;
  if (!x || x->running) return;
  const std::optional<uint64_t> due =
      coprocessor_clock_advance(x->last_clock, x->remainder, master_clock, kCx4Hz, x->anchor_pending);
  x->anchor_pending = 0;
  if (!due) return;
  x->pending += int64_t(*due);
  if (x->pending <= 0) return;
  // An idle chip drops its budget; kept, the cycles would pile up and be spent in a burst by the
  // next program.
  if (x->halt && !x->lock && !x->suspend_enable && !x->cache_fill_req && !x->dma_req && !x->bus_active) {
    x->pending = 0;
    return;
  }
  x->running = 1;
  // A pass normally takes at least one cycle, so pending bounds their number. Some take none, such
  // as a fill of a page already held or a DMA of length 0, and the 4096 extra leaves room for
  // them.
  const int64_t limit = x->pending + 4096;
  int64_t passes = 0;
  while (x->pending > 0) {
    if (++passes > limit) {
      if (!g_machine.cx4_guard_reported) {
        g_machine.cx4_guard_reported = true;
        fprintf(stderr, "[cx4] sync guard tripped — DSP is not converging\n");
      }
      x->pending = 0;
      break;
    }
    // The order is a priority: a lock holds off all else, a suspension holds off fills and DMA,
    // and those run before any instruction. Idle passes still call step so that an access in
    // flight can finish.
    if (x->lock) {
      step(x, 1);
    } else if (x->suspend_enable) {
      if (!x->suspend_duration) {
        step(x, 1);
      } else {
        step(x, x->suspend_duration);
        x->suspend_enable = 0;
        x->suspend_duration = 0;
      }
    } else if (x->cache_fill_req) {
      fill_requested_page(x);
    } else if (x->dma_req) {
      run_dma(x);
    } else if (x->halt) {
      step(x, 1);
    } else {
      execute_one(x);
    }
  }
  x->running = 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Statistics and snapshot
//-----------------------------------------------------------------------------

uint32_t cx4_run_ring_count(Cx4* cx4) { return cx4 ? cx4->ring_count : 0; }

uint32_t cx4_run_ring_copy(Cx4* cx4, Cx4RunRingEntry* out, uint32_t max) {
  if (!cx4 || !out || !max) return 0;
  uint32_t n = cx4->ring_count < 4096 ? cx4->ring_count : 4096;
  if (n > max) n = max;
  // Oldest first among the newest n: with 5000 starts and max 10, starts 4990 to 4999 come from
  // slots 894 to 903.
  for (uint32_t k = 0; k < n; k++) out[k] = cx4->ring[(cx4->ring_count - n + k) % 4096];
  return n;
}

uint64_t cx4_instructions_executed(Cx4* cx4) { return cx4 ? cx4->instructions : 0; }
uint64_t cx4_rdrom_hits(Cx4* cx4) { return cx4 ? cx4->rdrom_hits : 0; }
uint32_t cx4_rdrom_block_hits(Cx4* cx4, int block) {
  return cx4 && block >= 0 && block < 4 ? cx4->rdrom_block[block] : 0;
}
uint32_t cx4_rdrom_distinct(Cx4* cx4) {
  if (!cx4) return 0;
  uint32_t n = 0;
  for (uint8_t b : cx4->rdrom_seen) n += uint32_t(__builtin_popcount(b));
  return n;
}
void cx4_rdrom_index_range(Cx4* cx4, uint32_t* lowest, uint32_t* highest) {
  const bool any = cx4 && cx4->rdrom_hits;
  if (lowest) *lowest = any ? cx4->rdrom_low : 0;
  if (highest) *highest = any ? cx4->rdrom_high : 0;
}


void cx4_saveload(Cx4* cx4, StateStream* ss) {
  if (!cx4 || !ss) return;
  Cx4* x = cx4;
  // The order and widths below are the snapshot format, the same for saving and loading. Cartridge
  // memory, data ROM, run ring and statistics are left out.
  for (auto& page : x->cache)
    for (uint16_t& w : page) ss_u16(ss, w);
  ss_bytes(ss, x->data_ram, sizeof x->data_ram);
  // Registers: 112 bytes.
  ss_u16(ss, x->pb);
  for (uint8_t* b : {&x->pc, &x->n, &x->z, &x->c, &x->v, &x->i}) ss_u8(ss, *b);
  ss_u32(ss, x->a);
  ss_u16(ss, x->p);
  ss_pad(ss, 2);
  ss_u64(ss, x->mul);
  for (uint32_t* w : {&x->mdr, &x->rom, &x->ram, &x->mar, &x->dpr}) ss_u32(ss, *w);
  for (uint32_t& w : x->r) ss_u32(ss, w);
  ss_pad(ss, 4);
  // Control: 84 bytes.
  for (uint8_t* b : {&x->lock, &x->halt, &x->irq_mask, &x->rom_mode}) ss_u8(ss, *b);
  ss_bytes(ss, x->vectors, sizeof x->vectors);
  for (uint8_t* b : {&x->rom_wait, &x->ram_wait, &x->suspend_enable, &x->suspend_duration, &x->cache_fill_req,
                     &x->cache_page, &x->cache_lock[0], &x->cache_lock[1]})
    ss_u8(ss, *b);
  ss_u32(ss, x->cache_addr[0]);
  ss_u32(ss, x->cache_addr[1]);
  ss_u32(ss, x->cache_base);
  ss_u16(ss, x->start_pb);
  ss_u8(ss, x->start_pc);
  ss_pad(ss, 1);
  ss_u8(ss, x->dma_req);
  ss_pad(ss, 3);
  ss_u32(ss, x->dma_src);
  ss_u32(ss, x->dma_dst);
  ss_u16(ss, x->dma_len);
  ss_pad(ss, 2);
  for (uint8_t* b : {&x->bus_active, &x->bus_reading, &x->bus_writing, &x->bus_remaining}) ss_u8(ss, *b);
  ss_u32(ss, x->bus_address);
  for (uint32_t& w : x->stack) ss_u32(ss, w);
  ss_u8(ss, x->irq_line);
  ss_value(ss, x->pending);
  ss_u32(ss, x->remainder);
  if (!ss_loading(ss)) return;
  // Loaded fields are cut back to the widths the code relies on: advance_pc compares cache_page
  // with 1, and add_flags takes a sum above 0xFFFFFF as a carry.
  x->cache_page &= 1;
  x->pb &= 0x7FFF;
  x->p &= 0x7FFF;
  x->start_pb &= 0x7FFF;
  x->rom_wait &= 7;
  x->ram_wait &= 7;
  x->a &= 0xFFFFFF;
  for (uint32_t& w : x->r) w &= 0xFFFFFF;
  // The section holds no clock: the next sync takes the machine's clock as
  // it finds it, instead of replaying everything since the chip's last one.
  x->anchor_pending = 1;
  x->running = 0;
}

void cx4_saveload_clock(Cx4* cx4, StateStream* ss) {
  if (!cx4 || !ss) return;
  ss_u64(ss, cx4->last_clock);
  // Here last_clock has been restored, so the next sync can count from it. Call this after
  // cx4_saveload, whose load would set anchor_pending again.
  if (ss_loading(ss)) cx4->anchor_pending = 0;
}
