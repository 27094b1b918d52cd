// The mod runtime's run-time hooks in a program of their own: the real mod
// runtime (start-up, commit and activation as the desktop host calls them),
// the real machine and runtime with the frame tests' guest program and
// frame driver (tests/runtime/frame_fixture.h), the real audio output, and
// a trusted plugin of this program's own, which the game program does not
// have. A package's feature names the plugin; committing the selection
// resolves it; activation after the machine starts runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "base/mod_hooks.h"
#include "mods/mod_audio.h"
#include "mods/mod_plugins.h"
#include "mods/mod_runtime.h"
#include "mods/mod_runtime_model.h"
#include "mods/snes_text_xlate.h"
#include "runtime/audio_output.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/snapshot.h"
#include "snes/apu.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/mods/mod_fixture.h"
#include "tests/runtime/frame_fixture.h"

namespace {

// What the plugin saw.
struct Seen {
  std::vector<std::pair<uint32_t, uint64_t>> frames;  // frame counter, APU clock at the callback
  std::set<uint16_t> offered;                          // APU ports offered to the filter
  int activations = 0;
} s_seen;

// The plugin's frame callback; it also runs the translation pass, as a host
// that uses translation does once per frame.
void on_frame() {
  s_seen.frames.emplace_back(snes_frame_counter, g_snes->apu->apu_clock);
  snes_text_xlate_on_frame_c();
}
int claim_port0(uint16_t address, uint8_t) {
  s_seen.offered.insert(address);
  return address == 0x2140;
}
void activate_test_plugin() {
  s_seen.activations++;
  snes_mod_register_frame_callback(on_frame);
  snes_mod_register_apu_write_callback(claim_port0);
  snes_mod_request_synthetic_sram_c(32768);
}

// A frame that only lets guest time pass (no guest code), so that the APU's
// clock tells where the frame's end is.
void timed_frame() {
  g_cpu.master_cycles += kSnesClocksPerFrame;
  snes_sync_master_clock(g_snes, g_cpu.master_cycles);
}

class ModHooksProgram : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ResetMods();
    s_seen = Seen{};
    ASSERT_EQ(snes_mod_register_activation_plugin("test.hooks", activate_test_plugin), 1);
    modtest::install(mods_.path(), "hooks.pack", "1.0.0",
                     "format_version = 1\nid = \"hooks.pack\"\nversion = \"1.0.0\"\nname = \"Hooks\"\n\n"
                     "[[target]]\ngame_id = \"cyclovane-usa\"\nrom_sha256 = \"" +
                         std::string(64, 'a') +
                         "\"\n\n[[feature]]\nid = \"all\"\nname = \"All\"\ndefault_enabled = true\n\n"
                         "[[plugin]]\nfeature = \"all\"\nid = \"test.hooks\"\n");
    ASSERT_EQ(snes_mod_runtime_initialize_c(mods_.path().c_str(), "cyclovane-usa", std::string(64, 'a').c_str()), 1)
        << snes_mod_runtime_last_error_c();
    ASSERT_EQ(snes_mod_runtime_commit_c(nullptr), 1) << snes_mod_runtime_last_error_c();
  }
  void TearDown() override {
    ResetMods();
    FrameTest::TearDown();
  }
  static void ResetMods() {
    snes_text_xlate_shutdown_c();
    mod_hooks_install(ModHooks{});
    Velkor::state() = Velkor::Runtime{};
    Velkor::reset_plugin_registry_for_tests();
    Velkor::mod_audio_reset_for_tests();
  }
  // The host's step after the machine has started.
  static void Activate() { snes_mod_runtime_activate_plugins_c(); }
  // Guest frames until the guest program has finished its APU upload and
  // waits in its main loop.
  void BootGuest() {
    for (int i = 0; i < 120 && g_ram[kGuestLoops] < 2; i++) RtlRunFrame(0);
    ASSERT_GE(g_ram[kGuestLoops], 2) << "the guest never reached its main loop";
  }

  modtest::TempDir mods_;
};

TEST_F(ModHooksProgram, FrameCallbackRunsOncePerShownFrameAfterTheApuSync) {
  game_.run_one_frame = timed_frame;
  Activate();
  ASSERT_EQ(s_seen.activations, 1);
  RtlRunFrame(0);
  RtlRunFrame(0);
  RtlSetSpeculativeFrame(1);  // run-ahead's frames
  RtlRunFrame(0);
  RtlRunFrame(0);
  RtlSetSpeculativeFrame(0);
  RtlRunFrame(0);
  const uint64_t k = kApuStepsPerFrame;
  const std::vector<std::pair<uint32_t, uint64_t>> expected = {{1, k}, {2, 2 * k}, {5, 5 * k}};
  EXPECT_EQ(s_seen.frames, expected) << "each shown frame once, with the APU already at the frame's end";
}

