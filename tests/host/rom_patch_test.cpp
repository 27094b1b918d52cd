// IPS and BPS patches on synthetic images: results, size limits, overruns and
// every status code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/rom_patch.h"
#include "base/crc32.h"
#include "tests/host/patch_builders.h"

namespace {

using patchtest::Bps;
using patchtest::Bytes;
using patchtest::Ips;

// The byte pattern runs 1, 4, 7 and so on and repeats only after 256 bytes, so a copy from the
// wrong offset shows up in a comparison. The first zero falls at index 85, so in the 32- and
// 64-byte sources below a zero in a result comes from filling, not from the source.
Bytes Source(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; i++) b[i] = uint8_t(i * 3 + 1);
  return b;
}

// ------------------------------------------------------------------ applying

struct Applied {
  int status;
  Bytes image;
  std::string err;
};

// Runs one patch and checks the output contract on the way. A successful call hands over a buffer
// that the caller must free; a refused call must leave a null pointer and size 0.
Applied Apply(const Bytes& source, const Bytes& patch, size_t limit = 16u << 20) {
  // Both outputs start with junk values, so the checks in the failure branch prove that the call
  // resets them.
  uint8_t* out = reinterpret_cast<uint8_t*>(1);
  size_t size = 99;
  testing::internal::CaptureStderr();
  int status = snes_rom_patch_apply(source.data(), source.size(), patch.data(), patch.size(), limit, &out, &size);
  Applied a{status, {}, testing::internal::GetCapturedStderr()};
  if (status == 0) {
    a.image.assign(out, out + size);
    free(out);
  } else {
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0u);
  }
  return a;
}

TEST(RomPatch, StatusTextsAndDetection) {
  const char* texts[] = {"ok",
                         "patch is not a valid IPS or BPS file",
                         "patch was made for a different source ROM",
                         "patched result failed its own checksum",
                         "patched result exceeds the size limit",
                         "out of memory",
                         "unknown patch error"};
  // Codes 0 to 5 have texts of their own; 6 is the first unknown one and shares the fallback with
  // negative codes.
  for (int code = 0; code <= 6; code++) EXPECT_STREQ(snes_rom_patch_status_text(code), texts[code]);
  EXPECT_STREQ(snes_rom_patch_status_text(-1), "unknown patch error");
  Bytes ips = Ips().Eof().bytes;
  EXPECT_EQ(snes_rom_patch_detect(ips.data(), ips.size()), 1);
  // The shortest IPS patch is the 5-byte "PATCH" plus the 3-byte "EOF", so 7 bytes cannot be one.
  EXPECT_EQ(snes_rom_patch_detect(ips.data(), 7), 0);
  Bytes bps(16, 0);
  bps[0] = 'B', bps[1] = 'P', bps[2] = 'S', bps[3] = '1';
  // Detection goes by magic and length alone: the rest of this buffer is zeros. Sixteen bytes hold
  // the magic and the three CRC-32 words that end a BPS patch.
  EXPECT_EQ(snes_rom_patch_detect(bps.data(), 16), 2);
  EXPECT_EQ(snes_rom_patch_detect(bps.data(), 15), 0);
}

TEST(RomPatch, IpsRecordsExtendAndTruncate) {
  const Bytes src = Source(64);
  Applied a = Apply(src, Ips().Eof().bytes);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.image, src);

  // The last record starts at 100, beyond the 64-byte source, so the image grows to 101 bytes.
  a = Apply(src, Ips().Data(2, {0xAA, 0xBB}).Run(10, 3, 0xCC).Data(100, {0xDD}).Eof().bytes);
  ASSERT_EQ(a.status, 0);
  Bytes want = src;
  want[2] = 0xAA, want[3] = 0xBB, want[10] = want[11] = want[12] = 0xCC;
  want.resize(101, 0);  // the gap up to the record is zero-filled
  want[100] = 0xDD;
  EXPECT_EQ(a.image, want);

  // Three bytes after EOF are a big-endian length to truncate to: 00 00 10 is 16, while 00 10 00
  // below is 4096 and exceeds the 64-byte image.
  a = Apply(src, Ips().Eof().Raw({0x00, 0x00, 0x10}).bytes);
  EXPECT_EQ(a.image.size(), 16u);
  a = Apply(src, Ips().Eof().Raw({0x00, 0x10, 0x00}).bytes);
  EXPECT_EQ(a.image.size(), 64u);  // a longer truncation length changes nothing

  static const uint8_t kNothing = 0;  // an empty source image
  Bytes patch = Ips().Data(0, {1, 2}).Eof().bytes;
  uint8_t* out = nullptr;
  size_t size = 0;
  // The result is 2 bytes and so is the limit, which shows that the limit is inclusive.
  ASSERT_EQ(snes_rom_patch_apply(&kNothing, 0, patch.data(), patch.size(), 2, &out, &size), 0);
  EXPECT_EQ(Bytes(out, out + size), (Bytes{1, 2}));
  free(out);
  // Growth past the first 32 KiB of capacity keeps earlier bytes.
  a = Apply(src, Ips().Data(0x10000, {9}).Data(0x20000, {8}).Eof().bytes);
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.image.size(), 0x20001u);
  EXPECT_EQ(Bytes(a.image.begin(), a.image.begin() + 64), src);
  EXPECT_EQ(a.image[0x10000], 9);
  EXPECT_EQ(a.image[0x8000], 0);
}

