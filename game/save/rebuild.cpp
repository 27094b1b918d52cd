// The save RAM's factory rebuild (see rebuild.h).
#include "game/save/rebuild.h"

#include "game/memory_map.h"
#include "game/routines.h"

using namespace kit;

namespace {

enum class Before : uint8_t { Nothing, ZeroCurrent, LowerTrackInTour, RaiseTrackInTour };

struct Step {
  uint16_t offset;      // the block's start
  uint16_t call;        // the JSL's own offset
  Before before;        // what the block does ahead of its call
  uint32_t target24;
  const RoutineVariants* callee;
  uint32_t cycles, slow, fast, dp_ops;
};

const Step kSteps[] = {
    {0x00, 0x00, Before::Nothing, 0x83FAC0, &kSram_ClearAllL, 8, 38, 30, 0},
    {0x04, 0x0C, Before::ZeroCurrent, 0x839983, &kTrack_SetCurrentLong, 24, 102, 78, 4},
    {0x10, 0x10, Before::Nothing, 0x8392CC, &kSram_InitNamesBlock, 8, 38, 30, 0},
    {0x14, 0x14, Before::Nothing, 0x8392E3, &kSram_ClearPlayerStats, 8, 38, 30, 0},
    {0x18, 0x18, Before::Nothing, 0x8392FA, &kSram_InitBlock16E, 8, 38, 30, 0},
    {0x1C, 0x1C, Before::Nothing, 0x839311, &kSram_ClearLeagueResults, 8, 38, 30, 0},
    {0x20, 0x20, Before::Nothing, 0x839328, &kSram_InitLeagueMembers, 8, 38, 30, 0},
    {0x24, 0x24, Before::Nothing, 0x83936E, &kSram_InitTrackRecords, 8, 38, 30, 0},
    {0x28, 0x28, Before::Nothing, 0x8393D8, &kSram_ClearRecordHolders, 8, 38, 30, 0},
    {0x2C, 0x35, Before::LowerTrackInTour, 0x8393F5, &kSram_InitLeagues, 22, 116, 90, 0},
    {0x39, 0x42, Before::RaiseTrackInTour, 0x839486, &kSram_InitOptions, 22, 116, 90, 0},
    {0x46, 0x46, Before::Nothing, 0x839340, &kSram_ClearPlayerBests, 8, 38, 30, 0},
    {0x4A, 0x4A, Before::Nothing, 0x8394A5, &kSram_WriteSignature, 8, 38, 30, 0},
    {0x4E, 0x4E, Before::Nothing, 0x8390F4, &kSram_UpdateChecksumsLong, 8, 38, 30, 0},
};

}  // namespace

bool save_rebuild(Routine& k, uint16_t base, uint16_t from, RoutineResult* out) {
  for (const Step& step : kSteps) {
    if (step.offset < from) continue;
    if (RoutineResult r = k.block(uint16_t(base + step.offset), step.cycles, step.slow, step.fast, step.dp_ops)) {
      *out = r;
      return true;
    }
    switch (step.before) {
      case Before::Nothing: break;
      case Before::ZeroCurrent:
        k.stz(dp(CurPlayer));
        k.stz(dp(CurLeague));
        k.stz(dp(CurTrack));
        k.stz(dp(CurTour));
        break;
      case Before::LowerTrackInTour:
        k.lda(lng(SaveTrackInTour));
        k.dec_a();
        k.sta(lng(SaveTrackInTour));
        break;
      case Before::RaiseTrackInTour:
        k.lda(lng(SaveTrackInTour));
        k.inc_a();
        k.sta(lng(SaveTrackInTour));
        break;
    }
    if (RoutineResult r = k.jsl(uint16_t(base + step.call), step.target24, *step.callee)) {
      *out = k.leave(r - 1);
      return true;
    }
  }
  return false;
}
