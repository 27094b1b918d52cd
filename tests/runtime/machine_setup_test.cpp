// Machine set-up, game registration, the refresh charge and the frame
// watchdog.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "runtime/common_cpu_infra.h"
#include "runtime/program_module.h"
#include "runtime/routine_kit.h"
#include "base/sha256.h"
#include "snes/cart.h"
#include "snes/cpu.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "tests/runtime/bridge_fixture.h"

namespace {

using bridge_doubles::calls;

// What the game's initialise hook saw.
struct InitSeen {
  int calls = 0;
  const uint8_t* rom = nullptr;
  uint8_t* sram = nullptr;
  Snes* machine = nullptr;
};
InitSeen g_init;
void record_initialize() {
  g_init.calls++;
  g_init.rom = g_rom;
  g_init.sram = g_sram;
  g_init.machine = g_snes;
  g_ram[0x0100] = 0x77;  // the machine reset after the hook clears work RAM
}
const GameInfo kTestGame = {.id = "cyclovane", .initialize = record_initialize};

class SetupTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    g_init = InitSeen();
  }
};

TEST_F(SetupTest, LoromCartridgeIsPublishedAndWiredToTheBus) {
  RtlRegisterGame(&kTestGame);
  std::memset(g_ram, 0xEE, sizeof g_ram);
  g_cpu.master_cycles = 12345;
  snes_frame_counter = 5;
  snes_refresh_state_set(700, 9000);
  g_memsel = 1;  // what an earlier machine's game left in its registers
  g_velkor_last_hdmaen = 0x40;
  Snes* snes = SnesInit(image_.data(), image_.size());
  ASSERT_NE(snes, nullptr);

  EXPECT_EQ(g_snes, snes);
  EXPECT_EQ(g_snes_cpu, snes->cpu);
  EXPECT_EQ(g_ppu, snes->ppu);
  EXPECT_EQ(g_dma, snes->dma);
  ASSERT_NE(g_rom, nullptr);
  EXPECT_EQ(g_rom, snes->cart->rom);
  EXPECT_EQ(snes->cart->kind, kCartLoRom);
  EXPECT_EQ(g_sram, snes->cart->sram);
  EXPECT_EQ(g_sram_size, 8192u);

  // The game was initialised once, with the ROM loaded, before the reset
  // (which cleared work RAM) and before save RAM was published.
  EXPECT_EQ(g_init.calls, 1);
  EXPECT_EQ(g_init.rom, g_rom);
  EXPECT_EQ(g_init.machine, snes);
  EXPECT_EQ(g_init.sram, nullptr);
  EXPECT_EQ(g_ram[0x0100], 0);
  EXPECT_EQ(g_ram[0x1FFFF], 0);

  // A fresh register record; the machine's clock and CPU record follow it.
  EXPECT_EQ(g_cpu.master_cycles, 0u);
  EXPECT_EQ(g_cpu.S, 0x01FF);
  EXPECT_EQ(g_cpu.e, 1);
  EXPECT_EQ(snes->master_clock, 0u);
  EXPECT_EQ(g_snes_cpu->sp, 0x01FF);
  EXPECT_EQ(g_snes_cpu->dp, 0);
  EXPECT_EQ(g_snes_cpu->i, 1);
  EXPECT_EQ(g_snes_cpu->d, 0);
  EXPECT_EQ(g_snes_cpu->mf, 0);
  EXPECT_EQ(g_snes_cpu->xf, 0);
  EXPECT_EQ(g_snes_cpu->e, 0);
  EXPECT_EQ(snes->cart->master_clock_source, &g_cpu.block_start_master);
  // The register layer's copies of MEMSEL and HDMAEN start clear with the
  // machine's registers: native blocks are charged at SlowROM speed.
  EXPECT_EQ(g_memsel, 0);
  EXPECT_EQ(g_velkor_last_hdmaen, 0);

  // The native-code bus reaches ROM, save RAM (8 KB repeated) and the cartridge.
  EXPECT_EQ(g_recomp_bus.snes, snes);
  EXPECT_EQ(g_recomp_bus.board, kBoardLoRom);
  EXPECT_EQ(cpu_read8(s, 0x80, 0x8000), 0xA1);
  EXPECT_EQ(cpu_read16(s, 0x00, 0x8001), 0xA3A2);
  cpu_write8(s, 0x70, 0x0000, 0x42);
  EXPECT_EQ(g_sram[0], 0x42);
  EXPECT_EQ(cpu_read8(s, 0x71, 0x2000), 0x42);
  EXPECT_EQ(snes->cart->cpu_bus_addr, 0x712000u);
  g_snes_cpu->db = 0x7E;
  EXPECT_EQ(*g_recomp_bus.machine_cpu_db, 0x7E);

  // The host's pacing restarted: no frame timeline, frame 0, the refresh
  // charge counting from the guest clock, the line's refresh kRefreshDot
  // into the line the beam starts at H 0 of. The audio trace can see the beam.
  EXPECT_EQ(g_bridge->apu_frame_time_valid, 0);
  EXPECT_EQ(snes_frame_counter, 0u);
  uint64_t phase, upto;
  snes_refresh_state_get(&phase, &upto);
  EXPECT_EQ(phase, kRefreshLineClocks - kRefreshDot);
  EXPECT_EQ(upto, 0u);
  EXPECT_EQ(calls.beam_probe, snes_beam_probe_for_audio_trace);
  snes->v_pos = 100;
  snes->h_pos = 512;
  int line = -1, hpos = -1;
  snes_beam_probe_for_audio_trace(&line, &hpos);
  EXPECT_EQ(line, 100);
  EXPECT_EQ(hpos, 512);
}

