// The N64 input.cfg from any bytes: the table it gives is written, read
// again and must come back the same; writing it again gives the same text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/binds/stores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  N64BindTable first, second;
  hvk_n64_binds_read_text(reinterpret_cast<const char*>(data), size, &first);
  const std::string written = hvk_n64_binds_file_text(&first);
  hvk_n64_binds_read_text(written.data(), written.size(), &second);
  if (memcmp(&first, &second, sizeof first) != 0) abort();
  if (hvk_n64_binds_file_text(&second) != written) abort();
  return 0;
}
