// The runtime's side of the sound unit: APU port scheduling, the frame
// timeline and the sound-program upload; and the frame API that drives it
// (RtlRunFrame and kin, last section).
//
// Native code does not run in lock-step with the APU, so everything here
// revolves around one mapping, guest time -> APU time. A frame opens at a
// master clock and at an APU clock (where the previous frame ended); the
// master clocks elapsed since then map linearly onto the frame's 17088 APU
// clocks. A CPU write to a port is queued in the APU's port queue for the
// APU time of its guest time, and a CPU read of a port first runs the APU up
// to that time, so the SPC700 sees the traffic with the spacing the CPU made
// it. The frame API closes every frame by running the APU to the frame's end
// (`rtl_apu_frame_boundary_sync`).
//
// Outside a frame timeline (before the first frame, after a reset) there is
// nothing to map against: the APU is then paced by an estimate built from
// port traffic and, while the audio device drains nothing, by the wall clock.
//
// Extended frame timing (switched on once by the desktop host) lets a frame
// be longer than one frame period: its APU length follows the master clocks
// it really took, never less than 17088, and the host counts it as that
// many frame periods (`RtlLastFramePeriods`).
//
// Threads: all of it runs on the emulation thread. Every APU access takes
// the audio lock (base/audio_lock.h), since the audio thread drains the
// S-DSP's output ring; `rtl_sync_apu_to_cpu_locked` expects the caller to
// hold it already.
//
// The process-wide timeline and pacing variables themselves are declared in
// runtime/cpu_state.h (`g_bridge->apu_frame_time_valid`, `g_bridge->apu_frame_clock`, ...).
#pragma once
#include <cstdint>

#include "snes/snes.h"  // g_velkor_last_hdmaen, g_interp_apu_driving, snes_frame_counter

struct CpuState;

// ---------------------------------------------------------------- [SECTION] what the machine calls

// A CPU write to an APU port ($2140-$217F; the port is address & 3).
void RtlApuWrite(uint16_t address, uint8_t value);
// Runs the APU up to the guest time of the register record's master clock.
// The caller holds the audio lock.
void rtl_sync_apu_to_cpu_locked();
// Passes a CPU read of an APU port (address $2140-$217F) through the port
// read observers; answers the value, possibly replaced.
uint8_t rtl_apu_port_observers_read(uint16_t address, uint8_t value);

// The machine's APU ports run through the functions above: the port layer
// the machine set-up installs (snes_set_apu_port_layer).
extern const SnesApuPortLayer g_rtl_apu_port_layer;
// The HDMAEN copy (`g_velkor_last_hdmaen`) and the interpreter's APU flag
// (`g_interp_apu_driving`) are the machine's (snes/snes.h).

// ---------------------------------------------------------------- [SECTION] frame timeline

// 0 until the desktop host turns extended frame timing on; never off again.
extern uint8_t g_extended_frame_timing;
void RtlEnableExtendedFrameTiming();
uint8_t rtl_apu_extended_frame_timing();
// g_bridge->apu_frame_time_valid.
uint8_t rtl_apu_frame_timeline_active();
// With extended frame timing and a recorded last frame: its APU length /
// 17088; else 1.0.
double RtlLastFramePeriods();

// The APU time of a guest master clock on the current frame's timeline
// (never past the frame's end without extended timing).
uint64_t rtl_apu_guest_time(uint64_t master_clock);

// Opens a frame on the timeline at the register record's master clock
// (the frame API's frame start).
void rtl_apu_frame_timeline_begin();
// Runs the APU to the end of the frame just completed (snes_frame_counter
// already counts it), under the audio lock. False when the APU could not
// get there within its step budget (reported on standard error).
bool rtl_apu_frame_boundary_sync();
// Pacing back to its start: the estimates, the frame counter, the extended
// clock and the timeline cleared; sync and frame start at the register
// record's master clock. Used by resets and the machine set-up.
void rtl_apu_reset_pacing();

// The frame start and timeline flag, read and written as a pair.
void rtl_apu_snapshot_pacing(uint64_t* start_out, uint8_t* valid_out);
void rtl_apu_restore_pacing(uint64_t start, uint8_t valid);
// Time spent in the frame-boundary sync while VELKOR_PHASE_MS is set.
void rtl_apu_perf_snapshot(uint64_t* ns_out, uint64_t* calls_out);

// ---------------------------------------------------------------- [SECTION] estimate-based pacing

