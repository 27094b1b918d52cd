// Text scanners, whole-file reads, byte arrays, blob tables and BPS patches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/util.h"

namespace {

// ------------------------------------------------------------------ scanners

TEST(Scanners, NextLineStripComments) {
  char text[] = "  key = 1 \t# comment\r\nsecond\n\n# only a comment\nlast";
  char* cur = text;
  // The blanks, the comment and the carriage return are gone from the result, so a file with CRLF
  // line ends parses like one with LF.
  EXPECT_STREQ(NextLineStripComments(&cur), "key = 1");
  EXPECT_STREQ(NextLineStripComments(&cur), "second");
  // Blank lines and comment-only lines come back as empty strings instead of being skipped. A
  // reading loop must therefore stop on null and not on an empty result.
  EXPECT_STREQ(NextLineStripComments(&cur), "");
  EXPECT_STREQ(NextLineStripComments(&cur), "");
  EXPECT_STREQ(NextLineStripComments(&cur), "last");
  // The last line has no newline, so returning it also sets the cursor to null. The call after
  // that returns null and leaves the loop.
  EXPECT_EQ(cur, nullptr);
  EXPECT_EQ(NextLineStripComments(&cur), nullptr);
}

TEST(Scanners, SplitKeyValue) {
  // The line must be a writable array: the key is cut off in place, which is why `line` itself
  // reads "Volume" after the call.
  char line[] = "Volume \t=  \t80";
  char* v = SplitKeyValue(line);
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(line, "Volume");
  EXPECT_STREQ(v, "80");
  char none[] = "no equals here";
  // Null means there is no '=' at all. A key with nothing after the '=' gives an empty string, so
  // the two cases stay apart.
  EXPECT_EQ(SplitKeyValue(none), nullptr);
  char empty_value[] = "k=";
  EXPECT_STREQ(SplitKeyValue(empty_value), "");
}

TEST(Scanners, NextDelim) {
  char text[] = "  a, b,c";
  char* cur = text;
  EXPECT_STREQ(NextDelim(&cur, ','), "a");
  EXPECT_STREQ(NextDelim(&cur, ','), "b");
  EXPECT_STREQ(NextDelim(&cur, ','), "c");
  EXPECT_EQ(cur, nullptr);
  EXPECT_EQ(NextDelim(&cur, ','), nullptr);
}

TEST(Scanners, NextPossiblyQuotedString) {
  char text[] = "  \"a quoted token\"   plain\tlast";
  char* cur = text;
  EXPECT_STREQ(NextPossiblyQuotedString(&cur), "a quoted token");
  ASSERT_NE(cur, nullptr);
  // The blanks after the closing quote are consumed as well, so the cursor already stands on the
  // next token.
  EXPECT_EQ(*cur, 'p');
  EXPECT_STREQ(NextPossiblyQuotedString(&cur), "plain");
  EXPECT_STREQ(NextPossiblyQuotedString(&cur), "last");
  EXPECT_EQ(cur, nullptr);
  // Without a closing quote the token runs to the end of the text, blanks included, and the cursor
  // becomes null as after any last token.
  char open_quote[] = "\"never closed";
  cur = open_quote;
  EXPECT_STREQ(NextPossiblyQuotedString(&cur), "never closed");
  EXPECT_EQ(cur, nullptr);
}

TEST(Scanners, PrefixesAndCase) {
  EXPECT_STREQ(SkipPrefix("--rom=x", "--rom="), "x");
  EXPECT_EQ(SkipPrefix("--ro", "--rom="), nullptr);
  // SkipPrefix compares case exactly, unlike StringStartsWithNoCase below.
  EXPECT_EQ(SkipPrefix("--ROM=x", "--rom="), nullptr);
  EXPECT_STREQ(StringStartsWithNoCase("Controller.Pad", "controller."), "Pad");
  EXPECT_EQ(StringStartsWithNoCase("Contr", "controller."), nullptr);
  EXPECT_EQ(StringEqualsNoCase("KeyMap", "keymap"), 1);
  EXPECT_EQ(StringEqualsNoCase("KeyMap", "keymaps"), 0);
  EXPECT_EQ(StringEqualsNoCase("", ""), 1);
}

TEST(Scanners, ParseBool) {
  struct Case { const char* text; int ok; bool value; };
  // Where `ok` is 0 the third value is not compared. "yes " is refused because ParseBool does not
  // trim its input.
  const Case cases[] = {{"1", 1, true},   {"0", 1, false},   {"TRUE", 1, true}, {"false", 1, false},
                        {"YES", 1, true}, {"no", 1, false},  {"On", 1, true},   {"Off", 1, false},
                        {"2", 0, false},  {"", 0, false},    {"yes ", 0, false}};
  for (const Case& c : cases) {
    // Starting from the opposite of the expected value makes a call that reports success without
    // storing anything fail the test.
    bool v = !c.value;
    EXPECT_EQ(ParseBool(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // With a null out pointer the return value is the parsed boolean itself, not the success flag:
  // "off" gives 0 here but 1 in the table above.
  EXPECT_EQ(ParseBool("on", nullptr), 1);
  EXPECT_EQ(ParseBool("off", nullptr), 0);
}

TEST(Strings, ReplaceFilenameAndStrSet) {
  // The result is a heap string that the caller frees. Both '/' and '\\' end the directory part,
  // and a path without either becomes just the new name.
  char* p = ReplaceFilenameWithNewPath("/a/b/config.ini", "keybinds.ini");
  EXPECT_STREQ(p, "/a/b/keybinds.ini");
  free(p);
  p = ReplaceFilenameWithNewPath("dir\\x.ini", "y.ini");
  EXPECT_STREQ(p, "dir\\y.ini");
  free(p);
  p = ReplaceFilenameWithNewPath("config.ini", "y.ini");
  EXPECT_STREQ(p, "y.ini");
  free(p);

  char* field = nullptr;
  StrSet(&field, "one");
  StrSet(&field, "two");
  EXPECT_STREQ(field, "two");
  StrSet(&field, nullptr);
  EXPECT_EQ(field, nullptr);
}

// ------------------------------------------------------------------ files

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // directory, which TearDown deletes whole.
    dir_ = std::filesystem::temp_directory_path() /
           ("cyc_util_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Writes the bytes in binary mode, so no line ends are translated and sizes can be compared
  // exactly. Returns the full path.
  std::string Write(const char* name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(TempDir, ReadWholeFile) {
  // The explicit length 5 is needed because a string built from the bare literal would end at the
  // embedded zero byte.
  std::string path = Write("a.bin", std::string("ab\0cd", 5));
  size_t n = 0;
  uint8_t* d = ReadWholeFile(path.c_str(), &n);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(memcmp(d, "ab\0cd", 5), 0);
  EXPECT_EQ(d[5], 0);  // the extra terminator
  free(d);

  std::string empty = Write("empty", "");
  d = ReadWholeFile(empty.c_str(), &n);
  // An empty file still gives a buffer, which has to be freed. Null is thus kept for failure, and
  // a size of 0 is not an error.
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(n, 0u);
  free(d);

  EXPECT_EQ(ReadWholeFile((dir_ / "missing").c_str(), &n), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReadWholeFile(dir_.c_str(), &n), nullptr);  // a directory is refused, not read
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
}

TEST(ByteArrays, GrowthRule) {
  ByteArray a{};
  ByteArray_AppendData(&a, "abc", 3);
  EXPECT_EQ(a.size, 3u);
  // Growth takes the larger of the size needed and capacity + capacity / 2 + 8. From an empty
  // array that is max(3, 0 + 0 + 8) = 8.
  EXPECT_EQ(a.capacity, 8u);
  ByteArray_AppendData(&a, "defghi", 6);  // 9 > 8: max(9, 8 + 4 + 8)
  EXPECT_EQ(a.size, 9u);
  EXPECT_EQ(a.capacity, 20u);
  EXPECT_EQ(memcmp(a.data, "abcdefghi", 9), 0);
  ByteArray_Resize(&a, 100);
  // Here the request wins: max(100, 20 + 10 + 8) = 100.
  EXPECT_EQ(a.capacity, 100u);
  ByteArray_Destroy(&a);
  EXPECT_EQ(a.data, nullptr);
}

// ------------------------------------------------------------------ blob tables

std::vector<uint8_t> Blob16(const std::vector<std::string>& elems, uint16_t extra_trailer_bits = 0) {
  // Offset table of 16-bit element ends, then the elements, then the trailer.
  std::vector<uint8_t> b;
  size_t end = 0;
  // The last element gets no table entry, since it ends where the trailer begins. For "one", "",
  // "three", "last" the table is 3, 3, 8.
  for (size_t i = 0; i + 1 < elems.size(); i++) {
    end += elems[i].size();
    b.push_back(uint8_t(end));
    b.push_back(uint8_t(end >> 8));
  }
  for (const auto& e : elems) b.insert(b.end(), e.begin(), e.end());
  // The low bits hold the number of table entries, one less than the elements, so four elements
  // give 0x8003. `elems` must not be empty, or the subtraction wraps.
  uint16_t t = uint16_t(0x8000 | extra_trailer_bits | (elems.size() - 1));
  b.push_back(uint8_t(t));
  b.push_back(uint8_t(t >> 8));
  return b;
}

std::string Elem(const std::vector<uint8_t>& b, size_t i) {
  MemBlk m = FindIndexInMemblk(b.data(), b.size(), i);
  return m.ptr ? std::string(reinterpret_cast<const char*>(m.ptr), m.size) : "<none>";
}

TEST(Blobs, IndexTable) {
  auto b = Blob16({"one", "", "three", "last"});  // count 3: the fourth runs to the trailer
  EXPECT_EQ(Elem(b, 0), "one");
  EXPECT_EQ(Elem(b, 1), "");
  EXPECT_EQ(Elem(b, 2), "three");
  EXPECT_EQ(Elem(b, 3), "last");
  EXPECT_EQ(Elem(b, 4), "<none>");
  // One byte cannot even hold the two-byte trailer.
  uint8_t tiny[1] = {0};
  EXPECT_EQ(FindIndexInMemblk(tiny, 1, 0).ptr, nullptr);
  // A table whose offsets point past the data is refused, not read.
  auto bad = b;
  // Changes the first element's end from 3 to 255, far beyond this 20-byte blob.
  bad[0] = 0xFF;
  EXPECT_EQ(Elem(bad, 0), "<none>");
  // Empty table: index 0 is the whole data area.
  std::vector<uint8_t> empty = {'x', 'y', 0x00, 0x80};
  EXPECT_EQ(Elem(empty, 0), "xy");
}

TEST(Blobs, IndexTableWithRemap) {
  // Two elements "ab", "cd" (count 1), remap of 3 byte entries {1, 0, 1}.
  std::vector<uint8_t> b = {2, 0, 'a', 'b', 'c', 'd', 1, 0, 1, 1, 0};
  // Bit 0x4000 announces the remap, and the low bits now hold its last index, 2. The table's own
  // count is the 1, 0 just before the trailer. Index 0 goes through remap entry 1 to "cd", and
  // index 3 lies past the remap.
  uint16_t t = 0x8000 | 0x4000 | 2;
  b.push_back(uint8_t(t));
  b.push_back(uint8_t(t >> 8));
  EXPECT_EQ(Elem(b, 0), "cd");
  EXPECT_EQ(Elem(b, 1), "ab");
  EXPECT_EQ(Elem(b, 2), "cd");
  EXPECT_EQ(Elem(b, 3), "<none>");
}

TEST(Blobs, AddressTable) {
  // Keys $008000 and $018000 map to offsets 20 and 30.
  std::vector<uint8_t> b = {2, 0, 0x00, 0x80, 0x00, 0x00, 0x80, 0x01, 20, 0, 0, 30, 0, 0};
  // The count (2 bytes), two 3-byte keys and two 3-byte offsets take 14 bytes. The rest is padding
  // for the offsets to point into.
  b.resize(64);
  EXPECT_EQ(FindAddrInMemblk(b.data(), b.size(), 0x008000), b.data() + 20);
  // The distance from the nearest key at or below the address is added to its offset: 20 + 5 = 25.
  // For $018040 that gives 30 + 64 = 94, outside the 64 bytes.
  EXPECT_EQ(FindAddrInMemblk(b.data(), b.size(), 0x008005), b.data() + 25);
  EXPECT_EQ(FindAddrInMemblk(b.data(), b.size(), 0x018010), b.data() + 46);
  EXPECT_EQ(FindAddrInMemblk(b.data(), b.size(), 0x018040), nullptr);  // past the blob
  EXPECT_EQ(FindAddrInMemblk(b.data(), b.size(), 0x007FFF), nullptr);  // before the first key
  EXPECT_EQ(FindAddrInMemblk(b.data(), 10, 0x008000), nullptr);        // table longer than blob
}

// ------------------------------------------------------------------ BPS

// Builds BPS patches action by action; the checksums are filled in at the end
// so that malformed bodies reach the checks behind them.
struct BpsWriter {
  std::vector<uint8_t> p{'B', 'P', 'S', '1'};
  // Writes seven bits per byte, lowest first, with the high bit marking the last byte. The
  // decrement after each continued byte gives every value a single encoding: 127 is FF, 128 is 00
  // 80 and 300 is 2C 81.
  void Num(uint64_t v) {
    for (;;) {
      uint8_t x = v & 0x7F;
      v >>= 7;
      if (v == 0) { p.push_back(0x80 | x); return; }
      p.push_back(x);
      v--;
    }
  }
  // Kinds are 0 source read, 1 target read, 2 source copy and 3 target copy. The length is stored
  // less one, so it must be at least 1.
  void Action(int kind, uint64_t length) { Num(((length - 1) << 2) | uint64_t(kind)); }
  // The sign goes in the lowest bit, so -3 is stored as 7. The offset is relative to where the
  // previous copy of the same kind ended, at first 0.
  void Rel(int64_t off) { Num((uint64_t(off < 0 ? -off : off) << 1) | (off < 0 ? 1 : 0)); }
  void Bytes(const std::string& s) { p.insert(p.end(), s.begin(), s.end()); }
  // Appends the three checksums in little-endian order. The patch checksum must come last because
  // it covers the two before it. Call this once per writer, as it extends `p`.
  std::vector<uint8_t> Finish(const std::string& src, const std::string& dst) {
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) p.push_back(uint8_t(v >> (8 * i))); };
    put32(crc32_compute(src.data(), src.size()));
    put32(crc32_compute(dst.data(), dst.size()));
    put32(crc32_compute(p.data(), p.size()));
    return p;
  }
};

// Folds both outcomes into one string, the patched output or "refused: " with the captured error
// text, so a test can check the reason as well.
std::string Apply(const std::string& src, const std::vector<uint8_t>& patch) {
  size_t n = 0;
  testing::internal::CaptureStderr();
  uint8_t* out = ApplyBps(reinterpret_cast<const uint8_t*>(src.data()), src.size(), patch.data(),
                          patch.size(), &n);
  std::string err = testing::internal::GetCapturedStderr();
  if (!out) return "refused: " + err;
  std::string r(reinterpret_cast<char*>(out), n);
  free(out);
  return r;
}

TEST(Bps, AllFourActions) {
  const std::string src = "HELLO WORLD";
  const std::string dst = "HELLO, abababWORLD";
  BpsWriter w;
  w.Num(src.size()); w.Num(dst.size()); w.Num(3); w.Bytes("xyz");  // metadata skipped
  w.Action(0, 5);                          // "HELLO"
  w.Action(1, 4); w.Bytes(", ab");         // target read
  // Nine bytes are written so far and the copy starts at 7, so its third and fourth bytes are ones
  // it has just written itself. It has to go byte by byte, turning "ab" into "ababab".
  w.Action(3, 4); w.Rel(7);                // target copy of "ab" overlapping itself
  // Source copies keep their own cursor, still at 0 here whatever the target copy did, so 6 is the
  // start of "WORLD".
  w.Action(2, 5); w.Rel(6);                // source copy "WORLD"
  EXPECT_EQ(Apply(src, w.Finish(src, dst)), dst);
}

TEST(Bps, RefusesMalformedPatches) {
  const std::string src = "0123456789";
  auto header = [&](BpsWriter& w, uint64_t target) { w.Num(src.size()); w.Num(target); w.Num(0); };
  struct Case { const char* name; std::vector<uint8_t> patch; const char* why; };
  std::vector<Case> cases;
  {
    BpsWriter w; header(w, 4); w.Action(0, 4);
    auto p = w.Finish(src, "0123");
    // Damaging the magic after Finish also breaks the patch checksum, so this expects the magic to
    // be reported first.
    p[0] = 'X';
    cases.push_back({"bad magic", p, "not a BPS patch"});
  }
  {
    BpsWriter w; header(w, 4); w.Action(0, 4);
    auto p = w.Finish("other source", "0123");
    cases.push_back({"other source", p, "source checksum"});
  }
  {
    BpsWriter w; header(w, 4); w.Action(0, 4);
    auto p = w.Finish(src, "0123");
    // Flips a bit in the stored checksum itself and leaves the body intact.
    p[p.size() - 1] ^= 1;
    cases.push_back({"patch checksum", p, "patch checksum"});
  }
  {
    BpsWriter w; header(w, 4); w.Action(0, 4);
    cases.push_back({"target checksum", w.Finish(src, "xxxx"), "target checksum"});
  }
  {
    // The 12 checksum bytes follow directly, so the read must be bounded by the end of the actions
    // and not by the end of the patch.
    BpsWriter w; header(w, 4); w.Action(1, 4); w.Bytes("ab");  // two bytes short
    cases.push_back({"target read overrun", w.Finish(src, "ab"), "past"});
  }
  {
    // The target size is 20 as well, so the limit that is hit is the 10-byte source.
    BpsWriter w; header(w, 20); w.Action(0, 20);
    cases.push_back({"source read overrun", w.Finish(src, std::string(20, '?')), "past the source"});
  }
  {
    // The source does have 8 bytes to read, which leaves the 4-byte target as the limit.
    BpsWriter w; header(w, 4); w.Action(0, 8);
    cases.push_back({"write past target", w.Finish(src, "0123"), "past the target"});
  }
  {
    BpsWriter w; header(w, 4); w.Action(2, 4); w.Rel(-3);
    cases.push_back({"negative source copy", w.Finish(src, "0123"), "before the start"});
  }
  {
    // Nothing has been written yet, so even offset 0 points at a byte without a value.
    BpsWriter w; header(w, 4); w.Action(3, 4); w.Rel(0);
    cases.push_back({"target copy of unwritten bytes", w.Finish(src, "0123"), "unwritten"});
  }
  {
    BpsWriter w; header(w, 4); w.Action(0, 2);
    cases.push_back({"target too short", w.Finish(src, "01"), "not reached"});
  }
  {
    BpsWriter w; w.Num(src.size()); w.Num(uint64_t(1) << 40); w.Num(0);
    cases.push_back({"absurd size", w.Finish(src, ""), "implausibly large"});
  }
  {
    BpsWriter w; w.Num(src.size());
    // 0x7F lacks the end mark, and twelve groups of seven bits are 84, more than a 64-bit number
    // holds.
    for (int i = 0; i < 12; i++) w.p.push_back(0x7F);  // never-ending number
    cases.push_back({"varint overflow", w.Finish(src, ""), "malformed header"});
  }
  {
    BpsWriter w; w.Num(src.size()); w.Num(4); w.Num(1000);
    cases.push_back({"metadata overrun", w.Finish(src, ""), "metadata"});
  }
  // The magic is right, but there is no room for the three checksums.
  cases.push_back({"tiny", {'B', 'P', 'S', '1'}, "not a BPS patch"});
  for (const Case& c : cases) {
    std::string r = Apply(src, c.patch);
    EXPECT_NE(r.find("refused"), std::string::npos) << c.name;
    // Checking the reason matters, as a patch refused by some other check would otherwise pass
    // unnoticed.
    EXPECT_NE(r.find(c.why), std::string::npos) << c.name << ": " << r;
  }
}

}  // namespace
