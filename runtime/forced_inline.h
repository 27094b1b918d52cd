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

#include "base/sanitized_build.h"

#define RT_SANITIZED_BUILD CYC_SANITIZED_BUILD

#if RT_SANITIZED_BUILD
#define RT_ALWAYS_INLINE
#else
#define RT_ALWAYS_INLINE [[gnu::always_inline]]
#endif
