// What the sound cue tests share: the game's sound command ring in work RAM,
// filled before a call and read back after it.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "game/memory_map.h"
#include "tests/support/game_fixture.h"

class CommandRingTest : public GameTest {
 protected:
  static constexpr uint32_t kHead = SoundQueueHead & 0xFFFF, kTail = SoundQueueTail & 0xFFFF,
                            kParams = SoundQueueParams & 0xFFFF, kCmds = SoundQueueCmds & 0xFFFF;
  // The ring with its head at slot 3 and `waiting` commands behind it; every
  // slot holds $EE.
  void fill_ring(uint8_t waiting) {
    wram(kHead) = 3;
    wram(kTail) = uint8_t((3 + waiting) & 15);
    for (int i = 0; i < 16; i++) wram(kParams + i) = wram(kCmds + i) = 0xEE;
  }
  // The ring's slots from the head to the tail: (command, parameter).
  std::vector<std::pair<uint8_t, uint8_t>> queued() {
    std::vector<std::pair<uint8_t, uint8_t>> v;
    for (int i = wram(kHead); i != wram(kTail); i = (i + 1) & 15) v.push_back({wram(kCmds + i), wram(kParams + i)});
    return v;
  }
};
