// Doubles of the runtime and machine functions the running host calls, for
// the host's own tests: a frame counts itself, bumps a work-RAM byte and
// records its input word; the picture is a test pattern; save RAM, slots and
// snapshots are small files; audio renders a ramp.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_main.h"
#include "runtime/game_info.h"

struct Snes;

namespace rundouble {

constexpr uint32_t kCounterAddress = 0x0010;  // work-RAM byte every frame increments

struct Record {
  std::vector<uint32_t> inputs;  // input word of every RtlRunFrame
  std::vector<std::string> slot_calls;  // "save 3", "load 0"
  int resets = 0;
  int sram_reads = 0, sram_writes = 0;
  bool snes_init_called = false;
  size_t rom_size = 0;
  uint64_t generation = 0;
  uint32_t ring_frames = 0;  // what dsp_available answers
  double audio_rate = 0;
  int render_calls = 0;
  void* bound_pixels = nullptr;
  uint32_t bound_pitch = 0;
};
extern Record g_record;
// When not empty, slot loads fail with this reason (RtlSnapshotLoadError).
extern std::string g_load_failure;

// A machine record whose S-DSP ring answers g_record.ring_frames.
Snes* FakeMachine();
// Clears the record, work RAM and the frame counter.
void Reset();
// A descriptor with a game info whose hooks draw the test pattern.
GameDescriptor TestDescriptor();
extern GameInfo g_test_game_info;
// Writes the record as text ("frames=", one "input=" line per frame, ...).
void WriteRecord(const char* path);
// Runs velkor_desktop_main with these arguments (argv[0] = "host_test").
int RunHost(const GameDescriptor& game, std::vector<std::string> args);

}  // namespace rundouble
