// Super FX: the GSU's memory map, cycle costs, instruction set and the
// bit-plane plotting with its pixel caches.
//
// Index
//   [SECTION] Memory map and costs
//   [SECTION] Fetch, RAM loads and stores
//   [SECTION] Plotting
//   [SECTION] Instructions
//   [SECTION] One step
#include <cstring>

#include "snes/superfx.h"

//-----------------------------------------------------------------------------
// [SECTION] Memory map and costs
//-----------------------------------------------------------------------------

namespace {

// Folds a 24-bit address onto the ROM or RAM array. In banks $00-$3F each bank shows 32 KB in both
// of its halves: $018000 gives (a & $7FFF) = 0 plus (a >> 1) & $1F8000 = $8000, and so does
// $010000. Banks $40-$5F are linear. The mask is followed by a size check, so an index past the
// end of either array reads 0, as unmapped banks do. It charges no time; callers pay through
// superfx_step_cost.
uint8_t bus_read(const SuperFx* f, uint32_t a) {
  a &= 0xFFFFFF;
  const uint32_t bank = a >> 16;
  uint32_t i;
  if (bank <= 0x3F) {
    i = ((a & 0x7FFF) | ((a >> 1) & 0x1F8000)) & f->rom_mask;
  } else if (bank <= 0x5F) {
    i = a & f->rom_mask;
  } else if (bank == 0x70 || bank == 0x71) {
    i = a & f->ram_mask;
    return i < f->ram_size ? f->ram[i] : 0;
  } else {
    return 0;
  }
  return i < uint32_t(f->rom_size) ? f->rom[i] : 0;
}

// Only the two RAM banks accept a write; a write to any other bank, or past ram_size after
// masking, is dropped.
void bus_write(SuperFx* f, uint32_t a, uint8_t v) {
  a &= 0xFFFFFF;
  const uint32_t bank = a >> 16;
  if (bank != 0x70 && bank != 0x71) return;
  const uint32_t i = a & f->ram_mask;
  if (i < f->ram_size) f->ram[i] = v;
}

// Charging exactly the remaining countdown makes superfx_step_cost finish the fetch, so rom_buffer
// is current on return. With nothing in flight it costs nothing.
void wait_rom(SuperFx* f) {
  if (f->s.rom_buffer_countdown) superfx_step_cost(f, f->s.rom_buffer_countdown);
}

// The same for the buffered store: on return its byte has gone through bus_write and the single
// store slot is free.
void wait_ram(SuperFx* f) {
  if (f->s.ram_buffer_countdown) superfx_step_cost(f, f->s.ram_buffer_countdown);
}

}  // namespace

// The one place where time passes for the two buffers. Both countdowns run in parallel against the
// same cost, and whichever reaches zero completes here: with 5 left, a cost of 4 leaves 1, while a
// cost of 5 or more completes it. Code that needs a buffer's result must therefore charge time
// through this function, not by lowering the budget directly.
void superfx_step_cost(SuperFx* f, uint32_t cost) {
  SuperFxState& s = f->s;
  if (s.rom_buffer_countdown) {
    if (s.rom_buffer_countdown > cost) {
      s.rom_buffer_countdown -= cost;
    } else {
      s.rom_buffer_countdown = 0;
      s.sfr &= uint16_t(~kSfrR);
      // The address is formed when the fetch completes, not when it starts, so ROMBR and R14 must
      // keep their values while the countdown runs. That is why the instruction that changes ROMBR
      // calls wait_rom first.
      s.rom_buffer = bus_read(f, uint32_t(s.rombr) << 16 | s.r[14].value);
    }
  }
  if (s.ram_buffer_countdown) {
    if (s.ram_buffer_countdown > cost) {
      s.ram_buffer_countdown -= cost;
    } else {
      s.ram_buffer_countdown = 0;
      // The bank is likewise taken at completion; changing RAMBR with a store pending would send
      // the byte to the other bank.
      if (s.rambr <= 1) bus_write(f, 0x700000 + uint32_t(s.rambr) * 0x10000 + s.ram_buffer_address, s.ram_buffer);
    }
  }
  s.budget -= int64_t(cost);
}

// Called when an instruction has written R14. If a fetch is still counting down, the countdown
// starts again and only the later address is read. The R flag stays set until superfx_step_cost
// delivers the byte.
void superfx_start_rom_buffer(SuperFx* f) {
  f->s.sfr |= kSfrR;
  f->s.rom_buffer_countdown = superfx_access_cost(f);
}

