// The decompressors on synthetic packed resources: the format's worked
// example, round trips of written streams (edge cases and random ones)
// through both paths, other value bases, the subroutines' contracts, native
// against interpreted runs (also past the work-RAM part of the VRAM ring),
// and a deadline at every block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/resources/decompress.h"
#include "game/resources/decompress_listing.h"
#include "game/resources/decompress_vram.h"
#include "game/resources/decompress_vram_listing.h"
#include "game/rom_tables.h"
#include "runtime/interp816.h"
#include "runtime/program_module.h"
#include "tests/support/game_fixture.h"
#include "tests/support/packed_stream.h"

namespace {

using packed::Block;
using packed::Lengths;
using packed::Seq;
using packed::Stream;

constexpr uint8_t kCallerDb = 0x80;

// ---------------------------------------------------------------- the streams

std::vector<uint8_t> bytes(size_t n, uint8_t first, uint8_t step = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; i++) v[i] = uint8_t(first + i * step);
  return v;
}

// The worked example of the format: 17 bytes, one block, ten stream bytes.
std::vector<uint8_t> worked_example() {
  std::vector<uint8_t> r(17, 0x5A);
  r.push_back(0x01);
  for (uint8_t b : {0x88, 0x88, 0x10, 0x22, 0x42, 0x00, 0xA0, 0x01, 0x41, 0x42}) r.push_back(b);
  return r;
}

struct Case {
  const char* name;
  Stream stream;
};

Block block(const Lengths& t1, const Lengths& t2, const Lengths& t3, std::vector<Seq> seqs) {
  Block b;
  b.tables = {t1, t2, t3};
  b.seqs = std::move(seqs);
  return b;
}
Stream stream(std::vector<Block> blocks, uint8_t lead = 0xA5, uint8_t ignored = 2) {
  Stream s;
  s.blocks = std::move(blocks);
  s.lead = lead;
  s.ignored_bits = ignored;
  return s;
}

// The format's edge cases, one stream each (every one fits the VRAM ring's
// work-RAM part).
std::vector<Case> edge_cases() {
  const Lengths two = {1, 1}, one = {1}, &all4 = packed::kAll4, &skewed = packed::kSkewed;
  std::vector<Case> c;
  c.push_back({"worked example", stream({block(two, one, two, {{{0x41}, 1, 3}, {{0x42}}})}, 0x5A, 0)});
  c.push_back({"one sequence", stream({block(all4, all4, all4, {{bytes(9, 1)}})})});
  c.push_back(
      {"empty raw runs", stream({block(all4, all4, all4, {{bytes(3, 7), 2, 5}, {{}, 1, 4}, {{}, 3, 2}, {{}}})})});
  // Table reuse: later blocks keep some tables (n = 0).
  c.push_back({"tables kept", stream({block(all4, skewed, all4, {{bytes(20, 3), 7, 9}, {bytes(5, 90)}}),
                                      block({}, {}, skewed, {{bytes(4, 200), 12, 30}, {bytes(1, 9)}}),
                                      block(skewed, {}, {}, {{bytes(2, 1), 30, 17}, {{}}})})});
  // Fills (distance 1) and distance 2, odd and even lengths, from both lanes.
  c.push_back({"short distances", stream({block(all4, all4, all4,
                                                {{bytes(1, 0x11), 1, 2},
                                                 {bytes(1, 0x22), 1, 3},
                                                 {bytes(2, 0x33), 1, 6},
                                                 {bytes(1, 0x44), 1, 7},
                                                 {bytes(3, 0x55), 2, 4},
                                                 {bytes(2, 0x66), 2, 5},
                                                 {{}, 2, 9},
                                                 {bytes(1, 0x77), 2, 8},
                                                 {bytes(1, 0x88)}})})});
  // Raw runs of every length 1..17 (ending on and inside words, several in
  // one word), overlapping matches.
  {
    std::vector<Seq> seqs;
    size_t made = 0;
    for (int n = 1; n <= 17; n++) {
      made += size_t(n);
      seqs.push_back({bytes(size_t(n), uint8_t(n * 16)), uint16_t(std::min<size_t>(size_t(n % 5 + 1), made)), 2});
      made += 2;
    }
    seqs.push_back({bytes(1, 0xEE)});
    c.push_back({"raw lengths", stream({block(all4, all4, skewed, seqs)})});
  }
  // Long codes: fifteen-bit codes and values up to 2^11.
  c.push_back(
      {"long codes", stream({block(skewed, skewed, skewed,
                                   {{bytes(600, 1), 512, 1000}, {bytes(300, 7), 1500, 1200}, {bytes(200, 3)}})})});
  // One-symbol tables: every distance 1, every length 2.
  c.push_back({"one-symbol tables",
               stream({block(all4, one, one, {{bytes(1, 0x99), 1, 2}, {bytes(1, 0x98), 1, 2}, {bytes(3, 0x97)}})})});
  return c;
}

// ---------------------------------------------------------------- the fixture

class DecompressTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    code(listing::resources_decompress::kListing);
    code(listing::resources_decompress_vram::kListing);
    tables(packed::kStandardBases);
    boot();
  }
  void tables(const packed::Bases& bases) {
    const auto m = packed::masks();
    for (int n = 0; n <= 16; n++) {
      rom().put16(DecompMasks + 2 * n, m[n]);
      rom().put16(DecompVramMasks + 2 * n, m[n]);
    }
    for (int k = 0; k < 16; k++) {
      rom().put16(DecompValueBases + 2 * k, bases[k]);
      rom().put16(DecompVramValueBases + 2 * k, bases[k]);
    }
  }
  // Lays a resource into the cartridge from address24 on, across bank ends.
  void place(uint32_t address24, const std::vector<uint8_t>& resource) {
    uint32_t a = address24;
    for (uint8_t b : resource) {
      rom().put8(a, b);
      a = packed::lorom_advance(a, 1);
    }
  }
  // The caller's side of JSL Decomp_ToRam: four words, DB kCallerDb.
  void prepare_ram(uint32_t source24, uint32_t dest24, bool fast = true) {
    widths(false, false);
    cpu().S = 0x01F7;
    const uint16_t args[4] = {uint16_t(dest24 >> 16), uint16_t(dest24), uint16_t(source24 >> 16 | 0xEE00),
                              uint16_t(source24)};
    for (int i = 0; i < 4; i++) {
      wram(0x01F8 + 2 * i) = uint8_t(args[i]);
      wram(0x01F9 + 2 * i) = uint8_t(args[i] >> 8);
    }
    cpu().DB = kCallerDb;
    cpu().A = 0x1234;
    cpu().X = 0x5678;
    cpu().Y = 0x9ABC;
    g_memsel = fast;
  }
  // The caller's side of JSL Decomp_ToVram: two words; forced blank, VRAM
  // from word `vram_word` on, one word step after the high byte.
  void prepare_vram(uint32_t source24, uint16_t vram_word = 0x1000) {
    widths(false, false);
    cpu().S = 0x01FB;
    const uint16_t args[2] = {uint16_t(source24 >> 16 | 0x3300), uint16_t(source24)};
    for (int i = 0; i < 2; i++) {
      wram(0x01FC + 2 * i) = uint8_t(args[i]);
      wram(0x01FD + 2 * i) = uint8_t(args[i] >> 8);
    }
    cpu_write8(&cpu(), 0, INIDISP, 0x80);
    cpu_write8(&cpu(), 0, VMAIN, 0x80);
    cpu_write8(&cpu(), 0, VMADDL, uint8_t(vram_word));
    cpu_write8(&cpu(), 0, VMADDH, uint8_t(vram_word >> 8));
    cpu().DB = kCallerDb;
    g_memsel = 1;
  }
  static Call to_ram() { return row_call(kDecomp_ToRam, 3); }
  static Call to_vram() { return row_call(kDecomp_ToVram, 3); }

  std::vector<uint8_t> ram_out(uint32_t dest24, size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = wram((dest24 - 0x7E0000) + uint32_t(i));
    return v;
  }
  std::vector<uint8_t> vram_out(uint16_t word, size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = uint8_t(vram(uint16_t(word + i / 2)) >> (8 * (i & 1)));
    return v;
  }
  void expect_ram_exit() {
    EXPECT_EQ(cpu().DB, kCallerDb);
    EXPECT_EQ(cpu().S, 0x01F7);
    EXPECT_EQ(cpu().m, 0);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(cpu().flag_d, 0);
    EXPECT_EQ(cpu().PB, 0x00);
  }
  // Native against interpreted: everything alike, the master clock too.
  ::testing::AssertionResult same_run(const Call& call, const std::function<void()>& prepare) {
    boot();
    prepare();
    const GuestResult nr = run(call);
    const GuestState n = capture();
    Call interpreted = call;
    interpreted.native = nullptr;
    boot();
    prepare();
    const GuestResult ir = run(interpreted);
    const GuestState i = capture();
    std::string why = differs(n, i, true);
    if (nr.result || nr.yielded || ir.result || ir.yielded) why += "a run did not end normally\n";
    const int64_t d = int64_t(n.master - n.refresh) - int64_t(i.master - i.refresh);
    if (d != 0) why += "master clock: native " + std::to_string(d) + " off the interpreter\n";
    if (why.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
  }
};

// ---------------------------------------------------------------- the format

TEST_F(DecompressTest, TheWorkedExampleUnpacksOnBothPaths) {
  // The writer lays the example out byte for byte.
  const Case example = edge_cases()[0];
  EXPECT_EQ(packed::pack(example.stream, packed::kStandardBases).bytes, worked_example());

  place(0x108000, worked_example());
  boot();
  prepare_ram(0x108000, 0x7E4000);
  wram(0x4005) = 0xCC;
  ASSERT_EQ(run(to_ram()).result, 0u);
  EXPECT_EQ(ram_out(0x7E4000, 6), (std::vector<uint8_t>{0x41, 0x41, 0x41, 0x41, 0x42, 0xCC}));
  expect_ram_exit();
  EXPECT_TRUE(fallbacks().empty());

  prepare_vram(0x108000);
  ASSERT_EQ(run(to_vram()).result, 0u);
  EXPECT_EQ(vram(0x1000), 0x4141);
  EXPECT_EQ(vram(0x1001), 0x4141);
  EXPECT_EQ(vram(0x1002), 0x0042);  // the odd last byte: low byte only
  EXPECT_EQ(cpu().DB, kCallerDb);
  EXPECT_EQ(cpu().Y, 0);
  EXPECT_EQ(writes_to(VMDATAL).size(), 3u);
  EXPECT_EQ(writes_to(VMDATAH).size(), 2u);
}

