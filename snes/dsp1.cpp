// DSP-1: record, firmware loading, the uPD77C25 core, the host interface,
// clock and snapshot. Command emulation lives in snes/dsp1_hle.cpp.
//
// Index
//   [SECTION] Status register
//   [SECTION] Life cycle and firmware
//   [SECTION] Core
//   [SECTION] Clock
//   [SECTION] Host interface
//   [SECTION] Snapshot
//   [SECTION] Inspection
#include "snes/dsp1.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/state_stream.h"
#include "base/util.h"
#include "snes/coprocessor_clock.h"
#include "snes/snes_switches.h"

namespace {

// dsp1_sync charges one cycle for each call of execute, so this clock is also the core's
// instruction rate in firmware mode. In command emulation the same cycles count down the busy
// time.
constexpr uint64_t kDspClockHz = 7600000;
constexpr uint32_t kFirmwareSize = 8192;

bool trace_on() { return snes_switches().dsp1_timing_trace; }

// Shared by the whole process and not cleared by dsp1_reset, so the guard message appears once
// even when several records are in use.
bool g_guard_reported = false;

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Status register
//-----------------------------------------------------------------------------

uint16_t status_pack(const Dsp1* d) {
  if (!d) return 0;
  // DRS shows only while DRC is clear; in 8-bit mode bit 12 reads 0 whatever the field holds. With
  // just RQM and DRC set the word is 0x8400, and the host sees 0x84 through dsp1_read.
  return uint16_t(d->rqm << 15 | d->usf1 << 14 | d->usf0 << 13 | ((d->drs && !d->drc) ? 1 : 0) << 12 | d->dma << 11 |
                  d->drc << 10 | d->soc << 9 | d->sic << 8 | d->ei << 7 | d->p1 << 1 | d->p0);
}

namespace {

// Bits 2 to 6 have no field and are dropped. The one caller, move_to, masks the value first, so
// RQM and DRS arrive here with what status_pack reported.
void status_unpack(Dsp1* d, uint16_t v) {
  d->rqm = v >> 15 & 1;
  d->usf1 = v >> 14 & 1;
  d->usf0 = v >> 13 & 1;
  d->drs = v >> 12 & 1;
  d->dma = v >> 11 & 1;
  d->drc = v >> 10 & 1;
  d->soc = v >> 9 & 1;
  d->sic = v >> 8 & 1;
  d->ei = v >> 7 & 1;
  d->p1 = v >> 1 & 1;
  d->p0 = v & 1;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Life cycle and firmware
//-----------------------------------------------------------------------------

Dsp1* dsp1_create() { return static_cast<Dsp1*>(calloc(1, sizeof(Dsp1))); }

void dsp1_destroy(Dsp1* dsp1) { free(dsp1); }

// Clears the registers, flags and clock, but keeps the program, both data memories, the mode and
// the statistics. The command-emulation reset must stay last: it raises DRC and RQM, which the
// zeroing above it would otherwise wipe out.
void dsp1_reset(Dsp1* d) {
  if (!d) return;
  memset(d->stack, 0, sizeof d->stack);
  d->pc = d->rp = d->dp = 0;
  d->sp = 0;
  d->k = d->l = d->m = d->n = d->a = d->b = 0;
  d->si = d->so = d->tr = d->trb = d->dr = 0;
  d->p0 = d->p1 = d->ei = d->sic = d->soc = d->drc = d->dma = d->drs = d->usf0 = d->usf1 = d->rqm = 0;
  d->siack = d->soack = 0;
  d->flag_a = d->flag_b = Dsp1Flags{};
  d->last_master_clock = 0;
  d->remainder = 0;
  d->pending = 0;
  d->clock_anchored = 0;
  if (d->hle_active) dsp1_hle_reset(d);
}

// The record stays untouched until the size has been checked, so a failed attempt leaves it ready
// for the next candidate. Success ends in a full reset, because the program under the old pc has
// been replaced.
int dsp1_load_firmware_file(Dsp1* d, const char* path) {
  if (!d || !path || !*path) return 0;
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  uint8_t buf[kFirmwareSize];
  size_t got = fread(buf, 1, kFirmwareSize, f);
  uint8_t extra;
  // Asking for one more byte detects a longer file without reading it all. The size in the message
  // therefore stops at 8193, however long the file is.
  bool more = got == kFirmwareSize && fread(&extra, 1, 1, f) == 1;
  fclose(f);
  if (got != kFirmwareSize || more) {
    fprintf(stderr, "[dsp1] %s is %u bytes, expected 8192 - ignoring\n", path, unsigned(got + (more ? 1 : 0)));
    return 0;
  }
  const uint32_t le = buf[0] | buf[1] << 8 | buf[2] << 16;
  const uint32_t be = buf[2] | buf[1] << 8 | buf[0] << 16;
  // The first program word decides the byte order: bytes 00 C0 97 mean low byte first, 97 C0 00
  // mean high byte first. For any other start, the file counts as reversed when its first byte has
  // both top bits set and the low-byte-first reading does not.
  const bool reversed = le != 0x97C000 && (be == 0x97C000 || ((le >> 22) != 3 && buf[0] >= 0xC0));
  for (int i = 0; i < 2048; i++) {
    const uint8_t* p = buf + i * 3;
    d->program[i] = reversed ? uint32_t(p[0] << 16 | p[1] << 8 | p[2]) : uint32_t(p[0] | p[1] << 8 | p[2] << 16);
  }
  for (int i = 0; i < 1024; i++) {
    // The data words start after the program: 2048 words of 3 bytes are 6144 bytes, and 1024 words
    // of 2 bytes fill the remaining 2048.
    const uint8_t* p = buf + 6144 + i * 2;
    d->data_rom[i] = reversed ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[0] | p[1] << 8);
  }
  d->firmware_loaded = 1;
  dsp1_reset(d);
  fprintf(stderr, "[dsp1] loaded %s (%s firmware byte order)\n", path, reversed ? "reversed" : "ares");
  return 1;
}

// Candidates are tried in a fixed order: the configured path, the working directory, firmware/,
// then the folder of the ROM, each time with the dsp1b name first. A return of 0 is not a dead
// end, since the record then runs in command emulation.
int dsp1_load_firmware(Dsp1* d, const char* rom_path) {
  if (!d) return 0;
  d->firmware_loaded = 0;
  // Must be cleared before a file is tried. The reset inside dsp1_load_firmware_file would
  // otherwise run the command-emulation reset too, and the core would start with DRC and RQM
  // already set.
  d->hle_active = 0;
  static const char* const kNames[] = {"dsp1b.rom", "dsp1.rom", "dsp1.bin"};
  const std::string& chosen = snes_switches().dsp1_rom;
  if (!chosen.empty() && dsp1_load_firmware_file(d, chosen.c_str())) return 1;
  for (const char* name : kNames)
    if (dsp1_load_firmware_file(d, name)) return 1;
  for (const char* name : kNames)
    if (dsp1_load_firmware_file(d, (std::string("firmware/") + name).c_str())) return 1;
  if (rom_path && *rom_path && strlen(rom_path) < 1004) {
    for (const char* name : kNames) {
      char* beside = ReplaceFilenameWithNewPath(rom_path, name);
      const bool loaded = dsp1_load_firmware_file(d, beside);
      // The path buffer belongs to this loop, so it is released on both outcomes, before the early
      // return.
      free(beside);
      if (loaded) return 1;
    }
  }
  // Set before the reset so that dsp1_reset also prepares the protocol state and raises RQM for
  // the first command byte.
  d->hle_active = 1;
  dsp1_reset(d);
  fprintf(stderr,
          "[dsp1] no firmware found; using firmware-free HLE. Unverified commands stop execution and request "
          "firmware.\n");
  return 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Core
//-----------------------------------------------------------------------------

namespace {

// The trace marks an instruction that raised RQM.
void trace_rqm_raised(Dsp1* d) {
  const uint64_t cycles = d->instructions - d->trace_stamp;
  fprintf(stderr, "[dsp1-timing] command=%02x stage=%u dsp_cycles=%llu\n", d->trace_command, d->trace_stage,
          static_cast<unsigned long long>(cycles));
  int inputs = 0;
  // trace_stage is 1 after the command byte and rises by one with each 16-bit transfer. For a
  // command with two inputs, stage 3 therefore means that both words are in, and the cycles
  // counted since then are its computing time.
  if (dsp1_hle_command_shape(d->trace_command, &inputs, nullptr) && d->trace_stage == inputs + 1) {
    fprintf(stderr, "[dsp1-compute] command=%02x input=", d->trace_command);
    for (int i = 0; i < d->trace_input_count; i++) fprintf(stderr, "%s%04x", i ? "," : "", d->trace_input[i]);
    fprintf(stderr, " dsp_cycles=%llu\n", static_cast<unsigned long long>(cycles));
  }
}

void trace_stage(Dsp1* d) {
  d->trace_stage++;
  d->trace_stamp = d->instructions;
}

// Runs once for each format 0 or 1 instruction, even if the value is then discarded, so the side
// effect of source 8 happens regardless of the destination.
uint16_t source_value(Dsp1* d, int src) {
  switch (src) {
    case 0: return d->trb;
    case 1: return uint16_t(d->a);
    case 2: return uint16_t(d->b);
    case 3: return d->tr;
    case 4: return d->dp;
    case 5: return d->rp;
    case 6: return d->data_rom[d->rp & 0x3FF];
    // Gives 0x7FFF when s1 is set and 0x8000 when it is clear: the largest value of the sign that
    // s1 does not show, ready to replace an overflowed result.
    case 7: return uint16_t(0x8000 - d->flag_a.s1);
    // Reading DR through source 8 asks the host for the next transfer by raising RQM; source 9
    // reads the same register without that request.
    case 8: d->rqm = 1; return d->dr;
    case 9: return d->dr;
    case 10: return status_pack(d);
    case 11:
    case 12: return d->si;
    case 13: return uint16_t(d->k);
    case 14: return uint16_t(d->l);
    default: return d->data_ram[d->dp & 0xFF];
  }
}

void move_to(Dsp1* d, int dst, uint16_t v) {
  switch (dst) {
    case 0: break;
    case 1: d->a = int16_t(v); break;
    case 2: d->b = int16_t(v); break;
    case 3: d->tr = v; break;
    case 4: d->dp = v & 0xFF; break;
    case 5: d->rp = v & 0x3FF; break;
    case 6: d->dr = v; d->rqm = 1; break;
    // The program cannot change RQM or DRS here: mask 0x907C keeps bits 15, 12 and 6 to 2 from the
    // current status, and 0x6F83 takes the rest from the value. As status_pack hides DRS while DRC
    // is set, a write in that state also clears the stored drs.
    case 7: status_unpack(d, uint16_t((status_pack(d) & 0x907C) | (v & 0x6F83))); break;
    case 8:
    case 9: d->so = v; break;
    case 10: d->k = int16_t(v); break;
    // Loads both multiplier inputs in one instruction. The table word is read at the present rp,
    // since execute steps rp only after the move.
    case 11: d->k = int16_t(v); d->l = int16_t(d->data_rom[d->rp & 0x3FF]); break;
    // The second operand comes from the upper half of a 128-word block: dp 0x12 reads word 0x52.
    case 12: d->l = int16_t(v); d->k = int16_t(d->data_ram[(d->dp | 0x40) & 0xFF]); break;
    case 13: d->l = int16_t(v); break;
    case 14: d->trb = v; break;
    default: d->data_ram[d->dp & 0xFF] = v; break;
  }
}

void alu(Dsp1* d, int op, int psel, int asl, uint16_t source) {
  uint16_t p;
  switch (psel) {
    case 0: p = d->data_ram[d->dp & 0xFF]; break;
    case 1: p = source; break;
    case 2: p = uint16_t(d->m); break;
    default: p = uint16_t(d->n); break;
  }
  int16_t& acc = asl ? d->b : d->a;
  Dsp1Flags& f = asl ? d->flag_b : d->flag_a;
  // Carry comes in from the other accumulator, so a pair of instructions can chain a and b into
  // one 32-bit addition, subtraction or shift.
  const uint8_t other_c = asl ? d->flag_a.c : d->flag_b.c;
  const uint32_t q = uint16_t(acc);
  uint32_t r = 0;
  bool arith = false, sub = false;
  uint8_t carry = 0;
  switch (op) {
    case 1: r = q | p; break;
    case 2: r = q & p; break;
    case 3: r = q ^ p; break;
    case 4: r = q - p; arith = sub = true; break;
    case 5: r = q + p; arith = true; break;
    case 6: r = q - p - other_c; arith = sub = true; break;
    case 7: r = q + p + other_c; arith = true; break;
    // p is replaced by 1 so that the overflow formula below sees the operand really used, not the
    // one psel picked.
    case 8: p = 1; r = q - 1; arith = sub = true; break;
    case 9: p = 1; r = q + 1; arith = true; break;
    case 10: r = ~q; break;
    case 11: r = (q >> 1) | (q & 0x8000); carry = q & 1; break;
    case 12: r = (q << 1) | other_c; carry = q >> 15 & 1; break;
    case 13: r = (q << 2) | 3; break;
    case 14: r = (q << 4) | 15; break;
    default: r = ((q >> 8) | (q << 8)); break;
  }
  const uint16_t res = uint16_t(r);
  const uint8_t old_ov1 = f.ov1;
  f.s0 = res >> 15;
  f.z = res == 0;
  // s1 freezes while an overflow is outstanding, so it keeps the sign of the result that first
  // overflowed.
  if (!old_ov1) f.s1 = f.s0;
  if (arith) {
    // Overflow means the result's sign fits neither operand. For 0x7FFF + 1 = 0x8000, q ^ res is
    // 0xFFFF and p ^ res is 0x8001, so bit 15 is set and ov0 becomes 1.
    const uint16_t ov = sub ? uint16_t((q ^ res) & (q ^ p)) : uint16_t((q ^ res) & (p ^ res));
    f.ov0 = ov >> 15;
    f.c = (r >> 16) & 1;  // carry out of an addition, borrow of a subtraction
    // A second overflow in the opposite direction cancels the first. After 0x7FFF + 1, ov1 and s1
    // are 1; adding 0x8000 gives 0 with ov0 set and s0 clear, s1 differs from s0, and ov1 drops to
    // 0.
    f.ov1 = (f.ov0 && old_ov1) ? (f.s1 == f.s0) : (f.ov0 | old_ov1);
  } else {
    f.c = carry;
    f.ov0 = f.ov1 = 0;
  }
  acc = int16_t(res);
}

bool jump_condition(const Dsp1* d, int brch, uint8_t rqm_before) {
  const Dsp1Flags& fa = d->flag_a;
  const Dsp1Flags& fb = d->flag_b;
  if (brch == 0x100 || brch == 0x101 || brch == 0x140 || brch == 0x141) return true;
  if (brch >= 0x080 && brch <= 0x0BE) {
    const int low = d->dp & 0x0F;
    // These four test the low digit of dp and must be handled first, because masking out bit 1
    // below would merge 0x0B2 with 0x0B0.
    switch (brch) {
      case 0x0B0: return low == 0;
      case 0x0B1: return low != 0;
      case 0x0B2: return low == 0x0F;
      case 0x0B3: return low != 0x0F;
      default: break;
    }
    if (brch & 1) return false;
    // Bit 1 of the code is the flag value that takes the jump: 0x080 jumps when the carry of a is
    // 0, 0x082 when it is 1.
    const int want = brch >> 1 & 1;
    switch (brch & ~2) {
      case 0x080: return fa.c == want;
      case 0x084: return fb.c == want;
      case 0x088: return fa.z == want;
      case 0x08C: return fb.z == want;
      case 0x090: return fa.ov0 == want;
      case 0x094: return fb.ov0 == want;
      case 0x098: return fa.ov1 == want;
      case 0x09C: return fb.ov1 == want;
      case 0x0A0: return fa.s0 == want;
      case 0x0A4: return fb.s0 == want;
      case 0x0A8: return fa.s1 == want;
      case 0x0AC: return fb.s1 == want;
      case 0x0B4: return d->siack == want;
      case 0x0B8: return d->soack == want;
      case 0x0BC: return rqm_before == want;
      default: return false;
    }
  }
  return false;
}

void execute(Dsp1* d) {
  const uint32_t op = d->program[d->pc & 0x7FF];
  const uint8_t rqm_before = d->rqm;
  // Advanced before anything else, so that a call pushes the address of the following instruction.
  d->pc = (d->pc + 1) & 0x7FF;
  const int format = op >> 22 & 3;
  bool rqm_testing_jump = false;
  if (format == 0 || format == 1) {
    const int psel = op >> 20 & 3, alu_op = op >> 16 & 15, asl = op >> 15 & 1, dpl = op >> 13 & 3;
    const int dphm = op >> 9 & 15, rpdcr = op >> 8 & 1, src = op >> 4 & 15, dst = op & 15;
    // The source is read before the ALU and the destination written after it. An instruction that
    // computes into a and also moves a therefore moves the old a, and a move into a replaces the
    // ALU result.
    const uint16_t value = source_value(d, src);
    if (alu_op) alu(d, alu_op, psel, asl, value);
    move_to(d, dst, value);
    if (dst != 4) {
      uint16_t low = d->dp & 0x0F;
      switch (dpl) {
        case 1: low = (low + 1) & 0x0F; break;
        case 2: low = (low - 1) & 0x0F; break;
        case 3: low = 0; break;
        default: break;
      }
      // The low digit wraps by itself and dphm flips bits of the high digit. With dp 0x2F, dpl 1
      // and dphm 3 the low digit becomes 0, and 0x20 ^ 0x30 leaves dp at 0x10. A move into dp
      // skips all of this.
      d->dp = uint16_t((d->dp & 0xF0) | low) ^ uint16_t(dphm << 4);
    }
    if (dst != 5 && rpdcr) d->rp = (d->rp - 1) & 0x3FF;
    if (format == 1) {
      // The stack pointer names the next free slot, so a return steps back before reading while a
      // call stores before stepping. It wraps at 16 levels without an error.
      d->sp = (d->sp - 1) & 0x0F;
      d->pc = d->stack[d->sp] & 0x7FF;
    }
  } else if (format == 2) {
    const int brch = op >> 13 & 0x1FF, na = op >> 2 & 0x7FF;
    rqm_testing_jump = brch == 0x0BC || brch == 0x0BE;
    if (brch == 0x000) {
      d->pc = d->so & 0x7FF;
    } else if (jump_condition(d, brch, rqm_before)) {
      if (brch == 0x140 || brch == 0x141) {
        d->stack[d->sp] = d->pc;
        d->sp = (d->sp + 1) & 0x0F;
      }
      d->pc = uint16_t(na);
    }
  } else {
    move_to(d, op & 15, uint16_t(op >> 6));
  }
  // The product is refreshed after every instruction, so new k and l values reach m and n in time
  // for the next one. With both at 0x4000, p is 0x10000000, m is 0x2000 and n is 0.
  const int32_t p = int32_t(d->k) * int32_t(d->l);
  d->m = int16_t(p >> 15);
  d->n = int16_t(uint32_t(p) << 1);
  d->instructions++;
  if (!rqm_before && d->rqm && !rqm_testing_jump && trace_on()) trace_rqm_raised(d);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Clock
//-----------------------------------------------------------------------------

void dsp1_sync(Dsp1* d, uint64_t master_clock) {
  // The running flag turns a nested sync into a no-op while the loop below is executing
  // instructions.
  if (!d || d->running) return;
  trace_on();
  const std::optional<uint64_t> due =
      coprocessor_clock_advance(d->last_master_clock, d->remainder, master_clock, kDspClockHz, !d->clock_anchored);
  d->clock_anchored = 1;
  if (!due) return;
  const uint64_t cycles = *due;
  if (d->hle_active) {
    dsp1_hle_advance(d, cycles);
    return;
  }
  d->pending += int64_t(cycles);
  if (!d->firmware_loaded) {
    if (!d->missing_reports++)
      fprintf(stderr,
              "[dsp1] firmware missing; DSP-1 will not execute. Set VELKOR_DSP1_ROM or place dsp1b.rom/dsp1.rom "
              "nearby.\n");
    // Without firmware the owed cycles are thrown away, so no backlog builds up.
    d->pending = 0;
    return;
  }
  d->running = 1;
  int64_t budget = d->pending + 4096;
  while (d->pending > 0) {
    if (budget-- <= 0) {
      if (!g_guard_reported) fprintf(stderr, "[dsp1] sync guard tripped; DSP is not converging\n");
      g_guard_reported = true;
      d->pending = 0;
      break;
    }
    execute(d);
    d->pending--;
  }
  d->running = 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Host interface
//-----------------------------------------------------------------------------

uint8_t dsp1_read(Dsp1* d, int selector) {
  if (!d) return 0;
  trace_on();
  d->host_reads++;
  // Only bit 0 of the selector counts. Reading the status byte changes no handshake state, so the
  // host may poll it freely.
  if (selector & 1) return uint8_t(status_pack(d) >> 8);
  if (d->hle_active) return dsp1_hle_read_data(d);
  if (d->drc) {
    d->rqm = 0;
    return uint8_t(d->dr);
  }
  if (!d->drs) {
    // The low byte leaves RQM set; only the high byte completes the word and lowers it. Both
    // halves come from the same dr.
    d->drs = 1;
    return uint8_t(d->dr);
  }
  d->drs = 0;
  d->rqm = 0;
  if (trace_on()) trace_stage(d);  // a completed 16-bit transfer
  return uint8_t(d->dr >> 8);
}

void dsp1_write(Dsp1* d, int selector, uint8_t value) {
  if (!d || (selector & 1)) return;
  const bool trace = trace_on();
  d->host_writes++;
  if (d->hle_active) {
    dsp1_hle_write_data(d, value);
    return;
  }
  if (d->drc) {
    const uint8_t was_ready = d->rqm;
    d->dr = uint16_t((d->dr & 0xFF00) | value);
    d->rqm = 0;
    // A byte counts as a command only if the chip was asking for one in 8-bit mode. A byte sent
    // too early still lands in dr but starts no count or trace.
    if (was_ready) {
      d->command_counts[value]++;
      if (trace) {
        d->trace_command = value;
        d->trace_stage = 0;
        d->trace_input_count = 0;
      }
    }
    if (trace) trace_stage(d);
    return;
  }
  if (!d->drs) {
    d->dr = uint16_t((d->dr & 0xFF00) | value);
    d->drs = 1;
    return;
  }
  d->dr = uint16_t((d->dr & 0x00FF) | value << 8);
  d->drs = 0;
  d->rqm = 0;
  if (trace) {
    if (d->trace_input_count < 7) d->trace_input[d->trace_input_count++] = d->dr;
    trace_stage(d);
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Snapshot
//-----------------------------------------------------------------------------

namespace {

// Saving and loading share this one walk, so the order, widths and padding are the snapshot
// format. Program, data ROM, statistics and the master clock are not in it.
void transfer(Dsp1* d, StateStream* ss) {
  for (uint16_t& w : d->data_ram) ss_u16(ss, w);
  for (uint16_t& w : d->stack) ss_u16(ss, w);
  ss_u16(ss, d->pc);
  ss_u16(ss, d->rp);
  ss_u16(ss, d->dp);
  ss_u8(ss, d->sp);
  ss_pad(ss, 1);
  ss_u16(ss, d->si);
  ss_u16(ss, d->so);
  for (int16_t* r : {&d->k, &d->l, &d->m, &d->n, &d->a, &d->b}) ss_value(ss, *r);
  ss_u16(ss, d->tr);
  ss_u16(ss, d->trb);
  ss_u16(ss, d->dr);
  for (uint8_t* f : {&d->p0, &d->p1, &d->ei, &d->sic, &d->soc, &d->drc, &d->dma, &d->drs, &d->usf0, &d->usf1, &d->rqm,
                     &d->siack, &d->soack})
    ss_u8(ss, *f);
  ss_pad(ss, 1);
  for (Dsp1Flags* f : {&d->flag_a, &d->flag_b})
    for (uint8_t* b : {&f->ov0, &f->ov1, &f->z, &f->c, &f->s0, &f->s1}) ss_u8(ss, *b);
  ss_value(ss, d->pending);
  ss_u32(ss, d->remainder);
  ss_bytes(ss, &d->hle, sizeof d->hle);
}

// The limits follow the arrays: 7 input words or 14 bytes, 4 output words or 8 bytes. Larger
// counts from a stream could lead the protocol code past them.
bool hle_block_sound(const Dsp1Hle& h) {
  return h.phase <= kDsp1Stopped && h.input_count <= 7 && h.output_count <= 4 && h.input_byte <= 14 &&
         h.output_byte <= 8;
}

}  // namespace

void dsp1_saveload(Dsp1* d, StateStream* ss) {
  if (!d || !ss) return;
  if (!ss_loading(ss)) {
    transfer(d, ss);
    return;
  }
  // Loads into a copy: a stream that fails or holds impossible values
  // changes nothing.
  Dsp1* copy = static_cast<Dsp1*>(malloc(sizeof(Dsp1)));
  if (!copy) {
    RtlStateStreamFail(ss);
    return;
  }
  // Starting from the live record keeps the fields that the stream does not carry when the copy is
  // written back.
  memcpy(copy, d, sizeof(Dsp1));
  transfer(copy, ss);
  if (!ss->error && !hle_block_sound(copy->hle)) RtlStateStreamFail(ss);
  if (!ss->error) {
    // These registers index the program, the memories and the stack, so they are cut to the widths
    // that the core keeps them in.
    copy->pc &= 0x7FF;
    copy->rp &= 0x3FF;
    copy->dp &= 0xFF;
    copy->sp &= 0x0F;
    // The stream holds no master clock, so the next sync must set a new anchor instead of
    // measuring from the old one.
    copy->clock_anchored = 0;
    memcpy(d, copy, sizeof(Dsp1));
  }
  free(copy);
}

//-----------------------------------------------------------------------------
// [SECTION] Inspection
//-----------------------------------------------------------------------------

uint8_t dsp1_read_data_ram(const Dsp1* d, uint32_t address) {
  if (!d) return 0;
  // The address counts bytes and wraps after 512: 0x1FF is the high byte of word 0xFF, and 0x200
  // is word 0 again.
  const uint16_t w = d->data_ram[(address >> 1) & 0xFF];
  return (address & 1) ? uint8_t(w >> 8) : uint8_t(w);
}

void dsp1_write_data_ram(Dsp1* d, uint32_t address, uint8_t value) {
  if (!d) return;
  uint16_t& w = d->data_ram[(address >> 1) & 0xFF];
  w = (address & 1) ? uint16_t((w & 0x00FF) | value << 8) : uint16_t((w & 0xFF00) | value);
}

uint32_t dsp1_firmware_loaded(const Dsp1* d) { return d ? d->firmware_loaded : 0; }
uint32_t dsp1_hle_active(const Dsp1* d) { return d ? d->hle_active : 0; }
uint64_t dsp1_instructions_executed(const Dsp1* d) { return d ? d->instructions : 0; }
uint64_t dsp1_host_reads(const Dsp1* d) { return d ? d->host_reads : 0; }
uint64_t dsp1_host_writes(const Dsp1* d) { return d ? d->host_writes : 0; }
uint64_t dsp1_command_count(const Dsp1* d, uint8_t command) { return d ? d->command_counts[command] : 0; }
