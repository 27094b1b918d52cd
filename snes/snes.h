// The SNES machine: master clock, beam, interrupts and the bus.
//
// Everything in the emulated machine hangs off one record, `Snes` (`g_snes`,
// one per process, living for the whole run). It owns the components (the
// machine's CPU record, the APU, the PPU, the DMA unit and the cartridge),
// points at the 128 KB work RAM the runtime owns, and keeps time: a master
// clock and the beam position derived from it. Moving the beam is what makes
// things happen: HDMA runs at H = 1024 of each visible line, line 225 starts
// vertical blank (NMI flag, automatic joypad read), the H/V timers raise the
// timer IRQ, and line 261 ends the frame.
//
// Time: 1364 master clocks per scanline, 262 scanlines, 357368 master clocks
// per frame. Lines 0-224 are visible; H positions 0-1363 are master clocks
// into the line, H-blank being H > 1023.
//
// Recompiled code never touches the record directly: the runtime's register
// layer and bus bring the beam up to the guest clock
// (`snes_sync_master_clock`) before timing-sensitive accesses, and the frame
// driver moves it with `snes_advance_master_cycles`, planning deadlines with
// `snes_master_clocks_until_line` and `snes_master_clocks_until_irq`.
//
// The bus: `snes_read`/`snes_write` take 24-bit addresses (DMA, frame
// drivers, interpreter); `snes_readBBus`/`snes_writeBBus` the low byte of a
// $21xx register (DMA, register layer); `snes_readReg`/`snes_writeReg` the
// CPU I/O registers $4016-$4017 and $4200-$421F.
//
// The machine stands alone: it includes and links nothing above it. What it
// needs of the runtime is passed in (the APU ports' timeline,
// `snes_set_apu_port_layer`; the work-RAM write log and the DMA clock
// charge), and the state the runtime and the machine share (frame counter,
// HDMAEN copy, the interpreter's APU flag) is the machine's own.
#pragma once
#include <cstdint>

#include "base/state_stream.h"

struct Apu;
struct Cart;
struct Cpu;
struct Dma;
struct Ppu;
struct StateStream;

constexpr uint32_t kSnesClocksPerLine = 1364;
constexpr uint32_t kSnesLinesPerFrame = 262;
constexpr uint32_t kSnesClocksPerFrame = kSnesClocksPerLine * kSnesLinesPerFrame;  // 357368
constexpr uint32_t kSnesVblankLine = 225;
constexpr uint32_t kSnesHdmaDot = 1024;  // H position at which a visible line's HDMA runs
constexpr uint32_t kSnesHdmaLineOverhead = 18;  // master clocks of a line's HDMA before its channels
constexpr uint32_t kSnesAutoJoyClocks = 4224;
constexpr uint32_t kSnesWramSize = 0x20000;

// ---------------------------------------------------------------- machine-wide state
// Frames completed since the last reset: the runtime's frame API counts
// them, the PPU stamps its raster and write logs with them (defined with the
// PPU, snes/ppu_raster.cpp).
extern uint32_t snes_frame_counter;
// The last value written to HDMAEN ($420C), by the machine or the register
// layer; the raster recorder and the frame drivers read it (snes/ppu_raster.cpp).
extern uint8_t g_velkor_last_hdmaen;
// Nonzero while an interpreter bridge run keeps the APU in step itself: the
// machine then leaves the beam where the run put it (snes/snes.cpp).
extern uint32_t g_interp_apu_driving;

struct Snes {
  Cpu* cpu;
  Apu* apu;
  Ppu* ppu;
  Dma* dma;
  Cart* cart;
  uint16_t pad1_buttons;  // port 1 button word, 12 bits (stored each frame by the runtime)
  uint16_t pad2_buttons;  // port 2 button word
  uint8_t joy_strobe;     // last $4016 bit 0
  uint8_t joy_bit_count[2];  // serial bits read per port since the last latch (stops at 16)
  uint16_t joy_latch[2];  // seats 0 and 1 as copied at the last latch (persisted only)
  uint32_t wram_port_addr;  // $2181-$2183, 17 bits
  uint8_t* wram;            // 128 KB work RAM (the runtime's `g_ram`)
  uint8_t nmi_flag;         // set when line 225 begins; cleared at frame end and by reading $4210
  uint64_t master_clock;