// The edge cases and random streams, at placements that put the 17-byte
// skip, the block count, the first word and raw runs across bank ends.
TEST_F(DecompressTest, WrittenStreamsComeBackByteForByteOnBothPaths) {
  std::vector<Case> cases = edge_cases();
  for (uint32_t seed = 1; seed <= 6; seed++)
    cases.push_back({"random", packed::random_stream(seed, 1500 + 700 * seed, int(seed % 3) + 1)});
  packed::Stats seen;
  const uint32_t places[] = {0x108000, 0x11FFEF, 0x12FFEE, 0x13FFED, 0x14FFF0, 0x15FF80};
  int n = 0;
  for (const Case& c : cases) {
    const packed::Packed p = packed::pack(c.stream, packed::kStandardBases);
    ASSERT_LE(p.output.size(), 0x1C60u) << c.name;
    seen.runs_on_word_end += p.stats.runs_on_word_end;
    seen.runs_inside_word += p.stats.runs_inside_word;
    seen.runs_sharing_word += p.stats.runs_sharing_word;
    seen.empty_runs += p.stats.empty_runs;
    for (uint32_t at : places) {
      const uint32_t source = packed::lorom_advance(at, 0);
      SCOPED_TRACE(testing::Message() << c.name << " at $" << std::hex << source);
      place(source, p.bytes);
      boot();
      // The reference reader agrees with the writer.
      const packed::Unpacked ref = packed::unpack(
          [&](uint32_t a) { return cpu_read8(&cpu(), uint8_t(a >> 16), uint16_t(a)); }, source, packed::kStandardBases);
      ASSERT_EQ(ref.error, "");
      ASSERT_EQ(ref.output, p.output);

      const uint32_t dest = n++ % 2 ? 0x7F0100 : 0x7E2000;
      prepare_ram(source, dest, n % 3 != 0);
      ASSERT_EQ(run(to_ram()).result, 0u);
      EXPECT_EQ(ram_out(dest, p.output.size()), p.output);
      expect_ram_exit();

      prepare_vram(source, 0x0800);
      // A marker in the word after an odd output's last byte.
      const uint16_t last = uint16_t(0x0800 + p.output.size() / 2);
      cpu_write8(&cpu(), 0, VMADDL, uint8_t(last));
      cpu_write8(&cpu(), 0, VMADDH, uint8_t(last >> 8));
      cpu_write8(&cpu(), 0, VMDATAL, 0xE1);
      cpu_write8(&cpu(), 0, VMDATAH, 0xE2);
      cpu_write8(&cpu(), 0, VMADDL, 0x00);
      cpu_write8(&cpu(), 0, VMADDH, 0x08);
      ASSERT_EQ(run(to_vram()).result, 0u);
      EXPECT_EQ(vram_out(0x0800, p.output.size()), p.output);
      if (p.output.size() % 2) {
        EXPECT_EQ(vram(last) >> 8, 0xE2) << "the last word's high byte is not written";
      }
      EXPECT_EQ(cpu().DB, kCallerDb);
      EXPECT_TRUE(fallbacks().empty());
    }
  }
  EXPECT_GT(seen.runs_on_word_end, 0);
  EXPECT_GT(seen.runs_inside_word, 0);
  EXPECT_GT(seen.runs_sharing_word, 0);
  EXPECT_GT(seen.empty_runs, 0);
}

TEST_F(DecompressTest, LongWorkRamOutputsUseEveryValueSymbol) {
  // Distances past 16384 take symbol 15 (14 extra bits); raw runs past a
  // bank end; 40 KB into bank $7F.
  const Stream s =
      stream({block(packed::kSkewed, packed::kAll4, packed::kSkewed,
                    {{bytes(20000, 3, 7), 16500, 3000}, {bytes(9000, 1, 13), 1, 5000}, {bytes(3000, 2, 5)}})});
  const packed::Packed p = packed::pack(s, packed::kStandardBases);
  place(0x20C000, p.bytes);
  boot();
  prepare_ram(0x20C000, 0x7F0000);
  ASSERT_EQ(run(to_ram()).result, 0u);
  EXPECT_EQ(ram_out(0x7F0000, p.output.size()), p.output);
  EXPECT_TRUE(same_run(to_ram(), [&] { prepare_ram(0x20C000, 0x7F0000); }));
}

// Value bases come from the ROM: other words there give other values for
// the same bits.
TEST_F(DecompressTest, OtherValueBasesChangeTheOutput) {
  packed::Bases odd = packed::kStandardBases;
  for (int k = 1; k < 15; k++) odd[k] = uint16_t(packed::kStandardBases[k] | 0x0001);  // every value odd
  tables(odd);
  const packed::Packed p = packed::pack(edge_cases()[4].stream, packed::kStandardBases);
  place(0x108000, p.bytes);
  boot();
  const packed::Unpacked expected =
      packed::unpack([&](uint32_t a) { return cpu_read8(&cpu(), uint8_t(a >> 16), uint16_t(a)); }, 0x108000, odd);
  ASSERT_EQ(expected.error, "");
  ASSERT_NE(expected.output, p.output);
  prepare_ram(0x108000, 0x7E3000);
  ASSERT_EQ(run(to_ram()).result, 0u);
  EXPECT_EQ(ram_out(0x7E3000, expected.output.size()), expected.output);
  prepare_vram(0x108000);
  ASSERT_EQ(run(to_vram()).result, 0u);
  EXPECT_EQ(vram_out(0x1000, expected.output.size()), expected.output);
}

// ---------------------------------------------------------------- the subroutines

// Decomp_ReadBits from a chosen bit-reader state: A = n; the window, the
// pending bits and count, the source at $84:$82.
struct BitsCase {
  const char* what;
  uint16_t n, window, pending, count;
  uint32_t source;  // the current word's address
  uint16_t a, window_after, pending_after, count_after;
  uint32_t source_after;
};

