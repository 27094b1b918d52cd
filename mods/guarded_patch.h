// Guarded byte patches: change memory only where it holds what you expect.
//
// Everything revolves around the `GuardedPatch` record: up to 256 bytes at a
// caller-given address, the bytes expected there and the bytes to put in
// their place. Applying writes the replacement only over the expected bytes;
// reverting puts the expected bytes back and reports whether the replacement
// was still intact. A registry of up to 64 patches can take every applied
// patch out at once (suspend, nested), put them back (resume) or revert them
// all.
//
//   not applied --apply--> applied --suspend_all--> applied + suspended
//        ^                  |   ^                       |
//        +---revert(_all)---+   +------resume_all-------+
//        +------- revert_all, or resume_all finding other bytes ---+
//
// Every operation reports one of the `GuardedPatchStatus` codes; the record
// keeps counters for diagnostics. No lock, no allocation: patches and the
// registry are used from one thread. The caller owns each record; the
// registry only points to it.
#pragma once
#include <cstdint>

enum GuardedPatchStatus : uint32_t {
  kGuardedPatchOk = 0,
  kGuardedPatchAlreadyApplied = 1,
  kGuardedPatchNotApplied = 2,
  kGuardedPatchExpectedMismatch = 3,
  kGuardedPatchPatchMismatch = 4,
  kGuardedPatchInvalid = 5,
  kGuardedPatchRegistryFull = 6,
};

inline constexpr uint64_t kGuardedPatchMaxLength = 256;
inline constexpr uint32_t kGuardedPatchRegistrySize = 64;

struct GuardedPatch {
  const char* name;  // not copied; "guarded_patch" when none is given
  uint8_t* target;
  uint64_t length;   // 1 to 256
  uint8_t expected[256];
  uint8_t replacement[256];
  uint32_t applied;    // applied and not reverted
  uint32_t suspended;  // applied, but taken out by a suspend
  uint32_t apply_count;
  uint32_t mismatch_count;
  uint32_t last_status;
};

// Clears the record and fills it; 5 (record cleared) for a bad length or a
// null pointer, 5 and nothing written for a null patch.
uint32_t guarded_patch_init(GuardedPatch* patch, const char* name, void* target, uint64_t length,
                            const void* expected, const void* replacement);
uint32_t guarded_patch_apply(GuardedPatch* patch);
uint32_t guarded_patch_revert(GuardedPatch* patch);
uint32_t guarded_patch_verify(GuardedPatch* patch);

uint32_t guarded_patch_register(GuardedPatch* patch);
void guarded_patch_unregister(GuardedPatch* patch);
void guarded_patch_suspend_all();
void guarded_patch_resume_all();
void guarded_patch_revert_all();
uint32_t guarded_patch_registered_count();
GuardedPatch* guarded_patch_registered_at(uint32_t index);

const char* guarded_patch_status_name(uint32_t status);
