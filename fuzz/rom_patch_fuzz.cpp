// IPS and BPS patches from any bytes, applied to a fixed 64 KiB source image
// with a 1 MiB limit: a patch is applied or refused, never read or written
// out of bounds, and a result never passes the limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/rom_patch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> source = [] {
    std::vector<uint8_t> s(65536);
    for (size_t i = 0; i < s.size(); i++) s[i] = uint8_t(i * 7 + 3);
    return s;
  }();
  constexpr size_t kLimit = 1 << 20;
  snes_rom_patch_detect(data, size);
  uint8_t* out = nullptr;
  size_t out_size = 0;
  const int status = snes_rom_patch_apply(source.data(), source.size(), data, size, kLimit, &out, &out_size);
  if (status == kRomPatchOk) {
    if (!out || out_size > kLimit) abort();
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < out_size; i++) sum = uint8_t(sum + out[i]);
  } else if (out) {
    abort();  // a refusal hands nothing back
  }
  free(out);
  return 0;
}
