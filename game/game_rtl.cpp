// The game's GameInfo record (see game_rtl.h).
#include "game/game_rtl.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "game/families.h"
#include "game/memory_map.h"
#include "game/mends.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "runtime/rom_guard.h"
#include "runtime/routine_kit.h"
#include "runtime/snapshot.h"

namespace {

// Every family's mended blocks, as their listings give them.
#define GAME_MEND_SITES_ROW(id) std::span<const GameMendSite>(k##id##MendSites),
constexpr std::span<const GameMendSite> kMendFamilies[] = {GAME_MEND_FAMILIES(GAME_MEND_SITES_ROW) {}};
#undef GAME_MEND_SITES_ROW

// The hook table keeps 23 bits of an address: a bank and its mirror are one.
constexpr uint32_t kHookAddress = 0x7FFFFF;

// Whether the loaded ROM holds the listing's bytes of a mended block at pc24.
bool mend_site_holds(const GameMendSite& site, uint32_t pc24) {
  for (uint32_t i = 0; i < site.length; i++) {
    const uint8_t* at = RomPtr((pc24 & 0xFF0000) | uint16_t(pc24 + i));
    if (!at || *at != site.bytes[i]) return false;
  }
  return true;
}

// Whether the routine that holds a mended block runs natively: its main row
// has a native variant and the ROM guard has not withdrawn it.
bool mend_routine_native(const GameMendSite& site) {
  CpuState probe = g_cpu;
  for (int i = 0; i < 4; i++)
    if (site.mx >> i & 1) {
      probe.m = uint8_t(i >> 1);
      probe.x = uint8_t(i & 1);
      break;
    }
  return !kit_row_withdrawn(site.routine24) && cpu_dispatch_has_entry(&probe, site.routine24);
}

}  // namespace

void GameMendGuard(CpuState* cpu, uint32_t pc24) {
  for (std::span<const GameMendSite> sites : kMendFamilies)
    for (const GameMendSite& site : sites) {
      if ((pc24 & kHookAddress) != (site.addr24 & kHookAddress)) continue;
      if (!mend_site_holds(site, pc24)) continue;  // another ROM's bytes run as they are
      if (site.predicate(cpu)) {
        kit_mend_redirect((pc24 & 0xFF0000) | uint16_t(site.skip24));
        return;
      }
    }
}

int GameLayInterpreterGuards() {
  // While a mended routine runs natively, the interpreter never reaches its
  // blocks: a laid hook would only cost (the interpreter opens no quick
  // windows while any is laid).
  int laid = 0;
  std::vector<uint32_t> at;
  for (std::span<const GameMendSite> sites : kMendFamilies)
    for (const GameMendSite& site : sites) {
      const uint32_t pc = site.addr24 & kHookAddress;
      if (std::find(at.begin(), at.end(), pc) != at.end()) continue;
      if (mend_routine_native(site) || !mend_site_holds(site, site.addr24)) continue;
      if (kit_lay_mend_guard(site.addr24, GameMendGuard)) {
        at.push_back(pc);
        laid++;
      }
    }
  return laid;
}

void GameAfterSramRead() {
  // SaveFlags bit 5 marks the group tables screen as open while it runs. It
  // lives in save RAM, so a program closed on that screen leaves it set in
  // save.srm, and the screen's next visit would skip its slide-in and pull
  // a word it never pushed. Nothing may find it set at start-up.
  constexpr uint32_t kFlags = SaveFlags.a & 0xFFFF;
  constexpr uint8_t kGroupTablesOpen = 0x20;
  if (!g_sram || g_sram_size <= kFlags || !(g_sram[kFlags] & kGroupTablesOpen)) return;
  g_sram[kFlags] = uint8_t(g_sram[kFlags] & ~kGroupTablesOpen);
  static bool said = false;
  if (!said)
    std::fprintf(stderr, "[saves] the group tables screen was left open in the save RAM; its mark is cleared\n");
  said = true;
}