// Owes the machine APU clocks for the port traffic counted since the last
// call and, while the audio device drains nothing, for the wall-clock time
// that passed. Does nothing while the interpreter drives the APU.
void rtl_accumulate_apu_catchup();
// After the first frame: when the master clock moved 1024 or more since the
// last estimate-based sync, syncs the APU to it.
void rtl_apu_pace_check();
// Nothing to do: netplay keeps no audio state of its own.
void RtlNetplayAudioReset();

// ---------------------------------------------------------------- [SECTION] port observers

// Sees a CPU write to a port; true consumes it (it never reaches the APU).
using RtlApuPortObserver = bool (*)(uint16_t address, uint8_t value);
// Sees a CPU read of a port and may replace the value; true stops the chain.
using RtlApuPortReadObserver = bool (*)(uint16_t address, uint8_t* value);

constexpr int kRtlApuObserversMax = 8;
// Adding: false for null or when eight are registered; true (unchanged) when
// already present. Removing keeps the order of the others.
bool RtlAddApuPortObserver(RtlApuPortObserver fn);
bool RtlRemoveApuPortObserver(RtlApuPortObserver fn);
bool RtlAddApuPortReadObserver(RtlApuPortReadObserver fn);
bool RtlRemoveApuPortReadObserver(RtlApuPortReadObserver fn);
// Calls every write observer in order; true when any consumed the write.
bool rtl_apu_port_observers_filter(uint16_t address, uint8_t value);

// ---------------------------------------------------------------- [SECTION] sound-program upload

// Uploads a sound program straight into APU RAM, for a game that sends it
// block by block from a 24-bit ROM pointer in direct page (D, D + 1, D + 2).
// The stream: blocks of u16 count, u16 APU address and `count` bytes; a
// block of count 0 ends it and names the start address. `live` keeps the
// IPL handshake of a loader already running; `handle` also completes the
// CPU side of the game's upload routine in the register record (A low byte,
// X, Y = 0; N clear, Z set). False, with a message on standard error, when
// the stream is malformed (checked before anything changes) or the APU does
// not answer within its step budget.
bool RtlUploadSpcImageFromDpInternal(CpuState* cpu, int handle, int live);
bool RtlUploadSpcImageFromDp(CpuState* cpu);      // (handle 0, live 0)
bool RtlUploadSpcImageFromDpLive(CpuState* cpu);  // (handle 0, live 1)
bool RtlHandleSpcUpload(CpuState* cpu);           // (handle 1, live 0)

// ---------------------------------------------------------------- [SECTION] frame API

// What the desktop host calls to move the game on, one video frame at a
// time (runtime/frame_api.cpp). A frame is run by the registered game's
// run-one-frame hook (its frame driver); around it `RtlRunFrame` stores the
// input, arms the frame watchdog, runs the per-frame traces, counts the
// frame, brings the APU level with the frame's end and gives the mod runtime
// its tick.
//
// Input word: player 1's buttons in bits 0-11 (B, Y, Select, Start, Up,
// Down, Left, Right, A, X, L, R), player 2's in bits 12-23; higher bits are
// the host's own and ignored here. A player holding two opposite directions
// has both released.

// Runs one frame; always 0. A frame the watchdog cuts short still ends
// normally (counted, APU synced, mods ticked).
int RtlRunFrame(uint32_t input);
// Console reset: the machine (work RAM cleared), the PPU, the register
// record, the frame driver's continuation (the guest starts again at its
// reset vector), pacing, mod audio and the audio output. Bit 0 of
// `keep_sram` clear zeroes the save RAM too.
void RtlReset(int keep_sram);
// Bumped by every reset and every snapshot load (not by a rollback): the
// host compares it across calls to drop queued audio and rewind history.
uint64_t RtlStateGeneration();
// The snapshot code's side: a load counts as a new state, a rollback puts
// the count back.
void rtl_bump_state_generation();
void rtl_set_state_generation(uint64_t value);
// Run-ahead brackets the frames it will throw away with (1) and (0): those
// skip the frame-boundary APU sync and the mod frame tick.
void RtlSetSpeculativeFrame(int flag);
int RtlSpeculativeFrame();  // g_rtl_speculative_frame (runtime/cpu_state.h)

// Thin wrappers over the joypad unit (snes/joypad.h). RtlSetPadState applies
// the opposite-direction rule to a 12-bit word; seats 0 and 1 also go to the
// machine's pad words.
void RtlSetPadState(int seat, uint16_t buttons);
uint16_t RtlGetPadState(int seat);
void RtlSetPadConnected(int seat, bool connected);
bool RtlGetPadConnected(int seat);
void RtlSetMultitap(int port, bool on);
bool RtlGetMultitap(int port);
int RtlPlayerCount();
// rtl_reset_host_pacing() is declared with the machine set-up
// (runtime/snes_setup.h).
