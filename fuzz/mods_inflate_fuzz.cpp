// inflate_deflate on arbitrary streams. Input: 2 bytes of expected size
// (at most 64 KiB - 1), then the raw stream. Properties: success means exactly
// the expected size; failure leaves no output; wherever zlib's raw inflate
// also accepts the stream, the two outputs are identical; the bit-serial
// reference decoder agrees with the table-driven one on every input.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mods/archive.h"

namespace {

constexpr size_t kCap = 0xFFFF;

bool zlib_raw(const uint8_t* in, size_t size, std::vector<uint8_t>& out) {
  z_stream s{};
  if (inflateInit2(&s, -15) != Z_OK) return false;
  out.assign(kCap + 1, 0);
  s.next_in = const_cast<Bytef*>(in);
  s.avail_in = uInt(size);
  s.next_out = out.data();
  s.avail_out = uInt(out.size());
  const int rc = inflate(&s, Z_FINISH);
  out.resize(s.total_out);
  inflateEnd(&s);
  return rc == Z_STREAM_END && out.size() <= kCap;
}

void check(const uint8_t* in, size_t size, size_t expected, const std::vector<uint8_t>* oracle) {
  std::vector<uint8_t> out, serial;
  const bool ok = Velkor::inflate_deflate(in, size, expected, out);
  // The lookup tables change nothing: the bit-serial decoder accepts the
  // same streams with the same output.
  if (Velkor::inflate_deflate_bit_serial(in, size, expected, serial) != ok || serial != out) std::abort();
  if (ok) {
    if (out.size() != expected) std::abort();
    if (oracle && out != *oracle) std::abort();
  } else if (!out.empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t expected = size_t(data[0]) | size_t(data[1]) << 8;
  const uint8_t* stream = data + 2;
  const size_t stream_size = size - 2;
  std::vector<uint8_t> oracle;
  const bool zlib_ok = zlib_raw(stream, stream_size, oracle);
  check(stream, stream_size, expected, zlib_ok && oracle.size() == expected ? &oracle : nullptr);
  if (zlib_ok && oracle.size() != expected) check(stream, stream_size, oracle.size(), &oracle);
  return 0;
}