namespace {

// Every listing family's instructions inside its blocks.
#define GAME_INNER_SITES_ROW(id) &k##id##InnerSites,
constexpr const GameInnerSites* kInnerFamilies[] = {GAME_LISTING_FAMILIES(GAME_INNER_SITES_ROW)};
#undef GAME_INNER_SITES_ROW

// Those the loaded ROM holds the listings' bytes at, a bank and its mirror
// one, sorted.
struct DeadlineStops {
  std::vector<uint32_t> inner;
  std::vector<uint32_t> divided;  // the divided rows among them
};
DeadlineStops s_stops;

bool deadline_may_stop(uint32_t pc24) {
  return !std::binary_search(s_stops.inner.begin(), s_stops.inner.end(), pc24 & kHookAddress);
}

// A divided row's copy polls at its own address each time its loop comes
// round, where the interpreter, which may not stop there, runs on: a
// hand-off there would part the two at the next deadline that falls in
// the head of the block. The interpreter runs on to the next row instead.
bool handoff_refused(uint32_t pc24) {
  return std::binary_search(s_stops.divided.begin(), s_stops.divided.end(), pc24 & kHookAddress);
}

}  // namespace

int GameLayDeadlineStops() {
  s_stops.inner.clear();
  for (const GameInnerSites* family : kInnerFamilies)
    for (uint32_t i = 0; i < family->count; i++) {
      const GameInnerSite& site = family->sites[i];
      const uint8_t* at = RomPtr(site.addr24);
      if (at && *at == site.opcode) s_stops.inner.push_back(site.addr24 & kHookAddress);
    }
  std::sort(s_stops.inner.begin(), s_stops.inner.end());
  s_stops.inner.erase(std::unique(s_stops.inner.begin(), s_stops.inner.end()), s_stops.inner.end());
  s_stops.divided.clear();
  for (const GameInnerSites* family : kInnerFamilies)
    for (uint32_t i = 0; i < family->divided_count; i++) {
      const uint32_t pc = family->divided[i] & kHookAddress;
      if (std::binary_search(s_stops.inner.begin(), s_stops.inner.end(), pc)) s_stops.divided.push_back(pc);
    }
  std::sort(s_stops.divided.begin(), s_stops.divided.end());
  s_stops.divided.erase(std::unique(s_stops.divided.begin(), s_stops.divided.end()), s_stops.divided.end());
  kit_set_deadline_stops(s_stops.inner.empty() ? nullptr : deadline_may_stop);
  cpu_dispatch_set_handoff_refusal(s_stops.divided.empty() ? nullptr : handoff_refused);
  return int(s_stops.inner.size());
}

void GameInitialize() {
  kit_native_handoff(true);
  GameLayInterpreterGuards();
  GameLayDeadlineStops();
}
void GameRunOneFrame() { snes_beam_frame_driver_run_frame(); }
void GameDrawPpuFrame() { snes_beam_frame_driver_draw_ppu_frame(); }
void GameSessionReset() { snes_beam_frame_driver_reset(); }

const GameInfo kGameInfo = {
    .id = "cyclovane",
    .initialize = GameInitialize,
    .run_one_frame = GameRunOneFrame,
    .draw_ppu_frame = GameDrawPpuFrame,
    .reserved = 0,
    .save_stem = "save",
    .save_extension = RtlSaveExecutionExtension,
    .load_extension = RtlLoadExecutionExtension,
    .after_load = nullptr,
    .driver_reset = GameSessionReset,
    .after_reset = nullptr,
    .coverage_default = 0,
    .min_snapshot_version = 0,
    .rollback_extra_bound = nullptr,
    .rollback_save = nullptr,
    .rollback_load = nullptr,
    .snapshot_identity = nullptr,
    .snapshot_validate = nullptr,
    .can_snapshot = nullptr,
    .after_sram_read = GameAfterSramRead,
};
