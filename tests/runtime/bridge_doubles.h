// Stand-ins for what the machine wiring and the bridge call in the host
// services: coverage capture and the audio trace, which record what reached
// them, so tests can see the wiring (the ROM identity, the beam probe, every
// CPU port write and every APU sync along the frame timeline). The APU port
// layer, the bridge's runs and fallbacks and the built-in dispatch table
// (the game's program module) are the real ones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bridge_doubles {

struct PortWrite {
  uint8_t port;
  uint8_t value;
  uint64_t master;  // CpuState's master clock when it arrived
};

struct Calls {
  std::vector<PortWrite> port_writes;  // audio_trace_on_cpu_port_write
  int apu_syncs = 0;                   // port syncs along the frame timeline
  // Coverage capture.
  std::string identity_digest, identity_module, identity_program, identity_mapper, build_digest;
  int coverage_resets = 0;
  bool coverage_default_enabled = false;
  const char* (*entry_probe)(uint32_t, int) = nullptr;
  void (*checkpoint_hook)() = nullptr;
  std::vector<std::string> manifests;  // titles of Tier2CoverageWriteDefaultManifest
  // Audio trace.
  void (*beam_probe)(int*, int*) = nullptr;
};
extern Calls calls;

void reset();

}  // namespace bridge_doubles
