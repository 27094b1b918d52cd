// The whole sound unit as bytes, for tests that compare two runs: its
// snapshot block (the APU, the S-DSP with its output ring, the SPC700),
// then the port queue with its clock anchors.
#pragma once
#include <cstdint>
#include <vector>

#include "base/state_stream.h"
#include "snes/apu.h"

inline std::vector<uint8_t> sound_unit_state(Apu* apu) {
  StateStream measure = StateStreamMemory(nullptr, 0, true);
  apu_saveload(apu, &measure);
  std::vector<uint8_t> bytes(measure.pos + kApuPortSchedBytes);
  StateStream ss = StateStreamMemory(bytes.data(), measure.pos, true);
  apu_saveload(apu, &ss);
  apu_port_sched_save(apu, bytes.data() + measure.pos);
  return bytes;
}
