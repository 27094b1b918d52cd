// DMA and HDMA.
//
// Index of this file:
// [SECTION] Tables and process-wide state
// [SECTION] Diagnostics
// [SECTION] Lifecycle and registers
// [SECTION] Byte transfer
// [SECTION] General DMA
// [SECTION] HDMA
// [SECTION] Snapshot section

#include "snes/dma.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/state_stream.h"
#include "snes/cart.h"
#include "snes/general_dma_one.h"
#include "snes/ppu.h"
#include "snes/ppu_vram_block.h"
#include "snes/snes.h"
#include "snes/snes_switches.h"

//-----------------------------------------------------------------------------
// [SECTION] Tables and process-wide state
//-----------------------------------------------------------------------------

const uint8_t bAdrOffsets[8][4] = {
    {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 0}, {0, 0, 1, 1},
    {0, 1, 2, 3}, {0, 1, 0, 1}, {0, 0, 0, 0}, {0, 0, 1, 1},
};

uint8_t g_hdma_oamdata_at_10c = 0;

uint64_t g_dma_mode_changes = 0;

static DmaVramNotifyHook g_vram_notify_hook = nullptr;

void dma_set_vram_notify_hook(DmaVramNotifyHook hook) { g_vram_notify_hook = hook; }

//-----------------------------------------------------------------------------
// [SECTION] Diagnostics
//-----------------------------------------------------------------------------