TEST_F(SetupTest, CoverageCaptureLearnsTheRomAndProgramIdentity) {
  uint8_t digest[32];
  sha256_compute(image_.data(), image_.size(), digest);
  const std::string expected = sha256_hex(digest);

  ASSERT_NE(SnesInit(image_.data(), image_.size()), nullptr);
  EXPECT_EQ(calls.identity_digest, expected);
  EXPECT_EQ(calls.identity_digest.size(), 64u);
  EXPECT_EQ(calls.identity_module, "main");  // no module registered
  EXPECT_EQ(calls.identity_program, "");
  EXPECT_EQ(calls.identity_mapper, "lorom");
  EXPECT_EQ(calls.build_digest, "");
  EXPECT_EQ(calls.entry_probe, cpu_dispatch_entry_reason);
  EXPECT_EQ(calls.checkpoint_hook, rtl_write_tier2_coverage_manifest);
  EXPECT_EQ(calls.coverage_resets, 1);

  // A registered "main" module names the program; the active one wins.
  static const ProgramModule kMain = {"main", "", nullptr, 0, nullptr, 0, 0, {}, "ab12", "cd34"};
  static const ProgramModule kOther = {"other", "", nullptr, 0, nullptr, 0, 0, {}, "ee", "ff"};
  ASSERT_EQ(snes_program_module_register(&kMain), 1);
  ASSERT_EQ(snes_program_module_register(&kOther), 1);
  ASSERT_NE(SnesInit(image_.data(), image_.size()), nullptr);
  EXPECT_EQ(calls.identity_module, "main");
  EXPECT_EQ(calls.identity_program, "ab12");
  EXPECT_EQ(calls.build_digest, "cd34");
  snes_program_module_select(&kOther);
  ASSERT_NE(SnesInit(image_.data(), image_.size()), nullptr);
  EXPECT_EQ(calls.identity_module, "other");
  EXPECT_EQ(calls.identity_program, "ee");
  EXPECT_EQ(calls.build_digest, "ff");
}

TEST_F(SetupTest, CopierHeaderIsNotPartOfTheIdentity) {
  std::vector<uint8_t> with_header(512, 0);
  with_header.insert(with_header.end(), image_.begin(), image_.end());
  uint8_t digest[32];
  sha256_compute(image_.data(), image_.size(), digest);
  ::testing::internal::CaptureStdout();
  ASSERT_NE(SnesInit(with_header.data(), with_header.size()), nullptr);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(calls.identity_digest, sha256_hex(digest));
  EXPECT_EQ(g_rom[0], 0xA1);
}

// The game's native routines run only on an image of the size their program
// module declares (and of its digest, once one is configured): any other
// image runs in the interpreter alone, and the right one turns them back on.
TEST_F(SetupTest, NativeRoutinesRunOnlyOnTheirOwnImage) {
  static const DispatchEntry kRows[] = {{0x008000, {nullptr, nullptr, nullptr, +[](CpuState*) -> RoutineResult { return 0; }}, 0}};
  static ProgramModule module = {"main", "", kRows, 1, nullptr, 0, 2 << 20, {}, "", ""};
  snes_program_module_reset_registry();
  ASSERT_GE(snes_program_module_register(&module), 0);
  snes_program_module_select(&module);
  const uint32_t entry = 0x008000;
  ASSERT_NE(SnesInit(image_.data(), image_.size()), nullptr);
  ASSERT_NE(cpu_dispatch_find_row(entry), nullptr);

  RomBuilder small(RomBuilder::LoROM, 1 << 20);
  small.title("OTHER GAME");
  std::vector<uint8_t> other = small.build();
  ::testing::internal::CaptureStderr();
  ASSERT_NE(SnesInit(other.data(), other.size()), nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("runs in the interpreter only"), std::string::npos);
  EXPECT_EQ(cpu_dispatch_find_row(entry), nullptr);

  ASSERT_NE(SnesInit(image_.data(), image_.size()), nullptr);
  EXPECT_NE(cpu_dispatch_find_row(entry), nullptr);
  snes_program_module_reset_registry();
}

TEST_F(SetupTest, NoRomGivesAMachineWithTwoKilobytesOfSaveRam) {
  RtlRegisterGame(&kTestGame);
  Snes* snes = SnesInit(nullptr, 0);
  ASSERT_NE(snes, nullptr);
  EXPECT_EQ(g_snes, snes);
  EXPECT_EQ(g_rom, nullptr);
  ASSERT_NE(g_sram, nullptr);
  EXPECT_EQ(g_sram_size, 2048u);
  for (uint32_t i = 0; i < g_sram_size; i++) ASSERT_EQ(g_sram[i], 0) << i;
  EXPECT_EQ(g_init.calls, 1);
  EXPECT_EQ(g_ppu, snes->ppu);
  EXPECT_EQ(g_dma, snes->dma);
  EXPECT_EQ(calls.identity_digest, "");  // nothing to identify

  // ROM reads answer zeros and stay in bounds.
  const uint8_t* p = RomPtr(0x808000);
  ASSERT_NE(p, nullptr);
  uint32_t sum = 0;
  for (int i = 0; i < 0x10000; i++) sum += p[i];
  EXPECT_EQ(sum, 0u);
  EXPECT_EQ(g_fail, 1);
  EXPECT_EQ(cpu_read16(s, 0x80, 0xFFFF), 0);
}

TEST_F(SetupTest, RefusedRomReturnsNullAndLeavesNoStalePointers) {
  const std::vector<uint8_t> tiny(1000, 0);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(SnesInit(tiny.data(), tiny.size()), nullptr);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Failed to load rom"), std::string::npos) << out;
  EXPECT_EQ(g_rom, nullptr);
  EXPECT_EQ(g_sram, nullptr);
  EXPECT_EQ(g_sram_size, 0u);
  EXPECT_EQ(RomPtr(0x808000)[0], 0);
}

