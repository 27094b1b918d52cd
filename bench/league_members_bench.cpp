// ns per call, native and in the interpreter on the same bytes, save RAM in
// bank $77 on both paths (a deletion's image laid again outside the timing):
// - League_BuildMemberList: a league of five members into the working list
//   and the roster index;
// - League_UpdateBestScore: a time race, both players' twenty stunt-tally
//   words summed;
// - Player_DeleteLong: profile 5 out of two leagues (a full roster and the
//   last used slot), its tables reset and the checksums re-sealed.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "game/league/league_progress_listing.h"
#include "game/league/members.h"
#include "game/league/members_listing.h"
#include "game/memory_map.h"
#include "game/save/checksums_listing.h"
#include "runtime/recomp_hw.h"

namespace {

std::vector<uint8_t> g_image(2 << 20);

void put_save16(uint32_t a, uint16_t v) {
  game_bench::save_ram[a & 0x1FFF] = uint8_t(v);
  game_bench::save_ram[(a + 1) & 0x1FFF] = uint8_t(v >> 8);
}

void setup() {
  game_bench::place(g_image, listing::league_members::kListing);
  game_bench::place(g_image, listing::league_league_progress::kListing);
  game_bench::place(g_image, listing::save_checksums::kListing);
  game_bench::start_machine(g_image);
}

// The save image each call starts from: league 0 holds profiles 1-8 (5 in
// roster slot 0), league 3 holds 2, 5, 9 (5 in its last used slot), league
// 1 five members; a time race with a tally in both records.
void lay_save() {
  for (uint32_t i = 0; i < 0x2000; i++) game_bench::save_ram[i] = uint8_t(i * 7 + 3);
  const uint8_t r0[8] = {5, 1, 2, 3, 4, 6, 7, 8}, r3[8] = {9, 2, 5, 16, 16, 16, 16, 16};
  for (int i = 0; i < 8; i++) {
    game_bench::save_ram[(SaveLeagueRosters.a & 0x1FFF) + i] = r0[i];
    game_bench::save_ram[(SaveLeagueRosters.a & 0x1FFF) + 24 + i] = r3[i];
  }
  put_save16(SaveLeagueMembers.a, 0x7F80);
  put_save16(SaveLeagueMembers.a + 2, 0x4A21);
  put_save16(SaveLeagueMembers.a + 6, 0x2440);
  put_save16(SaveRaceKind.a, 0);
  game_bench::save_ram[SaveP1Profile.a & 0x1FFF] = 3;
  game_bench::save_ram[SaveP2Profile.a & 0x1FFF] = 6;
  for (int i = 0; i < 20; i++) {
    put_save16(SaveRaceResultP1.a + 0x16 + 4 * i, uint16_t(40 + i));
    put_save16(SaveRaceResultP2.a + 0x16 + 4 * i, uint16_t(50 + i));
  }
  put_save16(SaveLeagueBest.a + 4, 0);
}

enum class Routine { kMembers, kBest, kDelete };
struct Target {
  uint32_t pc24;
  RecompFunc native;
};
Target target(Routine r) {
  switch (r) {
    case Routine::kMembers: return {0x83963C, League_BuildMemberList_Native};
    case Routine::kBest: return {0x839700, League_UpdateBestScore_Native};
    default: return {0x839B45, Player_DeleteLong_Native};
  }
}

void set_dp() {
  game_bench::put16(CurLeague.o, 1);
  game_bench::put16(CurPlayer.o, 5);
}

void check(benchmark::State& state, Routine r) {
  if (r == Routine::kMembers && g_ram[LeagueRoster.o] != 1) state.SkipWithError("no member list");
  if (r == Routine::kBest && game_bench::save_ram[(SaveLeagueBest.a + 6) & 0x1FFF] != 6)
    state.SkipWithError("player 2 does not hold the best");
  if (r == Routine::kDelete && game_bench::save_ram[SaveLeagueRosters.a & 0x1FFF] != 1)
    state.SkipWithError("profile 5 is still in league 0");
}

void run(benchmark::State& state, Routine r, bool native) {
  const Target t = target(r);
  const char* pair = r == Routine::kMembers ? "member_list" : r == Routine::kBest ? "best_score" : "delete_profile";
  auto boot = [] {
    setup();
    lay_save();
  };
  // Each deletion starts from the whole image.
  std::function<void()> untimed;
  if (r == Routine::kDelete) untimed = lay_save;
  game_bench::run_side(
      state, pair, native, boot,
      [&](bool n) {
        set_dp();
        g_cpu.A = 1;
        g_cpu.DB = 0x80;
        g_cpu.D = 0;
        game_bench::call({t.pc24, t.native, 0x20, 3}, n);
      },
      untimed);
  check(state, r);
}
void BM_Native(benchmark::State& state, Routine r) { run(state, r, true); }
void BM_Interpreted(benchmark::State& state, Routine r) { run(state, r, false); }

BENCHMARK_CAPTURE(BM_Native, member_list, Routine::kMembers);
BENCHMARK_CAPTURE(BM_Interpreted, member_list, Routine::kMembers);
BENCHMARK_CAPTURE(BM_Native, best_score, Routine::kBest);
BENCHMARK_CAPTURE(BM_Interpreted, best_score, Routine::kBest);
BENCHMARK_CAPTURE(BM_Native, delete_profile, Routine::kDelete);
BENCHMARK_CAPTURE(BM_Interpreted, delete_profile, Routine::kDelete);

}  // namespace