TEST_F(DecompressTest, ReadBitsKeepsItsContract) {
  // Stream words: $10:8000 = $BEEF, $10:8002 = $CAFE; $10:FFFE = $1234;
  // $10:FFFF/$11:8000 = $12 | $AB << 8; $11:8001 = $AB $CD -> $CDAB.
  rom().put(0x108000, {0xEF, 0xBE, 0xFE, 0xCA});
  rom().put(0x10FFFC, {0x00, 0x00, 0x34, 0x12});
  rom().put(0x118000, {0xAB, 0xCD, 0xEF});
  boot();
  const BitsCase cases[] = {
      {"a few pending bits", 3, 0xA5A5, 0x0006, 5, 0x108000, 0x0005, 0xD4B4, 0x0000, 2, 0x108000},
      {"exactly the pending bits", 2, 0x0003, 0x0002, 2, 0x108000, 0x0003, 0x8000, 0x0000, 0, 0x108000},
      {"a refill in the middle", 4, 0x000F, 0x0001, 1, 0x108000, 0x000F, 0xD000, 0x195F, 13, 0x108002},
      {"a refill first (count 0)", 1, 0x0001, 0x0000, 0, 0x108000, 0x0001, 0x0000, 0x657F, 15, 0x108002},
      {"n = 16: the old window", 16, 0x1357, 0x00FF, 8, 0x108000, 0x1357, 0xFEFF, 0x00CA, 8, 0x108002},
      {"refill from $FFFC", 2, 0x0002, 0x0000, 0, 0x10FFFC, 0x0002, 0x0000, 0x048D, 14, 0x10FFFE},
      {"refill of the straddling word at $FFFF", 1, 0x0000, 0x0000, 0, 0x10FFFD, 0x0000, 0x0000, 0x5589, 15, 0x10FFFF},
      {"refill from $FFFE: $8000 of the next bank", 1, 0x0000, 0x0000, 0, 0x10FFFE, 0x0000, 0x8000, 0x66D5, 15,
       0x118000},
      {"refill from $FFFF: $8001", 1, 0x0000, 0x0000, 0, 0x10FFFF, 0x0000, 0x8000, 0x77E6, 15, 0x118001},
  };
  for (const BitsCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      widths(false, false);
      cpu().A = c.n;
      cpu().X = 0x7777;
      cpu().Y = 0x8888;
      poke(0x8F, {uint8_t(c.window), uint8_t(c.window >> 8), uint8_t(c.pending), uint8_t(c.pending >> 8),
                  uint8_t(c.count), 0});
      poke(0x82, {uint8_t(c.source), uint8_t(c.source >> 8), uint8_t(c.source >> 16), 0x00});
      g_memsel = 1;
    };
    prepare();
    ASSERT_EQ(run(row_call(kDecomp_ReadBits_FastRom)).result, 0u);
    EXPECT_EQ(cpu().A, c.a);
    EXPECT_EQ(cpu().Y, 0);
    EXPECT_EQ(cpu().X, wram16(0x93));
    EXPECT_EQ(cpu().flag_c, (c.a >> (c.n - 1)) & 1) << "carry = bit n - 1";
    EXPECT_EQ(cpu().flag_z, c.a == 0);
    EXPECT_EQ(cpu().flag_n, c.a >> 15);
    EXPECT_EQ(wram16(0x8F), c.window_after);
    EXPECT_EQ(wram16(0x91), c.pending_after);
    EXPECT_EQ(wram16(0x93), c.count_after);
    EXPECT_EQ(uint32_t(wram16(0x82) | wram(0x84) << 16), c.source_after);
    EXPECT_TRUE(same_run(row_call(kDecomp_ReadBits_FastRom), prepare));
  }
}

// The code search's second call to the bit reader expects it back with the
// widths its listing leaves (16-bit A and index) and goes on at them; a bit
// reader that comes back with an 8-bit A (here a stand-in at its address,
// whose row the ROM guard withdrew, as for a ROM whose bytes differ there)
// leaves the rest of the search to the interpreter, which ends it as the
// interpreter alone does: the value base ORed in at 8 bits.
TEST_F(DecompressTest, ABitReaderThatComesBackNarrowLeavesTheSearchToTheInterpreter) {
  code(0x81BD9F,
       ".a16\n .i16\n inc $F0\n lda $F0\n cmp #$0002\n bne first\n lda #$0004\n sep #$20\n rts\n"
       "first: lda #$0003\n rts\n");
  rom().put16(0x81BD87, 0x2010);  // the value base of symbol 5
  auto prepare = [&] {
    widths(false, false);
    cpu().DB = 0;
    cpu().Y = 0x0200;
    poke(0x8C, {0x55, 0xAA});
    poke(0xF0, {0x00, 0x00});  // the stand-in's calls
    poke(0x0200, {0x00, 0x00, 0x00, 0x00});  // mask 0, code 0: the first entry matches
    poke(0x0240, {0x05, 0x01});              // symbol 5, code length 1
    g_memsel = 1;
    kit_set_withdrawn_rows({0x81BD9F});
  };
  struct Restore {  // the withdrawn set back to none, however the test ends
    ~Restore() { kit_set_withdrawn_rows({}); }
  } restore;
  const Call call = row_call(kDecomp_DecodeSymbolVram);
  boot();
  prepare();
  ASSERT_EQ(run(call).result, 0u);
  EXPECT_EQ(wram16(0xF0), 2u) << "both calls reach the stand-in";
  EXPECT_EQ(cpu().A, 0x0014) << "4 | $10, at 8 bits";
  EXPECT_EQ(cpu().m, 1);
  EXPECT_TRUE(same_run(call, prepare));
}

