// The frame API: one emulated frame at a time, reset, pads (common_rtl.h).
//
// [SECTION] Process-wide state
// [SECTION] Input
// [SECTION] Change traces
// [SECTION] Frame
// [SECTION] Reset
// [SECTION] Pads
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/audio_lock.h"
#include "base/host_services.h"
#include "base/ppu_dma_trace.h"
#include "base/tier2_capture.h"
#include "base/mod_hooks.h"
#include "base/util.h"
#include "runtime/audio_output.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/frame_state.h"
#include "runtime/game_info.h"
#include "runtime/interp_bridge.h"
#include "runtime/runtime_switches.h"
#include "runtime/snes_setup.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/joypad.h"
#include "snes/ppu.h"
#include "snes/snes.h"

using namespace runtime_frame;

// ---------------------------------------------------------------- [SECTION] Process-wide state

uint8_t g_rtl_speculative_frame;
constinit FrameRecord g_frame{};

void RtlSetSpeculativeFrame(int flag) { g_rtl_speculative_frame = flag ? 1 : 0; }
int RtlSpeculativeFrame() { return g_rtl_speculative_frame; }

// ---------------------------------------------------------------- [SECTION] Input
namespace {

constexpr uint16_t kUp = 1 << 4, kDown = 1 << 5, kLeft = 1 << 6, kRight = 1 << 7;

// A pad cannot press two opposite directions: both are released.
uint16_t drop_opposites(uint16_t buttons) {
  if ((buttons & (kUp | kDown)) == (kUp | kDown)) buttons &= uint16_t(~(kUp | kDown));
  if ((buttons & (kLeft | kRight)) == (kLeft | kRight)) buttons &= uint16_t(~(kLeft | kRight));
  return buttons & 0x0FFF;
}

// SNES_MULTITAP, read on the first frame only.
void apply_multitap_switch() {
  static bool s_done;
  if (s_done) return;
  s_done = true;
  const char* v = runtime_switch(RuntimeSwitch::kMultitap);
  if (!v || !*v) return;
  int p1, p2;
  auto is = [v](const char* a, const char* b) { return std::strcmp(v, a) == 0 || (b && std::strcmp(v, b) == 0); };
  if (is("off", "none") || is("0", nullptr)) {
    p1 = 0, p2 = 0;
  } else if (is("port1", "1")) {
    p1 = 1, p2 = 0;
  } else if (is("port2", "2")) {
    p1 = 0, p2 = 1;
  } else if (is("both", "8")) {
    p1 = 1, p2 = 1;
  } else {
    std::fprintf(stderr, "SNES_MULTITAP=%s not understood (expected port1, port2, both, or off) \u2014 ignoring\n", v);
    return;
  }
  joypad_set_multitap(0, p1 != 0);
  joypad_set_multitap(1, p2 != 0);
  std::fprintf(stderr, "velkor: multitap port1=%d port2=%d (%d seats)\n", p1, p2, joypad_player_count());
}

void store_pads(uint16_t p1, uint16_t p2) {
  if (g_snes) {
    g_snes->pad1_buttons = p1;
    g_snes->pad2_buttons = p2;
  }
  joypad_set_pad(0, p1);
  joypad_set_pad(1, p2);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Change traces
namespace {

// This file's part of the frame library's record (frame_state.h).
constexpr FrameApiState& s_frame = g_frame.api;

void run_change_traces() {
  Apu* apu = g_snes ? g_snes->apu : nullptr;
  Dsp* dsp = apu ? apu->dsp : nullptr;
  s_frame.traces.wram.frame_end(RuntimeSwitch::kWramTraceFile, g_ram, 0x2000);
  s_frame.traces.aram.frame_end(RuntimeSwitch::kApuramTraceFile, apu ? apu->ram : nullptr, sizeof apu->ram);
  s_frame.traces.dspreg.frame_end(RuntimeSwitch::kDspregTraceFile, dsp ? dsp->regs : nullptr, sizeof dsp->regs);
  s_frame.traces.dspout.frame_end(dsp);
}

// VELKOR_FPS (read once; present, even empty, means on).
void fps_tick() {
  static int s_on = -1;
  static time_t s_second;
  static int s_frames;
  if (s_on < 0) {
    s_on = runtime_switch(RuntimeSwitch::kFps) != nullptr;
    if (!s_on) return;
    s_second = std::time(nullptr);
    return;
  }
  if (!s_on) return;
  s_frames++;
  const time_t now = std::time(nullptr);
  if (now != s_second) {
    std::fprintf(stderr, "[fps] %d fps (frame=%d)\n", s_frames, int(snes_frame_counter));
    s_frames = 0;
    s_second = now;
  }
}

}  // namespace

// Shared with the snapshot code (a load counts as a new state).
void rtl_bump_state_generation() { s_frame.state_generation++; }
void rtl_set_state_generation(uint64_t value) { s_frame.state_generation = value; }
uint64_t RtlStateGeneration() { return s_frame.state_generation; }

// ---------------------------------------------------------------- [SECTION] Frame

int RtlRunFrame(uint32_t input) {
  const uint16_t p1 = drop_opposites(uint16_t(input & 0x0FFF));
  const uint16_t p2 = drop_opposites(uint16_t((input >> 12) & 0x0FFF));
  apply_multitap_switch();
  store_pads(p1, p2);

  rtl_apu_frame_timeline_begin();
  // A frame the watchdog abandons ends here as well, and is closed normally.
  WatchdogRunFrame(g_rtl_game_info ? g_rtl_game_info->run_one_frame : nullptr);

  if (g_framedump_callback) g_framedump_callback(snes_frame_counter, g_ram);
  ppudma_frame_snapshot(int(snes_frame_counter));
  run_change_traces();

  snes_frame_counter++;
  Tier2CoverageTick();
  if (!g_rtl_speculative_frame) {
    rtl_apu_frame_boundary_sync();
    g_mod_hooks.frame_tick();
  }
  fps_tick();
  return 0;
}

// ---------------------------------------------------------------- [SECTION] Reset

void RtlReset(int keep_sram) {
  rtl_reset_host_pacing();  // pacing and frame clocks, mod audio, refresh charge
  s_frame.state_generation++;

  if (Snes* snes = g_snes) {
    {
      ApuLockGuard lock;  // the audio thread reads the S-DSP ring being reset
      snes_reset(snes, 1);
    }
    snes->master_clock = g_cpu.master_cycles;
    snes_refresh_align();  // the beam at the start of line 0
    SnesEnterNativeMode();
    ppu_reset(g_ppu);
  } else {
    std::memset(g_ram, 0, sizeof g_ram);
    written_mark_all(&g_wram_written);
  }
  if (!(keep_sram & 1) && g_sram) std::memset(g_sram, 0, g_sram_size);

  // The guest starts again from its reset vector: the register record back
  // to its power-on values (the clocks keep running), the bridge's and the
  // frame driver's continuation forgotten, the register layer's copies of
  // MEMSEL and HDMAEN cleared as the reset cleared the registers.
  const uint64_t cycles = g_cpu.cycles, master = g_cpu.master_cycles, block = g_cpu.block_start_master;
  cpu_state_init(&g_cpu, g_ram);
  g_cpu.cycles = cycles;
  g_cpu.master_cycles = master;
  g_cpu.block_start_master = block;
  g_memsel = 0;
  g_velkor_last_hdmaen = 0;
  interp_bridge_set_lle_resume_pc(0);
  interp_bridge_lle_took_wai();
  interp_bridge_lle_took_quiescent();
  if (g_rtl_game_info && g_rtl_game_info->driver_reset) g_rtl_game_info->driver_reset();

  {
    ApuLockGuard lock;
    rtl_audio_output_reprime(true);
  }
  if (g_rtl_game_info && g_rtl_game_info->after_reset) g_rtl_game_info->after_reset();
}

// ---------------------------------------------------------------- [SECTION] Pads

void RtlSetPadState(int seat, uint16_t buttons) {
  const uint16_t word = drop_opposites(buttons);
  joypad_set_pad(seat, word);
  if (g_snes && seat == 0) g_snes->pad1_buttons = word;
  if (g_snes && seat == 1) g_snes->pad2_buttons = word;
}
uint16_t RtlGetPadState(int seat) { return joypad_get_pad(seat); }
void RtlSetPadConnected(int seat, bool connected) { joypad_set_connected(seat, connected); }
bool RtlGetPadConnected(int seat) { return joypad_get_connected(seat); }
void RtlSetMultitap(int port, bool on) { joypad_set_multitap(port, on); }
bool RtlGetMultitap(int port) { return joypad_get_multitap(port); }
int RtlPlayerCount() { return joypad_player_count(); }