TEST_F(SetupTest, ChargeHookAdvancesTheGuestClockAndTheBeam) {
  g_cpu.master_cycles = 1000;
  g_snes->master_clock = 1000;
  rtl_snes_charge_master_cycles(g_snes, 1364);
  EXPECT_EQ(g_cpu.master_cycles, 2364u);
  EXPECT_EQ(g_snes->master_clock, 2364u);
  EXPECT_EQ(g_snes->v_pos, 1);

  // A general DMA charges its time through the hook: 12 + 8 x (bytes + 1).
  const uint64_t before = g_cpu.master_cycles;
  WriteReg(0x4300, 0x01);  // mode 1 to $2118/$2119
  WriteReg(0x4301, 0x18);
  WriteReg(0x4302, 0x00);
  WriteReg(0x4303, 0x00);
  WriteReg(0x4304, 0x7E);
  WriteReg(0x4305, 0x10);
  WriteReg(0x4306, 0x00);
  WriteReg(0x420B, 0x01);
  EXPECT_EQ(g_cpu.master_cycles - before, 12u + 8u * 17u);
}

TEST_F(SetupTest, RegistrationAndGameTitle) {
  EXPECT_EQ(g_rtl_game_info, nullptr);
  EXPECT_STREQ(rtl_game_title(), "unknown");
  rtl_write_tier2_coverage_manifest();

  RtlRegisterGame(&kTestGame);
  EXPECT_EQ(g_rtl_game_info, &kTestGame);
  EXPECT_STREQ(rtl_game_title(), "cyclovane");
  EXPECT_FALSE(calls.coverage_default_enabled);
  rtl_write_tier2_coverage_manifest();

  static const GameInfo kNoId = {.id = nullptr, .coverage_default = 1};
  RtlRegisterGame(&kNoId);
  EXPECT_STREQ(rtl_game_title(), "unknown");
  EXPECT_TRUE(calls.coverage_default_enabled);
  ASSERT_EQ(calls.manifests.size(), 2u);
  EXPECT_EQ(calls.manifests[0], "unknown");
  EXPECT_EQ(calls.manifests[1], "cyclovane");
}

TEST_F(SetupTest, EnterNativeModeSetsTheMachineCpuRecord) {
  *g_snes_cpu = Cpu{};
  g_snes_cpu->e = g_snes_cpu->mf = g_snes_cpu->xf = g_snes_cpu->d = 1;
  g_snes_cpu->dp = 0x1234;
  g_snes_cpu->a = 0x5555;
  SnesEnterNativeMode();
  EXPECT_EQ(g_snes_cpu->sp, 0x01FF);
  EXPECT_EQ(g_snes_cpu->dp, 0);
  EXPECT_EQ(g_snes_cpu->i, 1);
  EXPECT_EQ(g_snes_cpu->d, 0);
  EXPECT_EQ(g_snes_cpu->xf, 0);
  EXPECT_EQ(g_snes_cpu->mf, 0);
  EXPECT_EQ(g_snes_cpu->e, 0);
  EXPECT_EQ(g_snes_cpu->a, 0x5555);  // the rest stays
}

// ---------------------------------------------------------------- refresh charge

TEST_F(SetupTest, RefreshChargeCases) {
  struct Case {
    const char* what;
    uint64_t upto, phase, master;
    uint64_t want_master, want_phase;
  };
  // Each pause is time of the line: the phase after a line is the clocks
  // past its refresh point, the pause among them.
  const Case cases[] = {
      {"two whole lines", 1000, 0, 1000 + 2728, 1000 + 2728 + 80, 80},
      {"just short of a line", 1000, 0, 1000 + 1363, 1000 + 1363, 1363},
      {"the phase carries over", 1000, 1363, 1001, 1001 + 40, 40},
      {"a line and a half", 1000, 0, 1000 + 2046, 1000 + 2046 + 40, 722},
      {"the pauses carry into one more line", 1000, 0, 1000 + 35 * 1364 - 1, 1000 + 35 * 1364 - 1 + 36 * 40, 75},
      {"a jump of 4097 lines", 1000, 7, 1000 + 5588308, 1000 + 5588308, 7},
      {"the longest gap still charged", 1000, 0, 1000 + 5588307, 1000 + 5588307 + 4220 * 40, 1027},
      {"not started: the place kept", 0, 500, 5000, 5000, (500 + 5000) % 1364},
      {"the clock went back", 9000, 100, 5000, 5000, 100},
  };
  for (const Case& c : cases) {
    snes_refresh_state_set(c.phase, c.upto);
    g_cpu.master_cycles = c.master;
    snes_refresh_charge();
    uint64_t phase, upto;
    snes_refresh_state_get(&phase, &upto);
    EXPECT_EQ(g_cpu.master_cycles, c.want_master) << c.what;
    EXPECT_EQ(phase, c.want_phase) << c.what;
    EXPECT_EQ(upto, c.want_master) << c.what;
  }
}