TEST(RomPatch, IpsRejectsMalformedAndOversizedPatchesWithAMessage) {
  const Bytes src = Source(64);
  // The limit matters in two rows. The run at 0xFFFF00 of 0x200 bytes ends at 0x1000100, 256 bytes
  // past 16 MiB, and the 64-byte source alone exceeds a limit of 63 although its patch holds no
  // record.
  const struct {
    const char* what;
    Bytes patch;
    int status;
    size_t limit;
  } cases[] = {
      {"no EOF after a record", Ips().Data(0, {1}).Raw({'E', 'O'}).bytes, 1, 1u << 20},
      {"EOF and one byte", Ips().Eof().Raw({1}).bytes, 1, 1u << 20},
      {"EOF and two bytes", Ips().Eof().Raw({1, 2}).bytes, 1, 1u << 20},
      {"EOF and four bytes", Ips().Eof().Raw({1, 2, 3, 4}).bytes, 1, 1u << 20},
      {"data past the patch", Ips().Raw({0, 0, 0, 0, 9, 1, 2}).bytes, 1, 1u << 20},
      {"header cut short", Ips().Raw({0, 0, 1, 0}).bytes, 1, 1u << 20},
      {"run record cut short", Ips().Raw({0, 0, 1, 0, 0, 0, 4}).bytes, 1, 1u << 20},
      {"run count 0", Ips().Run(4, 0, 7).Eof().bytes, 1, 1u << 20},
      {"record beyond the limit", Ips().Run(0xFFFF00, 0x200, 1).Eof().bytes, 4, 16u << 20},
      {"source beyond the limit", Ips().Eof().bytes, 4, 63},
      {"too short", Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O'}, 1, 1u << 20},
      {"neither format", Bytes(20, 'Z'), 1, 1u << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Applied a = Apply(src, c.patch, c.limit);
    EXPECT_EQ(a.status, c.status);
    // A search for the prefix that may only start at position 0 is a starts-with test; the reason
    // after the prefix is left open.
    EXPECT_EQ(a.err.rfind("[rom_patch] patch refused: ", 0), 0u) << a.err;
  }
  uint8_t* out;
  size_t size;
  EXPECT_EQ(snes_rom_patch_apply(nullptr, 0, src.data(), src.size(), 100, &out, &size), 1);
  EXPECT_EQ(snes_rom_patch_apply(src.data(), src.size(), src.data(), src.size(), 0, &out, &size), 1);
}

// ------------------------------------------------------------------ BPS

TEST(RomPatch, BpsActions) {
  const Bytes src = Source(32);
  Bytes target(src.begin(), src.begin() + 8);
  // One literal 0xEE lands at offset 8, then a 5-byte target copy reads from 8 while writing from
  // 9. Each byte read was written just before, so the copy has to run forward byte by byte; a
  // block copy would pick up bytes not yet produced.
  target.insert(target.end(), {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});  // target copy, distance 0, repeats
  target.insert(target.end(), src.begin() + 20, src.begin() + 24);      // source copy forward
  // The four actions yield 8 + 1 + 5 + 4 = 18 bytes, exactly the declared target size. The
  // metadata text must be stepped over to find the first action.
  Bytes patch = Bps(32, target.size(), "meta")
                    .SourceRead(8)
                    .TargetRead({0xEE})
                    .Copy(3, 5, 8)
                    .Copy(2, 4, 20)
                    .Finish(src, target);
  Applied a = Apply(src, patch);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.image, target);
  EXPECT_EQ(a.err, "");
}

TEST(RomPatch, BpsStatusCodes) {
  const Bytes src = Source(32);
  const Bytes target{1, 2, 3};
  Bytes good = Bps(32, 3).TargetRead(target).Finish(src, target);
  EXPECT_EQ(Apply(src, good).status, 0);

  EXPECT_EQ(Apply(Source(31), good).status, 2);  // another source: nothing written
  // Same length but one bit changed: the source is checked by checksum as well as by size.
  Bytes wrong_source = src;
  wrong_source[5] ^= 1;
  EXPECT_EQ(Apply(wrong_source, good).status, 2);

  Bytes corrupted = good;
  // Damage to the patch itself is status 1, kept apart from a wrong source (2) and a wrong result
  // (3).
  corrupted[6] ^= 0x40;
  Applied a = Apply(src, corrupted);
  EXPECT_EQ(a.status, 1);
  EXPECT_NE(a.err.find("checksum"), std::string::npos);

  // Declares 16 MiB + 1 bytes of target: refused before any work.
  Bytes huge(((16u << 20) + 1), 0);
  // The patch has no actions, so running it would end in status 3; status 4 shows that the
  // declared size is tested first.
  EXPECT_EQ(Apply(src, Bps(32, huge.size()).Finish(src, huge)).status, 4);

  // Actions that overrun the source or the target, with a valid checksum.
  EXPECT_EQ(Apply(src, Bps(32, 40).SourceRead(40).Finish(src, Bytes(40, 0))).status, 3);
  // Four bytes from source offset 30 would end at 34, past the 32-byte source.
  EXPECT_EQ(Apply(src, Bps(32, 4).Copy(2, 4, 30).Finish(src, Bytes(4, 0))).status, 3);
  // A target copy may only read what has been written, and here the output is still empty.
  EXPECT_EQ(Apply(src, Bps(32, 4).Copy(3, 4, 0).Finish(src, Bytes(4, 0))).status, 3);
  // Three literal bytes do not fit a declared target of two.
  EXPECT_EQ(Apply(src, Bps(32, 2).TargetRead(target).Finish(src, Bytes(2, 0))).status, 3);
  // A result that is whole but not what the patch promised.
  EXPECT_EQ(Apply(src, Bps(32, 3).TargetRead(target).Finish(src, Bytes{1, 2, 4})).status, 3);

  Bytes header_only = Bps(32, 3).Finish(src, target);
  // Sixteen bytes with the right magic still pass detection, so the refusal has to come from the
  // checks behind it.
  header_only.resize(16);
  EXPECT_EQ(Apply(src, header_only).status, 1);
}

}  // namespace
