// Machine set-up, game registration, the frame watchdog and the refresh
// charge (snes_setup.h, game_info.h).
//
// Index:
//   [SECTION] published state
//   [SECTION] game registration
//   [SECTION] refresh charge
//   [SECTION] frame watchdog
//   [SECTION] machine set-up
#include "runtime/snes_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/audio_lock.h"
#include "base/audio_trace.h"
#include "base/tier2_capture.h"
#include "runtime/tier2_rows.h"
#include "base/mod_hooks.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/game_info.h"
#include "runtime/interp816.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "runtime/recomp_regs.h"
#include "runtime/runtime_switches.h"
#include "runtime/setup_state.h"
#include "runtime/snes_switches_env.h"
#include "base/sha256.h"
#include "snes/beam_stretch.h"
#include "snes/cart.h"
#include "snes/cpu.h"
#include "snes/dma.h"
#include "snes/msu1.h"
#include "snes/ppu.h"
#include "snes/sa1.h"
#include "snes/snes.h"
#include "snes/snes_other.h"

using namespace runtime_setup;

// ---------------------------------------------------------------- [SECTION] published state

Dma* g_dma;
const GameInfo* g_rtl_game_info;

// ---------------------------------------------------------------- [SECTION] game registration

void RtlRegisterGame(const GameInfo* info) {
  g_rtl_game_info = info;
  if (info && info->coverage_default) tier2_capture_set_default_enabled(true);
  snes_switches_take_environment();
  msu1_init();
}

const char* rtl_game_title() {
  return g_rtl_game_info && g_rtl_game_info->id ? g_rtl_game_info->id : "unknown";
}

void rtl_write_tier2_coverage_manifest() { Tier2CoverageWriteDefaultManifest(rtl_game_title()); }

// ---------------------------------------------------------------- [SECTION] refresh charge

namespace {
constexpr uint64_t kLineClocks = kRefreshLineClocks;
// A gap longer than 4097 scanlines is a jump of the clock, not time that ran.
constexpr uint64_t kRefreshPhaseMax = 4097 * kLineClocks - 1;  // 5588307
constexpr uint32_t kWatchdogStride = 10000;  // checks per clock reading
constexpr double kWatchdogSeconds = 5.0;

// This file's part of the setup library's record (setup_state.h).
constexpr SetupState& s_setup = g_setup.state;

// The watchdog's clock: the one set for a test, else the process's.
std::clock_t watchdog_clock() { return s_setup.clock ? s_setup.clock() : std::clock(); }

// Whether the cartridge's coprocessor runs through the refresh pause (the
// SA-1): only then does the pause reach the cartridge (cart_cpu_refresh).
bool cart_follows_refresh() { return g_snes && g_snes->cart && g_snes->cart->sa1; }
}  // namespace

// The phase (the clocks since the last line's refresh point) is g_hot_path.refresh_phase
// (common_cpu_infra.h). Block headers leave it where it stood while no line
// falls due (the next event, KitNextEvent): a reader first brings it up to
// the last header (kit_refresh_sync), a writer sets the event to be armed
// again. The charge itself needs no sync: the phase it reaches is the same.

// Each refresh point passed pauses the CPU; the pause is time of the line
// like any other, so a pause can carry the clock past the next point (a
// gap of many lines is charged line by line). A gap too long to be time
// that ran is not charged; the phase stays in step with the line.
void snes_refresh_charge() {
  const uint64_t upto = g_refresh_charged_upto;
  uint64_t now = g_cpu.master_cycles;
  if (upto == 0) {
    // Not started: the time since clock 0 passes without a pause, the
    // refresh's place in the line kept.
    g_hot_path.refresh_phase = (g_hot_path.refresh_phase + now) % kLineClocks;
  } else if (upto <= now) {
    uint64_t phase = g_hot_path.refresh_phase + (now - upto);
    if (phase > kRefreshPhaseMax) {
      phase %= kLineClocks;
    } else if (phase >= kLineClocks) {
      uint64_t pause = 0;
      while (phase >= kLineClocks) {
        phase += kRefreshPauseClocks - kLineClocks;
        pause += kRefreshPauseClocks;
      }
      if (cart_follows_refresh()) cart_cpu_refresh(g_snes->cart, now, now + pause);
      now += pause;
      g_cpu.master_cycles = now;
    }
    g_hot_path.refresh_phase = phase;
  }
  g_refresh_charged_upto = now;
  kit_next_event_reset();
}

