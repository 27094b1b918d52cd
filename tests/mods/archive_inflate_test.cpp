// The DEFLATE decoder against zlib's raw inflate (window bits -15): streams
// zlib writes with every strategy at every level decode to the same bytes;
// hand-made streams show each refusal; mutated streams that zlib accepts
// decode identically whenever the decoder accepts them too, and the
// table-driven decoder agrees with the bit-serial one throughout.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mods/archive.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes zlib_deflate(const Bytes& in, int level, int strategy) {
  z_stream s{};
  EXPECT_EQ(deflateInit2(&s, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
  Bytes out(deflateBound(&s, uLong(in.size())) + 16);
  s.next_in = const_cast<Bytef*>(in.data());
  s.avail_in = uInt(in.size());
  s.next_out = out.data();
  s.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// zlib's raw inflate with at most `cap` bytes of output; false unless the
// stream ends properly.
bool zlib_inflate(const Bytes& in, size_t cap, Bytes& out) {
  z_stream s{};
  if (inflateInit2(&s, -15) != Z_OK) return false;
  out.assign(cap + 1, 0);
  s.next_in = const_cast<Bytef*>(in.data());
  s.avail_in = uInt(in.size());
  s.next_out = out.data();
  s.avail_out = uInt(out.size());
  const int rc = inflate(&s, Z_FINISH);
  out.resize(s.total_out);
  inflateEnd(&s);
  return rc == Z_STREAM_END && out.size() <= cap;
}

bool ours(const Bytes& in, size_t expected, Bytes& out) {
  return Velkor::inflate_deflate(in.data(), in.size(), expected, out);
}

std::vector<std::pair<std::string, Bytes>> sample_data() {
  std::mt19937 rng(7);
  Bytes random(100000);
  for (auto& b : random) b = uint8_t(rng());
  Bytes text;
  const char* words[] = {"track ", "ramp ", "boost ", "stunt ", "loop\n", "driver ", "lap "};
  while (text.size() < 200000) {
    const char* w = words[rng() % 7];
    text.insert(text.end(), w, w + std::strlen(w));
  }
  Bytes runs;
  while (runs.size() < 150000) runs.insert(runs.end(), 1 + rng() % 700, uint8_t(rng() % 4));
  Bytes mixed;
  for (int i = 0; i < 40; i++) {
    const Bytes& from = i % 3 == 0 ? random : i % 3 == 1 ? text : runs;
    size_t at = rng() % (from.size() - 5000);
    mixed.insert(mixed.end(), from.begin() + at, from.begin() + at + 1000 + rng() % 4000);
  }
  return {{"empty", {}}, {"one", {42}}, {"random", random}, {"text", text}, {"runs", runs}, {"mixed", mixed},
          {"zeros", Bytes(300000, 0)}};
}

TEST(Inflate, MatchesZlibForEveryStrategyAndLevel) {
  const struct {
    const char* name;
    int strategy;
  } strategies[] = {{"default", Z_DEFAULT_STRATEGY}, {"filtered", Z_FILTERED}, {"huffman", Z_HUFFMAN_ONLY},
                    {"rle", Z_RLE},                  {"fixed", Z_FIXED}};
  for (const auto& [name, data] : sample_data()) {
    for (const auto& st : strategies) {
      for (int level = 0; level <= 9; level++) {
        const Bytes z = zlib_deflate(data, level, st.strategy);
        Bytes expect, got;
        ASSERT_TRUE(zlib_inflate(z, data.size(), expect));
        ASSERT_EQ(expect, data);
        ASSERT_TRUE(ours(z, data.size(), got)) << name << " " << st.name << " level " << level;
        ASSERT_EQ(got, data) << name << " " << st.name << " level " << level;
        if (data.size() <= 200000 && level % 3 == 0) {
          ASSERT_TRUE(Velkor::inflate_deflate_bit_serial(z.data(), z.size(), data.size(), got));
          ASSERT_EQ(got, data);
        }
      }
    }
  }
}

TEST(Inflate, OutputShortOrLongFails) {
  const Bytes data = sample_data()[3].second;
  for (int level : {0, 1, 6, 9}) {
    const Bytes z = zlib_deflate(data, level, Z_DEFAULT_STRATEGY);
    Bytes out;
    EXPECT_FALSE(ours(z, data.size() - 1, out)) << level;
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ours(z, data.size() + 1, out)) << level;
    // Input after the final block is ignored.
    Bytes padded = z;
    padded.insert(padded.end(), {1, 2, 3});
    EXPECT_TRUE(ours(padded, data.size(), out));
  }
}

TEST(Inflate, MutatedStreamsDecodeLikeZlibWhereBothAccept) {
  std::mt19937 rng(11);
  int both = 0;
  for (const auto& [name, data] : sample_data()) {
    if (data.size() < 2) continue;
    Bytes small(data.begin(), data.begin() + std::min<size_t>(data.size(), 3000));
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
      const Bytes z = zlib_deflate(small, 6, strategy);
      for (int round = 0; round < 300; round++) {
        Bytes m = z;
        for (int k = 0; k < 1 + int(rng() % 3); k++) m[rng() % m.size()] ^= uint8_t(1u << (rng() % 8));
        Bytes expect, got, serial;
        // The lookup tables decide nothing: the bit-serial decoder agrees.
        const size_t guess = small.size() - 1 + rng() % 3;
        EXPECT_EQ(ours(m, guess, got), Velkor::inflate_deflate_bit_serial(m.data(), m.size(), guess, serial));
        EXPECT_EQ(got, serial);
        if (!zlib_inflate(m, small.size() * 2, expect)) continue;
        if (!ours(m, expect.size(), got)) continue;
        EXPECT_EQ(got, expect) << name;
        both++;
      }
    }
  }
  EXPECT_GT(both, 0);
}