  // Timing block: `h_pos` to `div_result` form the 96-byte snapshot block.
  uint16_t h_pos;  // master clocks into the line, 0-1363
  uint16_t v_pos;  // scanline, 0-261
  double apu_owed;  // APU clocks owed by the machine (fractional)
  uint8_t h_irq_enabled;  // $4200 bit 4
  uint8_t v_irq_enabled;  // $4200 bit 5
  uint8_t nmi_enabled;    // $4200 bit 7
  uint16_t h_timer;       // $4207/$4208, 9 bits
  uint16_t v_timer;       // $4209/$420A, 9 bits
  uint8_t in_nmi;         // set by the frame driver while its NMI handler runs
  uint8_t irq_flag;       // TIMEUP, $4211 bit 7
  uint32_t irq_count;          // statistics: timer IRQs raised
  uint32_t irq_missed_frames;  // statistics: frames that ended with an IRQ enabled and none raised
  uint16_t irq_missed_vtimer;  // V timer at the last such frame
  uint8_t irq_fired_this_frame;
  uint32_t irq_late_count;  // statistics: timer positions found already behind the beam
  uint32_t irq_late_key;    // H target | scanline << 16 of the last such finding
  uint16_t irq_late_line;
  uint16_t irq_late_by;
  uint32_t vtimer_late_count;  // statistics: V-timer writes naming a line already passed
  uint16_t vtimer_late_value;
  uint16_t vtimer_late_line;
  uint8_t in_vblank;       // scanline > 224
  uint8_t hdma_beam_off;   // HDMA is run by a frame driver, not by beam stepping
  uint8_t auto_joy_enabled;  // $4200 bit 0
  uint16_t auto_joy_timer;   // master clocks left in the automatic-read busy window
  uint8_t io_port_latch;     // last $4201 bit 7
  uint8_t mul_a;             // $4202
  uint16_t mul_result;       // $4216/$4217: product, or remainder after a division
  uint16_t dividend;         // $4204/$4205
  uint16_t div_result;       // $4214/$4215

  // The work RAM's pages (512 bytes each) stored to since the last rollback
  // blob: the runtime's, which its own stores mark too, or `wram_written_own`.
  WrittenPages* wram_written;
  WrittenPages wram_written_own;
};

extern Snes* g_snes;

// ---------------------------------------------------------------- life cycle
// A zero-filled machine around `wram` with every component created; null
// when anything cannot be allocated.
Snes* snes_init(uint8_t* wram);
// Resets cartridge, CPU record, APU, DMA, PPU and raster recorder, then the
// machine's own registers; `clear_wram` zeroes work RAM too. The master
// clock, `hdma_beam_off` and the statistics keep their values.
void snes_reset(Snes* snes, int clear_wram);
void snes_free(Snes* snes);

void snes_set_hdma_beam_enabled(Snes* snes, int enabled);
void snes_set_raster_irq_beam_enabled(int enabled);
void snes_set_beam_clock_driven(int flag);
int snes_beam_clock_driven();
void snes_beam_hold(int flag);

// Charges the CPU the master clocks a general DMA takes, and those the HDMA
// of the lines a sync passes took from it; without one the machine steps its
// own beam and clock for a DMA, and HDMA takes no one's time.
void snes_set_master_clock_charge_hook(void (*fn)(Snes* snes, uint64_t clocks));
// Told of every work-RAM write made through the machine (17-bit address,
// byte, tag "snes_write", "snes_write_mirror" or "wmdata").
void snes_set_wram_write_log_hook(void (*fn)(uint32_t address, uint8_t value, const char* tag));

// The CPU side of the APU ports ($2140-$217F). The runtime's port layer
// keeps them on a timeline: it queues a write at the write's APU time and
// runs the APU up to a read (runtime/common_rtl.h, installed by the machine
// set-up). Without a layer (the machine on its own) a write goes straight
// into the APU's input port and a read sees the output port as it stands.
struct SnesApuPortLayer {
  void (*write)(uint16_t address, uint8_t value);  // takes the audio lock itself
  void (*sync_locked)();                           // the caller holds the audio lock
  uint8_t (*observe_read)(uint16_t address, uint8_t value);  // may replace the value
};
// Null restores the machine's own ports. The layer is kept by pointer.
void snes_set_apu_port_layer(const SnesApuPortLayer* layer);