uint64_t snes_refresh_next_charge(uint64_t now) {
  kit_refresh_sync();
  if (g_refresh_charged_upto == 0 || g_refresh_charged_upto != now) return 0;
  return now + (kLineClocks - g_hot_path.refresh_phase);
}

void snes_refresh_exempt() {
  kit_refresh_sync();
  const uint64_t upto = g_refresh_charged_upto, now = g_cpu.master_cycles;
  // The time passes without a pause, the refresh's place in the line kept
  // (not started: the time since clock 0).
  if (upto <= now) g_hot_path.refresh_phase = (g_hot_path.refresh_phase + (now - upto)) % kLineClocks;
  g_refresh_charged_upto = now;
  kit_next_event_reset();
}

void snes_refresh_align() {
  uint64_t h = 0;
  const uint64_t now = g_cpu.master_cycles;
  if (g_snes && now >= g_snes->master_clock) h = (g_snes->h_pos + (now - g_snes->master_clock)) % kLineClocks;
  snes_refresh_state_set((h + kLineClocks - kRefreshDot) % kLineClocks, now);
}

void snes_refresh_state_get(uint64_t* out_phase, uint64_t* out_charged_upto) {
  kit_refresh_sync();
  if (out_phase) *out_phase = g_hot_path.refresh_phase;
  if (out_charged_upto) *out_charged_upto = g_refresh_charged_upto;
}

void snes_refresh_state_set(uint64_t phase, uint64_t charged_upto) {
  g_hot_path.refresh_phase = phase;
  g_refresh_charged_upto = charged_upto;
  kit_next_event_reset();
}

void rtl_reset_host_pacing() {
  rtl_apu_reset_pacing();
  g_mod_hooks.audio_stop_all();
  snes_refresh_align();
}

// ---------------------------------------------------------------- [SECTION] frame watchdog

namespace {

__attribute__((noinline)) void watchdog_report(double elapsed) {
  std::fprintf(stderr,
               "\n=== WATCHDOG: Frame %d exceeded %.1fs ===\nGame mode: %d | WatchdogCheck calls: %d\n"
               "Call stack (most recent first):\n",
               int(snes_frame_counter), elapsed, int(g_ram[0x100]), int(s_setup.watchdog.calls));
  const int top = g_recomp_stack_top < kRecompStackMax ? g_recomp_stack_top : kRecompStackMax;
  for (int i = top - 1; i >= 0; i--) std::fprintf(stderr, "  [%d] %s\n", i, g_recomp_stack[i] ? g_recomp_stack[i] : "?");
  if (top <= 0)
    std::fprintf(stderr, "  (empty \xE2\x80\x94 last was %s)\n", g_last_recomp_func ? g_last_recomp_func : "?");
  std::fputc('\n', stderr);
  RecompStackBalDumpStderr();
  std::fflush(stderr);
}

__attribute__((noinline)) void watchdog_poll() {
  s_setup.watchdog.calls = 0;
  const double elapsed = double(watchdog_clock() - s_setup.watchdog.start) / CLOCKS_PER_SEC;
  if (elapsed <= kWatchdogSeconds) return;
  watchdog_report(elapsed);
  s_setup.watchdog.enabled = false;
  s_setup.watchdog.tripped = true;
  if (!s_setup.watchdog.armed) return;  // no frame to end: the guest carries on
  // The frame is abandoned wherever it stood: no bridge run, scheduler pass,
  // bounce owner, unwind or shadow frame of it survives into the next frame.
  interp_bridge_abandon_runs();
  recomp_protocol_frame_start();
  s_setup.watchdog.armed = false;
  std::longjmp(s_setup.watchdog.jmp, 1);
}

// Block headers charge single refresh lines on their own while the line
// credit lasts (kit_block_watch). A check that finds the charge not started
// gives none (the next line comes back here), and nor does a cartridge
// whose coprocessor runs through the pause (cart_cpu_refresh), so that every
// line there reaches the charge. The next event was armed with the credit
// (its quick step): it is armed again.
void refresh_line_credit_clear() {
  g_refresh_line_credit = s_setup.watchdog.credit_given = 0;
  kit_next_event_reset();
}
}  // namespace