TEST_F(DecompressTest, FetchWordReadsAcrossTheBankEndAndRestoresTheAddress) {
  rom().put(0x10FFFE, {0x34, 0x56});
  rom().put(0x118000, {0x78});
  boot();
  struct {
    uint16_t address, word;
  } cases[] = {{0xFFFE, 0x5634}, {0xFFFF, 0x7856}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "word at $10:" << std::hex << c.address);
    for (uint32_t entry : {0x81BB6Fu, 0x81BE99u}) {
      auto prepare = [&] {
        widths(false, false);
        poke(0x82, {uint8_t(c.address), uint8_t(c.address >> 8), 0x10, 0x00});
        cpu().X = 0x1111;
        cpu().Y = 0x2222;
      };
      prepare();
      ASSERT_EQ(run(native_call(entry)).result, 0u);
      EXPECT_EQ(cpu().A, c.word);
      EXPECT_EQ(wram16(0x82), c.address);
      EXPECT_EQ(wram16(0x84), 0x0010);
      EXPECT_EQ(cpu().X, 0x1111);
      EXPECT_EQ(cpu().Y, 0x2222);
      EXPECT_TRUE(same_run(native_call(entry), prepare));
    }
  }
}

// A table description written into a stream, then built into both paths'
// tables: the entries in canonical order, and what lies beyond them.
struct TableCase {
  const char* what;
  Lengths lengths;
  std::vector<uint16_t> expected;  // mask, code word, info word per entry
};

TEST_F(DecompressTest, TableBuildsGiveCanonicalEntriesAndLeaveTheRest) {
  std::vector<TableCase> cases = {
      {"one symbol of length 1", {1}, {0x0001, 0x0000, 0x0100}},
      {"sixteen 4-bit codes", packed::kAll4, {}},
      {"one code of each length to 15", packed::kSkewed, {}},
      {"lengths of 0 get no entry",
       {0, 2, 0, 1, 2},
       {0x0001, 0x0000, 0x0103, 0x0003, 0x0001, 0x0201, 0x0003, 0x0003, 0x0204}},
  };
  // sixteen 4-bit codes: code j reversed over 4 bits.
  for (int j = 0; j < 16; j++) {
    const int rev = (j & 1) << 3 | (j & 2) << 1 | (j & 4) >> 1 | (j & 8) >> 3;
    cases[1].expected.insert(cases[1].expected.end(), {0x000F, uint16_t(rev), uint16_t(0x0400 | j)});
  }
  // kSkewed: symbol j < 15 has length j + 1, code 1...10 (j ones); 15 has 15 ones.
  for (int j = 0; j < 16; j++) {
    const int L = j < 15 ? j + 1 : 15;
    const uint32_t code = j < 15 ? ((1u << L) - 2) : ((1u << L) - 1);
    uint32_t rev = 0;
    for (int b = 0; b < L; b++) rev |= ((code >> b) & 1) << (L - 1 - b);
    cases[2].expected.insert(cases[2].expected.end(), {uint16_t((1u << L) - 1), uint16_t(rev), uint16_t(L << 8 | j)});
  }
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The description: 5 bits n, 4 bits per length, from bit 0 of the word at $10:8000.
    std::vector<uint8_t> stream(12, 0);
    int bit = 0;
    auto put = [&](uint32_t v, int n) {
      for (int i = 0; i < n; i++, bit++)
        if (v >> i & 1) stream[size_t(bit / 8)] |= uint8_t(1 << (bit % 8));
    };
    put(uint32_t(c.lengths.size()), 5);
    for (uint8_t l : c.lengths) put(l, 4);
    rom().put(0x108000, std::span<const uint8_t>(stream));
    boot();
    for (bool vram_path : {false, true}) {
      SCOPED_TRACE(vram_path ? "VRAM path" : "work-RAM path");
      const uint16_t table = 0x02A0;  // table 2 on both paths
      auto prepare = [&] {
        widths(false, false);
        for (uint32_t a = 0x0200; a < 0x03A0; a++) wram(a) = 0xEE;  // an older, larger table
        const uint16_t window = uint16_t(stream[0] | stream[1] << 8);
        const uint16_t pending = uint16_t(stream[2] | stream[3] << 8);
        if (vram_path) {
          poke(0x8C, {uint8_t(window), uint8_t(window >> 8), uint8_t(pending), uint8_t(pending >> 8), 16, 0});
          cpu().Y = table;
        } else {
          poke(0x88, {0x00, 0x02, 0x00});
          poke(0x8F, {uint8_t(window), uint8_t(window >> 8), uint8_t(pending), uint8_t(pending >> 8), 16, 0});
          cpu().Y = table - 0x200;
        }
        poke(0x82, {0x02, 0x80, 0x10, 0x00});
      };
      const Call call = vram_path ? row_call(kDecomp_BuildHuffTableVram)
                                  : row_call(kDecomp_BuildHuffTable_FastRom);
      prepare();
      ASSERT_EQ(run(call).result, 0u);
      const size_t entries = c.expected.size() / 3;
      for (size_t i = 0; i < entries; i++) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        EXPECT_EQ(wram16(table + 4 * i), c.expected[3 * i]);
        EXPECT_EQ(wram16(table + 4 * i + 2), c.expected[3 * i + 1]);
        EXPECT_EQ(wram16(table + 64 + 4 * i), c.expected[3 * i + 2]);
        EXPECT_EQ(wram16(table + 64 + 4 * i + 2), 0xEEEE);
      }
      for (size_t i = entries; i < 16; i++) EXPECT_EQ(wram16(table + 4 * i), 0xEEEE) << "a leftover entry " << i;
      EXPECT_EQ(wram16(0x0220), 0xEEEE) << "table 1 untouched";
      EXPECT_EQ(wram16(0x0320), 0xEEEE) << "table 3 untouched";
      EXPECT_TRUE(same_run(call, prepare));
    }
  }
}

