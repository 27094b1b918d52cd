// The save RAM's factory rebuild (see rebuild.h; listing: rebuild.inc, which
// both callers' listings include). Each step's charge comes from the bytes
// as Sram_ValidateOrInit carries them; the wipe screen's copy is the same.
#include "game/save/rebuild.h"

#include "game/memory_map.h"
#include "game/save/checksums.h"
#include "game/save/initialisers.h"
#include "game/save/validation_listing.h"

using namespace kit;

namespace {

enum class Before : uint8_t { Nothing, ZeroCurrent, LowerTrackInTour, RaiseTrackInTour };

struct Step {
  uint16_t offset;  // the block's start
  uint16_t call;    // the JSL's own offset
  Before before;    // what the block does ahead of its call
  const RoutineVariants* callee;
  KitFigures figures;
};

// The charge of the step's block, from the listing.
consteval KitFigures step(uint16_t offset) {
  return kit_listing_block(listing::save_validation::kListing, nullptr, 0,
                           uint16_t(listing::save_validation::kRebuild + offset));
}

// $83:9983: track CurTrack made current (keeps P), not native yet.
constexpr const RoutineVariants& kTrack_SetCurrentLong = kThroughTable<0x839983>;

constexpr Step kSteps[] = {
    {0x00, 0x00, Before::Nothing, &kSram_ClearAllL, step(0x00)},
    {0x04, 0x0C, Before::ZeroCurrent, &kTrack_SetCurrentLong, step(0x04)},
    {0x10, 0x10, Before::Nothing, &kSram_InitNamesBlock, step(0x10)},
    {0x14, 0x14, Before::Nothing, &kSram_ClearPlayerStats, step(0x14)},
    {0x18, 0x18, Before::Nothing, &kSram_InitBlock16E, step(0x18)},
    {0x1C, 0x1C, Before::Nothing, &kSram_ClearLeagueResults, step(0x1C)},
    {0x20, 0x20, Before::Nothing, &kSram_InitLeagueMembers, step(0x20)},
    {0x24, 0x24, Before::Nothing, &kSram_InitTrackRecords, step(0x24)},
    {0x28, 0x28, Before::Nothing, &kSram_ClearRecordHolders, step(0x28)},
    {0x2C, 0x35, Before::LowerTrackInTour, &kSram_InitLeagues_FastRom, step(0x2C)},
    {0x39, 0x42, Before::RaiseTrackInTour, &kSram_InitOptions_FastRom, step(0x39)},
    {0x46, 0x46, Before::Nothing, &kSram_ClearPlayerBests_FastRom, step(0x46)},
    {0x4A, 0x4A, Before::Nothing, &kSram_WriteSignature_FastRom, step(0x4A)},
    {0x4E, 0x4E, Before::Nothing, &kSram_UpdateChecksumsLong_FastRom, step(0x4E)},
};

}  // namespace

bool save_rebuild(Routine& k, uint16_t base, uint16_t from, RoutineResult* out) {
  for (const Step& step : kSteps) {
    if (step.offset < from) continue;
    if (RoutineResult r = k.block(uint16_t(base + step.offset), step.figures.cycles, step.figures.slow,
                                  step.figures.fast, step.figures.dp_ops)) {
      *out = r;
      return true;
    }
    switch (step.before) {
      case Before::Nothing: break;
      case Before::ZeroCurrent:
        k.stz(CurPlayer);
        k.stz(CurLeague);
        k.stz(CurTrack);
        k.stz(CurTour);
        break;
      case Before::LowerTrackInTour:
        k.lda(SaveTrackInTour);
        k.dec_a();
        k.sta(SaveTrackInTour);
        break;
      case Before::RaiseTrackInTour:
        k.lda(SaveTrackInTour);
        k.inc_a();
        k.sta(SaveTrackInTour);
        break;
    }
    if (RoutineResult r = k.jsl(uint16_t(base + step.call), *step.callee)) {
      *out = k.leave(r - 1);
      return true;
    }
  }
  return false;
}
