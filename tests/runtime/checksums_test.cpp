// CRC-32 and SHA-256 against their published check values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/sha256.h"

namespace {

// Passes data and size, so the length comes from the string and not from a terminating zero.
std::string Sha(const std::string& s) {
  uint8_t d[32];
  sha256_compute(s.data(), s.size(), d);
  return sha256_hex(d);
}

TEST(Crc32, StandardCheckValues) {
  // With no input the start value of all ones is just inverted, which gives 0.
  EXPECT_EQ(crc32_compute("", 0), 0u);
  EXPECT_EQ(crc32_compute("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc32_compute("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
}

TEST(Crc32, ChainedUpdateEqualsOneShot) {
  std::vector<uint8_t> buf(1000);
  for (size_t i = 0; i < buf.size(); i++) buf[i] = uint8_t(i * 7 + 3);
  // crc32_update works on the raw register: the caller starts it at all ones and inverts it at the
  // end, while crc32_compute does both itself.
  uint32_t c = 0xFFFFFFFFu;
  c = crc32_update(c, buf.data(), 333);
  // An empty piece must leave the register as it is.
  c = crc32_update(c, buf.data() + 333, 0);
  c = crc32_update(c, buf.data() + 333, buf.size() - 333);
  EXPECT_EQ(~c, crc32_compute(buf.data(), buf.size()));
}

TEST(Sha256, Fips180Vectors) {
  EXPECT_EQ(Sha(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes are exactly 15625 blocks of 64, so the padding takes a block of its own.
  EXPECT_EQ(Sha(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Lengths around the point where the length field moves into a second block.
TEST(Sha256, PaddingBoundaries) {
  // Padding needs one marker byte and eight length bytes. 55 + 9 = 64 just fills a block and 56
  // needs a second; 119 + 9 = 128 and 120 repeat this one block later.
  struct Case { size_t n; const char* hex; };
  const Case cases[] = {
      {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {120, "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
      {128, "6836cf13bac400e9105071cd6af47084dfacad4e5e302c94bfed24e013afb73e"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sha(std::string(c.n, 'a')), c.hex) << "length " << c.n;
}

}  // namespace
