// The game's GameInfo record (see game_rtl.h).
#include "game/game_rtl.h"

#include "game/race/stunt_scoring_hand.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/rom_guard.h"
#include "runtime/routine_kit.h"
#include "runtime/snapshot.h"

void GameStuntTallyGuard(CpuState* cpu, uint32_t pc24) {
  for (const game_hand::StuntTallyStore& s : game_hand::kStuntTallyStores) {
    if ((pc24 & 0xFFFF) != s.pc) continue;
    if (!game_hand::stunt_tally_store_at(pc24, s.target)) return;  // another ROM's bytes run as they are
    const uint16_t index = cpu->x ? uint16_t(cpu->X & 0xFF) : cpu->X;
    if (game_hand::stunt_tally_index_outside(index))
      interp_bridge_pre_opcode_redirect((pc24 & 0xFF0000) | uint16_t(pc24 + 4));
    return;
  }
}

int GameLayInterpreterGuards() {
  // While the native scorer runs, the interpreter never reaches its stores:
  // a laid hook would only cost (the interpreter opens no quick windows
  // while any is laid).
  CpuState probe = g_cpu;
  probe.m = probe.x = 1;
  const uint32_t scorer = game_hand::kStuntScorerEntry;
  if (!kit_row_withdrawn(scorer) && cpu_dispatch_has_entry(&probe, scorer)) return 0;
  int laid = 0;
  for (const game_hand::StuntTallyStore& s : game_hand::kStuntTallyStores) {
    const uint32_t pc24 = 0x810000u | s.pc;
    if (game_hand::stunt_tally_store_at(pc24, s.target) && interp_bridge_add_pre_opcode_hook(pc24, GameStuntTallyGuard))
      laid++;
  }
  return laid;
}

void GameInitialize() {
  kit_native_handoff(true);
  GameLayInterpreterGuards();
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
};
