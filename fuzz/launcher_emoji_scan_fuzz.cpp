// Emoji scanning over any bytes: the first byte picks the start offset, the
// rest is the text. Every sequence found lies inside the text, at or after
// the offset asked for, and scanning on from its end moves forward.
#include <cstdint>
#include <cstdlib>

#include "launcher/text/recomp_emoji.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  size_t from = data[0] % (length + 2);
  size_t start = 0, found = 0;
  while (recomp_emoji_scan(text, length, from, &start, &found)) {
    if (start < from || found == 0 || start > length || found > length - start) abort();
    from = start + found;
  }
  return 0;
}
