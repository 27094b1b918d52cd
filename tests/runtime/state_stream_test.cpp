// The state stream: both kinds, both directions, measuring, sticky errors and
// look-ahead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/state_stream.h"
#include "base/state_stream_cold.h"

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

// The copy around the cache gives memcpy's bytes whatever the alignment of
// either end and wherever the partial lines fall, and writes nothing beside
// the destination; a cold stream writes the bytes a plain one does.
TEST(StateStream, CopyAroundTheCacheMatchesMemcpy) {
  std::vector<uint8_t> src(70000);
  for (size_t i = 0; i < src.size(); i++) src[i] = uint8_t(i * 131 + (i >> 8));
  struct Case {
    size_t dst_at, src_at, count;
  } const cases[] = {{0, 0, 0},      {5, 0, 3},      {1, 7, 63},      {0, 0, 64},     {63, 1, 65},
                     {32, 0, 127},   {0, 3, 4096},   {17, 0, 4096},   {48, 9, 65536}, {1, 1, 65536 + 63},
                     {64, 0, 64 * 9}};
  for (const Case& c : cases) {
    std::vector<uint8_t> dst(c.count + 256, 0xA5), want = dst;
    // A 64-byte aligned base, so dst_at is the offset into a line.
    uint8_t* const base = dst.data() + ((64 - (uintptr_t(dst.data()) & 63)) & 63);
    const size_t lead = size_t(base - dst.data());
    std::memcpy(want.data() + lead + c.dst_at, src.data() + c.src_at, c.count);
    ss_copy_around_cache(base + c.dst_at, src.data() + c.src_at, c.count);
    EXPECT_EQ(dst, want) << "at " << c.dst_at << " from " << c.src_at << " count " << c.count;
  }

  std::vector<uint8_t> plain(3 + 9000), cold(plain.size());
  for (int kind = 0; kind < 2; kind++) {
    StateStream ss = kind ? StateStreamColdMemory(cold.data(), cold.size()) : StateStreamMemory(plain.data(), plain.size(), true);
    ss_bytes(&ss, src.data(), 3);
    ss_bytes(&ss, src.data() + 100, 9000);
    EXPECT_EQ(ss.pos, plain.size());
  }
  EXPECT_EQ(cold, plain);
}

}  // namespace

// ---------------------------------------------------------------- written pages

namespace {

// A 64 KiB memory (256-byte pages) and a blob holding it at offset 16.
struct PagedMemory {
  std::vector<uint8_t> memory = std::vector<uint8_t>(65536);
  std::vector<uint8_t> blob = std::vector<uint8_t>(16 + 65536 + 16);
  WrittenPages written{};

  StateStream stream(bool writing, bool rollback, bool synced) {
    StateStream ss = StateStreamMemory(blob.data(), blob.size(), writing);
    ss.pos = 16;
    ss.rollback = rollback;
    ss.pages_synced = synced;
    return ss;
  }
  void transfer(bool writing, bool rollback = true, bool synced = true) {
    StateStream ss = stream(writing, rollback, synced);
    ss_written_bytes(&ss, memory.data(), memory.size(), &written);
    ASSERT_EQ(ss.error, 0);
    ASSERT_EQ(ss.pos, 16u + memory.size());
  }
  uint8_t in_blob(uint32_t i) const { return blob[16 + i]; }
  bool clear() const {
    for (uint8_t p : written.page)
      if (p) return false;
    return true;
  }
};

}  // namespace