// Snapshot section; the stream version decides the optional parts.
void snes_saveload(Snes* snes, StateStream* ss);
void snes_saveload_set_version(uint32_t version);  // 0 means the current one (10)
uint32_t snes_saveload_get_version();

// ---------------------------------------------------------------- beam and clock
// Steps the beam by up to `clocks` (fewer when a timer IRQ is raised) and
// adds what was consumed to the master clock; returns the new clock.
uint64_t snes_advance_master_cycles(Snes* snes, uint32_t clocks);
// Brings the beam up to `target`; a target behind the clock only moves the
// clock back. Stops at a raised timer IRQ. A clock already at the target
// (the second byte of a word store) is answered in line.
void snes_sync_master_clock_walk(Snes* snes, uint64_t target);
// The rest of the beam's line that a sync can cross with nothing to do but
// move it on (before its HDMA point on a visible line while a channel runs
// HDMA, else before its end; no timer IRQ can fall on the line and no
// automatic read starts at its first dot), noted by the last noting sync
// that walked (snes_sync_master_clock_noting): a sync to a clock inside it
// is a few compares and adds. It belongs to one machine and one line (the
// master clock at the line's first dot): a beam or clock moved apart from the
// other does not match it. The machine forgets it wherever something may
// fall due sooner: the timer and automatic-read registers, the HDMA switches,
// a beam hold, the raster IRQ switch, a reset, a load, the clock taken back.
struct SnesQuietStretch {
  const Snes* machine;
  uint64_t line_start;  // master clock at the line's first dot
  uint64_t until;       // the first clock a sync must walk to
  uint64_t lines_end;   // the first clock past the quiet lines after it
  uint16_t line;
};
extern SnesQuietStretch g_snes_quiet;
inline void snes_forget_quiet() { g_snes_quiet.until = 0; }
// The beam moved on inside its line, from dot `h` by `clocks` to the
// machine clock `target`, the automatic read's busy time counted down.
inline void snes_move_in_line(Snes* snes, uint32_t h, uint32_t clocks, uint64_t target) {
  snes->h_pos = uint16_t(h + clocks);
  if (const uint32_t busy = snes->auto_joy_timer) snes->auto_joy_timer = clocks >= busy ? 0 : uint16_t(busy - clocks);
  snes->master_clock = target;
}
// The sync's in-line part: true when the machine (not null) is at `target`
// afterwards, having been there already or crossed the quiet stretch to it;
// false, changing nothing, when the sync must walk.
inline bool snes_sync_master_clock_in_line(Snes* snes, uint64_t target) {
  const uint64_t now = snes->master_clock;
  if (now == target) return true;
  const SnesQuietStretch& q = g_snes_quiet;
  const uint32_t h = snes->h_pos;
  if (!(target < q.until && target > now && q.machine == snes && now - h == q.line_start && snes->v_pos == q.line))
    return false;
  snes_move_in_line(snes, h, uint32_t(target - now), target);
  return true;
}
inline void snes_sync_master_clock(Snes* snes, uint64_t target) {
  if (snes && snes->master_clock == target) return;
  snes_sync_master_clock_walk(snes, target);
}
// snes_sync_master_clock for a caller that holds the machine untyped (the
// native code's link to it), the walk in the same call.
void snes_sync_master_clock_linked(void* snes, uint64_t target);
// The sync of the register layer's stores, whose next store most often
// falls on the same line: the quiet stretch first, else the walk, which
// then notes the rest of the line it walked to. (Other syncs walk without
// noting: a sync that walks after a step of the interpreter meets few
// stores before the beam's next stop.)
void snes_sync_master_clock_noting(Snes* snes, uint64_t target);
// How far the beam can be brought without meeting anything: any sync by
// fewer master clocks than this only moves the beam on (no active HDMA, no
// vertical blank, frame end, automatic read or timer IRQ on the way; the
// HDMA points and line ends passed do nothing), so a run of such syncs
// equals one sync by their sum. 0 when the next sync may do more (or the
// beam is held). The look ahead ends at the first line end at or past
// `enough` clocks.
uint32_t snes_beam_quiet_clocks(const Snes* snes, uint32_t enough);
// The master clock before which a read of the register at `address` (a
// system bank's $2000-$7FFF) answers what it answers now, the beam level
// with the master clock, nothing written and nothing but the beam moving:
// HVBJOY until its blank and automatic-read bits can change, the automatic
// read's results until the next automatic read. 0 for a register whose read has
// effects or follows anything else (or while the beam is held).
uint64_t snes_read_steady_until(const Snes* snes, uint16_t address);
uint32_t snes_master_clocks_until_line(const Snes* snes, uint32_t line);
uint32_t snes_master_clocks_until_irq(const Snes* snes);
bool snes_next_irq_master(const Snes* snes, uint64_t from, uint64_t* out);
// Runs the APU for the whole clocks owed (at most 10000); the caller holds
// the audio lock. Returns the debt left.
double snes_catchupApu(Snes* snes);
void snes_catchup_stats(uint64_t* calls_out, uint64_t* cycles_out);