TEST_F(DecompressTest, AZeroCountKeepsTheTableAndReturnsThroughTheBitReader) {
  rom().put(0x108000, {0x00, 0x00, 0x00, 0x00});
  boot();
  for (bool vram_path : {false, true}) {
    auto prepare = [&] {
      widths(false, false);
      for (uint32_t a = 0x0200; a < 0x03A0; a++) wram(a) = uint8_t(a);
      poke(0x88, {0x00, 0x02, 0x00});
      poke(vram_path ? 0x8C : 0x8F, {0x00, 0x00, 0x00, 0x00, 16, 0});
      poke(0x82, {0x02, 0x80, 0x10, 0x00});
      cpu().Y = vram_path ? 0x0220 : 0x0020;
    };
    const Call call = vram_path ? row_call(kDecomp_BuildHuffTableVram)
                                : row_call(kDecomp_BuildHuffTable_FastRom);
    prepare();
    ASSERT_EQ(run(call).result, 0u);
    EXPECT_EQ(cpu().A, 0);
    for (uint32_t a = 0x0200; a < 0x03A0; a++) ASSERT_EQ(wram(a), uint8_t(a));
    EXPECT_TRUE(same_run(call, prepare));
  }
}

// ---------------------------------------------------------------- native against interpreted

TEST_F(DecompressTest, NativeRunsMatchTheInterpreter) {
  std::vector<Case> cases = edge_cases();
  cases.push_back({"random", packed::random_stream(77, 3000, 2)});
  uint32_t at = 0x30FF00;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const packed::Packed p = packed::pack(c.stream, packed::kStandardBases);
    place(at, p.bytes);
    EXPECT_TRUE(same_run(to_ram(), [&] { prepare_ram(at, 0x7E2345); }));
    EXPECT_TRUE(same_run(to_ram(), [&] { prepare_ram(at, 0x7F8000, false); }));
    EXPECT_TRUE(same_run(to_vram(), [&] { prepare_vram(at); }));
    at = packed::lorom_advance(at, 0x8000 + 0x1F3);
  }
}

// Past $1C60 bytes the ring lies on the hardware registers and then the
// ROM of bank $00, reached through the bus on both runs. The stretch whose
// ring bytes fall on registers is raw bytes only (matches there would read
// registers that change with the beam) and zeros but for INIDISP (forced
// blank stays on) and MEMSEL (FastROM stays on: a native block prices its
// fetches when it starts, so a MEMSEL change inside a block would part the
// two clocks by the rest of that block's bytes); the output wraps at $8000
// with matches whose source and destination reach $7FFF.
TEST_F(DecompressTest, LongVramOutputsGoThroughTheBusOnBothRuns) {
  std::vector<uint8_t> zeros(0x7F80 - 0x1C40, 0x00);
  zeros[0x2100 - DecompVramRing - 0x1C40] = 0x80;  // INIDISP
  zeros[0x420D - DecompVramRing - 0x1C40] = 0x01;  // MEMSEL
  const Stream s = stream({block(packed::kAll4, packed::kAll4, packed::kSkewed,
                                 {{bytes(0x1C00, 5, 3), 2, 0x40},  // up to $1C40, all in work RAM
                                  {zeros, 0x60, 0x100},            // destination through $7FFF, wrapping
                                  {bytes(0x20, 9), 0xB0, 0x41},    // source $7FF0 through $7FFF, wrapping
                                  {bytes(3, 1), 1, 0x11},
                                  {bytes(1, 7)}})});
  const packed::Packed p = packed::pack(s, packed::kStandardBases);
  ASSERT_GT(p.output.size(), 0x8000u);
  place(0x3AC000, p.bytes);
  EXPECT_TRUE(same_run(to_vram(), [&] { prepare_vram(0x3AC000, 0x0000); }));
  // The ring's work-RAM part holds what wrapped onto it.
  EXPECT_EQ(wram(DecompVramRing + 0x20), p.output[0x8020]);
}

// ---------------------------------------------------------------- yields