// ---------------------------------------------------------------- hand-made streams
struct BitWriter {
  Bytes bytes;
  uint32_t used = 0;
  void put(uint32_t value, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
      if (used % 8 == 0) bytes.push_back(0);
      bytes.back() |= uint8_t(((value >> i) & 1) << (used % 8));
      used++;
    }
  }
  // A Huffman code goes first bit first, most significant bit first.
  void code(uint32_t code, uint32_t length) {
    for (uint32_t i = length; i-- > 0;) put((code >> i) & 1, 1);
  }
  void fixed_symbol(uint32_t s) {
    if (s < 144) code(0x30 + s, 8);
    else if (s < 256) code(0x190 + s - 144, 9);
    else if (s < 280) code(s - 256, 7);
    else code(0xC0 + s - 280, 8);
  }
};

// A dynamic block: literals 0..254 of 8 bits, 255 and 256 of 9 bits, one
// distance code of `dist_length` bits (0 or 1); then the literals of `text`
// and the end code.
Bytes dynamic_block(uint32_t dist_length, const std::string& text) {
  BitWriter w;
  w.put(1, 1);
  w.put(2, 2);
  w.put(0, 5);   // HLIT 257
  w.put(0, 5);   // HDIST 1
  w.put(14, 4);  // HCLEN 18, in the order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
  // Code-length code: 8 -> "0", 0 -> "10", 1 -> "110", 9 -> "111".
  const uint32_t cl[18] = {0, 0, 0, 2, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
  for (uint32_t v : cl) w.put(v, 3);
  auto length_symbol = [&](uint32_t len) {
    if (len == 8) w.code(0, 1);
    else if (len == 0) w.code(2, 2);
    else if (len == 1) w.code(6, 3);
    else w.code(7, 3);  // 9
  };
  for (int s = 0; s < 255; s++) length_symbol(8);
  length_symbol(9);
  length_symbol(9);
  length_symbol(dist_length);
  // Literals 0..254 are the 8-bit codes from 0; 255 and 256 are 0x1FE, 0x1FF.
  for (char c : text) w.code(uint8_t(c), 8);
  w.code(0x1FF, 9);
  return w.bytes;
}

TEST(Inflate, RefusedStreams) {
  Bytes out;
  // Stored block whose NLEN is not the complement of LEN.
  Bytes stored = {0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'};
  EXPECT_TRUE(ours(stored, 3, out));
  stored[3] = 0xFB;
  EXPECT_FALSE(ours(stored, 3, out));
  // A stored block that claims more bytes than there are.
  EXPECT_FALSE(ours(Bytes{0x01, 0x04, 0x00, 0xFB, 0xFF, 'a', 'b', 'c'}, 4, out));
  // Not final, and nothing follows.
  EXPECT_FALSE(ours(Bytes{0x00, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'}, 3, out));
  // Block type 3.
  EXPECT_FALSE(ours(Bytes{0x07, 0, 0, 0}, 0, out));

  // A match reaching before the first output byte: 'a', then length 3 at
  // distance 2.
  BitWriter w;
  w.put(1, 1);
  w.put(1, 2);
  w.fixed_symbol('a');
  w.fixed_symbol(257);
  w.code(1, 5);  // distance code 1: distance 2
  w.fixed_symbol(256);
  EXPECT_FALSE(ours(w.bytes, 4, out));
  // The same at distance 1 repeats the byte.
  BitWriter ok;
  ok.put(1, 1);
  ok.put(1, 2);
  ok.fixed_symbol('a');
  ok.fixed_symbol(257);
  ok.code(0, 5);
  ok.fixed_symbol(256);
  ASSERT_TRUE(ours(ok.bytes, 4, out));
  EXPECT_EQ(out, (Bytes{'a', 'a', 'a', 'a'}));

  // Literal/length symbols 286 and 287, distance symbols 30 and 31.
  for (uint32_t s : {286u, 287u}) {
    BitWriter b;
    b.put(1, 1);
    b.put(1, 2);
    b.fixed_symbol('a');
    b.fixed_symbol(s);
    b.fixed_symbol(256);
    Bytes zout;
    EXPECT_FALSE(ours(b.bytes, 1, out)) << s;
    EXPECT_FALSE(zlib_inflate(b.bytes, 16, zout)) << s;
  }
  for (uint32_t d : {30u, 31u}) {
    BitWriter b;
    b.put(1, 1);
    b.put(1, 2);
    b.fixed_symbol('a');
    b.fixed_symbol(257);
    b.code(d, 5);
    b.fixed_symbol(256);
    EXPECT_FALSE(ours(b.bytes, 4, out)) << d;
  }
}

TEST(Inflate, DynamicBlockDistanceCodes) {
  Bytes out, zout;
  // One distance code of 1 bit: incomplete, taken by both decoders.
  const Bytes with_distance = dynamic_block(1, "hello");
  ASSERT_TRUE(zlib_inflate(with_distance, 64, zout));
  EXPECT_EQ(zout, (Bytes{'h', 'e', 'l', 'l', 'o'}));
  ASSERT_TRUE(ours(with_distance, 5, out));
  EXPECT_EQ(out, zout);
  // Every distance length 0: refused although only literals follow.
  const Bytes literals_only = dynamic_block(0, "hello");
  EXPECT_FALSE(ours(literals_only, 5, out));
  EXPECT_TRUE(out.empty());
}

TEST(Inflate, HuffmanTablesAndBitOrder) {
  Velkor::DeflateHuffman h;
  const uint8_t over[3] = {1, 1, 1};
  EXPECT_FALSE(Velkor::build_huffman(over, 3, h));
  const uint8_t empty[4] = {0, 0, 0, 0};
  EXPECT_FALSE(Velkor::build_huffman(empty, 4, h));
  const uint8_t too_long[2] = {16, 1};
  EXPECT_FALSE(Velkor::build_huffman(too_long, 2, h));
  // Incomplete: one code of 2 bits ("00" is symbol 1); "01" matches nothing.
  const uint8_t incomplete[3] = {0, 2, 0};
  ASSERT_TRUE(Velkor::build_huffman(incomplete, 3, h));
  EXPECT_EQ(h.count[0], 2);
  EXPECT_EQ(h.count[2], 1);
  const uint8_t zero_bits[1] = {0x00};
  Velkor::DeflateBits bits{zero_bits, zero_bits + 1};
  uint16_t sym = 99;
  ASSERT_TRUE(Velkor::decode_symbol(bits, h, sym));
  EXPECT_EQ(sym, 1);
  const uint8_t other[1] = {0xFF};
  Velkor::DeflateBits ones{other, other + 1};
  EXPECT_FALSE(Velkor::decode_symbol(ones, h, sym));

  const uint8_t in[3] = {0xB5, 0x3C, 0x01};
  Velkor::DeflateBits b{in, in + 3};
  uint32_t v;
  ASSERT_TRUE(b.read(3, v));
  EXPECT_EQ(v, 5u);
  ASSERT_TRUE(b.read(12, v));
  EXPECT_EQ(v, (0xB5u >> 3) | ((0x3Cu & 0x7F) << 5));
  ASSERT_TRUE(b.read(9, v));
  EXPECT_EQ(v, (0x3Cu >> 7) | (0x01u << 1));
  EXPECT_FALSE(b.read(1, v));
}

}  // namespace