// A block header moves the refresh phase on in line, charges a single line
// in line and calls the charge only where it has more to do; either way the
// clock and the charge's state end as the charge leaves them.
TEST_F(SetupTest, TheBlockStepLeavesTheRefreshAsTheChargeDoes) {
  snes_frame_counter = 0;  // the watchdog half is idle
  struct Case {
    const char* what;
    uint64_t upto, phase, master;
    bool line_in_line;  // a single line, charged without the call
  };
  const Case cases[] = {
      {"no time", 1000, 0, 1000, false},
      {"inside a line", 1000, 100, 1500, false},
      {"one clock short of the line", 1000, 363, 2000, false},
      {"the line's end", 1000, 364, 2000, true},
      {"a line and a bit", 1000, 364, 2100, true},
      {"the pause one clock short of the next line", 1000, 1, 1000 + 2686, true},
      {"the pause reaching the next line", 1000, 1, 1000 + 2687, true},
      {"two whole lines", 1000, 0, 1000 + 2728, true},
      {"five lines and a bit", 1000, 200, 1000 + 5 * 1364 + 77, true},
      {"the last clock of the lines paid in line", 1000, 1363, 1000 + 16 * 1364 - 1, true},
      {"one clock past the lines paid in line", 1000, 0, 1000 + 16 * 1364, false},
      {"a line from a phase at its end", 1000, 1363, 1001, true},
      {"not started", 0, 500, 700, false},
      {"the clock went back", 9000, 100, 5000, false},
      {"a phase past the line (a restored state)", 1000, 5000, 1001, false},
      {"a jump of 4097 lines", 1000, 0, 1000 + 5588308, false},
  };
  for (const Case& c : cases) {
    uint64_t want[3], got[3];
    uint32_t credit = 0;
    for (int inline_step = 0; inline_step < 2; inline_step++) {
      snes_refresh_state_set(c.phase, c.upto);
      g_cpu.master_cycles = c.master;
      credit = g_refresh_line_credit;  // set by the charge's last call
      if (inline_step) kit_block_watch();
      else WatchdogCheck();
      uint64_t* out = inline_step ? got : want;
      out[0] = g_cpu.master_cycles;
      snes_refresh_state_get(&out[1], &out[2]);
    }
    EXPECT_EQ(got[0], want[0]) << c.what;
    EXPECT_EQ(got[1], want[1]) << c.what;
    EXPECT_EQ(got[2], want[2]) << c.what;
    if (c.upto != 0) {
      ASSERT_NE(credit, 0u) << c.what;  // a charge not started gives none
    }
    // The call sets the credit again; lines in line take one of it.
    EXPECT_EQ(g_refresh_line_credit, c.line_in_line ? credit - 1 : credit) << c.what;
  }
  // Counting for the watchdog, the call and a step that pays several lines
  // in line count one check alike: the credit left is the same.
  snes_frame_counter = 1;
  uint32_t left[2];
  for (int inline_step = 0; inline_step < 2; inline_step++) {
    WatchdogFrameStart();
    snes_refresh_state_set(0, 1000);
    g_cpu.master_cycles = 1000;
    WatchdogCheck();  // gives the credit
    g_cpu.master_cycles = 1000 + 3 * kRefreshLineClocks;
    if (inline_step) kit_block_watch();
    else WatchdogCheck();
    EXPECT_EQ(g_cpu.master_cycles, 1000 + 3 * kRefreshLineClocks + 3 * kRefreshPauseClocks);
    left[inline_step] = g_refresh_line_credit;
  }
  EXPECT_EQ(left[1], left[0]);
  snes_frame_counter = 0;
  // With the credit used up the line goes through the charge, to the same end.
  snes_refresh_state_set(364, 1000);
  g_cpu.master_cycles = 2000;
  g_refresh_line_credit = 0;
  kit_block_watch();
  EXPECT_EQ(g_cpu.master_cycles, 2040u);
  EXPECT_NE(g_refresh_line_credit, 0u);  // the call ran and gave new credit
}

