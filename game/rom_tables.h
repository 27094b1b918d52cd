// Where the game's data tables lie in the user's ROM: addresses only.
//
// The program carries none of the game's data. Routines read every table
// from the cartridge through the bus, at the moment and in the order the
// guest code reads it, so this header holds 24-bit guest addresses (and the
// layout facts that go with them), never contents.
#pragma once
#include <cstdint>

// ---------------------------------------------------------------- [SECTION] resource directory

// Five-byte `ResDirEntry` records: bank byte (bit 7 = packed), address word,
// length word. One table, right after the resource loaders' code; the game
// points `ResDirectory` at one of two windows into it.
inline constexpr uint32_t ResDirTable = 0x82B32F;
inline constexpr uint32_t ResDirEntrySize = 5;
inline constexpr uint32_t ResDirEntryCount = 280;  // up to the next routine at $82:B8A7
inline constexpr uint32_t ResDirMainWindow = ResDirTable;                        // resource k = entry k
inline constexpr uint32_t ResDirRaceWindow = ResDirTable + 239 * ResDirEntrySize;  // $82:B7DA: resource k = entry 239 + k
// The track loader's name for the race window: its tile sets are numbered there.
inline constexpr uint32_t TrackBlockDirectory = ResDirRaceWindow;
