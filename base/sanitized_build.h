// Whether this build carries AddressSanitizer or UBSan: CYC_SANITIZED_BUILD
// is 1 there and 0 otherwise.
//
// The SPC700's instruction set (snes/spc_core.h) forces its helpers into the
// batch's loop; under a sanitizer that forcing makes the instrumented loop
// many times larger and slower to compile (clang does not finish spc.cpp at
// all), so there inlining is left to the compiler, as the runtime leaves it
// for the 65816's steps (runtime/forced_inline.h, which takes this test).
#pragma once

// GCC names AddressSanitizer with a macro; clang answers __has_feature for
// it and for UBSan alike.
#if defined(__SANITIZE_ADDRESS__)
#define CYC_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define CYC_SANITIZED_BUILD 1
#endif
#endif
#ifndef CYC_SANITIZED_BUILD
#define CYC_SANITIZED_BUILD 0
#endif