TEST_F(ModHooksProgram, AFilterClaimingPort0KeepsItsWritesFromTheApu) {
  BootGuest();
  Activate();
  const Apu* apu = g_snes->apu;
  for (int i = 0; i < 3; i++) RtlRunFrame(0);
  // The guest's NMI handler writes ports 1-3 every frame: offered, passed on
  // unchanged.
  EXPECT_EQ(s_seen.offered, (std::set<uint16_t>{0x2141, 0x2142, 0x2143}));
  EXPECT_EQ(apu->in_ports[1], g_ram[kGuestLfsr]);
  EXPECT_EQ(apu->in_ports[2], g_ram[kGuestLfsr + 1]);
  EXPECT_EQ(apu->in_ports[3], g_ram[kGuestNmis]);
  // A CPU write to port 0 is claimed: the APU never sees it.
  const uint8_t before = apu->in_ports[0];
  cpu_write8_paced(&g_cpu, 0x00, 0x2140, uint8_t(before ^ 0x5A));
  cpu_write8_paced(&g_cpu, 0x00, 0x2141, 0x3C);
  RtlRunFrame(0);
  EXPECT_TRUE(s_seen.offered.count(0x2140));
  EXPECT_EQ(apu->in_ports[0], before);
}

TEST_F(ModHooksProgram, ASaveRamRequestAtActivationReachesOnlyTheNextMachineStart) {
  // The cartridge declares no save RAM: only a mod can give it some.
  rom_[0x7FD6] = 0x00;  // ROM only
  rom_[0x7FD8] = 0x00;  // no save RAM
  boot_machine();
  ASSERT_EQ(g_sram_size, 0u);
  Activate();
  EXPECT_EQ(g_sram_size, 0u) << "the machine already running keeps what it started with";
  boot_machine();
  EXPECT_EQ(g_sram_size, 32768u);
}

// A translation table loaded before activation keeps its VRAM hook; the
// guest storing the game's own tile bytes again through the data port gets
// them translated again at the next frame.
TEST_F(ModHooksProgram, AGuestVramWriteOverATranslatedTileIsTranslatedAgain) {
  BootGuest();
  constexpr uint16_t kWord = 0x0800;  // beyond the words the guest's NMI handler writes
  g_ppu->vram[kWord] = 0x2211;        // bytes $11 $22
  const std::filesystem::path table = mods_.path() / "table.txt";
  modtest::write_text(table, "[[vram_patch]]\naddress = 0x1000\nsource_hex = \"11 22\"\nfr_hex = \"99 88\"\n");
  ASSERT_TRUE(snes_text_xlate_init_c(table.c_str(), "fr")) << snes_text_xlate_last_error_c();
  Activate();
  RtlRunFrame(0);
  ASSERT_EQ(g_ppu->vram[kWord], 0x8899);
  const struct {
    uint16_t reg;
    uint8_t value;
  } stores[] = {{0x2115, 0x80}, {0x2116, uint8_t(kWord)}, {0x2117, uint8_t(kWord >> 8)}, {0x2118, 0x11}, {0x2119, 0x22}};
  for (const auto& w : stores) cpu_write8_paced(&g_cpu, 0x00, w.reg, w.value);
  ASSERT_EQ(g_ppu->vram[kWord], 0x2211) << "the guest's own bytes are stored";
  RtlRunFrame(0);
  EXPECT_EQ(g_ppu->vram[kWord], 0x8899);
}

TEST_F(ModHooksProgram, AClipIsHeardUntilResetOrSnapshotLoadSilencesIt) {
  BootGuest();
  Activate();
  RtlSetAudioOutputRate(32000);
  const std::vector<int16_t> tone(32000, 8000);  // one second, mono
  const int32_t clip = snes_mod_audio_register_pcm_s16(tone.data(), uint32_t(tone.size()), 32000, 1);
  ASSERT_GT(clip, 0);
  auto loudest = [] {
    std::vector<int16_t> out(2 * 256);
    RtlRenderAudio(out.data(), 256, 2);
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(int(s)));
    return peak;
  };
  const int quiet = loudest();
  ASSERT_LT(quiet, 1000) << "the guest program makes no sound of its own";

  std::vector<uint8_t> image(RtlSaveSnapshotToMemory(nullptr, 0));
  ASSERT_EQ(RtlSaveSnapshotToMemory(image.data(), image.size()), image.size());
  const struct {
    const char* name;
    void (*silence)(const std::vector<uint8_t>&);
  } cases[] = {
      {"reset", [](const std::vector<uint8_t>&) { RtlReset(1); }},
      {"snapshot load", [](const std::vector<uint8_t>& i) { ASSERT_TRUE(RtlLoadSnapshotFromMemory(i.data(), i.size())); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t voice = snes_mod_audio_play_voice(clip, 100);
    ASSERT_NE(voice, 0);
    EXPECT_GT(loudest(), 6000) << "the clip, mixed over the game's sound and MSU-1";
    c.silence(image);
    EXPECT_EQ(snes_mod_audio_voice_active(voice), 0);
    EXPECT_LT(loudest(), 1000);
  }
}

}  // namespace