// The event step at a header: the line's pause, then the deadline poll on
// the clock after it, then the next event armed to the next line or the
// deadline, whichever comes first.
TEST_F(SetupTest, TheEventStepPollsTheDeadlineAfterTheLineAndArmsTheNextEvent) {
  snes_frame_counter = 0;
  struct Case {
    const char* what;
    uint64_t phase, master, deadline;
    bool reached;
    uint64_t want_master, want_span;
  };
  // Charged up to 1000 throughout; the scheduler owns the chain.
  const Case cases[] = {
      {"a line, no deadline", 364, 2000, 0, false, 2040, 1324},
      {"a line and a bit, no deadline", 364, 2100, 0, false, 2140, 1224},
      {"a deadline inside the span", 0, 1500, 1800, false, 1500, 300},
      {"the deadline reached before the line", 0, 1900, 1800, true, 1900, 0},
      {"the deadline inside the pause", 364, 2000, 2020, true, 2040, 0},
      {"the deadline after the line's pause", 364, 2000, 2100, false, 2040, 60},
      {"the deadline past the next line", 364, 2000, 9000, false, 2040, 1324},
  };
  // The step on a body's own clock (kit_event_quick), at a header that has
  // reached the event as the header before armed it, leaves the same, or
  // where the deadline is reached gives 0 and leaves everything for the
  // full step.
  for (const bool quick : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(quick ? "on the body's clock" : "on the record");
      snes_refresh_state_set(c.phase, 1000);
      WatchdogCheck();  // gives the line credit; charges nothing (upto is now)
      snes_refresh_state_set(c.phase, 1000);
      g_cpu.master_cycles = c.master;
      g_bridge->lle_master_deadline = c.deadline;
      g_bridge->lle_sched_depth = 1;
      g_bridge->interp_bounce_owner_depth = 1;
      g_bridge->lle_next_unwind_is_deadline = 0;
      if (quick) {
        kit_next_event_arm();
        if (!kit_next_event_due_at(c.master)) {  // a header there only books its block
          EXPECT_FALSE(c.reached) << c.what;
          EXPECT_EQ(c.want_master, c.master) << c.what;
          continue;
        }
        const uint64_t next_end = g_kit_next_event.end, credit = g_refresh_line_credit;
        const uint64_t after = kit_event_quick(c.master);
        if (c.reached) {
          EXPECT_EQ(after, 0u) << c.what;
          EXPECT_EQ(g_hot_path.refresh_phase, c.phase) << c.what;
          EXPECT_EQ(g_refresh_charged_upto, 1000u) << c.what;
          EXPECT_EQ(g_refresh_line_credit, credit) << c.what;
          EXPECT_EQ(g_kit_next_event.end, next_end) << c.what;
          continue;
        }
        EXPECT_EQ(after, c.want_master) << c.what;
        g_cpu.master_cycles = after;
      } else {
        EXPECT_EQ(kit_event_step(&g_cpu), c.reached) << c.what;
      }
      EXPECT_EQ(g_bridge->lle_next_unwind_is_deadline, c.reached ? 1 : 0) << c.what;
      EXPECT_EQ(g_cpu.master_cycles, c.want_master) << c.what;
      EXPECT_EQ(g_kit_next_event.base, c.want_master) << c.what;
      EXPECT_EQ(kit_next_event_span(), c.want_span) << c.what;
    }
  g_bridge->lle_master_deadline = 0;
  g_bridge->lle_sched_depth = 0;
  g_bridge->interp_bounce_owner_depth = 0;
  g_bridge->lle_next_unwind_is_deadline = 0;

  // The quick step takes one line while the credit lasts, as the event was
  // armed: two lines due, the credit used up, and the credit cleared after
  // the event was armed (a new frame or cartridge) leave it to the full
  // step, whose line goes through the charge.
  struct Refused {
    const char* what;
    uint64_t master;
    bool spend, clear;
  };
  const Refused refused[] = {
      {"two lines due", 2000 + kRefreshLineClocks, false, false},
      {"the pause reaching the next line", 2000 + kRefreshLineClocks - kRefreshPauseClocks, false, false},
      {"the credit used up", 2000, true, false},
      {"the credit cleared after the event was armed", 2000, false, true},
  };
  for (const Refused& r : refused) {
    snes_refresh_state_set(364, 1000);
    WatchdogCheck();
    snes_refresh_state_set(364, 1000);
    if (r.spend) g_refresh_line_credit = 0;
    kit_next_event_arm();
    if (r.clear) WatchdogFrameStart();
    EXPECT_EQ(kit_event_quick(r.master), 0u) << r.what;
    EXPECT_EQ(g_hot_path.refresh_phase, 364u) << r.what;
    EXPECT_EQ(g_refresh_charged_upto, 1000u) << r.what;
  }
}

// The quick step leaves what the full step leaves wherever it takes the
// line: the clock, the refresh state, the credit and the next event (its
// base, end and the quick step's own end), over the refresh phase, how far
// past the line's clock the header is, a deadline around the line after
// the next, the last line of the credit, and HDMA switched on after the
// event was armed. Where it refuses, it changes nothing.
TEST_F(SetupTest, TheQuickStepLeavesWhatTheFullStepLeaves) {
  snes_frame_counter = 0;
  g_bridge->lle_sched_depth = 1;
  g_bridge->interp_bounce_owner_depth = 1;
  const uint8_t hdmaen = g_velkor_last_hdmaen;
  struct State {
    uint64_t master, phase, upto, credit, base, end, line_end;
    bool operator==(const State&) const = default;
  };
  const auto state = [](uint64_t master) {
    uint64_t phase = 0, upto = 0;
    snes_refresh_state_get(&phase, &upto);
    return State{master, phase, upto, g_refresh_line_credit, g_kit_next_event.base, g_kit_next_event.end,
                 g_kit_next_event.line_end};
  };
  kit_deadline_reached(&g_cpu);  // a first poll finds the deadline's diagnostics off
  constexpr int64_t kNoDeadline = INT64_MIN;
  int quick_taken = 0;
  for (const uint64_t phase : {uint64_t(0), uint64_t(364), uint64_t(1300)})
    for (const uint64_t past : {uint64_t(0), uint64_t(100), uint64_t(1000), uint64_t(1323)})
      for (const int64_t deadline_from_next :
           std::initializer_list<int64_t>{kNoDeadline, -100, -1, 0, 100, 1363, 1364, 1404, 5000})
        for (const bool last_credit : {false, true})
          for (const bool hdma_after_arm : {false, true}) {
            SCOPED_TRACE(testing::Message() << "phase " << phase << " past " << past << " deadline "
                                            << deadline_from_next << " last credit " << last_credit << " hdma "
                                            << hdma_after_arm);
            g_velkor_last_hdmaen = 0;
            g_bridge->lle_master_deadline = 0;
            g_bridge->lle_next_unwind_is_deadline = 0;
            snes_refresh_state_set(phase, 1000);
            WatchdogCheck();  // gives the line credit
            const uint64_t line = 1000 + kRefreshLineClocks - phase, next = line + kRefreshLineClocks;
            g_bridge->lle_master_deadline = deadline_from_next == kNoDeadline ? 0 : next + deadline_from_next;
            snes_refresh_state_set(phase, 1000);
            if (last_credit) g_refresh_line_credit = 1;
            kit_next_event_arm();
            const uint64_t master = line + past;
            if (!kit_next_event_due_at(master) || master >= g_kit_next_event.line_end) continue;
            g_velkor_last_hdmaen = hdma_after_arm ? 1 : 0;
            const State armed = state(master);
            const KitNextEvent armed_event = g_kit_next_event;
            g_cpu.master_cycles = master;
            const bool reached = kit_event_step(&g_cpu);
            const State full = state(g_cpu.master_cycles);
            snes_refresh_state_set(armed.phase, armed.upto);
            g_refresh_line_credit = uint32_t(armed.credit);
            g_kit_next_event = armed_event;
            g_bridge->lle_next_unwind_is_deadline = 0;
            const uint64_t after = kit_event_quick(master);
            if (!after) {
              EXPECT_EQ(state(master), armed);
              continue;
            }
            quick_taken++;
            EXPECT_FALSE(reached);
            EXPECT_EQ(g_bridge->lle_next_unwind_is_deadline, 0);
            EXPECT_EQ(state(after), full);
          }
  EXPECT_GT(quick_taken, 0);
  g_velkor_last_hdmaen = hdmaen;
  g_bridge->lle_master_deadline = 0;
  g_bridge->lle_sched_depth = 0;
  g_bridge->interp_bounce_owner_depth = 0;
  g_bridge->lle_next_unwind_is_deadline = 0;
}

