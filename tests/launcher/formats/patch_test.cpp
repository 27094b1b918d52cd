// ROM patches made by a small IPS, IPS32 and BPS writer, applied through the
// launcher's patcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/formats/digest.h"

namespace {

using Bytes = std::vector<uint8_t>;

// strlen leaves the terminating NUL out, so literals become exactly the bytes of a marker or
// payload.
Bytes Text(const char* s) { return Bytes(s, s + strlen(s)); }
void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// IPS records: offset (3 or 4 bytes), size, data; size 0 makes a run.
struct IpsWriter {
  bool wide;
  Bytes out;
  explicit IpsWriter(bool ips32) : wide(ips32), out(Text(ips32 ? "IPS32" : "PATCH")) {}
  // Most significant byte first. The narrow form writes the low 24 bits, so 0x100 becomes 00 01
  // 00.
  void Offset(uint32_t offset) {
    if (wide) out.push_back(uint8_t(offset >> 24));
    out.push_back(uint8_t(offset >> 16));
    out.push_back(uint8_t(offset >> 8));
    out.push_back(uint8_t(offset));
  }
  // The size field has 16 bits, so data must be 1 to 65535 bytes long; an empty record would read
  // as the start of a run.
  IpsWriter& Record(uint32_t offset, const Bytes& data) {
    Offset(offset);
    out.push_back(uint8_t(data.size() >> 8));
    out.push_back(uint8_t(data.size()));
    Append(out, data);
    return *this;
  }
  // A zero size, then the count and the fill byte: Run(4, 4, 0xAA) in the narrow form is 00 00 04,
  // 00 00, 00 04, AA.
  IpsWriter& Run(uint32_t offset, uint16_t count, uint8_t fill) {
    Offset(offset);
    Append(out, {0, 0, uint8_t(count >> 8), uint8_t(count), fill});
    return *this;
  }
  // Appends the marker to `out` itself, so call it once, last. Tests that want a patch without a
  // marker read `out` directly.
  Bytes End() {
    Append(out, Text(wide ? "EEOF" : "EOF"));
    return out;
  }
};

// BPS: header numbers, actions, and the three CRC-32 footer values.
struct BpsWriter {
  Bytes out = Text("BPS1");
  // Seven bits per byte, lowest first, with 0x80 set on the last one. The decrement gives each
  // number a single encoding: 127 is FF, and 128 is 00 80 rather than 00 81.
  void Number(uint64_t v) {
    for (;;) {
      const uint8_t x = v & 0x7F;
      v >>= 7;
      if (v == 0) {
        out.push_back(0x80 | x);
        return;
      }
      out.push_back(x);
      --v;
    }
  }
  BpsWriter(uint64_t source_size, uint64_t target_size) {
    Number(source_size);
    Number(target_size);
    // The metadata length; 0 means the actions follow at once.
    Number(0);
  }
  // The action code sits in the low two bits and the length minus one above them: three bytes give
  // (2 << 2) | 1 = 9, stored as 0x89. Empty data would wrap the length, so `data` needs at least
  // one byte.
  BpsWriter& TargetRead(const Bytes& data) {
    Number(((data.size() - 1) << 2) | 1);
    Append(out, data);
    return *this;
  }
  BpsWriter& SourceRead(uint64_t length) {
    Number((length - 1) << 2);
    return *this;
  }
  // The distance moves the copy's own read position, and its sign goes in the lowest bit.
  // TargetCopy(5, 0) is 19 and 0, stored as 93 80.
  BpsWriter& TargetCopy(uint64_t length, int64_t relative) {
    Number(((length - 1) << 2) | 3);
    Number(uint64_t(relative < 0 ? -relative : relative) << 1 | (relative < 0 ? 1 : 0));
    return *this;
  }
  Bytes Finish(const Bytes& source, const Bytes& target) {
    auto le32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    le32(holvek_crc32_compute(source.data(), source.size()));
    le32(holvek_crc32_compute(target.data(), target.size()));
    // Must come last: this checksum covers all bytes before it, including the two checksums just
    // appended.
    le32(holvek_crc32_compute(out.data(), out.size()));
    return out;
  }
};

// The patched image, or nullopt-like empty flag when refused.
struct Result {
  bool ok;
  Bytes image;
};
Result Apply(const Bytes& source, const Bytes& patch) {
  uint8_t* image = nullptr;
  size_t size = 0;
  // An empty source is passed as null with size 0. `image` starts as null, so free() is harmless
  // when a refusal leaves it alone.
  const bool ok = rom_patch_apply(source.empty() ? nullptr : source.data(), source.size(), patch.data(), patch.size(),
                                  &image, &size);
  Result r{ok, ok ? Bytes(image, image + size) : Bytes{}};
  free(image);
  return r;
}

TEST(LauncherPatch, Ips) {
  const Bytes source(0x80, 0x11);
  EXPECT_EQ(Apply(source, IpsWriter(false).End()).image, source);
  // A bare header is refused, while a record without an end marker is accepted further down.
  EXPECT_FALSE(Apply(source, Text("PATCH")).ok);

  // The record ends at 0x100 + 16, so the image grows to 0x110 and the gap from 0x80 to 0xFF is
  // filled with zeros.
  Result grown = Apply(source, IpsWriter(false).Record(0x100, Bytes(16, 0x22)).End());
  ASSERT_TRUE(grown.ok);
  ASSERT_EQ(grown.image.size(), 0x110u);
  EXPECT_EQ(Bytes(grown.image.begin() + 0x80, grown.image.begin() + 0x100), Bytes(0x80, 0));
  EXPECT_EQ(grown.image[0x10F], 0x22);

  // The second run has a count of 0 and must leave byte 0 at 0x11.
  Result run = Apply(source, IpsWriter(false).Run(4, 4, 0xAA).Run(0, 0, 0x55).End());
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(Bytes(run.image.begin() + 3, run.image.begin() + 9), (Bytes{0x11, 0xAA, 0xAA, 0xAA, 0xAA, 0x11}));
  EXPECT_EQ(run.image[0], 0x11);

  IpsWriter no_marker(false);
  no_marker.Record(2, {9, 9});
  Result open_end = Apply(source, no_marker.out);
  ASSERT_TRUE(open_end.ok);
  EXPECT_EQ(open_end.image[3], 9);

  Bytes cut = IpsWriter(false).Record(2, {9, 9, 9}).End();
  // Five bytes are the three of "EOF" and two of data, so the record promises three bytes and has
  // one.
  cut.erase(cut.end() - 5, cut.end());  // inside the data
  EXPECT_FALSE(Apply(source, cut).ok);

  Result empty = Apply({}, IpsWriter(false).Record(1, {7}).End());
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(empty.image, (Bytes{0, 7}));
}

TEST(LauncherPatch, Ips32AndTheSizeCap) {
  const Bytes source(16, 1);
  Result wide = Apply(source, IpsWriter(true).Record(0x20, {5}).End());
  ASSERT_TRUE(wide.ok);
  EXPECT_EQ(wide.image.size(), 0x21u);
  // 4 GiB offsets and a 64 MiB image cap.
  EXPECT_FALSE(Apply(source, IpsWriter(true).Record(0xFFFFFF00u, {5}).End()).ok);
  // The first run would end one byte past the cap; the next one ends exactly on it and is
  // accepted.
  EXPECT_FALSE(Apply(source, IpsWriter(true).Run(64u << 20, 1, 5).End()).ok);
  EXPECT_TRUE(Apply(source, IpsWriter(true).Run((64u << 20) - 1, 1, 5).End()).ok);
}

TEST(LauncherPatch, Bps) {
  const Bytes target = Text("HELLO");
  const Bytes built = BpsWriter(0, 5).TargetRead(target).Finish({}, target);
  Result fresh = Apply({}, built);
  ASSERT_TRUE(fresh.ok);
  EXPECT_EQ(fresh.image, target);

  const Bytes source = Text("abcdef");
  const Bytes mixed_target = Text("abcXYZ");
  const Bytes mixed = BpsWriter(6, 6).SourceRead(3).TargetRead(Text("XYZ")).Finish(source, mixed_target);
  EXPECT_EQ(Apply(source, mixed).image, mixed_target);

  Bytes flipped = mixed;
  // Byte 8 is the action 0x89, after the magic, three one-byte numbers and the SourceRead.
  // Flipping its low bit leaves a readable action, but the patch checksum no longer matches.
  flipped[8] ^= 1;
  EXPECT_FALSE(Apply(source, flipped).ok);  // patch CRC-32
  EXPECT_FALSE(Apply(Text("abcdeg"), mixed).ok);  // source CRC-32
  // Both image checksums are right here; the header's 7 against a 6-byte source is what gets it
  // refused.
  const Bytes wrong_size = BpsWriter(7, 6).SourceRead(3).TargetRead(Text("XYZ")).Finish(source, mixed_target);
  EXPECT_FALSE(Apply(source, wrong_size).ok);

  // A target copy one behind the output repeats the last byte.
  const Bytes repeated = Text("AAAAAA");
  // The copy reads bytes it has itself just written, so one 'A' grows to six. Copying all five in
  // one block move would not do that.
  const Bytes copy = BpsWriter(0, 6).TargetRead(Text("A")).TargetCopy(5, 0).Finish({}, repeated);
  EXPECT_EQ(Apply({}, copy).image, repeated);

  // A declared target beyond 64 MiB is refused before anything is built.
  const Bytes huge = BpsWriter(0, uint64_t(1) << 40).TargetRead(Text("A")).Finish({}, Text("A"));
  EXPECT_FALSE(Apply({}, huge).ok);
}

TEST(LauncherPatch, DetectionAndRefusals) {
  EXPECT_EQ(ips_detect_format(nullptr, 0), 0);
  // One byte short of the marker, so no format is reported.
  EXPECT_EQ(ips_detect_format(reinterpret_cast<const uint8_t*>("PATC"), 4), 0);
  EXPECT_EQ(ips_detect_format(reinterpret_cast<const uint8_t*>("PATCH"), 5), 1);
  EXPECT_EQ(ips_detect_format(reinterpret_cast<const uint8_t*>("IPS32"), 5), 2);
  EXPECT_EQ(ips_detect_format(reinterpret_cast<const uint8_t*>("BPS1"), 4), 3);
  const Bytes patch = IpsWriter(false).End();
  uint8_t* image = nullptr;
  size_t size = 0;
  // A null source is refused when its size is not 0; the next call has a valid source but no place
  // for the image.
  EXPECT_FALSE(rom_patch_apply(nullptr, 4, patch.data(), patch.size(), &image, &size));
  EXPECT_FALSE(rom_patch_apply(nullptr, 0, patch.data(), patch.size(), nullptr, &size));
  // Each format's own function refuses the other's patch, and no refusal in this test sets
  // `image`.
  EXPECT_FALSE(bps_apply(nullptr, 0, patch.data(), patch.size(), &image, &size));
  EXPECT_FALSE(ips_apply(nullptr, 0, Text("BPS1xxxxxxxx").data(), 12, &image, &size));
  EXPECT_EQ(image, nullptr);
}

}  // namespace
