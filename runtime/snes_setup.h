// Machine set-up, the frame watchdog and the DRAM refresh charge.
//
// Everything the runtime runs on is built here once per ROM load: `SnesInit`
// makes the emulated machine around the work RAM, loads the cartridge,
// wires the native-code bus to it (cpu_bus_connect) and publishes the
// machine's parts (`g_snes`, `g_snes_cpu`, `g_ppu`, `g_dma`, `g_rom`,
// `g_sram`, `g_sram_size`). The registered game (game_info.h) is initialised
// on the way.
//
// Two small mechanisms frame the run of guest code and share one entry
// point, `WatchdogCheck`, which native code calls at the block starts where
// the refresh has more to do than a few lines' pauses (the block header
// moves the refresh phase on and charges the lines due in line:
// kit_block_watch, common_cpu_infra.h):
// - the refresh charge adds the 40 master clocks per scanline of 1364 that
//   the real machine loses to memory refresh to the guest clock;
// - the frame watchdog ends a frame that has run for more than five seconds
//   of processor time, with a report, by a jump back to the frame's start
//   (`g_watchdog_jmp`); it reads the clock once every 10,000 checks and
//   refresh lines the block headers charged in line together. The guest
//   state is what the frame left, and the bridge, scheduler and
//   call-protocol state are reset before the jump so the next frame starts
//   clean.
//
//   if (!SnesInit(rom, size)) return fail();
//   ...
//   WatchdogRunFrame(g_rtl_game_info->run_one_frame);   // once per frame
#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <ctime>

struct Dma;
struct Snes;

// ---------------------------------------------------------------- [SECTION] machine set-up

// The machine's DMA unit (published by SnesInit; g_snes, g_snes_cpu and
// g_ppu are declared with the machine's own headers).
extern Dma* g_dma;

// Builds and resets the machine around g_ram and loads the ROM image (a
// previous machine is freed first). rom_size 0 gives a machine without ROM
// and with a zeroed 2048-byte save RAM. Returns the machine, or null when
// the ROM is refused (the loader prints why) or memory runs out.
Snes* SnesInit(const uint8_t* rom_data, size_t rom_size);
// Why the last SnesInit returned null, in the loader's words ("rom to small
// (100 bytes)"); empty after one that succeeded.
const char* SnesInitRefusal();
// Hands the kit this library's register layer, ROM pointers and watchdog
// (kit_link_machine); SnesInit does, before anything runs.
void snes_link_kit_machine();
// The machine's own CPU record in native mode: S $01FF, D 0, I set, decimal
// clear, 16-bit widths, e = 0.
void SnesEnterNativeMode();
// The machine's master-clock charge hook: the guest clock grows by n and the
// beam follows it.
void rtl_snes_charge_master_cycles(Snes* machine, uint64_t n);
// The beam position for the audio trace; 0, 0 without a machine.
void snes_beam_probe_for_audio_trace(int* out_line, int* out_hpos);

// ---------------------------------------------------------------- [SECTION] refresh charge

// Master clock up to which refresh has been charged; 0 = not started.
extern uint64_t g_refresh_charged_upto;
// The CPU's pause for each line of refresh, kRefreshPauseClocks every
// kRefreshLineClocks, is given with the block headers' view of the charge
// (common_cpu_infra.h).
// The refresh charge alone (the interpreter's run core calls it per step).
void snes_refresh_charge();
// Time up to now is not charged (after the clock jumps forward); the
// refresh keeps its place in the line.
void snes_refresh_exempt();
// The refresh charge started at the guest clock with its phase from the
// machine's beam: the line's refresh falls kRefreshDot master clocks into
// the line (the beam taken at H 0 without a machine).
void snes_refresh_align();
void snes_refresh_state_get(uint64_t* out_phase, uint64_t* out_charged_upto);
// The master clock at which the next charge falls when the clock has been
// charged up to exactly `now` (calls in between only move the phase); 0
// when it is not (not started, or charged up to another clock).
uint64_t snes_refresh_next_charge(uint64_t now);
void snes_refresh_state_set(uint64_t phase, uint64_t charged_upto);
// The host's pacing back to its start without touching the machine: the
// APU pacing and frame clocks (rtl_apu_reset_pacing), mod audio silenced,
// the refresh charge restarted at the guest clock in its place in the line
// (snes_refresh_align). SnesInit and resets call it.
void rtl_reset_host_pacing();

// ---------------------------------------------------------------- [SECTION] frame watchdog

// The frame's return point (`g_watchdog_jmp`) is armed by WatchdogRunFrame
// while the frame runs. A trip with no armed return point reports and
// disables the watchdog but does not jump.
bool WatchdogArmed();

// Starts the frame's five seconds: clock read, watchdog enabled and not
// tripped, call counter 0; the shadow stack, tail-call and interrupt state
// are emptied.
void WatchdogFrameStart();
// WatchdogFrameStart, an armed return point, then frame(). 1 when
// the frame ran to its end, 0 when the watchdog cut it short.
int WatchdogRunFrame(void (*frame)());
// True once the current frame's watchdog has tripped.
bool WatchdogTripped();
// The processor-time clock the watchdog reads (std::clock by default; tests
// substitute their own). Null restores the default.
void watchdog_set_clock(std::clock_t (*clock_fn)());