// The quick step arms the next event as the full arming does from the state
// it leaves: the next line's clock and its own quick step, cut short by a
// deadline near it, by HDMA turned on since the event was armed, or by the
// last line of the credit.
TEST_F(SetupTest, TheQuickStepArmsTheNextEventAsTheFullArmingDoes) {
  snes_frame_counter = 0;
  // Charged up to 1000 at phase 364: this line at 2000, the next at 3364,
  // whose quick step ends where the pause would reach the line after it.
  constexpr uint64_t kNext = 2000 + kRefreshLineClocks;
  g_bridge->lle_master_deadline = 0;
  kit_deadline_reached(&g_cpu);  // the deadline's diagnostics read, as the first poll reads them
  struct Case {
    const char* what;
    uint64_t deadline;
    bool hdma, last_credit;
  };
  const Case cases[] = {
      {"no deadline", 0, false, false},
      {"a deadline far off", 9000, false, false},
      {"the deadline just past the next quick step", kNext + kRefreshLineClocks, false, false},
      {"the deadline inside the next quick step", kNext + kRefreshLineClocks - 1, false, false},
      {"the deadline at the next line", kNext, false, false},
      {"the deadline before the next line", 2100, false, false},
      {"HDMA on since, no deadline", 0, true, false},
      {"HDMA on since, a deadline far off", 9000, true, false},
      {"the line the credit's last", 0, false, true},
  };
  for (const Case& c : cases) {
    snes_refresh_state_set(364, 1000);
    WatchdogCheck();
    snes_refresh_state_set(364, 1000);
    g_bridge->lle_master_deadline = c.deadline;
    g_bridge->lle_sched_depth = 1;
    g_bridge->interp_bounce_owner_depth = 1;
    g_velkor_last_hdmaen = 0;
    kit_next_event_arm();
    ASSERT_TRUE(kit_next_event_due_at(2000)) << c.what;
    if (c.hdma) g_velkor_last_hdmaen = 0x01;
    if (c.last_credit) g_refresh_line_credit = 1;
    ASSERT_EQ(kit_event_quick(2000), 2000 + kRefreshPauseClocks) << c.what;
    const KitNextEvent quick = g_kit_next_event;
    kit_next_event_arm();
    EXPECT_EQ(quick.base, g_kit_next_event.base) << c.what;
    EXPECT_EQ(quick.end, g_kit_next_event.end) << c.what;
    EXPECT_EQ(quick.line_end, g_kit_next_event.line_end) << c.what;
    if (c.deadline == 0 && !c.hdma) {
      EXPECT_EQ(quick.end, kNext) << c.what;
      EXPECT_EQ(quick.line_end, c.last_credit ? 0 : kNext + kRefreshLineClocks - kRefreshPauseClocks) << c.what;
    }
  }
  g_bridge->lle_master_deadline = 0;
  g_bridge->lle_sched_depth = 0;
  g_bridge->interp_bounce_owner_depth = 0;
  g_velkor_last_hdmaen = 0;
}

// A cartridge whose coprocessor runs through the refresh pause gets every
// line through the charge.
TEST_F(SetupTest, AnSa1CartridgeGivesNoLineCredit) {
  RomBuilder rom(RomBuilder::LoROM, 512 * 1024);
  rom.map_mode(0x23).chipset(0x35).vector_reset(0x8000);
  const std::vector<uint8_t> image = rom.build();
  ASSERT_NE(SnesInit(image.data(), image.size()), nullptr);
  ASSERT_EQ(g_snes->cart->kind, kCartSa1);
  snes_frame_counter = 0;
  snes_refresh_state_set(364, 1000);
  g_cpu.master_cycles = 2000;
  WatchdogCheck();
  EXPECT_EQ(g_cpu.master_cycles, 2040u);
  EXPECT_EQ(g_refresh_line_credit, 0u);
  g_cpu.master_cycles += kRefreshLineClocks;
  kit_block_watch();  // through the charge again
  EXPECT_EQ(g_cpu.master_cycles, 2040u + kRefreshLineClocks + 40);
  EXPECT_EQ(g_refresh_line_credit, 0u);
  // Back on a plain cartridge the lines are charged in line again.
  ASSERT_NE(SnesInit(image_.data(), image_.size()), nullptr);
  EXPECT_EQ(g_refresh_line_credit, 0u);
  snes_refresh_state_set(0, 1000);
  WatchdogCheck();
  EXPECT_NE(g_refresh_line_credit, 0u);
}