// The first rollback transfer copies everything; after it, a save copies
// only the marked pages and the spill after each (a word or a push at a
// page's end), a load puts back only those; bytes changed without a mark
// (a store path that forgot it) are left as they were, which is what the
// marks must never let happen.
TEST(WrittenPages, RollbackTransfersCopyOnlyTheMarkedPagesAndTheirSpill) {
  PagedMemory m;
  for (uint32_t i = 0; i < m.memory.size(); i++) m.memory[i] = uint8_t(i * 7);
  StateStream first = m.stream(true, true, true);
  EXPECT_FALSE(ss_written_by_pages(&first, &m.written, m.memory.size()));  // no blob agrees yet
  m.transfer(true);
  EXPECT_EQ(std::vector<uint8_t>(m.blob.begin() + 16, m.blob.end() - 16), m.memory);
  EXPECT_TRUE(m.clear());

  m.memory[0x1FF] = 0xA1;  // the last byte of page 1, marked
  m.memory[0x200] = 0xA2;  // the spill of page 1
  m.memory[0x202] = 0xA3;  // past the spill: page 2, not marked
  m.memory[0x5000] = 0xB1;  // page 0x50, not marked
  m.memory[0xFFFF] = 0xC1;  // the last page, marked by a range that wraps
  written_mark(&m.written, 0x1FF, 8);
  written_mark_range(&m.written, 0xFF80, 0x100, 8);  // pages 0xFF and 0x00
  EXPECT_EQ(m.written.page[0xFF], 1);
  EXPECT_EQ(m.written.page[0x00], 1);
  EXPECT_EQ(m.written.page[0x01], 1);
  EXPECT_EQ(m.written.page[0x02], 0);
  m.transfer(true);
  EXPECT_EQ(m.in_blob(0x1FF), 0xA1);
  EXPECT_EQ(m.in_blob(0x200), 0xA2);
  EXPECT_NE(m.in_blob(0x202), 0xA3);
  EXPECT_NE(m.in_blob(0x5000), 0xB1);
  EXPECT_EQ(m.in_blob(0xFFFF), 0xC1);
  EXPECT_TRUE(m.clear());

  // Stores after the save, then the load: only the marked page comes back.
  m.memory[0x300] = 0x11;
  written_mark(&m.written, 0x300, 8);
  m.memory[0x402] = 0x22;  // unmarked and past the spill: stays
  m.transfer(false);
  EXPECT_EQ(m.memory[0x300], m.in_blob(0x300));
  EXPECT_EQ(m.memory[0x402], 0x22);
  EXPECT_TRUE(m.clear());
}

// What drops the pages-only way: a stream not marked synced, one whose blob
// holds the memory elsewhere, a load that is not a rollback's (every page
// marked, no blob agreeing), a failed stream, and a reset's mark of every
// page.
TEST(WrittenPages, AnythingButTheAgreeingBlobTakesTheWholeMemory) {
  PagedMemory m;
  m.transfer(true);
  StateStream ss = m.stream(true, true, true);
  EXPECT_TRUE(ss_written_by_pages(&ss, &m.written, m.memory.size()));
  ss = m.stream(true, true, false);
  EXPECT_FALSE(ss_written_by_pages(&ss, &m.written, m.memory.size()));
  ss = m.stream(true, true, true);
  ss.pos = 8;
  EXPECT_FALSE(ss_written_by_pages(&ss, &m.written, m.memory.size()));
  ss = m.stream(true, false, true);
  EXPECT_FALSE(ss_written_by_pages(&ss, &m.written, m.memory.size()));

  m.memory[0x4000] = 0x5A;  // unmarked, then a plain save: the marks stay
  m.transfer(true, false, false);
  EXPECT_EQ(m.in_blob(0x4000), 0x5A);
  ss = m.stream(true, true, true);
  EXPECT_TRUE(ss_written_by_pages(&ss, &m.written, m.memory.size()));

  m.memory[0x4000] = 0;
  m.transfer(false, false, false);  // a snapshot file's load: everything marked
  EXPECT_EQ(m.memory[0x4000], 0x5A);
  for (uint8_t p : m.written.page) EXPECT_EQ(p, 1);
  ss = m.stream(true, true, true);
  EXPECT_FALSE(ss_written_by_pages(&ss, &m.written, m.memory.size()));

  m.transfer(true);
  StateStream cut = StateStreamMemory(m.blob.data(), 100, false);
  cut.rollback = cut.pages_synced = 1;
  cut.pos = 16;
  ss_written_bytes(&cut, m.memory.data(), m.memory.size(), &m.written);
  EXPECT_EQ(cut.error, 1);
  EXPECT_EQ(m.written.synced_at, 0u);

  m.transfer(true);
  written_mark_all(&m.written);
  ss = m.stream(false, true, true);
  EXPECT_FALSE(ss_written_by_pages(&ss, &m.written, m.memory.size()));
}