// ---------------------------------------------------------------- bus
uint8_t snes_read(Snes* snes, uint32_t addr);
void snes_write(Snes* snes, uint32_t addr, uint8_t value);
uint8_t snes_readBBus(Snes* snes, uint8_t reg);
void snes_writeBBus(Snes* snes, uint8_t reg, uint8_t value);
// DMA's bulk forms of the two above. snes_read_run copies up to `max` bytes
// read upwards from bank:address when they are plain work RAM, the ROM of
// a board without chips or a Super FX's RAM while the CPU owns it, stopping
// at the end of that memory, the bank or the piece mapped there, and
// returns how many (0: read them one by one). snes_writeBBus_vram stores n bytes to the VRAM data ports, as
// snes_writeBBus($18 | high, values[i]) would one by one, high being bit
// ((unit + i) & 3) of high_units.
uint32_t snes_read_run(Snes* snes, uint8_t bank, uint16_t address, uint32_t max, uint8_t* out);
// The same bytes where they lie in one piece of work RAM or ROM: a pointer
// to them and their count in *n (up to `max`), or null (then snes_read_run
// or single reads).
const uint8_t* snes_read_span(const Snes* snes, uint8_t bank, uint16_t address, uint32_t max, uint32_t* n);
void snes_writeBBus_vram(Snes* snes, const uint8_t* values, uint32_t n, uint8_t high_units, uint8_t unit);
// n stores to one PPU register below $40 other than the VRAM data ports, as
// n calls of snes_writeBBus(reg, values[i]) (DMA into OAM or CGRAM data).
void snes_writeBBus_block(Snes* snes, uint8_t reg, const uint8_t* values, uint32_t n);
// The CPU registers $4016-$4017 and $4200-$421F. Bits that $4210, $4211 and
// $4212 do not drive (6-4, 6-0 and 5-1) read as `open_bus`, the last byte on
// the data bus.
uint8_t snes_readReg(Snes* snes, uint16_t addr, uint8_t open_bus = 0);
void snes_writeReg(Snes* snes, uint16_t addr, uint8_t value);
// The CPU's I/O registers in one decoder, which the bus above and the
// runtime's register layer share: the B bus $2100-$21FF, $4016-$4017,
// $4200-$421F and the DMA channels $4300-$437F (`snes_isIoRegister`). A read
// of a B-bus address above $2180 answers `open_bus`; a write there does
// nothing. DMA channel writes are also shown to the S-DD1.
inline bool snes_isIoRegister(uint16_t offset) {
  return (offset & 0xFF00) == 0x2100 || offset == 0x4016 || offset == 0x4017 ||
         (offset >= 0x4200 && offset <= 0x421F) || (offset >= 0x4300 && offset <= 0x437F);
}
uint8_t snes_readIo(Snes* snes, uint16_t offset, uint8_t open_bus);
void snes_writeIo(Snes* snes, uint16_t offset, uint8_t value);

// 16-bit bit reversal (bit 15 becomes bit 0).
uint16_t SwapInputBits(uint16_t word);