void WatchdogCheck() {
  const bool running = g_refresh_charged_upto != 0;  // a charge that only starts gives no credit
  snes_refresh_charge();
  Watchdog& w = s_setup.watchdog;
  const uint32_t lines = w.credit_given - g_refresh_line_credit;  // charged in line since the last check
  refresh_line_credit_clear();  // a poll that ends the frame leaves none
  const bool counting = snes_frame_counter != 0 && w.enabled;
  if (counting) {
    w.calls += lines + 1;
    if (w.calls >= kWatchdogStride) watchdog_poll();
  }
  if (!running || cart_follows_refresh()) return;
  // The line that reaches the stride comes back here for the clock reading.
  w.credit_given = g_refresh_line_credit = counting ? kWatchdogStride - 1 - w.calls : kWatchdogStride;
}

void WatchdogFrameStart() {
  s_setup.watchdog.start = watchdog_clock();
  recomp_protocol_frame_start();
  s_setup.watchdog.enabled = true;
  s_setup.watchdog.tripped = false;
  s_setup.watchdog.calls = 0;
  refresh_line_credit_clear();
}

int WatchdogRunFrame(void (*frame)()) {
  WatchdogFrameStart();
  if (setjmp(s_setup.watchdog.jmp) == 0) {
    s_setup.watchdog.armed = true;
    if (frame) frame();
    s_setup.watchdog.armed = false;
    return 1;
  }
  s_setup.watchdog.armed = false;
  return 0;
}

bool WatchdogTripped() { return s_setup.watchdog.tripped; }
bool WatchdogArmed() { return s_setup.watchdog.armed; }

void watchdog_set_clock(std::clock_t (*clock_fn)()) { s_setup.clock = clock_fn; }

// ---------------------------------------------------------------- [SECTION] machine set-up

// A charge that stays in the quiet rest of the beam's line (a short DMA
// most often) crosses it in line. With HDMA off (no line's HDMA to pay, so
// only a general DMA's time comes here) it syncs as the register layer's
// stores do: across the quiet lines after the line at once too, else by the
// walk, which notes the rest of the line it comes to for the stores that
// set up the next channel. With HDMA on the walks that pay a line's HDMA
// come here as well, and they note nothing.
void rtl_snes_charge_master_cycles(Snes* machine, uint64_t n) {
  g_cpu.master_cycles += n;
  if (g_velkor_last_hdmaen == 0) return snes_sync_master_clock_noting(machine, g_cpu.master_cycles);
  if (machine && snes_sync_master_clock_in_line(machine, g_cpu.master_cycles)) return;
  snes_sync_master_clock(machine, g_cpu.master_cycles);
}

void snes_beam_probe_for_audio_trace(int* out_line, int* out_hpos) {
  if (out_line) *out_line = g_snes ? g_snes->v_pos : 0;
  if (out_hpos) *out_hpos = g_snes ? g_snes->h_pos : 0;
}

void SnesEnterNativeMode() {
  Cpu* cpu = g_snes ? g_snes->cpu : nullptr;
  if (!cpu) return;
  cpu->sp = 0x01FF;
  cpu->dp = 0;
  cpu->i = 1;
  cpu->d = 0;
  cpu->xf = 0;
  cpu->mf = 0;
  cpu->e = 0;
}

