// Stand-ins for the runtime's diagnostic report sections, writing what the
// runtime writes when its diagnostics are off.
#include "host/post_mortem.h"

void RecompStackBalDumpJson(FILE* f) {
  fprintf(f, "  \"stack_balance\": [],\n");
  fprintf(f, "  \"stack_balance_disabled\": true,\n");
}

void CpuUnresolvedAbandonDumpJson(FILE* f) {
  fprintf(f,
          "  \"unresolved_abandons\": {\"total_hits\": 0, \"distinct_sites\": 0, \"overflowed_hits\": 0, "
          "\"sites\": []},\n");
}

void CpuDispatchLogDumpJson(FILE* f) {
  fprintf(f, "  \"dispatch_log\": {\"disabled\":true,\"total\":0,\"shown\":0,\"events\":[]},\n");
}
