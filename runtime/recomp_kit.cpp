// The out-of-line part of the routine kit: the dispatcher's abort (block
// figures from instruction bytes: kit_block_cost.cpp).
#include "runtime/recomp_kit.h"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void kit_dispatch_leak(RoutineResult r, const char* name) {
  std::fprintf(stderr, "[recomp] non-local-return SKIP_%d leaked past void alias %s\n", int(r), name);
  std::fflush(stderr);
  std::abort();
}