namespace {

uint8_t bus_cart_read(void* cart, uint8_t bank, uint16_t offset) {
  return cart_read(static_cast<Cart*>(cart), bank, offset);
}
void bus_cart_write(void* cart, uint8_t bank, uint16_t offset, uint8_t value) {
  cart_write(static_cast<Cart*>(cart), bank, offset, value);
}
const uint8_t* bus_cart_rom_ptr(void* cart, uint8_t bank, uint16_t offset) {
  return cart_getRomPtr(static_cast<Cart*>(cart), bank, offset);
}
uint8_t bus_read_internal_reg(void* snes, uint16_t address) {
  return snes_readReg(static_cast<Snes*>(snes), address);
}
void bus_write_internal_reg(void* snes, uint16_t address, uint8_t value) {
  snes_writeReg(static_cast<Snes*>(snes), address, value);
}
// The native code's catch-up (kit_catch_up_machine, on g_cpu's clock),
// which walks only while HDMA runs: most of its walks cross a visible
// line's HDMA point whose time is fixed, which the machine walks with the
// point's time charged as this file's charge hook charges it
// (snes_sync_master_clock_charging); any other walk is the machine's sync.
void bus_sync_machine(void* machine, uint64_t target) {
  Snes* const snes = static_cast<Snes*>(machine);
  if (snes && target == g_cpu.master_cycles && snes->master_clock != target) {
    const uint64_t added = snes_sync_master_clock_charging(snes, target, rtl_snes_charge_master_cycles);
    g_cpu.master_cycles += added;
    return;
  }
  snes_sync_master_clock_linked(machine, target);
}

// Points the native-code bus at the machine's cartridge as it is now.
void connect_bus(Snes* snes) {
  Cart* cart = snes->cart;
  RecompBusBackend b{};
  b.snes = snes;
  b.cart = cart;
  b.board = cart->kind;
  b.cpu_bus_addr = &cart->cpu_bus_addr;
  b.cart_read = bus_cart_read;
  b.cart_write = bus_cart_write;
  b.cart_rom_ptr = bus_cart_rom_ptr;
  b.rom = cart->rom;
  b.rom_size = cart->rom_size;
  b.read_internal_reg = bus_read_internal_reg;
  b.write_internal_reg = bus_write_internal_reg;
  b.machine_cpu_db = &snes->cpu->db;
  b.sync_machine = bus_sync_machine;
  b.mapping_generation = &g_carts.mapping_generation;
  cpu_bus_connect(&b);
}

// Frees the machine of an earlier load and forgets every pointer into it.
void release_machine() {
  cpu_bus_connect(nullptr);
  g_rom = nullptr;
  set_save_ram(nullptr, 0);
  g_snes_cpu = nullptr;
  g_ppu = nullptr;
  g_dma = nullptr;
  if (Snes* old = g_snes) {
    ApuLockGuard lock;  // the audio thread may be reading its APU
    g_snes = nullptr;
    snes_free(old);
  }
}

void publish_sram(const Cart* cart) { set_save_ram(cart->sram, cart->sram ? cart->sram_size : 0); }

void call_initialize_hook() {
  if (g_rtl_game_info && g_rtl_game_info->initialize) g_rtl_game_info->initialize();
}

// Native routines are made for one ROM image. On any other image (a size
// the program module does not declare, or a digest other than its expected
// one, when that is configured) they would run over foreign code and data,
// so the program then runs in the interpreter only.
void choose_native_program(const Cart* cart, const uint8_t digest[32]) {
  const ProgramModule* active = snes_program_module_active();
  const ProgramModule* module = active ? active : snes_program_module_find("main");
  if (!module) return;
  bool digest_known = false;
  for (int i = 0; i < 32; i++) digest_known |= module->rom_sha256[i] != 0;
  bool fits = (!module->rom_size || module->rom_size == cart->rom_image_size) &&
              (!digest_known || std::memcmp(digest, module->rom_sha256, 32) == 0);
  if (fits) {
    snes_program_module_select(active);
    // Each native routine's own bytes against this ROM (VELKOR_GUARD_ALL
    // prints every routine's result).
    snes_program_module_guard_rom(module, runtime_switch(RuntimeSwitch::kGuardAll) != nullptr);
    return;
  }
  cpu_select_interpreted_program();
  std::fprintf(stderr,
               "[rom] this image is not the one the native game code was made for (%u bytes); "
               "it runs in the interpreter only\n",
               unsigned(cart->rom_image_size));
}

// Coverage capture learns the ROM and the native program it runs with.
void tell_coverage_identity(const Cart* cart) {
  static bool s_atexit_registered;
  tier2_capture_set_entry_probe(cpu_dispatch_entry_reason);
  tier2_capture_set_checkpoint_hook(rtl_write_tier2_coverage_manifest);
  tier2_rows_set_title_source(rtl_game_title);
  if (!s_atexit_registered) {
    s_atexit_registered = true;
    std::atexit(rtl_write_tier2_coverage_manifest);
  }
  Tier2CoverageReset();

  static char s_digest_text[65];
  uint8_t digest[32];
  sha256_compute(cart->rom, cart->rom_image_size, digest);
  std::snprintf(s_digest_text, sizeof s_digest_text, "%s", sha256_hex(digest).c_str());
  choose_native_program(cart, digest);

  const ProgramModule* module = snes_program_module_active();
  if (!module) module = snes_program_module_find("main");
  const char* id = module && module->id ? module->id : "main";
  const char* program = module && module->program_digest ? module->program_digest : "";
  const char* build = module && module->build_digest ? module->build_digest : "";
  tier2_capture_set_identity(s_digest_text, id, program, cart_kind_name(cart->kind));
  tier2_capture_set_build_digest(build);
}

}  // namespace