// Block headers leave the refresh state alone inside the next event's span;
// the clock (with every refresh pause) and the state a reader sees after
// each header are what the refresh step at every header leaves, across lines,
// a jump of several lines and an exemption.
TEST_F(SetupTest, BlockHeadersLeaveTheRefreshAsAStepAtEveryHeaderDoes) {
  snes_frame_counter = 0;  // the watchdog half is idle
  struct Seen {
    uint64_t master, phase, upto;
    bool operator==(const Seen&) const = default;
  };
  auto run = [](bool step_every_header) {
    std::vector<Seen> seen;
    snes_refresh_state_set(0, 1000);
    g_cpu.master_cycles = 1000;
    RecompStackPush("headers");
    Routine k(&g_cpu);
    for (uint32_t i = 0; i < 300; i++) {
      const uint32_t clocks = 30 + i % 7 * 13;
      if (step_every_header) {
        kit_block_watch();
        g_cpu.block_start_master = g_cpu.master_cycles;
        g_cpu.master_cycles += clocks;
      } else {
        EXPECT_EQ(k.block(0x8000, 2, clocks, clocks), 0u);
      }
      if (i == 150) g_cpu.master_cycles += 3 * kRefreshLineClocks + 5;
      if (i == 220) snes_refresh_exempt();
      Seen s{g_cpu.master_cycles, 0, 0};
      if (i % 37 == 0 || i == 299) snes_refresh_state_get(&s.phase, &s.upto);  // readers now and then
      seen.push_back(s);
    }
    RecompStackPop();
    return seen;
  };
  const std::vector<Seen> every = run(true);
  const std::vector<Seen> headers = run(false);
  ASSERT_EQ(headers.size(), every.size());
  for (size_t i = 0; i < every.size(); i++) {
    EXPECT_EQ(headers[i].master, every[i].master) << "header " << i;
    EXPECT_EQ(headers[i].phase, every[i].phase) << "header " << i;
    EXPECT_EQ(headers[i].upto, every[i].upto) << "header " << i;
  }
  uint64_t ran = 1000 + 3 * kRefreshLineClocks + 5;
  for (uint32_t i = 0; i < 300; i++) ran += 30 + i % 7 * 13;
  EXPECT_GE(every.back().master, ran + 10 * 40);  // lines were charged on the way
}

TEST_F(SetupTest, RefreshChargeRunsAtEveryWatchdogCheckAndExemptSkipsTime) {
  snes_frame_counter = 0;  // the watchdog half is idle; the charge is not
  snes_refresh_state_set(0, 100);
  g_cpu.master_cycles = 100 + 1364;
  WatchdogCheck();
  EXPECT_EQ(g_cpu.master_cycles, 100u + 1364 + 40);
  g_cpu.master_cycles += 50000;
  snes_refresh_exempt();
  WatchdogCheck();
  uint64_t phase, upto;
  snes_refresh_state_get(&phase, &upto);
  EXPECT_EQ(g_cpu.master_cycles, 100u + 1364 + 40 + 50000);
  EXPECT_EQ(phase, (40u + 50000) % 1364) << "the skipped time keeps the refresh's place in the line";
  EXPECT_EQ(upto, g_cpu.master_cycles);
}

// ---------------------------------------------------------------- frame watchdog

std::clock_t g_fake_now;
std::clock_t fake_clock() { return g_fake_now; }
constexpr std::clock_t kSecond = CLOCKS_PER_SEC;

int g_checks_done;
// A frame that runs `checks` watchdog checks while the clock jumps ahead.
std::clock_t g_frame_jump;
int g_frame_checks;
void long_frame() {
  g_fake_now += g_frame_jump;
  for (g_checks_done = 0; g_checks_done < g_frame_checks;) {
    g_checks_done++;
    WatchdogCheck();
  }
}

class WatchdogTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    g_fake_now = 100 * kSecond;
    watchdog_set_clock(fake_clock);
    snes_frame_counter = 7;
  }
};

TEST_F(WatchdogTest, NeverTripsDuringFrameZero) {
  snes_frame_counter = 0;
  g_frame_jump = 60 * kSecond;
  g_frame_checks = 50000;
  EXPECT_EQ(WatchdogRunFrame(long_frame), 1);
  EXPECT_EQ(g_checks_done, 50000);
  EXPECT_FALSE(WatchdogTripped());
}

TEST_F(WatchdogTest, FiveSecondsAreAllowed) {
  g_frame_jump = 5 * kSecond;
  g_frame_checks = 30000;
  EXPECT_EQ(WatchdogRunFrame(long_frame), 1);
  EXPECT_FALSE(WatchdogTripped());
}

