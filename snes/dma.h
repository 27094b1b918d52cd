// DMA and HDMA: the eight channels at $4300-$437F.
//
// A channel either copies a block between the A bus (the CPU address space)
// and the B bus ($21xx) when MDMAEN ($420B) starts it, or, enabled by HDMAEN
// ($420C), writes one to four bytes from a table into B-bus registers on
// every visible scanline. Both read and write through the machine bus
// (`snes_read`, `snes_write`, `snes_readBBus`, `snes_writeBBus`).
//
// General DMA: the machine charges the transfer's master clocks, calls
// `dma_startDma(dma, mask, false)` and then `dma_cycle` until it returns
// false; each call is two master clocks of the transfer, each byte eight.
// The machine, which charges the whole transfer up front, runs it with
// `dma_run_general`, the same bytes without the waits.
//
// HDMA: `dma_initHdma` at the start of a frame loads every enabled table
// (and, when any channel is enabled, makes every channel ready to
// transfer); `dma_doHdma` runs one line (at H = 1024 of a visible line, or
// once per drawn line when a frame driver replays HDMA itself). A channel
// enabled part-way through a frame loads nothing: it goes on from its own
// table pointer and line counter.
#pragma once
#include <cstddef>
#include <cstdint>

struct Snes;
struct StateStream;

// One channel: 26 bytes, the raw snapshot layout.
struct DmaChannel {
  uint8_t b_addr;        // $43x1: B-bus address (low byte of $21xx)
  uint8_t spare0;
  uint16_t a_addr;       // $43x2/3: A-bus address; HDMA: table start
  uint8_t a_bank;        // $43x4
  uint8_t spare1;
  uint16_t size;         // $43x5/6: byte count (0 = 65536); HDMA: indirect address
  uint8_t ind_bank;      // $43x7
  uint8_t spare2;
  uint16_t table_addr;   // $43x8/9: HDMA table pointer
  uint8_t line_counter;  // $43xA: bit 7 repeat
  uint8_t scratch_byte;  // $43xB and $43xF
  uint8_t dma_active;    // general DMA pending on this channel
  uint8_t hdma_active;   // HDMA enabled on this channel
  uint8_t mode;          // DMAP bits 0-2
  uint8_t fixed;         // DMAP bit 3
  uint8_t decrement;     // DMAP bit 4
  uint8_t indirect;      // DMAP bit 6
  uint8_t from_b;        // DMAP bit 7: B bus to A bus
  uint8_t dmap_bit5;     // DMAP bit 5
  uint8_t do_transfer;   // HDMA: transfer on the next line step
  uint8_t terminated;    // HDMA: table ended for this frame
  uint8_t unit_index;    // position 0-3 within the transfer pattern
  uint8_t spare3;
};
static_assert(sizeof(DmaChannel) == 26);

struct Dma {
  Snes* snes;
  uint8_t hdma_init_pending;  // carried by the rollback residue; no enable sets it (a channel
                              // enabled mid-frame goes on from its own table pointer)
  uint8_t hdma_enabled;       // the channels' HDMA switches (hdma_active), a bit a channel; kept
                              // with them (dma_set_hdma_active), not in the snapshot
  DmaChannel channels[8];
  uint8_t hdma_running;  // the channels whose HDMA table has not ended (not terminated), a bit a
                         // channel; kept with them, not in the snapshot
  uint8_t spare1;
  uint32_t wait_clocks;  // master clocks still owed by the general DMA
  uint8_t busy;          // a general DMA is in progress
  uint8_t spare2[7];
  // A visible line's HDMA time (dma_doHdma_clocks) as last worked out, for
  // the switches in hdma_line_clocks_for and the channels' modes and table
  // kinds at g_dma_mode_changes' count hdma_line_clocks_at.
  uint32_t hdma_line_clocks;
  uint64_t hdma_line_clocks_at;
  uint8_t hdma_line_clocks_for;
};

// Changes of a channel's mode or table kind so far, all units: DMAP stores
// that change either, resets and snapshot loads.
extern uint64_t g_dma_mode_changes;

// B-address offset of the n-th byte of a unit, per mode; bytes per HDMA unit.
extern const uint8_t bAdrOffsets[8][4];
inline constexpr uint8_t transferLength[8] = {1, 2, 2, 4, 4, 4, 2, 4};

// A channel's share of a visible line's HDMA in master clocks: 8, 8 a byte
// of its unit, 16 more for an indirect table's data address.
inline uint32_t dma_hdma_channel_clocks(const DmaChannel& ch) {
  return 8 + 8u * transferLength[ch.mode & 7] + (ch.indirect ? 16 : 0);
}

// 1 for this game: HDMA to OAM data lands at OAM address $10C on every line.
extern uint8_t g_hdma_oamdata_at_10c;

// Told of general DMAs to VRAM data: (bank, address, PPU vram_addr, size).
using DmaVramNotifyHook = void (*)(uint8_t bank, uint16_t address, uint16_t vram_addr,
                                   uint16_t size);
void dma_set_vram_notify_hook(DmaVramNotifyHook hook);

// Channel c's HDMA switch, as HDMAEN's bit sets it, and the unit's summary
// of the switches with it. Whoever sets a switch without HDMAEN goes through
// here (and drops the beam's quiet stretch, as HDMAEN's start does).
inline void dma_set_hdma_active(Dma* dma, int c, bool on) {
  dma->channels[c & 7].hdma_active = on;
  dma->hdma_enabled = uint8_t((dma->hdma_enabled & ~(1u << (c & 7))) | (unsigned(on) << (c & 7)));
}

