// Every routine family of the game, and every routine a native routine may
// call.
//
// A family's source includes this header to see its callees: the native
// ones through their families' headers, the others through
// game/pending_routines.h. The program module builds the dispatch table from
// `kGameFamilies`.
//
// A new routine family is a .cpp/.h pair in its feature folder (the folder's
// library picks the .cpp up by itself, game/game.cmake); here its header is
// included and its entry list named, below.
#pragma once
#include <array>
#include <iterator>

#include "game/entries.h"
#include "game/families.h"
#include "runtime/recomp_kit.h"  // the families not yet in the table form still call the bridge
#include "game/pending_routines.h"

#include "game/boot/legal_screen.h"
#include "game/boot/logo.h"
#include "game/boot/reset.h"
#include "game/boot/system_vars.h"
#include "game/boot/vram_clear.h"
#include "game/gen_stubs.h"
#include "game/interrupts/nmi.h"
#include "game/interrupts/race_nmi.h"
#include "game/math/division.h"
#include "game/resources/directory.h"
#include "game/save/high_scores.h"
#include "game/save/validation.h"
#include "game/save/wipe_screen.h"
#include "game/screen/fades.h"

// The families not yet in the table form (the others: game/families.h).
inline constexpr GameFamily kLegacyFamilies[] = {
    game_family("power-on path and main loop", kBootResetEntries),
};

#define GAME_FAMILY_ROW(id) k##id##Family,
inline constexpr GameFamily kTableFamilies[] = {GAME_FAMILIES(GAME_FAMILY_ROW)};
#undef GAME_FAMILY_ROW

constexpr auto game_all_families() {
  std::array<GameFamily, std::size(kTableFamilies) + std::size(kLegacyFamilies)> all{};
  size_t n = 0;
  for (const GameFamily& f : kTableFamilies) all[n++] = f;
  for (const GameFamily& f : kLegacyFamilies) all[n++] = f;
  return all;
}
inline constexpr auto kGameFamilies = game_all_families();