namespace {
}  // namespace

const char* SnesInitRefusal() { return s_setup.init_refusal ? s_setup.init_refusal : ""; }

Snes* SnesInit(const uint8_t* rom_data, size_t rom_size) {
  release_machine();
  refresh_line_credit_clear();  // the new cartridge decides at the next check
  s_setup.init_refusal = "";
  snes_switches_take_environment();
  runtime_switches_mark_unread();
  Snes* snes = snes_init(g_ram);
  if (!snes) {
    s_setup.init_refusal = "not enough memory for the machine";
    return nullptr;
  }
  g_snes = snes;
  snes->wram_written = &g_wram_written;
  written_mark_all(&g_wram_written);
  snes_set_master_clock_charge_hook(rtl_snes_charge_master_cycles);
  snes_set_wram_write_log_hook(wlog_addr_note_direct);
  snes_set_apu_port_layer(&g_rtl_apu_port_layer);
  sa1_set_cpu_core(interp816_sa1_cpu_core());  // before the cartridge creates its chip
  snes_link_kit_machine();
  cpu_state_init(&g_cpu, g_ram);
  // The register layer's copies of MEMSEL and HDMAEN belong to the machine
  // that wrote them: a fresh machine starts with both registers clear, and
  // the ROM speed of native blocks follows MEMSEL.
  g_memsel = 0;
  g_velkor_last_hdmaen = 0;
  Cart* cart = snes->cart;
  cart_set_master_clock_source(cart, &g_cpu.block_start_master);
  g_snes_cpu = snes->cpu;
  g_ppu = snes->ppu;
  g_dma = snes->dma;
  audio_trace_set_beam_probe(snes_beam_probe_for_audio_trace);
  audio_trace_set_frame_source(&snes_frame_counter);
  connect_bus(snes);

  if (rom_size == 0) {
    cart_load(cart, kCartNone, nullptr, 0, 2048);
    connect_bus(snes);
    call_initialize_hook();
    ppu_reset(g_ppu);
    dma_reset(g_dma);
    publish_sram(cart);
    return snes;
  }

  if (!snes_loadRom(snes, rom_data, rom_size)) {
    s_setup.init_refusal = snes_load_refusal();
    return nullptr;
  }
  g_rom = cart->rom;
  connect_bus(snes);
  tell_coverage_identity(cart);
  call_initialize_hook();
  snes_reset(snes, 1);
  rtl_reset_host_pacing();
  snes->master_clock = g_cpu.master_cycles;
  snes_refresh_align();  // the beam at the start of line 0
  SnesEnterNativeMode();
  publish_sram(cart);
  return snes;
}
