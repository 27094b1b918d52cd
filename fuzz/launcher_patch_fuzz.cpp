// The launcher's ROM patcher from any bytes: the first byte gives the source
// length, the source follows, the rest is the patch. A result never exceeds
// the image cap, lowered here to 1 MiB so that runs near it stay quick (the
// cap's checks do not depend on its size).
#include <cstdint>
#include <cstdlib>

#include "launcher/formats/digest.h"

constexpr size_t kFuzzLimit = size_t(1) << 20;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rom_patch_set_image_limit(kFuzzLimit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t source_size = data[0];
  if (source_size > size - 1) source_size = size - 1;
  const uint8_t* source = data + 1;
  const uint8_t* patch = source + source_size;
  const size_t patch_size = size - 1 - source_size;
  uint8_t* image = nullptr;
  size_t image_size = 0;
  const bool ok = rom_patch_apply(source_size ? source : nullptr, source_size, patch, patch_size, &image, &image_size);
  if (ok != (image != nullptr)) abort();
  if (ok && image_size > kFuzzLimit) abort();
  free(image);
  return 0;
}