// ---------------------------------------------------------------- lifecycle
Dma* dma_init(Snes* snes);
void dma_free(Dma* dma);
void dma_reset(Dma* dma);

// ---------------------------------------------------------------- registers
// address $4300-$437F: channel = bits 4-6, register = bits 0-3.
uint8_t dma_read(Dma* dma, uint16_t address);
void dma_write(Dma* dma, uint16_t address, uint8_t value);
// A word store at $43x0-$43xE: what dma_write of the low byte, then of the
// high byte at address + 1, does (a channel's address, byte count or table
// address in one store).
void dma_write_word(Dma* dma, uint16_t address, uint16_t value);
// A general transfer's set-up of `channel` (0-7) as its registers read:
// B-bus address ($43x1), A-bus address and bank ($43x2-$43x4) and byte
// count ($43x5/6, 0 = 65536), in one call.
struct DmaTransferSetup {
  uint8_t b_addr;
  uint8_t a_bank;
  uint16_t a_addr;
  uint16_t size;
};
DmaTransferSetup dma_transfer_setup(const Dma* dma, int channel);

// A channel register's store ($43x0-$43xF: r) as dma_write makes it with the
// DMA trace off, and the word store at $43x2, $43x5 or $43x8 (r) as
// dma_write_word makes it then: in line for the register layer's stores.
inline void dma_set_dmap(DmaChannel& ch, uint8_t v) {
  g_dma_mode_changes += ((v & 7) != ch.mode) | (((v >> 6) & 1) != ch.indirect);
  ch.mode = v & 7;
  ch.fixed = (v >> 3) & 1;
  ch.decrement = (v >> 4) & 1;
  ch.dmap_bit5 = (v >> 5) & 1;
  ch.indirect = (v >> 6) & 1;
  ch.from_b = (v >> 7) & 1;
}
inline void dma_store_channel_register(DmaChannel& ch, int r, uint8_t value) {
  switch (r) {
    case 0x0: dma_set_dmap(ch, value); break;
    case 0x1: ch.b_addr = value; break;
    case 0x2: ch.a_addr = uint16_t((ch.a_addr & 0xFF00) | value); break;
    case 0x3: ch.a_addr = uint16_t((ch.a_addr & 0x00FF) | (value << 8)); break;
    case 0x4: ch.a_bank = value; break;
    case 0x5: ch.size = uint16_t((ch.size & 0xFF00) | value); break;
    case 0x6: ch.size = uint16_t((ch.size & 0x00FF) | (value << 8)); break;
    case 0x7: ch.ind_bank = value; break;
    case 0x8: ch.table_addr = uint16_t((ch.table_addr & 0xFF00) | value); break;
    case 0x9: ch.table_addr = uint16_t((ch.table_addr & 0x00FF) | (value << 8)); break;
    case 0xA: ch.line_counter = value; break;
    case 0xB: case 0xF: ch.scratch_byte = value; break;
    default: break;
  }
}
// False, changing nothing, for a word store at any other register.
inline bool dma_store_channel_word(DmaChannel& ch, int r, uint16_t value) {
  switch (r) {
    case 0x2: ch.a_addr = value; return true;
    case 0x5: ch.size = value; return true;
    case 0x8: ch.table_addr = value; return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- transfers
// MDMAEN (is_hdma false) or HDMAEN (is_hdma true) written with `value`.
void dma_startDma(Dma* dma, uint8_t value, bool is_hdma);
// One step (two master clocks) of the general DMA in progress; returns
// whether one was in progress on entry.
bool dma_cycle(Dma* dma);
// The same step without the busy test (no caller in this system).
void dma_doDma(Dma* dma);
// The general DMA in progress to its end at once, as dma_cycle called until
// it returns false would leave it (the machine has charged its time).
void dma_run_general(Dma* dma);
// dma_startDma(dma, 1 << c, false) and dma_run_general in one: channel c's
// transfer to its end (the machine has charged its time). A channel that
// feeds only PPU registers from the A bus starts and runs without the
// general loop; any other takes those two calls.
void dma_run_channel(Dma* dma, int c);
// HDMA: frame start, first-line priming (transfer, then restore the
// channels), one line.
void dma_initHdma(Dma* dma);
void dma_primeHdmaFirstLine(Dma* dma);
void dma_doHdma(Dma* dma);
// The beam's line: dma_doHdma, answering the master clocks the line takes of
// the CPU (kSnesHdmaLineOverhead and each enabled channel's share, its table
// ended or not; 0 with no channel enabled).
uint32_t dma_doHdma_clocks(Dma* dma);
// Estimated master clocks of a frame's HDMA (no caller in this system).
uint32_t dma_hdmaMasterEstimate(const Dma* dma);

// ---------------------------------------------------------------- persistence
uint8_t dma_hdma_pending_init_get(const Dma* dma);
void dma_hdma_pending_init_set(Dma* dma, uint8_t mask);
// The snapshot section (222 bytes; 216-byte sections of older files load too).
void dma_saveload(Dma* dma, StateStream* ss);
constexpr size_t kDmaSectionSize = 222;
constexpr size_t kDmaLegacySectionSize = 216;
