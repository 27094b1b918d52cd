/*
 * Hashes a buffer to 32 bytes and turns a digest into text. sha256_compute starts from the fixed
 * initial state, feeds the whole 64-byte blocks to sha256_block straight from the caller's buffer,
 * then builds the padded last one or two blocks on the stack and feeds those. The eight state
 * words carry all progress between blocks, so blocks must be fed in order. sha256_block itself
 * neither pads nor counts bytes.
 */
#include "base/sha256.h"

#include <cstring>

namespace {

constexpr uint32_t kInit[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr uint32_t kK[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1..31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

// One round with the eight working words named in turn (eight rounds bring
// the names back round), so no word is moved between rounds; Ch and Maj in
// their shorter forms.
#define SHA256_ROUND(a, b, c, d, e, f, g, h, i)                                                \
  do {                                                                                          \
    const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + (g ^ (e & (f ^ g))) + kK[i] + w[i]; \
    const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) | (c & (a | b)));  \
    d += t1;                                                                                    \
    h = t1 + t2;                                                                                \
  } while (0)

void sha256_block(uint32_t state[8], const uint8_t block[64]) {
  uint32_t w[64];
  // Words are read big-endian byte by byte, so the result does not depend on the host's byte order
  // or on the alignment of block.
  for (int i = 0; i < 16; i++)
    w[i] = uint32_t(block[i * 4]) << 24 | uint32_t(block[i * 4 + 1]) << 16 |
           uint32_t(block[i * 4 + 2]) << 8 | block[i * 4 + 3];
  // Stretches the 16 input words to 64. Each new word needs those 2, 7, 15 and 16 places back, so
  // the loop must run upwards.
  for (int i = 16; i < 64; i++) {
    uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int i = 0; i < 64; i += 8) {
    SHA256_ROUND(a, b, c, d, e, f, g, h, i);
    SHA256_ROUND(h, a, b, c, d, e, f, g, i + 1);
    SHA256_ROUND(g, h, a, b, c, d, e, f, i + 2);
    SHA256_ROUND(f, g, h, a, b, c, d, e, i + 3);
    SHA256_ROUND(e, f, g, h, a, b, c, d, i + 4);
    SHA256_ROUND(d, e, f, g, h, a, b, c, i + 5);
    SHA256_ROUND(c, d, e, f, g, h, a, b, i + 6);
    SHA256_ROUND(b, c, d, e, f, g, h, a, i + 7);
  }
  // Adding to the incoming state, not replacing it, chains this block to those before it.
  state[0] += a; state[1] += b; state[2] += c; state[3] += d;
  state[4] += e; state[5] += f; state[6] += g; state[7] += h;
}
#undef SHA256_ROUND

void sha256_compute(const void* data, size_t size, uint8_t out[32]) {
  uint32_t state[8];
  memcpy(state, kInit, sizeof(state));
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t whole = size / 64;
  for (size_t i = 0; i < whole; i++) sha256_block(state, p + i * 64);

  // Tail: the remainder, a 1 bit, zeros, and the bit length in the last 8
  // bytes; a second block when more than 55 bytes remain.
  uint8_t tail[128] = {};
  // 0 to 63 bytes; an empty input or an exact multiple of 64 still gets a tail block of padding.
  size_t rest = size - whole * 64;
  // Skipped at zero so that an empty input with a null pointer never reaches memcpy.
  if (rest) memcpy(tail, p + whole * 64, rest);
  tail[rest] = 0x80;
  // The marker byte and the length take 9 bytes: 55 + 9 = 64 just fits, while 56 + 9 = 65 needs
  // the second block.
  size_t blocks = rest > 55 ? 2 : 1;
  uint64_t bits = uint64_t(size) * 8;
  // Big-endian, lowest byte last: for 3 bytes of input, bits is 24, so tail[63] becomes 0x18 and
  // the seven bytes before it stay 0.
  for (int i = 0; i < 8; i++) tail[blocks * 64 - 1 - i] = uint8_t(bits >> (8 * i));
  for (size_t i = 0; i < blocks; i++) sha256_block(state, tail + i * 64);

  // The digest is the state words in order, highest byte first, again independent of the host.
  for (int i = 0; i < 8; i++) {
    out[i * 4 + 0] = uint8_t(state[i] >> 24);
    out[i * 4 + 1] = uint8_t(state[i] >> 16);
    out[i * 4 + 2] = uint8_t(state[i] >> 8);
    out[i * 4 + 3] = uint8_t(state[i]);
  }
}

std::string sha256_hex(const uint8_t digest[32]) {
  static const char kHex[] = "0123456789abcdef";
  std::string s(64, '0');
  for (int i = 0; i < 32; i++) {
    // High nibble first: 0xA7 becomes "a7".
    s[i * 2] = kHex[digest[i] >> 4];
    s[i * 2 + 1] = kHex[digest[i] & 15];
  }
  return s;
}
