// Coverage rows, work-RAM routine notes and coverage manifests.
//
// While coverage capture is on (base/tier2_capture.h), the interpreter bridge
// reports every place where control had to go through the interpreter. Each
// distinct (site, target, entry mode, site kind) becomes one `CoverageRow`
// that counts how its interpreted runs ended; routines run from work RAM are
// noted with their first 512 code bytes; each row reaches the journal the
// first time something new happens to it; and the whole picture is written
// as a manifest (a JSON checkpoint through "<path>.tmp" and rename) every
// five seconds, when capture goes off, before a new ROM identity and at exit.
// The entry points the bridge and the frame loop call are declared in
// base/tier2_capture.h; this header adds the rows themselves and the
// report-style calls.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "runtime/cpu_state.h"

// The rows' records (CoverageRow, RamRoutineNote, Tier2Rows) are with the
// kit's other records (kit_state.h); their one instance is the kit's.
inline constexpr Tier2Rows& g_tier2_rows_state = g_kit.tier2_rows_state;
inline constexpr Tier2Rows* g_tier2_rows = &g_kit.tier2_rows_state;

// Appends a row to the journal of the game title.
void tier2_journal_row(int row);
// A report-style section of the rows (nothing in the program calls it).
void Tier2CoverageDumpJson(FILE* file);
// The interpreter bridge's interpreted-dispatch count and the row totals.
long interp_tier_hit_count();
void interp_tier2_stats(int* rows, uint64_t* completed, uint64_t* bailed);

// Where the game title comes from ("unknown" until set) and, for tests, the
// wall clock the five-second checkpoint follows.
void tier2_rows_set_title_source(const char* (*title)());
void tier2_rows_set_clock(time_t (*clock)());