// A deadline at every block in turn: the yield resumes in the interpreter
// (with native hand-off) and the call ends as the unbroken run ends. The
// runs share one machine (a fresh one per run would take minutes): work RAM
// and the registers are set back before each, the clocks go on, and the
// end states are compared with the clocks taken relative to each start.
TEST_F(DecompressTest, ADeadlineAtEveryBlockResumesToTheSameEnd) {
  // Fills, copies and raw runs from both lanes, crossing a bank end.
  place(0x10FFF8, packed::pack(edge_cases()[4].stream, packed::kStandardBases).bytes);
  struct Path {
    const char* name;
    Call call;
    std::function<void()> prepare;
  };
  const Path paths[] = {
      {"work RAM", to_ram(), [&] { prepare_ram(0x10FFF8, 0x7E2000); }},
      {"VRAM", to_vram(), [&] { prepare_vram(0x10FFF8); }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    boot();
    std::vector<uint8_t> ram0(0x20000);
    auto start_over = [&] {
      std::memcpy(g_ram, ram0.data(), ram0.size());
      path.prepare();
      set_p(0x00);
      return std::pair{cpu().cycles, cpu().master_cycles};
    };
    std::memcpy(ram0.data(), g_ram, ram0.size());
    auto [c0, m0] = start_over();
    ASSERT_EQ(run(path.call).result, 0u);
    const GuestState whole = capture();
    const uint64_t whole_cycles = whole.cycles - c0;
    std::set<uint32_t> seen;
    int yields = 0;
    for (uint64_t offset = 1;;) {
      auto [c, m] = start_over();
      Call call = path.call;
      call.deadline = m + offset;
      const GuestResult r = run(call);
      if (!r.yielded) break;
      yields++;
      seen.insert(r.resume_pc);
      EXPECT_EQ(r.resume_pc >> 16, 0x81u) << "a yield names the bank the routine runs in";
      const uint64_t at = cpu().master_cycles;
      ASSERT_FALSE(resume().yielded);
      GuestState end = capture();
      EXPECT_EQ(end.cycles - c, whole_cycles) << "yield at $" << std::hex << r.resume_pc;
      end.cycles = whole.cycles;
      EXPECT_EQ(differs(whole, end, true), "") << "yield at $" << std::hex << r.resume_pc;
      if (HasFailure()) return;
      offset = at - m + 1;
    }
    // Every block of the path but its entry and what this stream does not
    // reach (the count's bank step, bank-crossing refills and straddles, a
    // next block, the wrap of a match source; the skip's carry on the work-RAM path).
    EXPECT_GT(yields, 1000);
    const KitListing& l = path.call.entry24 == to_ram().entry24 ? listing::resources_decompress::kListing
                                                                : listing::resources_decompress_vram::kListing;
    EXPECT_GE(seen.size() + 7, l.label_count);
  }
}

// The decoder's search loop taken up at its row $BA2A: every label is a
// block start of the row too, so a deadline in the loop yields at Code_Test
// as well, where the interpreter stops (it stops at the body's block starts
// only). A row that charged Code_Test with Code_Next never yields there, and
// a run resumed at $BA2A in a frame whose deadline falls at Code_Test parts
// from the interpreted run of the same frame.
TEST_F(DecompressTest, TheSearchLoopsRowYieldsAtEveryLabel) {
  rom().put(0x108000, {0x00, 0x00, 0x00, 0x00, 0x5A, 0xA5});
  auto prepare = [&] {
    widths(false, false);
    cpu().DB = 0;
    cpu().X = 0xFFFF;  // the window: matches only the fourth entry
    cpu().Y = 0x0002;  // past entry 0's code word
    poke(0x88, {0x00, 0x02, 0x00});
    poke(0x8F, {0xFF, 0xFF, 0x00, 0x00, 16, 0});
    poke(0x82, {0x04, 0x80, 0x10, 0x00});
    // mask, code: entries 1-3 miss, entry 4 matches
    poke(0x0204, {0x00, 0x80, 0x00, 0x00});
    poke(0x0208, {0x00, 0xC0, 0x00, 0x40});
    poke(0x020C, {0x00, 0xE0, 0x00, 0x20});
    poke(0x0210, {0x00, 0xF0, 0x00, 0xF0});
    poke(0x0250, {0x00, 0x04});  // entry 4: symbol 0, 4 bits long
  };
  boot();
  const std::set<uint32_t> at = deadlines_between(
      Call{kDecomp_DecodeSymbol_BA2A.addr24, row_call(kDecomp_DecodeSymbol_BA2A).native, 2, 0, true}, prepare, 0,
      400, 3);
  EXPECT_TRUE(at.count(0x01BA2A)) << "Code_Next";
  EXPECT_TRUE(at.count(0x01BA2C)) << "Code_Test: a yield there, as the interpreter stops there";
}

}  // namespace

// ---------------------------------------------------------------- resume rows

// The call taken up at pc24 until it returns to its caller's return point
// $00:FEFD: the ROM's bytes in the interpreter alone, or natively as the
// frame driver takes up a resume address. Natively the interpreter runs
// nothing but the few instructions a subroutine's row may return to in its
// caller ahead of the caller's next row, where the run hands over again.
namespace {
void finish_from(uint32_t pc24, bool native) {
  if (!native) {
    EXPECT_EQ(game_interp::run(&g_cpu, pc24, {0x00FEFD, false, false}), 1u);
    return;
  }
  const uint64_t before = interp816_insns_total();
  EXPECT_TRUE(guest_machine::resume_to(&g_cpu, pc24, 0x00FEFD)) << "the run reaches the caller's return point";
  EXPECT_LE(interp816_insns_total() - before, 4u) << "the row runs natively";
}
}  // namespace

