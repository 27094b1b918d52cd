// Where the runtime forces inlining, and the one build where it does not.
//
// The kit's operations, the bus helpers and the interpreter's steps are
// forced into their callers (`RT_ALWAYS_INLINE`), so that a routine body or
// the dispatch switch is one function the optimiser sees whole. Under a
// sanitizer that forcing makes every instrumented body many times larger and
// slower to compile (a generated game file takes minutes and a dozen
// megabytes instead of a minute and two; the interpreter's switch under
// clang does not finish at all), so there the compiler is left to choose.
// Inlining changes no result: a sanitized build runs the same code.
#pragma once

// GCC names AddressSanitizer with a macro; clang answers __has_feature for
// it and for UBSan alike.
#if defined(__SANITIZE_ADDRESS__)
#define RT_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define RT_SANITIZED_BUILD 1
#endif
#endif
#ifndef RT_SANITIZED_BUILD
#define RT_SANITIZED_BUILD 0
#endif

#if RT_SANITIZED_BUILD
#define RT_ALWAYS_INLINE
#else
#define RT_ALWAYS_INLINE [[gnu::always_inline]]
#endif
