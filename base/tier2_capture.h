// Coverage capture: which guest code ran interpreted, and why.
//
// While capture is on, the interpreter's run core reports every interpreted
// instruction and every fallback site (an address that had no native entry);
// the capture keeps counts and writes a manifest and a journal. While it is
// off — the default — everything here returns at once.
//
// This file is the switchboard and the file layer: the decision, the capture
// identity (ROM digest, program module, digests, mapper), the capture id and
// the manifest and journal paths, their common JSON header, the journal
// stream and the table of interpreted-instruction costs. The rows and the
// manifest body are the runtime's (tier2_discover and the Tier2Coverage*
// calls below).
#pragma once
#include <cstdint>
#include <cstdio>

extern volatile uint32_t g_tier2_capture_active;

// The switchboard: capture is on or off from (strongest first) the launch
// option, the environment (VELKOR_TIER2_CAPTURE or VELKOR_TIER2, then
// VELKOR_TIER2_JOURNAL), [Diagnostics] CoverageCapture, and the mod runtime's
// coverage feature or the game's default. Every setter works the decision
// out again; `tier2_capture_enabled` does so on first use.
bool tier2_capture_enabled();
bool tier2_capture_has_identity();
void tier2_capture_set_default_enabled(bool enabled);
// The mod runtime's engine-owned coverage feature is selected (non-zero).
void tier2_capture_set_selection(int selected);
// Non-zero when the launcher is to show the coverage feature.
int tier2_capture_exposed();
// "launch", "environment", "journal environment", "config", "mod" or
// "default" (also before the first decision).
const char* tier2_capture_setting_source();
// Test seam: every switch back to its state at process start, undecided.
void tier2_capture_reset_switches();
// The probe answers why an address has or lacks a native entry (a reason text).
void tier2_capture_set_entry_probe(const char* (*probe)(uint32_t address24, int variant));
void tier2_capture_set_checkpoint_hook(void (*hook)());
void tier2_capture_set_identity(const char* rom_digest_text, const char* module_id,
                                const char* program_digest, const char* mapper_name);
void tier2_capture_set_build_digest(const char* text);
void Tier2CoverageReset();
void Tier2CoverageWriteDefaultManifest(const char* title);
void Tier2CoverageWriteManifest(const char* path, const char* title);
const char* tier2_capture_manifest_path(const char* title);
void Tier2CoverageTick();
int tier2_capture_flush();
void tier2_capture_instruction(uint32_t pc24, int mx, int e, int cycles);
void tier2_capture_cpu_instruction(int processor, uint32_t pc24, int mx, int e, int cycles);
// Coverage row for (site, target, flags, kind), or -1 when capture is off or full.
// flags = e << 2 | m << 1 | x; kind 0 indirect dispatch, 1 indirect goto,
// 2 bank miss, 3 call gap, 4 goto gap; hit = -1 counts a pending hit.
int tier2_discover(uint32_t site24, uint32_t target24, int flags, int kind, int hit);
// outcome 0 bailed, 1 completed, 2 observed, 3 yielded.
void tier2_record(uint32_t site24, uint32_t target24, int flags, int kind, int outcome);
uint64_t tier2_capture_next_sequence();
void ram_routine_note(uint32_t target24, uint32_t site24, int flags);
// The desktop host's settings switch capture: the coverage mod exposed
// (command line, config), the capture asked for at launch; -1 leaves one as
// it is.
void tier2_capture_configure(int expose, int config, int launch);

// Files. Paths are prepared on first use after each identity change; an
// empty text means they could not be built.
const char* tier2_capture_journal_path(const char* title);
// Writes the opening of a manifest ("coverage") or journal line
// ("discovery") header; the caller appends its fields and the closing brace.
void tier2_capture_write_header(FILE* file, const char* title, bool discovery);
// The journal stream, opened for appending when needed; null while capture
// is off or after a journal failure.
FILE* tier2_capture_journal(const char* title);
void tier2_capture_close();
int tier2_capture_journal_failed();
// The entry probe's reason text, or "exact_entry_unavailable" without one.
const char* tier2_capture_entry_reason(uint32_t pc24, int mode);
uint64_t tier2_capture_dropped_costs();
// The "dropped_cost_samples" and "costs" fields of a manifest.
void tier2_capture_write_costs(FILE* file);
void tier2_capture_write_cost_checkpoint(const char* title);
void tier2_capture_append_discovery(const char* title, uint32_t site, uint32_t target, const char* entry_mx,
                                    const char* site_kind, int outcome, int frame);