//-----------------------------------------------------------------------------
// [SECTION] Fetch, RAM loads and stores
//-----------------------------------------------------------------------------

namespace {

// An opcode fetch at `x` in bank PBR: from the instruction cache inside its
// window (filling the line first), else through the memory map.
uint8_t fetch(SuperFx* f, uint16_t x) {
  SuperFxState& s = f->s;
  // The unsigned 16-bit difference tests both ends of the window at once: with CBR = $8010, x =
  // $8000 gives $FFF0 and misses.
  if (uint16_t(x - s.cbr) < 512) {
    const uint16_t index = x & 0x1FF;
    const int line = index >> 4;
    if (!s.cache_valid[line]) {
      const uint16_t base = x & 0xFFF0;
      for (int k = 0; k < 16; k++) {
        // Each byte of the line is charged separately and before its read, so a pending store or
        // ROM fetch can complete partway through the fill.
        superfx_step_cost(f, superfx_access_cost(f));
        s.cache[(line << 4) + k] = bus_read(f, uint32_t(s.pbr) << 16 | uint16_t(base + k));
      }
      s.cache_valid[line] = 1;
    }
    superfx_step_cost(f, s.clsr ? 1 : 2);
    return s.cache[index];
  }
  // Code shares the bus with the data buffers: fetching from ROM banks waits for the ROM buffer,
  // other banks for the RAM store. Fetches through the cache skip this wait.
  if (s.pbr < 0x60) wait_rom(f);
  else wait_ram(f);
  superfx_step_cost(f, superfx_access_cost(f));
  return bus_read(f, uint32_t(s.pbr) << 16 | x);
}

// The operand byte in the pipeline; R15 moves on without counting as a jump.
uint8_t take_operand(SuperFx* f) {
  SuperFxState& s = f->s;
  const uint8_t v = s.pipeline;
  s.r[15].value++;
  s.pipeline = fetch(f, s.r[15].value);
  return v;
}

uint32_t ram_bank(const SuperFx* f) { return uint32_t(0x70 + f->s.rambr) << 16; }

// Loads complete a pending store first and cost nothing of their own.
uint8_t load_byte(SuperFx* f, uint16_t address) {
  wait_ram(f);
  return bus_read(f, ram_bank(f) | address);
}
uint16_t load_word(SuperFx* f, uint16_t address) {
  const uint8_t lo = load_byte(f, address);
  // The high byte comes from address ^ 1, not address + 1, so a word at odd $1001 takes its low
  // byte from $1001 and its high byte from $1000.
  return uint16_t(lo | load_byte(f, address ^ 1) << 8);
}

// There is a single store slot, so an earlier store must be completed before the address and byte
// are overwritten. The new byte reaches RAM only when the countdown ends; load_byte waits for that
// reason.
void store_byte(SuperFx* f, uint16_t address, uint8_t v) {
  wait_ram(f);
  f->s.ram_buffer_address = address;
  f->s.ram_buffer = v;
  f->s.ram_buffer_countdown = superfx_access_cost(f);
}
// The second store_byte waits for the first, so the low byte is written before this returns and
// the high byte is left pending.
void store_word(SuperFx* f, uint16_t address, uint16_t v) {
  store_byte(f, address, uint8_t(v));
  store_byte(f, address ^ 1, uint8_t(v >> 8));
}

//-----------------------------------------------------------------------------
// [SECTION] Plotting
//-----------------------------------------------------------------------------

int bits_per_pixel(const SuperFxState& s) {
  static const int kBpp[4] = {2, 4, 4, 8};
  return kBpp[s.scmr & 3];
}

// Address of the character row holding pixel (x, y); plane i lies at
// + (i AND 1) + (i >> 1) * 16.
uint32_t row_address(const SuperFxState& s, uint32_t x, uint32_t y) {
  const int h = ((s.scmr >> 5) & 1) * 2 + ((s.scmr >> 2) & 1);
  uint32_t ch;
  if (h == 3 || (s.por & 0x10)) {
    ch = (y & 0x80) << 2 | (x & 0x80) << 1 | ((y >> 3) & 0xF) << 4 | ((x >> 3) & 0xF);
  } else {
    static const uint32_t kColumn[3] = {16, 20, 24};
    ch = (x >> 3) * kColumn[h] + (y >> 3);
  }
  return 0x700000 + uint32_t(s.scbr) * 1024 + ch * uint32_t(bits_per_pixel(s) * 8) + (y & 7) * 2;
}

// Planes come in pairs 16 bytes apart, so plane 5 is at row + 1 + 2 * 16 = row + 33.
uint32_t plane_address(uint32_t row, int i) { return row + uint32_t(i & 1) + uint32_t(i >> 1) * 16; }

// Bit i of each of the eight colours (byte j of `colours`) as one plane
// byte, colour j's bit at bit j.
inline uint8_t plane_byte(uint64_t colours, int i) {
  // The mask leaves colour j's bit at position 8j. The multiplier has bits at 7, 14, ... 56, and
  // the one at 56 - 7j moves it to 56 + j, in the top byte. No two partial products share a
  // position, so no carry disturbs the result.
  return uint8_t((((colours >> i) & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56);
}

// The cached row into its bit-planes, a plane byte at a time (read first and
// merged where pixels of the row are not waiting).
void flush(SuperFx* f, SuperFxPixelCache& c) {
  const SuperFxState& s = f->s;
  // Undoes the key built in plot, y * 32 + x / 8: for (20, 9) the key is 290, which gives back x =
  // 16, the left edge of the row's eight pixels, and y = 9.
  const uint32_t x = (uint32_t(c.key) * 8) & 0xFF, y = c.key >> 5;
  const uint32_t row = row_address(s, x, y);
  const int planes = bits_per_pixel(s);
  uint64_t colours = 0;
  for (int j = 0; j < 8; j++) colours |= uint64_t(c.colour[j]) << (8 * j);
  // With all eight pixels waiting nothing of the old row survives, so the reads and their cost can
  // be skipped.
  const bool merge = c.pending != 0xFF;
  const uint32_t cost = superfx_access_cost(f);
  if (!s.rom_buffer_countdown && !s.ram_buffer_countdown) {
    // Nothing in flight that the accesses' time could complete: the time of
    // the whole row at once.
    for (int i = 0; i < planes; i++) {
      const uint32_t address = plane_address(row, i);
      uint8_t built = plane_byte(colours, i);
      if (merge) built = uint8_t((built & c.pending) | (bus_read(f, address) & ~c.pending));
      bus_write(f, address, built);
    }
    // The same total as the loop below, one access per plane or two when merging: a merged row of
    // 4 planes costs 8 accesses. Lowering the budget directly is correct only because both
    // countdowns are zero here.
    f->s.budget -= int64_t(cost) * planes * (merge ? 2 : 1);
    c.pending = 0;
    return;
  }
  for (int i = 0; i < planes; i++) {
    const uint32_t address = plane_address(row, i);
    uint8_t built = plane_byte(colours, i);
    if (merge) {
      // Time is charged before each access so that a buffered store falling due lands before the
      // plane byte is read or written.
      superfx_step_cost(f, cost);
      built = uint8_t((built & c.pending) | (bus_read(f, address) & ~c.pending));
    }
    superfx_step_cost(f, cost);
    bus_write(f, address, built);
  }
  c.pending = 0;
}

// The modified mark carries meaning for two registers: superfx_run_one starts a ROM fetch when R14
// has it and leaves out the increment when R15 has it. Instruction results must go through here
// for writes to those registers to take effect.
void set_reg(SuperFx* f, int n, uint16_t v) {
  f->s.r[n].value = v;
  f->s.r[n].modified = 1;
}

// Pixels gather in the primary cache while they stay in one 8-pixel row. A full row, or a move to
// another row, pushes the primary into the secondary, whose own waiting pixels must be flushed
// first or they would be lost. During a wide rerender the other module handles the plot and
// neither the caches nor R1 are touched here.
void plot(SuperFx* f) {
  if (f->wide.rerendering) {
    superfx_wide_plot(f);
    return;
  }
  SuperFxState& s = f->s;
  const uint32_t x = s.r[1].value & 0xFF, y = s.r[2].value & 0xFF;
  uint8_t c = 0;
  if (superfx_plot_colour(s, x ^ y, &c)) {
    const uint16_t key = uint16_t(y * 32 + x / 8);
    // Slot 7 is the leftmost pixel, matching the plane bytes, where bit 7 is leftmost.
    const int j = 7 - int(x & 7);
    if (s.primary.key == key) {
      s.primary.colour[j] = c;
      s.primary.pending |= uint8_t(1 << j);
      if (s.primary.pending == 0xFF) {
        if (s.secondary.pending) flush(f, s.secondary);
        s.secondary = s.primary;
        // The key stays in place, so further pixels in the same row start a fresh set of pending
        // bits; the old colours left behind are masked out by those bits in flush.
        s.primary.pending = 0;
      }
    } else {
      if (s.secondary.pending) flush(f, s.secondary);
      s.secondary = s.primary;
      s.primary.key = key;
      s.primary.pending = uint8_t(1 << j);
      s.primary.colour[j] = c;
    }
  }
  // R1 advances even when the pixel was transparent, so skipped pixels still move the pen. It
  // counts in 16 bits although only the low 8 select the column.
  set_reg(f, 1, uint16_t(s.r[1].value + 1));
}

// The colour of pixel (x, y) in the bit-planes; each plane read costs an
// access when `cost` is set.
uint8_t planar_pixel(SuperFx* f, uint32_t x, uint32_t y, bool cost) {
  const SuperFxState& s = f->s;
  const uint32_t row = row_address(s, x, y);
  uint8_t result = 0;
  for (int i = 0; i < bits_per_pixel(s); i++) {
    if (cost) superfx_step_cost(f, superfx_access_cost(f));
    result |= uint8_t(((bus_read(f, plane_address(row, i)) >> (7 - (x & 7))) & 1) << i);
  }
  return result;
}

uint8_t read_pixel(SuperFx* f) {
  if (f->wide.rerendering) return superfx_wide_read_pixel(f);
  // Plotted pixels may still be in the caches, so they have to reach RAM before the planes are
  // read back.
  superfx_flush_pixel_caches(f);
  return planar_pixel(f, f->s.r[1].value & 0xFF, f->s.r[2].value & 0xFF, true);
}

}  // namespace

// The secondary goes first because it holds the older pixels. Both caches can hold the same row
// after a full one was pushed down, and the later pixels in the primary must win.
void superfx_flush_pixel_caches(SuperFx* f) {
  if (f->s.secondary.pending) flush(f, f->s.secondary);
  if (f->s.primary.pending) flush(f, f->s.primary);
}

// Reads RAM as it stands: pixels still waiting in the caches are not seen, no time is charged, and
// coordinates wrap at 256.
uint8_t superfx_pixel_at(SuperFx* f, uint32_t x, uint32_t y) { return planar_pixel(f, x & 0xFF, y & 0xFF, false); }

// The plot colour after transparency and dither; false when the pixel is
// skipped. Dither picks by `parity` (x XOR y, or its wide form).
bool superfx_plot_colour(const SuperFxState& s, uint32_t parity, uint8_t* colour) {
  const int bpp = bits_per_pixel(s);
  uint8_t c = s.colr;
  // The transparency test looks at COLR before dithering and at the low four bits even when 2 bits
  // are plotted: COLR = $04 at 2 bits per pixel passes and plots colour 0. Only 8 bits per pixel
  // with POR bit 3 clear tests the whole byte.
  if (!(s.por & 1) && (bpp == 8 ? ((s.por & 8) ? !(c & 0xF) : c == 0) : !(c & 0xF))) return false;
  // With COLR = $3A at 4 bits per pixel, even parity plots $A and odd parity plots 3.
  if ((s.por & 2) && bpp != 8) c = uint8_t(((parity & 1) ? c >> 4 : c) & 0xF);
  *colour = uint8_t(c & ((1u << bpp) - 1));
  return true;
}

namespace {

// POR bit 2 takes precedence over bit 3. With COLR = $50 and a source of $A7, bit 2 gives $5A, bit
// 3 gives $57 and neither gives $A7.
void colour_rule(SuperFxState& s, uint16_t value) {
  if (s.por & 0x04) s.colr = uint8_t((s.colr & 0xF0) | ((value >> 4) & 0xF));
  else if (s.por & 0x08) s.colr = uint8_t((s.colr & 0xF0) | (value & 0xF));
  else s.colr = uint8_t(value);
}

//-----------------------------------------------------------------------------
// [SECTION] Instructions
//-----------------------------------------------------------------------------

void set_flag(SuperFxState& s, uint16_t bit, bool on) {
  s.sfr = on ? uint16_t(s.sfr | bit) : uint16_t(s.sfr & ~bit);
}
void set_sz(SuperFxState& s, uint16_t v) {
  set_flag(s, kSfrS, v & 0x8000);
  set_flag(s, kSfrZ, v == 0);
}

// Overflow is set when both operands share a sign the result lacks: $7FFF + 1 gives $8000 with
// overflow and sign set and carry clear.
uint16_t add(SuperFxState& s, uint16_t a, uint16_t b, uint32_t carry) {
  const uint32_t r = uint32_t(a) + b + carry;
  const uint16_t v = uint16_t(r);
  set_flag(s, kSfrCy, r > 0xFFFF);
  set_flag(s, kSfrOv, ~(a ^ b) & (b ^ v) & 0x8000);
  set_sz(s, v);
  return v;
}

// Carry means that no borrow happened: 5 - 5 sets carry and zero, 3 - 5 gives $FFFE with carry
// clear. Callers that chain subtractions pass the inverted carry as the borrow.
uint16_t sub(SuperFxState& s, uint16_t a, uint16_t b, uint32_t borrow) {
  const int32_t r = int32_t(a) - int32_t(b) - int32_t(borrow);
  const uint16_t v = uint16_t(r);
  set_flag(s, kSfrCy, r >= 0);
  set_flag(s, kSfrOv, (v ^ a) & (b ^ a) & 0x8000);
  set_sz(s, v);
  return v;
}

void multiplier_cost(SuperFx* f, bool fractional) {
  const SuperFxState& s = f->s;
  const bool fast = s.cfgr & 0x20;
  uint32_t cost;
  if (fractional) cost = s.clsr ? (fast ? 3 : 7) : (fast ? 6 : 14);
  else cost = fast ? 0 : (s.clsr ? 1 : 2);
  if (cost) superfx_step_cost(f, cost);
}

// The enhancement hook runs while GO is still set, and the job note follows the interrupt
// decision, which CFGR bit 7 suppresses. The pipeline is loaded with opcode $01, which does
// nothing, so the next start does not execute the stale byte fetched after the stop; clearing the
// fetch address keeps hooks from matching.
void stop(SuperFx* f) {
  SuperFxState& s = f->s;
  superfx_enhance_on_stop(f);
  if (!(s.cfgr & 0x80)) {
    s.irq = 1;
    s.sfr |= kSfrIrq;
  }
  superfx_note_job_stop(f);
  s.sfr &= uint16_t(~kSfrGo);
  s.pipeline = 0x01;
  f->fetch_address = kSuperFxNoFetch;
}

bool branch_taken(const SuperFxState& s, uint8_t op) {
  const bool sign = s.sfr & kSfrS, ov = s.sfr & kSfrOv, z = s.sfr & kSfrZ, cy = s.sfr & kSfrCy;
  switch (op) {
    case 0x05: return true;
    case 0x06: return sign == ov;
    case 0x07: return sign != ov;
    case 0x08: return !z;
    case 0x09: return z;
    case 0x0A: return !sign;
    case 0x0B: return sign;
    case 0x0C: return !cy;
    case 0x0D: return cy;
    case 0x0E: return !ov;
    default: return ov;
  }
}

// Runs one opcode; false for the prefixes and branches that keep ALT1,
// ALT2, B, SREG and DREG.
bool execute(SuperFx* f, uint8_t op) {
  SuperFxState& s = f->s;
  // Bit 0 of alt is ALT1 and bit 1 is ALT2. In several arithmetic and logic groups ALT2 replaces
  // register n by the number n, while ALT1 picks the variant operation.
  const int alt = (s.sfr >> 8) & 3;
  const bool with = s.sfr & kSfrB;
  const int n = op & 15;
  const uint16_t rs = s.r[s.sreg].value;
  const uint16_t rn = s.r[n].value;
  auto to_dreg = [&](uint16_t v) { set_reg(f, s.dreg, v); };
  switch (op >> 4) {
    case 0x0:
      switch (op) {
        case 0x00: stop(f); return true;
        case 0x01: return true;
        case 0x02:
          // R15 already points past the opcode here. Running the instruction again within the same
          // 16-byte block keeps the filled lines, so a loop containing it does not refill the
          // cache each time.
          if (s.cbr != (s.r[15].value & 0xFFF0)) {
            s.cbr = s.r[15].value & 0xFFF0;
            superfx_invalidate_cache(f);
          }
          return true;
        case 0x03: {
          const uint16_t v = rs >> 1;
          set_flag(s, kSfrCy, rs & 1);
          set_flag(s, kSfrS, false);
          set_flag(s, kSfrZ, v == 0);
          to_dreg(v);
          return true;
        }
        case 0x04: {
          const uint16_t v = uint16_t(rs << 1 | ((s.sfr & kSfrCy) ? 1 : 0));
          set_flag(s, kSfrCy, rs & 0x8000);
          set_sz(s, v);
          to_dreg(v);
          return true;
        }
        default: {
          const int8_t d = int8_t(take_operand(f));
          // The displacement counts from the byte after the operand. That byte is already in the
          // pipeline and still runs before the target, as after any write to R15.
          if (branch_taken(s, op)) set_reg(f, 15, uint16_t(s.r[15].value + d));
          return false;
        }
      }
    case 0x1:
      if (!with) {
        s.dreg = uint8_t(n);
        return false;
      }
      set_reg(f, n, rs);
      return true;
    case 0x2:
      s.sfr |= kSfrB;
      // Makes register n both source and destination and sets B, which turns a following $1n or
      // $Bn from a register selection into a move.
      s.sreg = s.dreg = uint8_t(n);
      return false;
    case 0x3:
      if (n <= 0xB) {
        s.ram_address = rn;
        if (alt & 1) store_byte(f, rn, uint8_t(rs));
        else store_word(f, rn, rs);
        return true;
      }
      switch (n) {
        case 0xC: {
          const uint16_t v = uint16_t(s.r[12].value - 1);
          set_reg(f, 12, v);
          set_sz(s, v);
          // The test follows the decrement, so R12 = 1 falls through, while R12 = 0 wraps to $FFFF
          // and jumps.
          if (v) set_reg(f, 15, s.r[13].value);
          return true;
        }
        // The prefixes add to each other, since only B is cleared: ALT1 followed by ALT2 has the
        // effect of the combined prefix.
        case 0xD: s.sfr = uint16_t((s.sfr & ~kSfrB) | kSfrAlt1); return false;
        case 0xE: s.sfr = uint16_t((s.sfr & ~kSfrB) | kSfrAlt2); return false;
        default: s.sfr = uint16_t((s.sfr & ~kSfrB) | kSfrAlt1 | kSfrAlt2); return false;
      }
    case 0x4:
      if (n <= 0xB) {
        s.ram_address = rn;
        to_dreg((alt & 1) ? load_byte(f, rn) : load_word(f, rn));
        return true;
      }
      switch (n) {
        case 0xC:
          if (alt & 1) {
            const uint8_t v = read_pixel(f);
            set_flag(s, kSfrS, false);
            set_flag(s, kSfrZ, v == 0);
            to_dreg(v);
          } else {
            plot(f);
          }
          return true;
        case 0xD: {
          const uint16_t v = uint16_t(rs >> 8 | rs << 8);
          set_sz(s, v);
          to_dreg(v);
          return true;
        }
        case 0xE:
          if (alt & 1) s.por = rs & 0x1F;
          else colour_rule(s, rs);
          return true;
        default: {
          const uint16_t v = uint16_t(~rs);
          set_sz(s, v);
          to_dreg(v);
          return true;
        }
      }
    case 0x5: {
      const uint16_t operand = (alt & 2) ? uint16_t(n) : rn;
      to_dreg(add(s, rs, operand, (alt & 1) && (s.sfr & kSfrCy) ? 1 : 0));
      return true;
    }
    case 0x6:
      switch (alt) {
        case 0: to_dreg(sub(s, rs, rn, 0)); break;
        case 1: to_dreg(sub(s, rs, rn, (s.sfr & kSfrCy) ? 0 : 1)); break;
        case 2: to_dreg(sub(s, rs, uint16_t(n), 0)); break;
        // With both prefixes this is a comparison: flags only, no register written, and the
        // operand is register n rather than the number.
        default: sub(s, rs, rn, 0); break;
      }
      return true;
    case 0x7: {
      if (n == 0) {
        const uint16_t v = uint16_t((s.r[7].value & 0xFF00) | (s.r[8].value >> 8));
        // These flags are set when any of the masked bits is set, so Z here does not mean a zero
        // result. R7 = $1234 and R8 = $5678 give $1256, which sets Z, carry and overflow and
        // clears sign.
        set_flag(s, kSfrOv, v & 0xC0C0);
        set_flag(s, kSfrS, v & 0x8080);
        set_flag(s, kSfrCy, v & 0xE0E0);
        set_flag(s, kSfrZ, v & 0xF0F0);
        to_dreg(v);
        return true;
      }
      const uint16_t operand = (alt & 2) ? uint16_t(n) : rn;
      const uint16_t v = (alt & 1) ? uint16_t(rs & ~operand) : uint16_t(rs & operand);
      set_sz(s, v);
      to_dreg(v);
      return true;
    }
    case 0x8: {
      const uint16_t operand = (alt & 2) ? uint16_t(n) : rn;
      const uint16_t v = (alt & 1) ? uint16_t(uint8_t(rs) * uint8_t(operand))
                                   : uint16_t(int8_t(uint8_t(rs)) * int8_t(uint8_t(operand)));
      set_sz(s, v);
      multiplier_cost(f, false);
      to_dreg(v);
      return true;
    }
    case 0x9:
      switch (n) {
        case 0x0: store_word(f, s.ram_address, rs); return true;
        case 0x1:
        case 0x2:
        case 0x3:
        // R15 is one past this opcode: at $8000 with n = 4, R11 becomes $8005, just after a 3-byte
        // jump and the byte that runs behind it.
        case 0x4: set_reg(f, 11, uint16_t(s.r[15].value + n)); return true;
        case 0x5: {
          const uint16_t v = uint16_t(int16_t(int8_t(uint8_t(rs))));
          set_flag(s, kSfrS, v & 0x80);
          set_flag(s, kSfrZ, (v & 0xFF) == 0);
          to_dreg(v);
          return true;
        }
        case 0x6: {
          // An arithmetic shift rounds down, so -1 would stay -1; the ALT1 form turns that one
          // value into 0. Other negatives still round down: -3 gives -2.
          const uint16_t v = ((alt & 1) && rs == 0xFFFF) ? 0 : uint16_t(int16_t(rs) >> 1);
          set_flag(s, kSfrCy, rs & 1);
          set_sz(s, v);
          to_dreg(v);
          return true;
        }
        case 0x7: {
          const bool old_cy = s.sfr & kSfrCy;
          const uint16_t v = uint16_t(rs >> 1 | (old_cy ? 0x8000 : 0));
          set_flag(s, kSfrCy, rs & 1);
          set_flag(s, kSfrS, old_cy);
          set_flag(s, kSfrZ, v == 0);
          to_dreg(v);
          return true;
        }
        case 0xE: {
          const uint16_t v = rs & 0xFF;
          set_flag(s, kSfrS, v & 0x80);
          set_flag(s, kSfrZ, v == 0);
          to_dreg(v);
          return true;
        }
        case 0xF: {
          const int32_t p = int32_t(int16_t(s.r[6].value)) * int16_t(rs);
          set_flag(s, kSfrS, p < 0);
          set_flag(s, kSfrZ, p >= 0 && p <= 0xFFFF);
          set_flag(s, kSfrCy, p & 0x8000);
          multiplier_cost(f, true);
          // The low half is written first, so when R4 is also the destination the high half
          // remains.
          if (alt & 1) set_reg(f, 4, uint16_t(p));
          to_dreg(uint16_t(uint32_t(p) >> 16));
          return true;
        }
        default:  // $98-$9D
          if (alt & 1) {
            // The new program bank applies from the next fetch, while the byte already in the
            // pipeline came from the old one. The cache holds bytes without their bank, so it must
            // be emptied.
            s.pbr = rn & 0x7F;
            set_reg(f, 15, rs);
            s.cbr = rs & 0xFFF0;
            superfx_invalidate_cache(f);
          } else {
            set_reg(f, 15, rn);
          }
          return true;
      }
    case 0xA:
      if (alt == 0) {
        set_reg(f, n, uint16_t(int16_t(int8_t(take_operand(f)))));
      } else if (alt == 2) {
        // The operand counts words: $80 addresses byte $100, and the highest reachable address is
        // $1FE.
        const uint16_t address = uint16_t(take_operand(f) * 2);
        s.ram_address = address;
        store_word(f, address, rn);
      } else {
        const uint16_t address = uint16_t(take_operand(f) * 2);
        s.ram_address = address;
        set_reg(f, n, load_word(f, address));
      }
      return true;
    case 0xB:
      if (!with) {
        s.sreg = uint8_t(n);
        return false;
      }
      set_flag(s, kSfrOv, rn & 0x80);
      set_sz(s, rn);
      to_dreg(rn);
      return true;
    case 0xC: {
      if (n == 0) {
        const uint16_t v = rs >> 8;
        set_flag(s, kSfrS, v & 0x80);
        set_flag(s, kSfrZ, v == 0);
        to_dreg(v);
        return true;
      }
      const uint16_t operand = (alt & 2) ? uint16_t(n) : rn;
      const uint16_t v = (alt & 1) ? uint16_t(rs ^ operand) : uint16_t(rs | operand);
      set_sz(s, v);
      to_dreg(v);
      return true;
    }
    case 0xD:
      if (n != 0xF) {
        const uint16_t v = uint16_t(rn + 1);
        set_sz(s, v);
        set_reg(f, n, v);
        return true;
      }
      if (alt == 2) {
        // The pending store must land in the old bank before RAMBR changes.
        wait_ram(f);
        s.rambr = rs & 1;
      } else if (alt == 3) {
        wait_rom(f);
        s.rombr = rs & 0x7F;
      } else {
        wait_rom(f);
        colour_rule(s, s.rom_buffer);
      }
      return true;
    case 0xE:
      if (n != 0xF) {
        const uint16_t v = uint16_t(rn - 1);
        set_sz(s, v);
        set_reg(f, n, v);
        return true;
      }
      wait_rom(f);
      switch (alt) {
        case 0: to_dreg(s.rom_buffer); break;
        case 1: to_dreg(uint16_t(s.rom_buffer << 8 | (rs & 0xFF))); break;
        case 2: to_dreg(uint16_t((rs & 0xFF00) | s.rom_buffer)); break;
        default: to_dreg(uint16_t(int16_t(int8_t(s.rom_buffer)))); break;
      }
      return true;
    default: {  // $F0-$FF
      const uint8_t lo = take_operand(f);
      // The low byte was taken in its own statement, which fixes the order of the two pipeline
      // reads.
      const uint16_t word = uint16_t(lo | take_operand(f) << 8);
      if (alt == 0) {
        set_reg(f, n, word);
      } else if (alt == 2) {
        s.ram_address = word;
        store_word(f, word, rn);
      } else {
        s.ram_address = word;
        set_reg(f, n, load_word(f, word));
      }
      return true;
    }
  }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] One step
//-----------------------------------------------------------------------------

void superfx_run_one(SuperFx* f) {
  SuperFxState& s = f->s;
  // A stopped chip still lets time pass in slices of 6, so buffers finish and the caller's budget
  // runs down.
  if (!(s.sfr & kSfrGo)) {
    superfx_step_cost(f, 6);
    return;
  }
  if (f->hook_count && f->fetch_address != kSuperFxNoFetch) {
    // Only the first matching hook runs. Without a redirect the opcode in the pipeline then
    // executes as usual; with one it is discarded, the pipeline is refilled from the new address
    // and R15 set one past it. No instruction runs in that step, and a hook on the new address
    // gets its turn in the next.
    for (uint16_t i = 0; i < f->hook_count; i++) {
      const SuperFxHookEntry& h = f->hooks[i];
      if (h.address != f->fetch_address) continue;
      f->redirect_requested = 0;
      h.callback(f, h.address, h.user);
      if (f->redirect_requested) {
        f->redirect_requested = 0;
        const uint16_t pc = f->redirect_pc;
        f->fetch_address = uint32_t(s.pbr) << 16 | pc;
        s.pipeline = fetch(f, pc);
        s.r[15].value = uint16_t(pc + 1);
        s.r[15].modified = 0;
        return;
      }
      break;
    }
  }
  const uint8_t op = s.pipeline;
  // A ring of the last 256 instructions. The R15 recorded is the address about to be fetched, not
  // that of the opcode being run.
  SuperFxTrace& t = f->trace[f->instructions & 255];
  t = {f->instructions, s.r[15].value, s.sfr, s.pbr, op};
  f->instructions++;
  f->fetch_address = uint32_t(s.pbr) << 16 | s.r[15].value;
  // The next byte is fetched before the opcode executes, which gives jumps their one-instruction
  // delay. The modified mark is cleared afterwards so that only this opcode's own write counts as
  // a jump.
  s.pipeline = fetch(f, s.r[15].value);
  s.r[15].modified = 0;
  if (execute(f, op)) {
    s.sfr &= uint16_t(~(kSfrAlt1 | kSfrAlt2 | kSfrB));
    s.sreg = s.dreg = 0;
  }
  // Checked after every opcode, so an increment or a load of R14 starts a ROM fetch just as a
  // plain move does.
  if (s.r[14].modified) {
    s.r[14].modified = 0;
    superfx_start_rom_buffer(f);
  }
  if (s.r[15].modified) s.r[15].modified = 0;
  else s.r[15].value++;
}
