// The snapshot guard envelope: layout, round trip, and that damage of any
// kind is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "runtime/snapshot_guard.h"

namespace {

// A payload of `n` bytes wrapped for `name`.
std::vector<uint8_t> wrap(size_t n, const char* name) {
  // The overhead is 52 bytes, a 48-byte header before the payload and a 4-byte CRC after it, so
  // 100 payload bytes need a 152-byte buffer. The payload is put in its final place first, because
  // the finish call checksums it where it lies.
  std::vector<uint8_t> buffer(n + kSnapshotGuardOverheadBytes);
  for (size_t i = 0; i < n; i++) buffer[kSnapshotGuardHeaderBytes + i] = uint8_t(i * 7 + 3);
  EXPECT_EQ(snes_snapshot_guard_finish(buffer.data(), buffer.size(), n, name), buffer.size());
  return buffer;
}

// The payload pointer and size are dropped here, but both must be passed: the open call refuses a
// null for either.
bool opens(const std::vector<uint8_t>& image, const char* name) {
  const uint8_t* payload = nullptr;
  uint64_t size = 0;
  return snes_snapshot_guard_open(image.data(), image.size(), name, &payload, &size);
}

TEST(SnapshotGuard, WrapsAPayloadAndOpensItAgain) {
  const std::vector<uint8_t> image = wrap(100, "cyclovane");
  ASSERT_EQ(image.size(), 152u);
  EXPECT_EQ(std::memcmp(image.data(), "RSGUARD\x01", 8), 0);
  uint64_t length;
  std::memcpy(&length, image.data() + 8, 8);
  EXPECT_EQ(length, 100u);
  EXPECT_EQ(std::memcmp(image.data() + 16, "cyclovane", 9), 0);
  // The identity field is 32 bytes, 16 to 47, and its unused tail must be zero.
  for (int i = 16 + 9; i < 48; i++) EXPECT_EQ(image[i], 0) << i;
  uint32_t crc;
  std::memcpy(&crc, image.data() + 148, 4);
  // The CRC covers header and payload together, 48 + 100 = 148 bytes, and is stored right behind
  // them.
  EXPECT_EQ(crc, crc32_compute(image.data(), 148));

  const uint8_t* payload = nullptr;
  uint64_t size = 0;
  ASSERT_TRUE(snes_snapshot_guard_open(image.data(), image.size(), "cyclovane", &payload, &size));
  // The payload is not copied out: the pointer leads into the image, which must therefore outlive
  // it.
  EXPECT_EQ(payload, image.data() + 48);
  EXPECT_EQ(size, 100u);
  EXPECT_EQ(payload[99], uint8_t(99 * 7 + 3));
}

TEST(SnapshotGuard, ADamagedEnvelopeIsRefused) {
  const std::vector<uint8_t> image = wrap(100, "cyclovane");
  for (size_t i = 0; i < image.size(); i++) {
    // Flips the lowest and then the highest bit of each byte, so magic, length, identity, its zero
    // padding, payload and CRC are all covered.
    for (uint8_t flip : {0x01, 0x80}) {
      std::vector<uint8_t> damaged = image;
      damaged[i] ^= flip;
      ASSERT_FALSE(opens(damaged, "cyclovane")) << "byte " << i << " ^ " << int(flip);
    }
  }
  std::vector<uint8_t> longer = image;
  longer.push_back(0);
  EXPECT_FALSE(opens(longer, "cyclovane"));
  std::vector<uint8_t> shorter(image.begin(), image.end() - 1);
  EXPECT_FALSE(opens(shorter, "cyclovane"));
  // 51 bytes is one less than the smallest envelope, which has an empty payload.
  std::vector<uint8_t> header_only(image.begin(), image.begin() + 51);
  EXPECT_FALSE(opens(header_only, "cyclovane"));
  // Made for another game, or for none.
  EXPECT_FALSE(opens(image, "cyclovan"));
  EXPECT_FALSE(opens(image, "cyclovane2"));
  EXPECT_FALSE(opens(image, nullptr));
}

TEST(SnapshotGuard, IdentitiesOfOneTo31Characters) {
  // 31 characters leave one zero byte in the 32-byte identity field; 32 would leave none.
  const std::string longest(31, 'x'), too_long(32, 'x');
  EXPECT_TRUE(snes_snapshot_guard_identity_valid(longest.c_str()));
  EXPECT_FALSE(snes_snapshot_guard_identity_valid(too_long.c_str()));
  EXPECT_FALSE(snes_snapshot_guard_identity_valid(""));
  EXPECT_FALSE(snes_snapshot_guard_identity_valid(nullptr));

  // An empty payload is valid and gives a 52-byte image.
  const std::vector<uint8_t> image = wrap(0, longest.c_str());
  EXPECT_TRUE(opens(image, longest.c_str()));
  uint8_t buffer[200] = {};
  EXPECT_EQ(snes_snapshot_guard_finish(buffer, sizeof buffer, 10, too_long.c_str()), 0u);
  EXPECT_EQ(snes_snapshot_guard_finish(buffer, sizeof buffer, 10, ""), 0u);
  EXPECT_EQ(snes_snapshot_guard_finish(buffer, sizeof buffer, 10, nullptr), 0u);
  EXPECT_FALSE(opens(image, too_long.c_str()));
}

TEST(SnapshotGuard, MeasuringAndCapacity) {
  // A null buffer with capacity 0 only measures: 100 + 52 = 152.
  EXPECT_EQ(snes_snapshot_guard_finish(nullptr, 0, 100, "g"), 152u);
  uint8_t buffer[152] = {};
  EXPECT_EQ(snes_snapshot_guard_finish(buffer, 151, 100, "g"), 0u);
  EXPECT_EQ(buffer[0], 0);  // nothing written
  EXPECT_EQ(snes_snapshot_guard_finish(buffer, 152, 100, "g"), 152u);
  // The total must fit 64 bits: UINT64_MAX - 51 plus 52 wraps to 0 and is refused, while
  // UINT64_MAX - 52 plus 52 is exactly UINT64_MAX.
  EXPECT_EQ(snes_snapshot_guard_finish(nullptr, 0, UINT64_MAX - 51, "g"), 0u);
  EXPECT_EQ(snes_snapshot_guard_finish(nullptr, 0, UINT64_MAX - 52, "g"), UINT64_MAX);
}

TEST(SnapshotGuard, WrappedAndPlainImagesMatchTheGame) {
  const std::vector<uint8_t> plain = {'S', 'L', 'T', 'R', 10, 0, 0, 0, 1, 2, 3};
  const uint8_t* payload = nullptr;
  uint64_t size = 0;
  // Without an identity a plain image passes unchanged...
  ASSERT_TRUE(snes_snapshot_guard_open(plain.data(), plain.size(), nullptr, &payload, &size));
  EXPECT_EQ(payload, plain.data());
  EXPECT_EQ(size, plain.size());
  // ...and anything that starts with the magic is refused.
  std::vector<uint8_t> magic_first = {'R', 'S', 'G', 'U', 'A', 'R', 'D', 1, 0, 0};
  // These 10 bytes are too short for an envelope, yet the magic alone keeps them from passing as a
  // plain image.
  EXPECT_FALSE(opens(magic_first, nullptr));
  // A game with an identity refuses plain images.
  EXPECT_FALSE(opens(plain, "cyclovane"));
  // Null arguments.
  EXPECT_FALSE(snes_snapshot_guard_open(nullptr, 10, nullptr, &payload, &size));
  EXPECT_FALSE(snes_snapshot_guard_open(plain.data(), plain.size(), nullptr, nullptr, &size));
  EXPECT_FALSE(snes_snapshot_guard_open(plain.data(), plain.size(), nullptr, &payload, nullptr));
}

}  // namespace
