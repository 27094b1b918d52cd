// The game's GameInfo record (see game_rtl.h).
#include "game/game_rtl.h"

#include "game/race/stunt_scoring_hand.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/routine_kit.h"
#include "runtime/snapshot.h"

void GameInitialize() {
  kit_native_handoff(true);
  // The interpreter's share of the stunt tally mend (stunt_scoring_hand.cpp).
  game_hand::stunt_tally_guard_install();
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