TEST_F(WatchdogTest, SlowFrameIsCutShortWithAReportAndTheNextFrameStartsFresh) {
  g_ram[0x0100] = 9;  // the game's mode byte
  g_frame_jump = 6 * kSecond;
  g_frame_checks = 100000;
  RecompStackPush("Outer_Routine");
  RecompStackPush("Inner_Routine");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(WatchdogRunFrame(long_frame), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // WatchdogFrameStart emptied the shadow stack before the frame ran.
  EXPECT_NE(err.find("\n=== WATCHDOG: Frame 7 exceeded 6.0s ===\nGame mode: 9 | WatchdogCheck calls: 0\n"
                     "Call stack (most recent first):\n  (empty \xE2\x80\x94 last was Inner_Routine)\n\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(g_checks_done, 10000);  // the clock is read every 10000th check
  EXPECT_TRUE(WatchdogTripped());

  // The next frame has five fresh seconds.
  g_frame_jump = 4 * kSecond;
  g_frame_checks = 40000;
  EXPECT_EQ(WatchdogRunFrame(long_frame), 1);
  EXPECT_EQ(g_checks_done, 40000);
  EXPECT_FALSE(WatchdogTripped());
}

void frame_with_routines() {
  RecompStackPush("Race_Main");
  RecompStackPush("Race_Spin");
  long_frame();
}

TEST_F(WatchdogTest, ReportListsTheShadowStackInnermostFirst) {
  g_frame_jump = 7 * kSecond;
  g_frame_checks = 20000;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(WatchdogRunFrame(frame_with_routines), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("exceeded 7.0s ===\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Call stack (most recent first):\n  [1] Race_Spin\n  [0] Race_Main\n\n"), std::string::npos)
      << err;
  EXPECT_EQ(g_recomp_stack_top, 0);  // emptied for what follows
}

void frame_deep_in_the_bridge() {
  // A scheduler pass that bounced into native code, which armed an unwind
  // and is stuck.
  g_bridge->lle_sched_depth = 1;
  g_bridge->interp_bridge_depth = 2;
  g_bridge->interp_bounce_owner_depth = 2;
  g_bridge->interp_bounce_recomp_base = 3;
  g_bridge->interp_owner_exit_valid = 1;
  g_bridge->interp_owner_is_scheduler = 1;
  g_bridge->interp_owner_exit_s = 0x1FF0;
  g_bridge->lle_unwind_active = 1;
  g_bridge->lle_unwind_pc24 = 0x80A000;
  g_bridge->lle_unwind_owner_depth = 1;
  g_bridge->lle_unwind_is_deadline = 1;
  g_bridge->lle_next_unwind_is_deadline = 1;
  g_bridge->lle_master_deadline = 357368;
  g_bridge->dispatch_handoff_depth = 1;
  g_interp_apu_driving = 1;
  g_bridge->interp_bus_timing_active = 1;
  g_bridge->interp_wlog_pc24 = 0x808123;
  g_bridge->lle_resume_pc24 = 0x808100;
  interp_bridge_set_native_handoff(1);
  long_frame();
}

TEST_F(WatchdogTest, TripLeavesNoBridgeRunBehind) {
  g_frame_jump = 6 * kSecond;
  g_frame_checks = 20000;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(WatchdogRunFrame(frame_deep_in_the_bridge), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_bridge->lle_sched_depth, 0);
  EXPECT_EQ(g_bridge->interp_bridge_depth, 0);
  EXPECT_EQ(g_bridge->interp_bounce_owner_depth, 0);
  EXPECT_EQ(g_bridge->interp_bounce_recomp_base, -1);
  EXPECT_EQ(g_bridge->interp_owner_exit_valid, 0);
  EXPECT_EQ(g_bridge->interp_owner_is_scheduler, 0);
  EXPECT_EQ(g_bridge->lle_unwind_active, 0u);
  EXPECT_EQ(g_bridge->lle_unwind_is_deadline, 0u);
  EXPECT_EQ(g_bridge->lle_next_unwind_is_deadline, 0u);
  EXPECT_EQ(g_bridge->lle_master_deadline, 0u);
  EXPECT_EQ(g_bridge->dispatch_handoff_depth, 0);
  EXPECT_EQ(g_interp_apu_driving, 0u);
  EXPECT_EQ(g_bridge->interp_bus_timing_active, 0u);
  EXPECT_EQ(g_bridge->interp_wlog_pc24, 0u);
  // The guest's continuation and the game's switches stay.
  EXPECT_EQ(g_bridge->lle_resume_pc24, 0x808100u);
  EXPECT_EQ(g_bridge->native_handoff_enabled, 1);
  // A deadline test in the next frame behaves as outside any run.
  g_bridge->lle_master_deadline = 100;
  g_cpu.master_cycles = 1000;
  EXPECT_FALSE(interp_bridge_lle_master_deadline_reached(&g_cpu));
}

// Refresh lines the block headers charge in line count towards the clock
// reading as the checks they stand for: with one line due at every header,
// the clock is read at the 10,000th line, as with a check at every line.
TEST_F(WatchdogTest, HeaderLinesCountTowardsTheClockReading) {
  WatchdogFrameStart();  // no return point armed: a trip carries on
  g_fake_now += 6 * kSecond;
  snes_refresh_state_set(0, 1000);
  g_cpu.master_cycles = 1000 + kRefreshLineClocks;
  RecompStackPush("lines");
  Routine k(&g_cpu);
  ::testing::internal::CaptureStderr();
  // A block and the line's pause take a line.
  constexpr uint32_t kBlock = kRefreshLineClocks - kRefreshPauseClocks;
  for (int line = 1; line < 10000; line++) {
    EXPECT_EQ(k.block(0x8000, 2, kBlock, kBlock), 0u);
    if (WatchdogTripped()) {
      ADD_FAILURE() << "read at line " << line;
      break;
    }
  }
  EXPECT_EQ(k.block(0x8000, 2, kBlock, kBlock), 0u);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(WatchdogTripped());
  RecompStackPop();
  // Every line paused the CPU.
  EXPECT_EQ(g_cpu.master_cycles, 1000 + kRefreshLineClocks + 10000 * kBlock + 10000 * kRefreshPauseClocks);
}

TEST_F(WatchdogTest, TripWithoutAReturnPointReportsOnceAndCarriesOn) {
  WatchdogFrameStart();  // no return point armed
  g_bridge->interp_bridge_depth = 1;  // a run in progress goes on undisturbed
  g_fake_now += 6 * kSecond;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 50000; i++) WatchdogCheck();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(WatchdogTripped());
  size_t reports = 0;
  for (size_t p = err.find("=== WATCHDOG"); p != std::string::npos; p = err.find("=== WATCHDOG", p + 1)) reports++;
  EXPECT_EQ(reports, 1u);
  EXPECT_EQ(g_bridge->interp_bridge_depth, 1);
  g_bridge->interp_bridge_depth = 0;
  // A finished frame's return point is never jumped to.
  g_frame_jump = 0;
  g_frame_checks = 1;
  EXPECT_EQ(WatchdogRunFrame(long_frame), 1);
  EXPECT_FALSE(WatchdogArmed());
  g_fake_now += 60 * kSecond;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 20000; i++) WatchdogCheck();
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(WatchdogTripped());  // reported, but nothing to jump to
}

}  // namespace
