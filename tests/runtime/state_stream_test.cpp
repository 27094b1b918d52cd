// The state stream: both kinds, both directions, measuring, sticky errors and
// look-ahead.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "base/state_stream.h"

namespace {

struct Record {
  uint8_t a = 0x11;
  uint16_t b = 0x2233;
  uint32_t c = 0x44556677;
  uint64_t d = 0x8899AABBCCDDEEFFull;
  double e = 1.5;
  bool f = true;
};

void Transfer(StateStream* ss, Record& r) {
  ss_u8(ss, r.a);
  ss_u16(ss, r.b);
  ss_u32(ss, r.c);
  ss_u64(ss, r.d);
  ss_f64(ss, r.e);
  ss_bool(ss, r.f);
  ss_pad(ss, 3);
}
constexpr size_t kRecordBytes = 1 + 2 + 4 + 8 + 8 + 1 + 3;

TEST(StateStream, MemoryRoundTripAndMeasure) {
  Record in;
  StateStream measure = StateStreamMemory(nullptr, 0, true);
  Transfer(&measure, in);
  EXPECT_FALSE(measure.error);
  EXPECT_EQ(measure.pos, kRecordBytes);

  std::vector<uint8_t> buf(kRecordBytes);
  StateStream w = StateStreamMemory(buf.data(), buf.size(), true);
  Transfer(&w, in);
  ASSERT_FALSE(w.error);
  EXPECT_EQ(buf[1], 0x33);  // little-endian fields
  EXPECT_EQ(buf[2], 0x22);

  Record out{0, 0, 0, 0, 0, false};
  StateStream r = StateStreamMemory(buf.data(), buf.size(), false);
  Transfer(&r, out);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(out.a, in.a);
  EXPECT_EQ(out.b, in.b);
  EXPECT_EQ(out.c, in.c);
  EXPECT_EQ(out.d, in.d);
  EXPECT_EQ(out.e, in.e);
  EXPECT_EQ(out.f, in.f);
  EXPECT_EQ(RtlStateBytesRemaining(&r), 0);
}

TEST(StateStream, ShortBufferFailsAndStaysFailed) {
  std::vector<uint8_t> buf(kRecordBytes - 1, 0xEE);
  Record in;
  StateStream w = StateStreamMemory(buf.data(), buf.size(), true);
  Transfer(&w, in);
  EXPECT_TRUE(w.error);

  Record out{};
  out.a = 0;
  std::vector<uint8_t> small = {0x42};
  StateStream r = StateStreamMemory(small.data(), small.size(), false);
  ss_u8(&r, out.a);
  uint16_t never = 0xBEEF;
  ss_u16(&r, never);  // runs short
  uint8_t after = 7;
  ss_u8(&r, after);   // sticky: untouched
  EXPECT_EQ(out.a, 0x42);
  EXPECT_EQ(never, 0xBEEF);
  EXPECT_EQ(after, 7);
  EXPECT_TRUE(r.error);
  EXPECT_EQ(RtlStateBytesRemaining(&r), -1);

  StateStream nobase = StateStreamMemory(nullptr, 0, false);
  ss_u8(&nobase, after);
  EXPECT_TRUE(nobase.error);
}

TEST(StateStream, MemoryPeek) {
  std::vector<uint8_t> buf = {'S', 'L', 'T', 'R', 'P', 'P', 'U', '0'};
  StateStream r = StateStreamMemory(buf.data(), buf.size(), false);
  uint8_t first;
  ss_u8(&r, first);
  char tag[4];
  ASSERT_TRUE(r.peek(&r, 3, tag, 4));
  EXPECT_EQ(std::string(tag, 4), "PPU0");
  EXPECT_EQ(r.pos, 1u);                       // did not move
  EXPECT_FALSE(r.peek(&r, 4, tag, 4));        // one byte past the end
  EXPECT_FALSE(r.peek(&r, ~0ull - 1, tag, 4)); // offset overflow
  StateStream w = StateStreamMemory(buf.data(), buf.size(), true);
  EXPECT_FALSE(w.peek(&w, 0, tag, 1));        // writing streams cannot peek
}

TEST(StateStream, FileRoundTripPeekAndShortRead) {
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  Record in;
  StateStream w = StateStreamFile(f, true);
  Transfer(&w, in);
  ASSERT_FALSE(w.error);
  rewind(f);

  StateStream r = StateStreamFile(f, false);
  EXPECT_EQ(RtlStateBytesRemaining(&r), int64_t(kRecordBytes));
  uint8_t ahead[2];
  ASSERT_TRUE(r.peek(&r, 1, ahead, 2));
  EXPECT_EQ(ahead[0], 0x33);
  Record out{};
  Transfer(&r, out);
  EXPECT_FALSE(r.error);
  EXPECT_EQ(out.d, in.d);
  uint8_t extra;
  ss_u8(&r, extra);  // past the end of the file
  EXPECT_TRUE(r.error);
  fclose(f);
}

TEST(StateStream, FailMarksBothKinds) {
  StateStream m = StateStreamMemory(nullptr, 0, true);
  RtlStateStreamFail(&m);
  EXPECT_TRUE(m.error);
  StateStream f = StateStreamFile(stdin, false);
  RtlStateStreamFail(&f);
  EXPECT_TRUE(f.error);
}

}  // namespace
