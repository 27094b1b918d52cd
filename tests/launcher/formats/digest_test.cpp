// The launcher's digests against published check values and Python's
// hashlib (padding cases of 55 to 65 bytes), and the memory-card image
// layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/formats/digest.h"
#include "tests/launcher/test_files.h"

namespace {

// A SHA-1 digest is 20 bytes, so its text needs 40 hex digits and a NUL, hence the 41. Returning
// `text` as a std::string copies it before the local buffer goes away.
std::string Sha1Hex(const void* data, size_t size) {
  uint8_t digest[20];
  holvek_sha1_compute(data, size, digest);
  char text[41];
  holvek_sha1_hex(digest, text);
  return text;
}

std::string Sha256Hex(const void* data, size_t size) {
  uint8_t digest[32];
  holvek_sha256_compute(data, size, digest);
  std::string hex;
  char byte[3];
  // `byte` holds two digits and a NUL. The comma joins the formatting and the append into one loop
  // body, and %02x keeps the leading zero of values below 16.
  for (uint8_t b : digest) snprintf(byte, sizeof byte, "%02x", b), hex += byte;
  return hex;
}

TEST(LauncherDigest, CheckValues) {
  EXPECT_EQ(holvek_crc32_compute("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(holvek_crc32_compute("", 0), 0u);
  // A null pointer is accepted when the size is 0 and gives the same value as an empty string.
  EXPECT_EQ(holvek_crc32_compute(nullptr, 0), 0u);
  EXPECT_EQ(Sha1Hex("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Hex("", 0), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Sha256Hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A million bytes are exactly 15625 blocks of 64, so the padding falls in a block of its own
  // after a long run of full ones.
  const std::string million(1000000, 'a');
  EXPECT_EQ(Sha1Hex(million.data(), million.size()), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

// Both hashes append a 0x80 byte and an 8-byte length, then fill up to 64 bytes. 55 + 1 + 8 is 64
// and fits one block; 56 spills into a second, 63 leaves room for the 0x80 alone, and 64 and 65
// start a new block.
TEST(LauncherDigest, PaddingCases) {
  struct {
    size_t size;
    const char* sha1;
    const char* sha256;
  } cases[] = {
      {55, "ddf57317ef34bfee3b6df83d359098930eb278bc", "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b"},
      {56, "a0d492bb0fc889d0eca3bc137066ab6f4f74f369", "4324d65f3c103567f5589c710bc08f8523f929a9272e3af36fc968e52abc6c27"},
      {63, "c55856749bef509bdfe6bfebfc7bf4e793e82132", "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055"},
      {64, "bede92be29c3874e1b54ddc77988d606fc857a8e", "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241"},
      {65, "b05a80522b053d6dc7e0a517d0e70212c7dad11f", "aacca6ff74fdbb296d165a45cecfa04e5127bc008770fbbdd48006f2d2fae95e"},
  };
  for (auto c : cases) {
    std::vector<uint8_t> data(c.size);
    // The cast wraps the pattern at 256: index 36 gives 255 and index 37 gives 6.
    for (size_t i = 0; i < c.size; ++i) data[i] = uint8_t(i * 7 + 3);
    EXPECT_EQ(Sha1Hex(data.data(), data.size()), c.sha1) << c.size;
    EXPECT_EQ(Sha256Hex(data.data(), data.size()), c.sha256) << c.size;
  }
}

TEST(LauncherDigest, Sha1HexWritesFortyLowerCaseDigitsAndANul) {
  uint8_t digest[20];
  for (int i = 0; i < 20; ++i) digest[i] = uint8_t(0xA0 + i);
  // One byte more than the 41 that are written, so the 'Z' left at index 41 shows that nothing ran
  // past the NUL.
  char text[42];
  memset(text, 'Z', sizeof text);
  holvek_sha1_hex(digest, text);
  EXPECT_STREQ(text, "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3");
  EXPECT_EQ(text[41], 'Z');
}

TEST(LauncherMemcard, FormattedImageLayout) {
  TempDir dir;
  const std::string path = dir / "card.mcd";
  // Longer than a card, so a leftover tail would show in the size check below.
  WriteFileText(path, std::string(300000, 'x'));  // replaced whole
  ASSERT_EQ(holvek_memcard_format_file(path.c_str()), 0);
  const std::string card = ReadFileText(path);
  ASSERT_EQ(card.size(), 131072u);
  // The cast matters where char is signed: 0xA0 would otherwise compare as a negative number.
  auto at = [&](size_t i) { return uint8_t(card[i]); };
  EXPECT_EQ(card.substr(0, 2), "MC");
  // 0x0E is 'M' XOR 'C' (0x4D ^ 0x43).
  EXPECT_EQ(at(127), 0x0E);
  // 0x1F80 is 63 * 128: frame 63 repeats frame 0.
  EXPECT_EQ(card.substr(0x1F80, 128), card.substr(0, 128));
  for (int f = 1; f <= 15; ++f) {
    const size_t o = size_t(f) * 128;
    EXPECT_EQ(at(o), 0xA0);
    // The last byte again equals the XOR of the others: 0xA0 ^ 0xFF ^ 0xFF is 0xA0.
    EXPECT_EQ(at(o + 127), 0xA0);
    EXPECT_EQ(at(o + 8), 0xFF);
    EXPECT_EQ(at(o + 9), 0xFF);
    for (size_t i = 1; i < 127; ++i)
      if (i != 8 && i != 9) {
        ASSERT_EQ(at(o + i), 0) << f << " " << i;
      }
  }
  for (int f = 16; f <= 35; ++f) {
    const size_t o = size_t(f) * 128;
    EXPECT_EQ(card.substr(o, 4), std::string(4, '\xFF'));
    EXPECT_EQ(at(o + 8), 0xFF);
    EXPECT_EQ(at(o + 9), 0xFF);
    EXPECT_EQ(at(o + 127), 0x00);
  }
  // Frames 36 to 62, since 0x1200 is 36 * 128.
  EXPECT_EQ(card.substr(0x1200, 0x1F80 - 0x1200), std::string(0x1F80 - 0x1200, '\0'));
  EXPECT_EQ(card.substr(0x2000), std::string(131072 - 0x2000, '\xFF'));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(LauncherMemcard, FailuresKeepWhatWasThere) {
  TempDir dir;
  EXPECT_EQ(holvek_memcard_format_file(""), -1);
  EXPECT_EQ(holvek_memcard_format_file(nullptr), -1);
  EXPECT_EQ(holvek_memcard_format_file((dir / "missing/card.mcd").c_str()), -1);
  // A folder in the way: the write fails and the folder stays.
  const std::string folder = dir / "card.mcd";
  std::filesystem::create_directory(folder);
  WriteFileText(folder + "/save", "keep");
  EXPECT_EQ(holvek_memcard_format_file(folder.c_str()), -1);
  EXPECT_EQ(ReadFileText(folder + "/save"), "keep");
}

}  // namespace
