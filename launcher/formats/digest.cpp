// The launcher's digests (formats/digest.h): CRC-32 and SHA-256 are base's
// (base/crc32.h, base/sha256.h); SHA-1 (FIPS 180-4) lives here.
#include <cstring>

#include "base/crc32.h"
#include "base/sha256.h"
#include "launcher/formats/digest.h"

namespace {

// Hashes a whole in-memory buffer per call and keeps nothing between calls. For SHA-1 the message
// is cut into 64-byte blocks that are folded one after another into five running words, and the
// padded tail goes through the same step last. Turning the finished 20 bytes into text is a
// separate step.
uint32_t Rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

void sha1_block(uint32_t h[5], const uint8_t* block) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
           block[4 * i + 3];
  for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const uint32_t t = Rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = Rotl(b, 30);
    b = a;
    a = t;
  }
  // The block's result is added to the words it started from, which chains the blocks: they have
  // to arrive in message order.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

}  // namespace

// An empty input yields 0 without the pointer being passed on, so it may be null then.
uint32_t holvek_crc32_compute(const void* data, size_t length) { return length ? crc32_compute(data, length) : 0; }

void holvek_sha256_compute(const void* data, size_t length, uint8_t out[32]) { sha256_compute(data, length, out); }

void holvek_sha1_compute(const void* data, size_t size, uint8_t digest[20]) {
  uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const uint8_t* p = static_cast<const uint8_t*>(data);
  const size_t whole = size / 64 * 64;
  for (size_t i = 0; i < whole; i += 64) sha1_block(h, p + i);
  // The tail, a 0x80 byte, zeros and the bit length: one or two blocks.
  uint8_t tail[128] = {};
  const size_t rest = size - whole;
  if (rest) memcpy(tail, p + whole, rest);
  tail[rest] = 0x80;
  // Padding needs 9 bytes, the 0x80 and the length: a rest of 55 just fills one block (55 + 1 + 8
  // = 64), a rest of 56 spills into a second.
  const size_t blocks = rest < 56 ? 1 : 2;
  const uint64_t bits = uint64_t(size) * 8;
  // Big-endian, ending on the last byte of the final block: a 3-byte message puts 24 in tail[63].
  for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = uint8_t(bits >> (8 * i));
  for (size_t b = 0; b < blocks; ++b) sha1_block(h, tail + 64 * b);
  for (int i = 0; i < 5; ++i) {
    digest[4 * i] = uint8_t(h[i] >> 24);
    digest[4 * i + 1] = uint8_t(h[i] >> 16);
    digest[4 * i + 2] = uint8_t(h[i] >> 8);
    digest[4 * i + 3] = uint8_t(h[i]);
  }
}

void holvek_sha1_hex(const uint8_t digest[20], char text[41]) {
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 20; ++i) {
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 15];
  }
  text[40] = '\0';
}