namespace {

bool dma_debug() { return snes_switches().dma_debug; }

// What the DMA unit has reported: lines of its debug log so far, and
// whether a transfer whose source is not ROM was already told.
struct DebugCounters {
  int cfg_lo, cfg_hi, cfg_bank;  // at most 40 lines each
  int channel;                   // at most 50
  int sdd1_arm;                  // MDMAEN writes while fewer than 20 lines
  int cgram;                     // at most 30
  int sdd1_byte;                 // at most 30
  bool not_rom_reported;
} s_dbg;

inline Sdd1* dma_sdd1(const Dma* dma) {
  Cart* cart = dma->snes ? dma->snes->cart : nullptr;
  return cart && cart->kind == kCartSdd1 ? cart->sdd1 : nullptr;
}

inline Ppu* dma_ppu(const Dma* dma) { return dma->snes ? dma->snes->ppu : nullptr; }

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Lifecycle and registers
//-----------------------------------------------------------------------------

Dma* dma_init(Snes* snes) {
  Dma* dma = static_cast<Dma*>(calloc(1, sizeof(Dma)));
  if (!dma) return nullptr;
  dma->snes = snes;
  return dma;
}

void dma_free(Dma* dma) { free(dma); }

void dma_reset(Dma* dma) {
  if (!dma) return;
  snes_forget_quiet();  // the HDMA switches change (start_hdma)
  dma->hdma_init_pending = 0;
  dma->hdma_enabled = 0;
  dma->hdma_running = 0xFF;
  g_dma_mode_changes++;
  for (DmaChannel& ch : dma->channels) {
    ch.b_addr = ch.a_bank = ch.ind_bank = ch.line_counter = ch.scratch_byte = 0xFF;
    ch.a_addr = ch.size = ch.table_addr = 0xFFFF;
    ch.dma_active = ch.hdma_active = 0;
    dma_set_dmap(ch, 0xFF);
    ch.do_transfer = ch.terminated = ch.unit_index = 0;
  }
  dma->wait_clocks = 0;
  dma->busy = 0;
}

uint8_t dma_read(Dma* dma, uint16_t address) {
  const DmaChannel& ch = dma->channels[(address >> 4) & 7];
  switch (address & 0x0F) {
    case 0x0:
      return uint8_t((ch.from_b << 7) | (ch.indirect << 6) | (ch.dmap_bit5 << 5) | (ch.decrement << 4) |
                     (ch.fixed << 3) | ch.mode);
    case 0x1: return ch.b_addr;
    case 0x2: return uint8_t(ch.a_addr);
    case 0x3: return uint8_t(ch.a_addr >> 8);
    case 0x4: return ch.a_bank;
    case 0x5: return uint8_t(ch.size);
    case 0x6: return uint8_t(ch.size >> 8);
    case 0x7: return ch.ind_bank;
    case 0x8: return uint8_t(ch.table_addr);
    case 0x9: return uint8_t(ch.table_addr >> 8);
    case 0xA: return ch.line_counter;
    case 0xB: case 0xF: return ch.scratch_byte;
    default: return 0;
  }
}

DmaTransferSetup dma_transfer_setup(const Dma* dma, int channel) {
  const DmaChannel& ch = dma->channels[channel & 7];
  return {ch.b_addr, ch.a_bank, ch.a_addr, ch.size};
}

// The store with the DMA trace on: the store, then what it tells of the
// channel's source.
__attribute__((noinline)) static void dma_write_traced(Dma* dma, uint16_t address, uint8_t value) {
  const int c = (address >> 4) & 7, r = address & 0x0F;
  DmaChannel& ch = dma->channels[c];
  const uint8_t was = ch.a_bank;
  dma_store_channel_register(ch, r, value);
  if (r == 0x2 && s_dbg.cfg_lo < 40) {
    s_dbg.cfg_lo++;
    fprintf(stderr, "[DMA_CFG] ch%d $43%01X(aAdr_lo)=$%02X -> aAdr=$%04X\n", c, r, value, ch.a_addr);
  } else if (r == 0x3 && s_dbg.cfg_hi < 40) {
    s_dbg.cfg_hi++;
    fprintf(stderr, "[DMA_CFG] ch%d $43%01X(aAdr_hi)=$%02X -> aAdr=$%04X\n", c, r, value, ch.a_addr);
  } else if (r == 0x4 && s_dbg.cfg_bank < 40) {
    s_dbg.cfg_bank++;
    fprintf(stderr, "[DMA_CFG] ch%d $43%01X(bank)=$%02X (was $%02X) src=$%02X:%04X\n", c, r, value, was,
            ch.a_bank, ch.a_addr);
  }
}

void dma_write(Dma* dma, uint16_t address, uint8_t value) {
  if (__builtin_expect(dma_debug(), 0)) return dma_write_traced(dma, address, value);
  dma_store_channel_register(dma->channels[(address >> 4) & 7], address & 0x0F, value);
}

void dma_write_word(Dma* dma, uint16_t address, uint16_t value) {
  if (!dma_debug() && dma_store_channel_word(dma->channels[(address >> 4) & 7], address & 0x0F, value)) return;
  dma_write(dma, address, uint8_t(value));
  dma_write(dma, uint16_t(address + 1), uint8_t(value >> 8));
}

//-----------------------------------------------------------------------------
// [SECTION] Byte transfer
//-----------------------------------------------------------------------------

// One byte from the A bus (or the S-DD1 decompressor) to B-bus register b.
static void transfer_a_to_b(Dma* dma, int c, uint8_t bank, uint16_t address, uint8_t b) {
  Snes* snes = dma->snes;
  Sdd1* sdd1 = dma_sdd1(dma);
  uint8_t value;
  if (sdd1 && sdd1_dma_active(sdd1, c)) {
    value = sdd1_dma_get_byte(sdd1, c);
    if (dma_debug() && s_dbg.sdd1_byte < 30) {
      s_dbg.sdd1_byte++;
      fprintf(stderr, "[SDD1_DMA] ch%d bAdr=$%02X val=$%02X\n", c, b, value);
    }
  } else {
    value = snes_read(snes, (uint32_t(bank) << 16) | address);
  }
  if ((b == 0x21 || b == 0x22) && dma_debug() && s_dbg.cgram < 30) {
    s_dbg.cgram++;
    fprintf(stderr, "[DMA_CGRAM] ch%d bAdr=$%02X val=$%02X src=%02X:%04X fullAddr=%06X\n", c, b, value, bank,
            address, (unsigned(bank) << 16) | address);
  }
  snes_writeBBus(snes, b, value);
}

static inline void transfer_b_to_a(Dma* dma, uint8_t bank, uint16_t address, uint8_t b) {
  snes_write(dma->snes, (uint32_t(bank) << 16) | address, snes_readBBus(dma->snes, b));
}

//-----------------------------------------------------------------------------
// [SECTION] General DMA
//-----------------------------------------------------------------------------

static void report_not_rom_source(Dma* dma, uint8_t value) {
  if (s_dbg.not_rom_reported || !dma->snes || !dma->snes->cart) return;
  uint8_t kind = dma->snes->cart->kind;
  if (kind != kCartLoRom && kind != kCartDsp1) return;
  for (uint8_t rest = value; rest; rest &= uint8_t(rest - 1)) {
    const int c = __builtin_ctz(rest);
    const DmaChannel& ch = dma->channels[c];
    if (ch.from_b) continue;
    if ((ch.a_bank & 0x80) && ch.a_addr < 0x8000) {
      s_dbg.not_rom_reported = true;
      fprintf(stderr, "[dma] channel %d armed from $%02X:%04X, which is not ROM on this cartridge (%u bytes to $21%02X)\n",
              c, ch.a_bank, ch.a_addr, unsigned(ch.size), ch.b_addr);
      return;
    }
  }
}

static void start_general(Dma* dma, uint8_t value) {
  report_not_rom_source(dma, value);
  for (int c = 0; c < 8; c++) dma->channels[c].dma_active = (value >> c) & 1;
  if (value) dma->wait_clocks += 16;
  dma->busy = value != 0;

  Sdd1* sdd1 = dma_sdd1(dma);
  Ppu* ppu = dma_ppu(dma);
  const bool debug = dma_debug();
  bool sdd1_arm_report = sdd1 && debug && s_dbg.sdd1_arm < 20;
  for (uint8_t rest = value; rest; rest &= uint8_t(rest - 1)) {
    const int c = __builtin_ctz(rest);
    DmaChannel& ch = dma->channels[c];
    if (sdd1 && !ch.from_b && ch.a_bank >= 0xC0)
      sdd1_dma_init(sdd1, c, (uint32_t(ch.a_bank) << 16) | ch.a_addr, ch.size);
    if ((ch.b_addr == 0x18 || ch.b_addr == 0x19) && g_vram_notify_hook)
      g_vram_notify_hook(ch.a_bank, ch.a_addr, ppu ? ppu->vram_addr : 0, ch.size);
    if (debug) {
      bool watched = ch.b_addr == 0x18 || ch.b_addr == 0x19 || ch.b_addr == 0x21 || ch.b_addr == 0x22;
      if (watched && s_dbg.channel < 50) {
        s_dbg.channel++;
        fprintf(stderr,
                "[DMA_CH%d] mode=%d bAdr=$%02X src=%02X:%04X size=$%04X vmadd=$%04X fixed=%d dec=%d fromB=%d\n", c,
                ch.mode, ch.b_addr, ch.a_bank, ch.a_addr, ch.size, ppu ? ppu->vram_addr : 0, ch.fixed,
                ch.decrement, ch.from_b);
      }
      if (sdd1_arm_report) {
        s_dbg.sdd1_arm++;
        fprintf(stderr, "[DMA_SDD1_ARM] ch%d mode=%d bAdr=$%02X src=%02X:%04X size=$%04X r4800=$%02X r4801=$%02X\n",
                c, ch.mode, ch.b_addr, ch.a_bank, ch.a_addr, ch.size, sdd1_read(sdd1, 0x4800),
                sdd1_read(sdd1, 0x4801));
      }
    }
  }
}

// A channel enabled part-way through a frame loads nothing: it goes on from
// its table pointer ($43x8), line counter ($43xA) and transfer flag as they
// stand (those the frame's start left it, or the CPU wrote since).
// The beam's quiet stretch may run past a visible line's HDMA point only
// while no channel runs HDMA, so every change of the switches drops it; the
// same switches written again (a menu re-arming its channels every frame)
// change nothing, the stretch included (the summary holds the switches).
static void start_hdma(Dma* dma, uint8_t value) {
  if (value == dma->hdma_enabled && !dma->hdma_init_pending) return;
  snes_forget_quiet();
  for (int c = 0; c < 8; c++) dma->channels[c].hdma_active = (value >> c) & 1;
  dma->hdma_enabled = value;
  dma->hdma_init_pending = 0;
}

void dma_startDma(Dma* dma, uint8_t value, bool is_hdma) {
  if (!dma) return;
  if (is_hdma)
    start_hdma(dma, value);
  else
    start_general(dma, value);
}

// One byte of the lowest active channel.
static inline void general_byte(Dma* dma) {
  int c = 0;
  while (c < 8 && !dma->channels[c].dma_active) c++;
  if (c == 8) {
    dma->busy = 0;
    return;
  }
  DmaChannel& ch = dma->channels[c];
  uint8_t offset = bAdrOffsets[ch.mode & 7][ch.unit_index & 3];
  ch.unit_index++;
  uint8_t b = uint8_t(ch.b_addr + offset);
  g_ppu_wlog_src = kPpuWlogDma;
  if (ch.from_b)
    transfer_b_to_a(dma, ch.a_bank, ch.a_addr, b);
  else
    transfer_a_to_b(dma, c, ch.a_bank, ch.a_addr, b);
  g_ppu_wlog_src = kPpuWlogCpu;

  ch.unit_index &= 3;
  uint32_t before = dma->wait_clocks;
  dma->wait_clocks += 6;  // with this call's own two clocks: eight per byte
  if (!ch.fixed) ch.a_addr = uint16_t(ch.decrement ? ch.a_addr - 1 : ch.a_addr + 1);
  uint16_t old = ch.size--;
  if (old == 1) {
    ch.unit_index = 0;
    ch.dma_active = 0;
    dma->wait_clocks = before + 14;  // the byte plus eight clocks of channel overhead
  }
}

// Kept out of line so that the waiting steps of dma_cycle stay a few
// instructions.
__attribute__((noinline)) static void general_step(Dma* dma) { general_byte(dma); }

// Two clocks of waiting; never wraps (an odd count from a damaged snapshot
// would otherwise run for four billion steps).
static inline bool wait_step(Dma* dma) {
  uint32_t w = dma->wait_clocks;
  if (!w) return false;
  dma->wait_clocks = w > 2 ? w - 2 : 0;
  return true;
}

bool dma_cycle(Dma* dma) {
  if (!dma->busy) return false;
  if (!wait_step(dma)) general_step(dma);
  return true;
}

void dma_doDma(Dma* dma) {
  if (!wait_step(dma)) general_step(dma);
}

// Where a channel's units go: the VRAM data ports ($2118/$2119) only,
// other PPU registers ($2100-$213F) only, or anywhere else.
enum class Ports { kVram, kPpu, kOther };

static inline Ports ports_of(const DmaChannel& ch) {
  if (ch.from_b) return Ports::kOther;
  bool vram = true;
  for (int n = 0; n < 4; n++) {
    const uint8_t b = uint8_t(ch.b_addr + bAdrOffsets[ch.mode & 7][n]);
    if (b >= 0x40) return Ports::kOther;
    vram = vram && (b & 0xFE) == 0x18;
  }
  return vram ? Ports::kVram : Ports::kPpu;
}

// The rest of channel c's bytes to the PPU's registers, gathered in blocks:
// as general_byte would move them one by one (a PPU register store cannot
// change what the A bus reads). The VRAM data ports take a block at once,
// with the port for each byte of a unit worked out once (a 4-bit pattern);
// other registers (CGRAM, OAM) take the block's bytes one by one. A source
// byte in the I/O range ends a block first and moves alone, so no register
// read sees the PPU ahead of its turn.
static void run_to_ppu(Dma* dma, int c, bool vram) {
  constexpr uint32_t kBlock = 4096;
  DmaChannel& ch = dma->channels[c];
  Snes* snes = dma->snes;
  const uint8_t* offsets = bAdrOffsets[ch.mode & 7];
  uint8_t high_units = 0;
  for (int k = 0; k < 4; k++) high_units |= uint8_t(((ch.b_addr + offsets[k]) & 1) << k);
  // Every byte of the unit to the same register (OAM or CGRAM data, mostly).
  const bool one_port = (offsets[1] | offsets[2] | offsets[3]) == 0;
  // Bytes that lie in one piece of memory go to the PPU from where they lie.
  const bool spans = !ch.fixed && !ch.decrement && !snes_switches().dma_long_way;
  const bool fills = ch.fixed && !snes_switches().dma_long_way;
  auto store = [&](const uint8_t* values, uint32_t n, uint8_t unit) {
    if (vram) {
      snes_writeBBus_vram(snes, values, n, high_units, unit);
    } else if (one_port) {
      snes_writeBBus_block(snes, ch.b_addr, values, n);
    } else {
      for (uint32_t i = 0; i < n; i++) snes_writeBBus(snes, uint8_t(ch.b_addr + offsets[(unit + i) & 3]), values[i]);
    }
  };
  uint8_t values[kBlock];
  g_ppu_wlog_src = kPpuWlogDma;
  while (ch.dma_active) {
    const uint8_t unit = ch.unit_index & 3;
    uint32_t n = 0;
    if (spans) {
      const uint32_t left = ch.size ? ch.size : 0x10000;
      if (const uint8_t* p = snes_read_span(snes, ch.a_bank, ch.a_addr, left, &n)) {
        ch.a_addr = uint16_t(ch.a_addr + n);
        ch.size = uint16_t(ch.size - n);
        if (n == left) ch.dma_active = 0;
        ch.unit_index = ch.dma_active ? uint8_t((unit + n) & 3) : 0;
        store(p, n, unit);
        continue;
      }
    }
    bool io = false;
    while (n < kBlock && ch.dma_active) {
      const uint8_t bank = ch.a_bank;
      const uint16_t address = ch.a_addr;
      const uint32_t left = ch.size ? ch.size : 0x10000;
      // A stretch of work RAM read upwards is copied at once; a fixed byte
      // of work RAM or plain ROM reads the same all through the block.
      uint32_t run = 0;
      if (!ch.fixed) {
        if (!ch.decrement) run = snes_read_run(snes, bank, address, std::min(kBlock - n, left), values + n);
      } else if (fills) {
        uint32_t one = 0;
        if (const uint8_t* p = snes_read_span(snes, bank, address, 1, &one)) {
          run = std::min(kBlock - n, left);
          memset(values + n, *p, run);
        }
      }
      if (run) {
        if (!ch.fixed) ch.a_addr = uint16_t(address + run);
      } else {
        io = !(bank & 0x40) && address >= 0x2000 && address < 0x8000;
        if (io) break;
        values[n] = snes_read(snes, uint32_t(bank) << 16 | address);
        if (!ch.fixed) ch.a_addr = uint16_t(ch.decrement ? address - 1 : address + 1);
        run = 1;
      }
      n += run;
      ch.size = uint16_t(ch.size - run);
      if (run == left) ch.dma_active = 0;
    }
    ch.unit_index = ch.dma_active ? uint8_t((unit + n) & 3) : 0;
    store(values, n, unit);
    if (io) {
      general_byte(dma);  // leaves the source at the CPU's
      g_ppu_wlog_src = kPpuWlogDma;
    }
  }
  g_ppu_wlog_src = kPpuWlogCpu;
}

// dma_cycle until it returns false: the waits between bytes change nothing
// but the wait count, which ends at 0 either way. Each channel is looked at
// once: one that feeds the PPU moves in blocks, any other byte by byte.
void dma_run_general(Dma* dma) {
  Sdd1* sdd1 = dma_sdd1(dma);
  while (dma->busy) {
    int c = 0;
    while (c < 8 && !dma->channels[c].dma_active) c++;
    // The DMA trace tells of CGRAM bytes one by one.
    const Ports ports = c == 8 ? Ports::kOther : ports_of(dma->channels[c]);
    const bool blocks = ports == Ports::kVram || (ports == Ports::kPpu && !dma_debug());
    if (c == 8) {
      general_byte(dma);  // no channel left: the transfer ends
    } else if (dma->snes && blocks && !(sdd1 && sdd1_dma_active(sdd1, c))) {
      run_to_ppu(dma, c, ports == Ports::kVram);
    } else {
      while (dma->channels[c].dma_active) general_byte(dma);
    }
  }
  dma->wait_clocks = 0;
}

// Ports a unit of `mode` from B address $18 (index 0) or $19 (1) stores
// to: bit k set for the high port; 0xFF where a byte goes past $2119.
constexpr uint8_t kVramUnits[8][2] = {{0x0, 0xF}, {0xA, 0xFF}, {0x0, 0xF}, {0xC, 0xFF},
                                      {0xFF, 0xFF}, {0xA, 0xFF}, {0x0, 0xF}, {0xC, 0xFF}};

// The PPU's store that ends a transfer from one piece of memory.
struct SpanStore {
  Ppu* ppu;
  const uint8_t* values;
  uint32_t n;
  uint8_t reg;  // $18/$19: the VRAM data ports (high_units, unit); else one data port
  uint8_t high_units;
  uint8_t unit;
};

// A span of n bytes taken whole: the channel's registers as the general
// loop leaves them at its end, no channel left, no time owed.
static inline void span_taken(Dma* dma, DmaChannel& ch, uint32_t n) {
  ch.a_addr = uint16_t(ch.a_addr + n);
  ch.size = 0;
  ch.unit_index = 0;
  dma->busy = 0;
  dma->wait_clocks = 0;
}

// The whole of channel c's transfer from one piece of memory read upwards
// into the VRAM data ports or into one PPU data port (OAM, CGRAM), as
// run_to_ppu moves it, the caller having seen that no S-DD1 streams it and
// neither the trace nor the long way is on: the start and the channel's
// registers as it leaves them, and in *out the PPU's store still to make
// (the data ports are stores no write log keeps, so the bytes go without
// the log's source set). False, changing nothing, for any other channel.
static inline bool span_start(Dma* dma, int c, SpanStore* out) {
  DmaChannel& ch = dma->channels[c];
  Snes* snes = dma->snes;
  if ((ch.from_b | ch.fixed | ch.decrement) || !snes) return false;
  const uint8_t mode = ch.mode & 7;
  const bool vram = (ch.b_addr & 0xFE) == 0x18;
  const uint8_t high_units = vram ? kVramUnits[mode][ch.b_addr & 1] : 0;
  const bool one_port = (ch.b_addr == 0x04 || ch.b_addr == 0x22) && (mode == 0 || mode == 2 || mode == 6);
  if (vram ? high_units == 0xFF : !one_port) return false;
  const uint32_t left = ch.size ? ch.size : 0x10000;
  uint32_t n = 0;
  const uint8_t* p;
  if ((ch.a_bank & 0xFE) == 0x7E) {  // work RAM (snes_read_span's first case, in line)
    n = std::min<uint32_t>(left, 0x10000u - ch.a_addr);
    p = snes->wram + (uint32_t(ch.a_bank & 1) << 16 | ch.a_addr);
  } else {
    p = snes_read_span(snes, ch.a_bank, ch.a_addr, left, &n);
  }
  if (!p || n != left) return false;
  // The start: this channel alone active, then what it tells; the end: no
  // channel left, no time owed.
  if (__builtin_expect(!s_dbg.not_rom_reported && (ch.a_bank & 0x80) && ch.a_addr < 0x8000, 0))
    report_not_rom_source(dma, uint8_t(1 << c));
  for (DmaChannel& other : dma->channels) other.dma_active = 0;
  Ppu* const ppu = snes->ppu;
  if (vram && g_vram_notify_hook) g_vram_notify_hook(ch.a_bank, ch.a_addr, ppu ? ppu->vram_addr : 0, ch.size);
  *out = SpanStore{ppu, p, n, ch.b_addr, high_units, uint8_t(ch.unit_index & 3)};
  span_taken(dma, ch, n);
  return true;
}

// Channel ch's n bytes at p, its whole transfer into the VRAM data ports
// (`high_units` its port pattern): no channel left running, the channel's
// registers as the general loop leaves them, the bytes handed to the PPU.
static inline void span_to_vram(Dma* dma, DmaChannel& ch, const uint8_t* p, uint32_t n, uint8_t high_units) {
  const uint8_t unit = ch.unit_index & 3;
  for (DmaChannel& other : dma->channels) other.dma_active = 0;
  span_taken(dma, ch, n);
  Ppu* const ppu = dma->snes->ppu;
  if (ppu_vram_block_in_line<true>(ppu, p, n, high_units, unit)) return;
  return ppu_vram_data_write_block(ppu, p, n, high_units, unit);
}

// Channel c's transfer by the general loop's rules, any channel.
__attribute__((noinline)) static void run_channel_other(Dma* dma, int c) {
  DmaChannel& ch = dma->channels[c];
  const Ports ports = ports_of(ch);
  if (!dma->snes || ports == Ports::kOther || dma_sdd1(dma) || dma_debug() || snes_switches().dma_long_way) {
    dma_startDma(dma, uint8_t(1 << c), false);
    dma_run_general(dma);
    return;
  }
  // The start: this channel alone active, then what it tells.
  if (!s_dbg.not_rom_reported) report_not_rom_source(dma, uint8_t(1 << c));
  for (DmaChannel& other : dma->channels) other.dma_active = 0;
  ch.dma_active = 1;
  if ((ch.b_addr == 0x18 || ch.b_addr == 0x19) && g_vram_notify_hook) {
    const Ppu* ppu = dma_ppu(dma);
    g_vram_notify_hook(ch.a_bank, ch.a_addr, ppu ? ppu->vram_addr : 0, ch.size);
  }
  run_to_ppu(dma, c, ports == Ports::kVram);
  // The general loop's end: no channel left, no time owed.
  dma->busy = 0;
  dma->wait_clocks = 0;
}

// Any channel: span_start's way where it takes the channel, else the
// general loop's rules.
__attribute__((noinline)) static void run_channel_any(Dma* dma, int c) {
  const SnesSwitches& sw = snes_switches();
  const Snes* snes = dma->snes;
  const bool sdd1 = snes && snes->cart && snes->cart->kind == kCartSdd1;
  SpanStore st;
  if (__builtin_expect(!sdd1 && !sw.dma_debug && !sw.dma_long_way, 1) && span_start(dma, c, &st)) {
    if ((st.reg & 0xFE) == 0x18) return ppu_vram_data_write_block(st.ppu, st.values, st.n, st.high_units, st.unit);
    return ppu_port_write_block(st.ppu, st.reg, st.values, st.n);
  }
  run_channel_other(dma, c);
}

// A channel from ROM or low work RAM read upwards into the VRAM data ports,
// whole in one piece, as span_start takes it, with no S-DD1 (whose board's
// ROM has no span), trace, long way, VRAM notify hook or report still to
// make of a source outside ROM; any other takes run_channel_any.
__attribute__((noinline)) static void run_channel_rom(Dma* dma, int c) {
  DmaChannel& ch = dma->channels[c];
  Snes* const snes = dma->snes;
  const uint8_t high_units = kVramUnits[ch.mode & 7][ch.b_addr & 1];
  const uint32_t left = ch.size ? ch.size : 0x10000;
  const SnesSwitches& sw = snes_switches();
  uint32_t n = 0;
  const uint8_t* p = nullptr;
  if (__builtin_expect(!snes || (!s_dbg.not_rom_reported && (ch.a_bank & 0x80) && ch.a_addr < 0x8000) ||
                           (ch.b_addr & 0xFE) != 0x18 || high_units == 0xFF ||
                           (ch.from_b | ch.fixed | ch.decrement) || g_vram_notify_hook ||
                           (sw.dma_debug | sw.dma_long_way) ||
                           !(p = snes_read_span(snes, ch.a_bank, ch.a_addr, left, &n)) || n != left,
                       0))
    return run_channel_any(dma, c);
  return span_to_vram(dma, ch, p, n, high_units);
}

// Most channels copy a stretch of work RAM upwards into the VRAM data
// ports with nothing told of it: span_start's way for that case alone, in
// a call that saves few registers and ends in the PPU's store.
void dma_run_channel(Dma* dma, int c) {
  DmaChannel& ch = dma->channels[c];
  if ((ch.a_bank & 0xFE) != 0x7E) return run_channel_rom(dma, c);
  Snes* const snes = dma->snes;
  const uint8_t mode = ch.mode & 7;
  const uint8_t high_units = kVramUnits[mode][ch.b_addr & 1];
  const uint32_t left = ch.size ? ch.size : 0x10000;
  const SnesSwitches& sw = snes_switches();
  if (__builtin_expect(!snes || (ch.b_addr & 0xFE) != 0x18 || high_units == 0xFF ||
                           (ch.from_b | ch.fixed | ch.decrement) || left > 0x10000u - ch.a_addr ||
                           g_vram_notify_hook || (snes->cart && snes->cart->kind == kCartSdd1) ||
                           (sw.dma_debug | sw.dma_long_way),
                       0))
    return run_channel_any(dma, c);
  return span_to_vram(dma, ch, snes->wram + (uint32_t(ch.a_bank & 1) << 16 | ch.a_addr), left, high_units);
}

// A run of one channel's transfers (dma_vram_run_form, dma_run_channel_in_run):
// the channel's form and the PPU's stand for every transfer of the run.
bool dma_vram_run_form(const Dma* dma, int c) {
  const DmaChannel& ch = dma->channels[c];
  const Snes* snes = dma->snes;
  const SnesSwitches& sw = snes_switches();
  return snes && snes->ppu && (ch.b_addr & 0xFE) == 0x18 && !(ch.from_b | ch.fixed | ch.decrement) &&
         !g_vram_notify_hook && !(snes->cart && snes->cart->kind == kCartSdd1) && !(sw.dma_debug | sw.dma_long_way) &&
         ppu_vram_block_form(snes->ppu, kVramUnits[ch.mode & 7][ch.b_addr & 1]);
}
void dma_run_channel_in_run(Dma* dma, int c) {
  DmaChannel& ch = dma->channels[c];
  const uint32_t left = ch.size ? ch.size : 0x10000;
  if (__builtin_expect((ch.a_bank & 0xFE) != 0x7E || left > 0x10000u - ch.a_addr, 0)) return dma_run_channel(dma, c);
  const uint8_t* const p = dma->snes->wram + (uint32_t(ch.a_bank & 1) << 16 | ch.a_addr);
  const uint8_t unit = ch.unit_index & 3;
  for (DmaChannel& other : dma->channels) other.dma_active = 0;
  span_taken(dma, ch, left);
  Ppu* const ppu = dma->snes->ppu;
  if (ppu_vram_block_in_line<true, true>(ppu, p, left, 0x0A, unit)) return;
  return ppu_vram_data_write_block(ppu, p, left, 0x0A, unit);
}

//-----------------------------------------------------------------------------
// [SECTION] HDMA
//-----------------------------------------------------------------------------

static inline uint8_t bus_read(Dma* dma, uint8_t bank, uint16_t address) {
  return snes_read(dma->snes, (uint32_t(bank) << 16) | address);
}

// Channel c's table ended or not, with the unit's summary of the ended ones.
static inline void set_terminated(Dma* dma, int c, bool ended) {
  dma->channels[c].terminated = ended;
  dma->hdma_running = uint8_t((dma->hdma_running & ~(1u << c)) | (unsigned(!ended) << c));
}

// Reads channel c's entry at table_addr: line count and, for indirect
// tables, the data address.
static void load_entry(Dma* dma, int c) {
  DmaChannel& ch = dma->channels[c];
  uint8_t count = bus_read(dma, ch.a_bank, ch.table_addr++);
  ch.line_counter = count;
  set_terminated(dma, c, count == 0);
  if (count && ch.indirect) {
    uint8_t lo = bus_read(dma, ch.a_bank, ch.table_addr++);
    uint8_t hi = bus_read(dma, ch.a_bank, ch.table_addr++);
    ch.size = uint16_t(lo | (hi << 8));
  }
  ch.do_transfer = count != 0;
}

static inline void restart_table(Dma* dma, int c) {
  DmaChannel& ch = dma->channels[c];
  ch.table_addr = ch.a_addr;
  load_entry(dma, c);
  ch.unit_index = 0;
}

// One line of a running channel: the unit transfer (when due), then the
// line count.
static void hdma_line(Dma* dma, int c) {
  DmaChannel& ch = dma->channels[c];
  if (ch.do_transfer) {
    Ppu* ppu = dma_ppu(dma);
    if (g_hdma_oamdata_at_10c && ch.b_addr == 0x04 && ppu) {
      ppu->oam_addr = 0x0C;
      ppu->oam_in_high = 1;
      ppu->oam_second = 0;
    }
    int mode = ch.mode & 7;
    for (int n = 0; n < transferLength[mode]; n++) {
      uint8_t b = uint8_t(ch.b_addr + bAdrOffsets[mode][n]);
      g_ppu_wlog_src = kPpuWlogHdma;
      if (ch.indirect)
        transfer_a_to_b(dma, c, ch.ind_bank, ch.size++, b);
      else
        transfer_a_to_b(dma, c, ch.a_bank, ch.table_addr++, b);
      g_ppu_wlog_src = kPpuWlogCpu;
    }
  }
  ch.line_counter--;
  ch.do_transfer = (ch.line_counter >> 7) & 1;
  if ((ch.line_counter & 0x7F) == 0) load_entry(dma, c);
}

// The frame's start, when a channel is enabled then: every channel is made
// ready to transfer and not terminated (those enabled later in the frame
// too), and the enabled ones load their tables. With none enabled nothing
// happens at all, and a channel enabled later goes on as the last frame
// left it.
void dma_initHdma(Dma* dma) {
  if (!dma || !dma->hdma_enabled) return;
  dma->hdma_running = 0xFF;
  for (int c = 0; c < 8; c++) {
    DmaChannel& ch = dma->channels[c];
    ch.do_transfer = 1;
    ch.terminated = 0;
    if (ch.hdma_active) restart_table(dma, c);
  }
  dma->hdma_init_pending = 0;
}

void dma_primeHdmaFirstLine(Dma* dma) {
  if (!dma) return;
  for (int c = 0; c < 8; c++) {
    DmaChannel& ch = dma->channels[c];
    if (!ch.hdma_active || ch.terminated || !ch.do_transfer) continue;
    const DmaChannel saved = ch;
    const uint8_t running = dma->hdma_running;
    hdma_line(dma, c);
    ch = saved;
    dma->hdma_running = running;
  }
}

void dma_doHdma(Dma* dma) {
  if (!dma) return;
  // A channel's line changes only its own bit of hdma_running.
  for (uint32_t rest = dma->hdma_enabled & dma->hdma_running; rest; rest &= rest - 1)
    hdma_line(dma, __builtin_ctz(rest));
}

// The lines of the channels in `running` (a bit a channel); answers
// `clocks`, so that the caller's call of it is its last step.
__attribute__((noinline)) static uint32_t hdma_lines(Dma* dma, uint32_t running, uint32_t clocks) {
  for (; running; running &= running - 1) hdma_line(dma, __builtin_ctz(running));
  return clocks;
}

// The line's time for the switches `enabled`, kept for the next lines.
__attribute__((noinline)) static uint32_t hdma_line_clocks_of(Dma* dma, uint32_t enabled) {
  uint32_t clocks = kSnesHdmaLineOverhead;
  for (uint32_t rest = enabled; rest; rest &= rest - 1)
    clocks += dma_hdma_channel_clocks(dma->channels[__builtin_ctz(rest)]);
  dma->hdma_line_clocks = clocks;
  dma->hdma_line_clocks_at = g_dma_mode_changes;
  dma->hdma_line_clocks_for = uint8_t(enabled);
  return clocks;
}

// The enabled channels' time and those still running their tables are
// looked at first: a channel's line step changes no other channel, nor its
// own mode or table kind. The unit's summaries tell both without looking
// at the channels: the switches and the ended tables, and the line's time
// as last worked out (a channel's mode and table kind change only with a
// DMAP store, counted where it changes either). The look saves no
// registers: the lines of the channels still running are a call of their
// own (most lines of a frame whose tables have ended have none).
uint32_t dma_doHdma_clocks(Dma* dma) {
  if (!dma) return 0;
  const uint32_t enabled = dma->hdma_enabled;
  if (!enabled) return 0;
  uint32_t clocks = dma->hdma_line_clocks;
  if (__builtin_expect(dma->hdma_line_clocks_for != enabled || dma->hdma_line_clocks_at != g_dma_mode_changes, 0))
    clocks = hdma_line_clocks_of(dma, enabled);
  const uint32_t running = enabled & dma->hdma_running;
  if (running) return hdma_lines(dma, running, clocks);
  return clocks;
}

uint32_t dma_hdmaMasterEstimate(const Dma* dma) {
  if (!dma) return 0;
  uint32_t sum = 0;
  bool any = false;
  for (const DmaChannel& ch : dma->channels) {
    if (!ch.hdma_active) continue;
    any = true;
    sum += (transferLength[ch.mode & 7] + 1u) * 8u + (ch.indirect ? 16u : 0u);
  }
  return any ? 224 * sum + 4160 : 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Snapshot section
//-----------------------------------------------------------------------------

uint8_t dma_hdma_pending_init_get(const Dma* dma) { return dma ? dma->hdma_init_pending : 0; }

void dma_hdma_pending_init_set(Dma* dma, uint8_t mask) {
  if (dma) dma->hdma_init_pending = mask;
}

// A 216-byte section from older files is followed directly by the PPU
// section's header.
static bool legacy_section_ahead(StateStream* ss) {
  if (!ss->peek) return false;
  uint8_t next[8];
  if (!ss->peek(ss, kDmaLegacySectionSize, next, sizeof(next))) return false;
  static const uint8_t kPpuHeader[8] = {'P', 'P', 'U', '0', 0x60, 0x04, 0x01, 0x00};  // u32 66656
  return memcmp(next, kPpuHeader, sizeof(next)) == 0;
}

void dma_saveload(Dma* dma, StateStream* ss) {
  bool legacy = ss_loading(ss) && legacy_section_ahead(ss);
  ss_bytes(ss, dma->channels, sizeof(dma->channels));
  if (!legacy) ss_pad(ss, 2);
  ss_u32(ss, dma->wait_clocks);
  ss_u8(ss, dma->busy);
  ss_pad(ss, legacy ? 3 : 7);
  if (ss_loading(ss)) {
    snes_forget_quiet();  // the HDMA switches change (start_hdma)
    // The mode and the unit position index the transfer tables; the
    // switches' summary follows the switches loaded.
    g_dma_mode_changes++;  // the modes and table kinds change
    dma->hdma_enabled = 0;
    dma->hdma_running = 0;
    for (int c = 0; c < 8; c++) {
      DmaChannel& ch = dma->channels[c];
      ch.mode &= 7;
      ch.unit_index &= 3;
      dma->hdma_enabled |= uint8_t((ch.hdma_active != 0) << c);
      dma->hdma_running |= uint8_t((ch.terminated == 0) << c);
    }
  }
}