// Each of the decompressor's 56 resume rows and the subroutines' 26 rows
// inside them, from the state a straight run has there (the first time it
// gets there): the interpreter runs the call up to the row's bank $81 address;
// from there the interpreter alone and the row natively, entered as the frame
// driver takes up a resume address (the hand-off through the mirror rule, PB
// $81, no return frame; not one instruction interpreted), finish the call
// alike.
TEST_F(DecompressTest, EveryResumeRowFinishesTheCallAsTheInterpreterDoes) {
  const uint32_t rows[] = {
      0xB93D, 0xB943, 0xB949, 0xB94F, 0xB95A, 0xB960, 0xB962, 0xB965, 0xB96F, 0xB970, 0xB973, 0xB976, 0xB978, 0xB983,
      0xB985, 0xB986, 0xB987, 0xB988, 0xB98C, 0xB98E, 0xB990, 0xB991, 0xB992, 0xB993, 0xB995, 0xB997, 0xB99D, 0xB9A0,
      0xB9A5, 0xB9AB, 0xB9AC, 0xB9AE, 0xB9B1, 0xB9BD, 0xB9BF, 0xB9C3, 0xB9C5, 0xB9C8, 0xB9CA, 0xB9CC, 0xB9CF, 0xB9D5,
      0xB9DA, 0xB9E5, 0xB9F3, 0xB9F5, 0xB9F7, 0xB9FF, 0xBA04, 0xBA05, 0xBA07, 0xBA08, 0xBA0A, 0xBA16, 0xBA18, 0xBA1A,
      // the subroutines' rows inside them
      0xBA2A, 0xBA2C, 0xBA35, 0xBA44, 0xBA4D, 0xBA54, 0xBA59, 0xBA8A, 0xBA90, 0xBA93, 0xBA99, 0xBA9C, 0xBAA9, 0xBAAE,
      0xBAB3, 0xBAED, 0xBAF4, 0xBB09, 0xBB10, 0xBB14, 0xBB30, 0xBB36, 0xBB39, 0xBB60, 0xBB65, 0xBB86};
  // Fills, copies, odd and even raw runs, a run across the source bank's
  // end, two blocks.
  Stream s = edge_cases()[4].stream;
  s.blocks.push_back(block({}, packed::kAll4, {}, {{bytes(0x30, 0x40), 3, 5}, {bytes(7, 1)}}));
  const packed::Packed p = packed::pack(s, packed::kStandardBases);
  place(0x10FFE0, p.bytes);
  rom().put8(0x00FEFD, 0xDB);  // the caller's return point: STP, never run
  for (uint32_t row : rows) {
    SCOPED_TRACE(testing::Message() << "row $" << std::hex << row);
    auto finish = [&](bool native) {
      boot();
      prepare_ram(0x10FFE0, 0x7E2000);
      wram(0x01F7) = 0x00;  // JSL from $00:FEFD
      wram(0x01F6) = 0xFE;
      wram(0x01F5) = 0xFC;
      cpu().S = 0x01F4;
      game_interp::run(&cpu(), 0x81B8F1, {0x810000 | row, false, false});
      EXPECT_LE(cpu().S, 0x01F3) << "the straight run reaches the row";
      const uint8_t wide = cpu().m;
      EXPECT_EQ(wide, row == 0xB99D || row == 0xB9D5);
      EXPECT_TRUE(cpu_dispatch_has_entry(&cpu(), 0x810000 | row)) << "the mirror rule finds the row";
      finish_from(0x810000 | row, native);
      return capture();
    };
    const GuestState interpreted = finish(false);
    ASSERT_EQ(ram_out(0x7E2000, p.output.size()), p.output);
    const GuestState native = finish(true);
    EXPECT_EQ(differs(interpreted, native, true), "");
    EXPECT_EQ(native.master, interpreted.master);
    EXPECT_EQ(cpu().S, 0x01F7);
    EXPECT_EQ(cpu().DB, kCallerDb);
  }
}

// Rows take the flags as they find them (a carry or Z at odds with A and X,
// which a straight run never has there) and answer only for m = 0, x = 0
// (m = 1 at $B99D and $B9D5) in banks $01 and $81.
TEST_F(DecompressTest, ResumeRowsTakeTheFlagsTheyFind) {
  Stream s = edge_cases()[4].stream;
  const packed::Packed p = packed::pack(s, packed::kStandardBases);
  place(0x10FFE0, p.bytes);
  rom().put8(0x00FEFD, 0xDB);
  struct Odd {
    uint32_t row;
    bool carry;  // else Z
  } odd[] = {{0xB965, true}, {0xB978, false}, {0xB9A0, true}, {0xB9E5, true}, {0xB9F3, false}};
  for (const Odd& o : odd) {
    SCOPED_TRACE(testing::Message() << "row $" << std::hex << o.row);
    auto finish = [&](bool native) {
      boot();
      prepare_ram(0x10FFE0, 0x7E2000);
      wram(0x01F7) = 0x00;
      wram(0x01F6) = 0xFE;
      wram(0x01F5) = 0xFC;
      cpu().S = 0x01F4;
      game_interp::run(&cpu(), 0x81B8F1, {0x810000 | o.row, false, false});
      if (o.carry) set_p(uint8_t(cpu().P ^ 0x01));
      else set_p(uint8_t(cpu().P ^ 0x02));
      finish_from(0x810000 | o.row, native);
      return capture();
    };
    const GuestState interpreted = finish(false);
    const GuestState native = finish(true);
    EXPECT_EQ(differs(interpreted, native, true), "");
    EXPECT_EQ(native.master, interpreted.master);
  }

  boot();
  for (uint32_t row : {0x01B93Du, 0x01BA8Au, 0x01BB14u, 0x01B99Du}) {
    const bool wide_a = row == 0x01B99D;
    for (int mx = 0; mx < 4; mx++) {
      widths(mx & 2, mx & 1);
      const bool variant = (mx == 2) == wide_a && (mx == 0 || mx == 2);
      EXPECT_EQ(cpu_dispatch_has_entry(&cpu(), row) != 0, variant) << std::hex << row << " mx " << mx;
      EXPECT_EQ(cpu_dispatch_has_entry(&cpu(), row | 0x800000) != 0, variant) << std::hex << row << " mx " << mx;
      EXPECT_FALSE(cpu_dispatch_has_entry(&cpu(), row | 0xC00000)) << std::hex << row;
      EXPECT_FALSE(cpu_dispatch_has_entry(&cpu(), row | 0x400000)) << std::hex << row;
    }
  }
}
