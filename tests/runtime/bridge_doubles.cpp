// Stand-ins for the libraries around the machine wiring (bridge_doubles.h).
#include "tests/runtime/bridge_doubles.h"

#include "base/audio_trace.h"
#include "base/tier2_capture.h"
#include "runtime/tier2_rows.h"
#include "runtime/cpu_state.h"

namespace bridge_doubles {
// Shared by every double below and read by tests through the header's extern. Recording adds to
// what is already there, so entries from an earlier test stay until reset() runs.
Calls calls;
// Assigning a fresh Calls empties the lists and strings, zeroes the counters and nulls the stored
// probes and hook, so a test that needs those pointers must have them registered again afterwards.
void reset() { calls = Calls(); }
}  // namespace bridge_doubles

using bridge_doubles::calls;

// ---------------------------------------------------------------- coverage capture

volatile uint32_t g_tier2_capture_active = 0;
// Stays false even after a default of true is recorded; the setter below only notes the request.
bool tier2_capture_enabled() { return false; }
// Follows the recorded digest: false after reset(), true once a non-empty digest arrives. A null
// digest also gives true, because it is stored as "(null)".
bool tier2_capture_has_identity() { return !calls.identity_digest.empty(); }
void tier2_capture_set_default_enabled(bool enabled) { calls.coverage_default_enabled = enabled; }
void tier2_capture_set_entry_probe(const char* (*probe)(uint32_t, int)) { calls.entry_probe = probe; }
void tier2_capture_set_checkpoint_hook(void (*hook)()) { calls.checkpoint_hook = hook; }
void tier2_capture_set_identity(const char* digest, const char* module, const char* program, const char* mapper) {
  // Building a std::string from a null pointer is undefined, so null becomes a visible marker that
  // a test can tell apart from "".
  calls.identity_digest = digest ? digest : "(null)";
  calls.identity_module = module ? module : "(null)";
  calls.identity_program = program ? program : "(null)";
  calls.identity_mapper = mapper ? mapper : "(null)";
}
void tier2_capture_set_build_digest(const char* text) { calls.build_digest = text ? text : "(null)"; }
void Tier2CoverageReset() { calls.coverage_resets++; }
void Tier2CoverageWriteDefaultManifest(const char* title) { calls.manifests.push_back(title ? title : "(null)"); }
void Tier2CoverageWriteManifest(const char*, const char*) {}
const char* tier2_capture_manifest_path(const char*) { return ""; }
void Tier2CoverageTick() {}
int tier2_capture_flush() { return 0; }
void tier2_capture_instruction(uint32_t, int, int, int) {}
void tier2_capture_cpu_instruction(int, uint32_t, int, int, int) {}
int tier2_discover(uint32_t, uint32_t, int, int, int) { return -1; }
void tier2_record(uint32_t, uint32_t, int, int, int) {}
// The same number on every call, so it cannot order events.
uint64_t tier2_capture_next_sequence() { return 1; }
void ram_routine_note(uint32_t, uint32_t, int) {}
void tier2_rows_set_title_source(const char* (*)()) {}

// ---------------------------------------------------------------- audio trace

void audio_trace_set_producer(bool) {}
// Kept but not called here; a test can invoke it through calls.beam_probe.
void audio_trace_set_beam_probe(void (*probe)(int*, int*)) { calls.beam_probe = probe; }
void audio_trace_set_frame_source(const uint32_t*) {}
void audio_trace_on_guest_sync(int kind, uint64_t) {
  // Other kinds are dropped, and the timestamp is ignored for all of them.
  if (kind == 0) calls.apu_syncs++;
}
void audio_trace_on_pace(bool, uint64_t) {}
void audio_trace_on_cpu_port_read(uint32_t, uint8_t) {}
void audio_trace_on_cpu_port_write(uint32_t port, uint8_t value) {
  // The cast keeps the low eight bits, so 0x2140 would be stored as 0x40. The clock is read at the
  // moment of the call, and entries stay in arrival order.
  calls.port_writes.push_back({uint8_t(port), value, g_cpu.master_cycles});
}
void audio_trace_on_cpu_port_apply(uint32_t, uint8_t) {}
void audio_trace_on_spc_port_read(uint32_t, uint8_t) {}
void audio_trace_on_spc_port_write(uint32_t, uint8_t) {}
void audio_trace_on_spc_port_repeats(uint64_t, uint64_t) {}
void audio_trace_on_reg_write(uint32_t, uint8_t) {}
void audio_trace_on_sample(int16_t, int16_t, bool, uint32_t) {}
void audio_trace_on_samples(const int16_t*, uint32_t, uint32_t) {}
void audio_trace_on_dropped_samples(const int16_t*, uint32_t, uint32_t) {}
void audio_trace_on_consume(uint32_t, uint32_t, uint32_t) {}
void audio_trace_on_output_priming(uint32_t) {}
void audio_trace_on_output_underflow(uint32_t, uint32_t) {}
void audio_trace_on_fast_forward_discard(uint32_t, uint32_t) {}
// A constant keeps real time out of test results.
uint64_t audio_trace_wall_ms() { return 0; }
