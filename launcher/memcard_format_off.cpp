// Memory-card formatting while the launcher has no formatter: creating a new
// card fails, so the model leaves the slot as it was.
#include "launcher/launcher_digest.h"

int holvek_memcard_format_file(const char*) { return -1; }
