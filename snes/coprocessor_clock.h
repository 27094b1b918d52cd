// How a coprocessor's own clock follows the machine's master clock.
//
// A chip runs on its own crystal; the machine syncs it at the master clock
// of each access (and at frame ends), and the chip then runs the whole
// cycles of its clock that fell due since its last sync, carrying the
// fraction of a cycle over to the next one.
#pragma once
#include <cstdint>
#include <optional>

inline constexpr uint64_t kSnesMasterClockHz = 21477272;

// Moves a chip's clock (`last_master`, `remainder`) on to `master_clock`.
// A sync that only anchors the clock there gives nothing: when `anchor` is
// asked (the first sync after creation, a reset or a load that holds no
// clock) or the master clock has not moved past `last_master` (it went back
// with a reset or a load). Else the whole cycles at `chip_hz` due since the
// last sync.
inline std::optional<uint64_t> coprocessor_clock_advance(uint64_t& last_master, uint32_t& remainder,
                                                         uint64_t master_clock, uint64_t chip_hz, bool anchor) {
  if (anchor || master_clock <= last_master) {
    last_master = master_clock;
    return std::nullopt;
  }
  const unsigned __int128 t = (unsigned __int128)(master_clock - last_master) * chip_hz + remainder;
  last_master = master_clock;
  remainder = uint32_t(t % kSnesMasterClockHz);
  return uint64_t(t / kSnesMasterClockHz);
}
