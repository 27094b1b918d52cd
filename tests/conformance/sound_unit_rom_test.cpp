// The sound unit's shortcuts (a spinning sound program's passes taken at
// once, a silent S-DSP's samples made without their voices) against every
// clock stepped, over public test ROMs run whole through the ROM runner's
// session: each ROM runs twice, once with the machine's `apu_step_by_step`
// switch on, and every CPU read of a sound port (its address, value and
// master clock), every sample the S-DSP made and the whole sound unit at the
// end must be the same. The ROMs are read from the shared test data at run
// time; a ROM that is absent is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/snes.h"
#include "snes/snes_switches.h"
#include "snes/spc.h"
#include "tests/support/sound_unit_state.h"
#include "tools/rom_session.h"

namespace {

const std::string kRoms = CYCLOVANE_SHARED_DIR "/testdata/roms/";

struct PortRead {
  uint16_t address;
  uint8_t value;
  uint64_t master;
  bool operator==(const PortRead&) const = default;
};

struct SoundRun {
  std::vector<PortRead> reads;
  std::vector<DspFrame> sound;
  std::vector<uint8_t> unit;  // the snapshot block, then the port queue and clock
};

std::vector<PortRead>* s_reads = nullptr;

bool note_read(uint16_t address, uint8_t* value) {
  s_reads->push_back({address, *value, g_cpu.master_cycles});
  return false;
}

// Takes what the S-DSP made since the last frame out of its ring (nothing
// else drains it here, so none is dropped).
void take_sound(Apu* apu, std::vector<DspFrame>& out) {
  while (dsp_available(apu->dsp)) {
    DspFrame f;
    dsp_peek(apu->dsp, 0, &f.left, &f.right);
    out.push_back(f);
    dsp_advance(apu->dsp, 1);
  }
}

SoundRun run_rom(const std::string& path, int frames, bool stepped) {
  SoundRun run;
  RomSession session;
  std::string error;
  EXPECT_TRUE(session.load(path, &error)) << error;
  g_snes_switches.apu_step_by_step = stepped;  // the load sets the switches up
  s_reads = &run.reads;
  EXPECT_TRUE(RtlAddApuPortReadObserver(note_read));
  Apu* apu = session.machine()->apu;
  for (int frame = 0; frame < frames; frame++) {
    session.run_frame(0, false);
    take_sound(apu, run.sound);
  }
  RtlRemoveApuPortReadObserver(note_read);
  s_reads = nullptr;
  g_snes_switches.apu_step_by_step = false;
  run.unit = sound_unit_state(apu);
  return run;
}

struct SoundRom {
  const char* file;
  bool spins;  // the sound program waits in loops the batch takes at once
};

// cputest leaves the sound unit in its boot ROM's wait for the whole run;
// the others upload programs that wait on the ports and the timers, play
// and echo.
const SoundRom kSoundRoms[] = {
    {"gilyon/cputest.sfc", true},
    {"gilyon/spctest.sfc", true},
    {"peterlemon/CPUTest/SPC700/ADC/SPC700ADC.sfc", true},
    {"blargg-spc/spc_smp.sfc", true},
    {"blargg-spc/spc_timer.sfc", true},
    {"blargg-spc/spc_dsp6.sfc", true},
    {"blargg-spc/spc_mem_access_times.sfc", true},
};

class SoundUnitShortcuts : public ::testing::TestWithParam<SoundRom> {};

TEST_P(SoundUnitShortcuts, LeaveWhatTheCpuReadsAndTheSoundAsSteppingEveryClock) {
  const SoundRom& rom = GetParam();
  const std::string path = kRoms + rom.file;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "ROM not found in " << kRoms << ": " << rom.file;
  constexpr int kFrames = 300;
  const uint64_t spins_at_start = g_spc_spin_passes;
  const SoundRun stepped = run_rom(path, kFrames, true);
  const uint64_t spins_before = g_spc_spin_passes;
  EXPECT_EQ(spins_before, spins_at_start);  // stepping takes no shortcut
  const SoundRun batched = run_rom(path, kFrames, false);
  if (rom.spins) {
    EXPECT_GT(g_spc_spin_passes, spins_before);  // the shortcut was taken
  }

  ASSERT_EQ(stepped.reads.size(), batched.reads.size());
  for (size_t i = 0; i < stepped.reads.size(); i++) {
    const PortRead& a = stepped.reads[i];
    const PortRead& b = batched.reads[i];
    ASSERT_EQ(a, b) << "read " << i << ": $" << std::hex << a.address << " = $" << int(a.value) << std::dec
                    << " at " << a.master << " stepped, $" << std::hex << b.address << " = $" << int(b.value)
                    << std::dec << " at " << b.master;
  }
  ASSERT_EQ(stepped.sound.size(), batched.sound.size());
  ASSERT_GE(stepped.sound.size(), size_t(kFrames - 1) * kApuSamplesPerFrame);
  for (size_t i = 0; i < stepped.sound.size(); i++) {
    ASSERT_TRUE(stepped.sound[i].left == batched.sound[i].left && stepped.sound[i].right == batched.sound[i].right)
        << "sample " << i;
  }
  EXPECT_EQ(stepped.unit, batched.unit);
}

INSTANTIATE_TEST_SUITE_P(Roms, SoundUnitShortcuts, ::testing::ValuesIn(kSoundRoms), [](const auto& info) {
  std::string name = std::filesystem::path(info.param.file).stem().string();
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

}  // namespace
