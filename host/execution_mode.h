// Execution-mode policy: may optimized replacements of generated routines
// run instead of the faithful ones?
//
// The mode is resolved once per process from the build default, the
// environment variable VELKOR_EXECUTION_MODE (off, on, force, verify, auto,
// or the aliases lle and hle) and VELKOR_FORCE_FLOOR (forces off). No
// optimized replacement exists in this build, so every mode runs the faithful
// routines; the policy still counts registrations and fallbacks.
#pragma once

enum VelkorExecutionMode : int {
  kExecOff = 0,
  kExecOn = 1,
  kExecForce = 2,
  kExecVerify = 3,
  kExecAuto = 4,
};

int velkor_execution_mode(int build_default);
const char* velkor_execution_mode_name(int mode);
bool velkor_execution_optimized_allowed(int mode);
bool velkor_execution_publishes_floor(int mode);
bool velkor_execution_fallback_is_failure(int mode);
void velkor_execution_register_optimization(const char* name);
unsigned velkor_execution_optimization_count();
void velkor_execution_note_fallback(const char* name);
unsigned velkor_execution_fallback_count();
