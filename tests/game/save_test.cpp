// The save checks: the boot's signature check keeps a valid save RAM byte
// for byte and rebuilds any other with its signature and checksums; its
// resume entries finish the rebuild; the stunt record insertion keeps three
// places in order (a tie stays below) and stays inside its tables; the
// hidden wipe screen erases only after its exact combination.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "game/memory_map.h"
#include "game/save/high_scores.h"
#include "game/save/validation.h"
#include "game/save/wipe_screen.h"
#include "runtime/save_ram.h"
#include "snes/snes.h"
#include "tests/game/boot_cartridge.h"

namespace {

using namespace boot_cart;
using kit::lng;
using kit::Long;

// Shared base of the save RAM, stunt record and wipe screen checks. A test lays out g_sram and the
// work RAM, runs a routine by its row, then compares a snapshot of g_sram, the markers left by the
// called routines and the CPU registers with what it expects.
class SaveTest : public BootCartridgeTest {
 protected:
  // Returns a copy, so a snapshot taken before a run keeps its bytes while the routine writes to
  // g_sram.
  std::vector<uint8_t> sram() const { return std::vector<uint8_t>(g_sram, g_sram + g_sram_size); }
  // Stores the six words low byte first from offset 0, so word 5 lands in bytes 10 and 11. The
  // checksums are not touched; a test that needs them right must get them from a rebuild.
  void write_signature() {
    for (int i = 0; i < 6; i++) {
      g_sram[2 * i] = uint8_t(kSignatureWords[i]);
      g_sram[2 * i + 1] = uint8_t(kSignatureWords[i] >> 8);
    }
  }
  // A resume entry as the dispatch table enters it: no return kind, the
  // stack as given (top first) above a return address to nowhere. Outside a
  // run of the bridge the final return leaves S to it: tests do not check S.
  RoutineResult enter(uint32_t row, std::initializer_list<uint8_t> stack_top_first) {
    std::vector<uint8_t> bytes(stack_top_first);
    cpu().S = 0x01F0;
    wram(0x01F0) = 0xEE;  // below the stack: untouched
    uint16_t s = 0x01F0;
    // The return address is pushed high byte first and one too low, because the 65816's RTS adds 1
    // to the address it pulls.
    wram(s--) = uint8_t((kSentinel - 1) >> 8);
    wram(s--) = uint8_t(kSentinel - 1);
    // Pushes in reverse, so that the first byte of the list ends on top. With {0x24} the return
    // address takes $01F0 and $01EF, 0x24 goes to $01EE and S becomes $01ED.
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) wram(s--) = *it;
    cpu().S = s;
    cpu().host_return_valid = 0;
    const RoutineResult r = native_at(row)(&g_cpu);
    EXPECT_EQ(g_recomp_stack_top, 0);
    return r;
  }
};

// ---------------------------------------------------------------- the boot's check

// From random save RAM, a signature that differs in any word rebuilds every
// block: the image written out in rebuilt_save_ram, byte for byte.
TEST_F(SaveTest, AnyWrongSignatureWordRebuildsTheWholeSaveRam) {
  struct Case {
    const char* what;
    int wrong_word;         // -1: all zero
    uint8_t track_in_tour;  // what Track_SetCurrentLong leaves
  };
  for (Case c : {Case{"a new save file", -1, 0}, Case{"the first word", 0, 0}, Case{"only the sixth word", 5, 0},
                 Case{"the standings sort sees 0 in the low bits", 2, 1},
                 Case{"the standings sort sees 3 in the low bits", 3, 4}}) {
    SCOPED_TRACE(c.what);
    boot();
    menu_state();
    if (c.wrong_word >= 0) {
      // A fixed seed per case gives the same noise on each run, so a mismatch can be reproduced.
      std::mt19937 random(uint32_t(c.wrong_word + 1));
      for (int i = 0; i < 0x2000; i++) g_sram[i] = uint8_t(random());
      write_signature();
      // Flipping one bit of the high byte makes the word differ whatever its value, while the
      // other five stay valid. A check that skipped this word would take the save RAM as good and
      // keep the noise.
      g_sram[2 * c.wrong_word + 1] ^= 0x40;
    }
    wram(kTrackInTourValue) = c.track_in_tour;
    // These four start with a nonzero byte so that the zero test after the run proves the rebuild
    // cleared them. The VRAM address 0x1000 set below must turn up in TilemapVramAddr.
    wram(CurPlayer) = 3;
    wram(CurLeague + 1) = 2;
    wram(CurTrack) = 17;
    wram(CurTour) = 3;
    wram(BgFrontVramAddr) = 0x00;
    wram(BgFrontVramAddr + 1) = 0x10;
    const uint8_t p = cpu().P;
    EXPECT_EQ(run(row_call(kSram_ValidateOrInit)).result, 0u);

    const std::vector<uint8_t> expected = rebuilt_save_ram(c.track_in_tour);
    const std::vector<uint8_t> got = sram();
    // ASSERT stops at the first wrong byte and prints its offset in hex, instead of reporting
    // thousands of bytes after one shifted block.
    for (size_t i = 0; i < expected.size(); i++) ASSERT_EQ(got[i], expected[i]) << "$77:" << std::hex << i;
    EXPECT_TRUE(save_sums_hold());
    // The markers also fix the order: the regions are cleared first, then the track is set, then
    // come six standings sorts. The sorts must follow the track call because they see the value it
    // leaves, lowered by one.
    std::vector<uint8_t> calls = {kMarkClearRegions, kMarkSetTrack};
    calls.insert(calls.end(), 6, kMarkSortStandings);
    EXPECT_EQ(markers(), calls);
    // The subtraction wraps in 16 bits: a value of 0 shows the sort 0xFFFF, 1 shows 0 and 4 shows
    // 3.
    EXPECT_EQ(wram16(kLeaguesSaw074C), uint16_t(c.track_in_tour - 1)) << "SaveTrackInTour lowered for the sort";
    // The OR is zero only if all four words are. They are read as words, so the 2 put in
    // CurLeague's high byte counts too.
    EXPECT_EQ(wram16(CurPlayer) | wram16(CurLeague) | wram16(CurTrack) | wram16(CurTour), 0);
    EXPECT_EQ(cpu().P, p);
    for (int i = 0; i < TilemapBufferSize / 2; i++) ASSERT_EQ(wram16(TilemapBuffer + 2 * i), 0x004C);
    EXPECT_EQ(wram16(TilemapVramAddr), 0x1000);
  }
}

// The rebuild's bytes land in the battery file at their own offsets.
TEST_F(SaveTest, TheSaveFileHoldsTheRebuiltBlocksAtTheirOffsets) {
  menu_state();
  run(row_call(kSram_ValidateOrInit));
  const std::string root = ::testing::TempDir() + "cyclovane_save_layout";
  std::filesystem::remove_all(root);
  ASSERT_TRUE(RtlSetSaveRoot(root.c_str()));
  ASSERT_EQ(RtlEnsureSaveDir(), 0);
  ASSERT_TRUE(RtlWriteSram());
  std::ifstream in(root + "/save.srm", std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Goes back to the default root before the size and content checks, since a failing ASSERT
  // leaves the test at once and later tests would inherit the temporary folder.
  RtlSetSaveRoot(nullptr);
  std::filesystem::remove_all(root);
  ASSERT_EQ(file.size(), size_t(SaveRamSize));
  EXPECT_EQ(file, rebuilt_save_ram());
  // Masks off the bank to turn a long address into a file offset, then reads the word low byte
  // first.
  auto word = [&](Long at) { return uint16_t(file[at & 0xFFFF] | file[(at & 0xFFFF) + 1] << 8); };
  EXPECT_EQ(word(SaveTrackRecord2), 60000);
  EXPECT_EQ(word(lng(SaveTrackRecord3 + 4)), 0) << "track 2, a stunt track";
  // The bests are words with 50 tracks to a profile, so profile 1, track 2 is word 1 * 50 + 2 =
  // 52, at byte 104.
  EXPECT_EQ(word(lng(SavePlayerBests + 2 * 52)), 0) << "profile 1, track 2";
  EXPECT_EQ(word(SavePlayerBests), 59999);
  EXPECT_EQ(file[SaveRecordHolder3 & 0xFFFF], 16);
  EXPECT_EQ(word(SaveSignature), kSignatureWords[0]);
}

TEST_F(SaveTest, AValidSignatureKeepsEveryByteEvenWithAWrongChecksum) {
  for (int i = 0; i < 0x2000; i++) g_sram[i] = uint8_t(i * 5 + 1);
  write_signature();
  // Inverting the byte is sure to break the sum. The run must still change nothing, which shows
  // that the signature alone decides between keeping and rebuilding.
  g_sram[0x016C] ^= 0xFF;  // SaveNamesSum no longer matches
  const std::vector<uint8_t> before = sram();
  menu_state();
  // Sets N, V, Z and C and leaves the m and x width bits alone, so a routine that returned with
  // its own flags instead of the caller's would be noticed.
  set_p(uint8_t(cpu().P | 0xC3));
  const uint8_t p = cpu().P;
  EXPECT_EQ(run(row_call(kSram_ValidateOrInit)).result, 0u);
  EXPECT_EQ(sram(), before);
  // No track or sort marker may appear here, as those belong to the rebuild. The tilemap is still
  // blanked, since that happens on both paths.
  EXPECT_EQ(markers(), std::vector<uint8_t>{kMarkClearRegions});
  EXPECT_EQ(cpu().P, p);
  EXPECT_EQ(wram16(TilemapBuffer), 0x004C);
}

TEST_F(SaveTest, BothPathsOfBothCopiesMatchTheInterpreter) {
  auto blank = [&] { menu_state(); };
  auto valid = [&] {
    menu_state();
    write_signature();
  };
  // Bit 0 of the SNES MEMSEL register selects fast ROM access, so the FastRom copy is compared
  // with that setting on.
  auto fast = [&] {
    menu_state();
    g_memsel = 1;
  };
  EXPECT_TRUE(differential(row_call(kSram_ValidateOrInit), blank));
  EXPECT_TRUE(differential(row_call(kSram_ValidateOrInit), valid));
  EXPECT_TRUE(differential(row_call(kSram_ValidateOrInit_FastRom), fast));
}

TEST_F(SaveTest, TheRebuildsReturnPointsFinishIt) {
  // After Sram_ClearAllL (all zero): the rest of the rebuild, then P back.
  widths(false, false);
  cpu().DB = 0x80;
  std::fill(g_sram, g_sram + g_sram_size, 0);
  // The one stacked byte is the P the routine saved at its start and pulls at its end. Each of the
  // three entries gets a different value, so a P left from an earlier one cannot pass.
  EXPECT_EQ(enter(0x008C78, {0x24}), 0u);
  std::vector<uint8_t> sorts(6, kMarkSortStandings);
  sorts.insert(sorts.begin(), kMarkSetTrack);
  EXPECT_EQ(markers(), sorts);
  EXPECT_EQ(cpu().P, 0x24);
  EXPECT_EQ(sram(), rebuilt_save_ram());

  // After Sram_InitLeagues: SaveTrackInTour raised, options, bests, signature, sums.
  boot();
  widths(false, false);
  cpu().DB = 0x80;
  // 0xFFFF is SaveTrackInTour as the league setup leaves it, 0 lowered by one. This entry has to
  // raise it again, and the comparison from 0x073E covers the word.
  g_sram[0x074C] = 0xFF;
  g_sram[0x074D] = 0xFF;
  EXPECT_EQ(enter(0x008CAD, {0x30}), 0u);
  EXPECT_TRUE(markers().empty());
  EXPECT_EQ(cpu().P, 0x30);
  const std::vector<uint8_t> image = rebuilt_save_ram();
  // Only the blocks written after this entry are compared: the leagues are built before it, so
  // they are absent here. The sums must hold all the same, as they are taken over what is there.
  EXPECT_TRUE(std::equal(image.begin() + 0x073E, image.begin() + 0x0E6B, g_sram + 0x073E)) << "options and bests";
  EXPECT_TRUE(std::equal(image.begin() + 0x1118, image.begin() + 0x1120, g_sram + 0x1118)) << "SaveSignature2";
  EXPECT_TRUE(save_sums_hold());

  // After the checksums: only P back and the return.
  boot();
  widths(false, false);
  EXPECT_EQ(enter(0x008CC6, {0x21}), 0u);
  EXPECT_TRUE(markers().empty());
  EXPECT_EQ(cpu().P, 0x21);
}

// ---------------------------------------------------------------- stunt records

struct Table {
  uint16_t score[3];
  uint8_t holder[3];
};

class HighScoreTest : public SaveTest {
 protected:
  static constexpr uint8_t kTrack = 7;
  // Writes one track's three places: scores as words at twice the track number, holders as single
  // bytes. Track 7 uses bytes 14 and 15 of each score table and byte 7 of each holder table. The
  // sums are left as they were.
  void put(uint8_t track, const Table& t) {
    for (int p = 0; p < 3; p++) {
      const uint32_t rec = (p == 0 ? SaveTrackRecord1 : p == 1 ? SaveTrackRecord2 : SaveTrackRecord3) & 0xFFFF;
      const uint32_t hold = (p == 0 ? SaveRecordHolder1 : p == 1 ? SaveRecordHolder2 : SaveRecordHolder3) & 0xFFFF;
      g_sram[rec + 2 * track] = uint8_t(t.score[p]);
      g_sram[rec + 2 * track + 1] = uint8_t(t.score[p] >> 8);
      g_sram[hold + track] = t.holder[p];
    }
  }
  Table get(uint8_t track) const {
    Table t{};
    for (int p = 0; p < 3; p++) {
      const uint32_t rec = (p == 0 ? SaveTrackRecord1 : p == 1 ? SaveTrackRecord2 : SaveTrackRecord3) & 0xFFFF;
      const uint32_t hold = (p == 0 ? SaveRecordHolder1 : p == 1 ? SaveRecordHolder2 : SaveRecordHolder3) & 0xFFFF;
      t.score[p] = uint16_t(g_sram[rec + 2 * track] | g_sram[rec + 2 * track + 1] << 8);
      t.holder[p] = g_sram[hold + track];
    }
    return t;
  }
  // Fills the whole save RAM with a pattern, so put() must come after it. The score goes to $12
  // and $13, and the 0x77 above the holder is noise that must not reach the tables.
  void prepare(uint16_t cur_track, uint16_t score, uint8_t holder) {
    for (int i = 0; i < 0x2000; i++) g_sram[i] = uint8_t(i * 11 + 3);
    widths(false, false);
    cpu().DB = 0x80;
    wram(CurTrack) = uint8_t(cur_track);
    wram(CurTrack + 1) = uint8_t(cur_track >> 8);
    wram(0x12) = uint8_t(score);
    wram(0x13) = uint8_t(score >> 8);
    wram(HolderArg) = holder;
    wram(HolderArg + 1) = 0x77;
  }
};

TEST_F(HighScoreTest, AScoreTakesTheFirstPlaceItBeatsAndTheOthersMoveDown) {
  struct Case {
    const char* what;
    Table before;
    uint16_t score;
    Table after;
    bool changed;
  };
  const Table t{{900, 500, 100}, {1, 2, 3}};
  // 600 loses to 900 but beats 500, so it takes second place; 500 moves to third with its holder
  // 2, and 100 drops out. A score must be strictly higher to pass: 500 goes below the old 500, and
  // 100 against a third place of 100 gets nothing.
  const Case cases[] = {
      {"between the first and second", t, 600, {{900, 600, 500}, {1, 9, 2}}, true},
      {"above all", t, 1000, {{1000, 900, 500}, {9, 1, 2}}, true},
      {"between the second and third", t, 300, {{900, 500, 300}, {1, 2, 9}}, true},
      {"equal to the first, above the second", t, 900, {{900, 900, 500}, {1, 9, 2}}, true},
      {"equal to the second", t, 500, {{900, 500, 500}, {1, 2, 9}}, true},
      {"equal to the third", t, 100, t, false},
      {"zero", {{0, 0, 0}, {1, 2, 3}}, 0, {{0, 0, 0}, {1, 2, 3}}, false},
      {"unsigned: $8000 beats $7FFF", {{0x7FFF, 0x7000, 0x6000}, {1, 2, 3}}, 0x8000,
       {{0x8000, 0x7FFF, 0x7000}, {9, 1, 2}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(0x0300 | kTrack, c.score, 9);  // the high byte of CurTrack plays no part
    put(kTrack, c.before);
    // Lays the wanted result, takes the image, then puts the old places back. Comparing whole
    // images later also catches writes to other tracks or blocks.
    put(kTrack, c.after);
    std::vector<uint8_t> expected = sram();  // the image with the new places
    put(kTrack, c.before);
    const uint16_t s0 = cpu().S;
    EXPECT_EQ(run(row_call(kRecords_InsertHighScore)).result, 0u);
    const Table got = get(kTrack);
    for (int p = 0; p < 3; p++) {
      EXPECT_EQ(got.score[p], c.after.score[p]) << "place " << p + 1;
      EXPECT_EQ(got.holder[p], c.after.holder[p]) << "place " << p + 1;
    }
    // The pattern from prepare() does not satisfy the sums, so they hold afterwards only if the
    // routine wrote them.
    EXPECT_EQ(save_sums_hold(), c.changed) << "the sums are written after a change only";
    // Nothing else changed but the sums, recomputed after a change.
    const std::vector<uint8_t> now = sram();
    if (c.changed) {
      EXPECT_TRUE(save_sums_hold());
      // The new sums are copied into the expected image because save_sums_hold() has already
      // checked them; every other byte must match by itself.
      for (const SumRange& r : kSumRanges) {
        expected[r.sum] = now[r.sum];
        expected[r.sum + 1] = now[r.sum + 1];
      }
    }
    EXPECT_EQ(now, expected);
    EXPECT_EQ(cpu().S, s0);
    EXPECT_EQ(cpu().m, 0);
    EXPECT_EQ(cpu().x, 0);
  }
}

TEST_F(HighScoreTest, MatchesTheInterpreterOnEveryPath) {
  // One score for each way through: first, second and third place, and a tie with the third that
  // changes nothing.
  for (uint16_t score : {uint16_t(1000), uint16_t(600), uint16_t(300), uint16_t(100)}) {
    SCOPED_TRACE(score);
    auto prep = [&] {
      prepare(kTrack, score, 9);
      put(kTrack, Table{{900, 500, 100}, {1, 2, 3}});
    };
    EXPECT_TRUE(differential(row_call(kRecords_InsertHighScore), prep));
    auto fast = [&] {
      prep();
      g_memsel = 1;
    };
    EXPECT_TRUE(differential(row_call(kRecords_InsertHighScore_FastRom), fast));
  }
}

// The tables hold tracks 0-49: a score for a track past them would land in
// the blocks behind them. It takes no place and writes nothing.
TEST_F(HighScoreTest, ATrackPastTheTablesWritesNothing) {
  // 0xFFFF beats whatever the pattern holds at those offsets, so only the track limit can refuse
  // it. Track 50 is the first one outside.
  for (uint16_t track : {uint16_t(50), uint16_t(51), uint16_t(100), uint16_t(200), uint16_t(255)}) {
    SCOPED_TRACE(track);
    boot();
    prepare(track, 0xFFFF, 9);
    const std::vector<uint8_t> before = sram();
    const uint16_t s0 = cpu().S;
    EXPECT_EQ(run(row_call(kRecords_InsertHighScore)).result, 0u);
    EXPECT_EQ(sram(), before);
    EXPECT_TRUE(markers().empty());
    EXPECT_EQ(cpu().S, s0);
  }
  // The last track of the tables still takes its place.
  boot();
  // 49 is the highest track allowed, which catches a limit set one too low.
  prepare(49, 0xFFFF, 9);
  put(49, Table{{900, 500, 100}, {1, 2, 3}});
  run(row_call(kRecords_InsertHighScore));
  EXPECT_EQ(get(49).score[0], 0xFFFF);
}

// ---------------------------------------------------------------- the wipe screen

class WipeTest : public SaveTest {
 protected:
  // Pad words per frame of the wait loop (pad 1, pad 2).
  void pads(const std::vector<std::pair<uint16_t, uint16_t>>& frames) {
    // Frame i is word i of each pad's script, stored low byte first, so both pads advance
    // together.
    int i = 0;
    for (auto [p1, p2] : frames) {
      wram(kPadScript1 + 2 * i) = uint8_t(p1);
      wram(kPadScript1 + 2 * i + 1) = uint8_t(p1 >> 8);
      wram(kPadScript2 + 2 * i) = uint8_t(p2);
      wram(kPadScript2 + 2 * i + 1) = uint8_t(p2 >> 8);
      i++;
    }
  }
  // The valid signature makes this a save the boot would keep, so a wiped result must come from
  // the screen itself. CurTrack starts at 9 to show that a confirmed wipe resets it.
  void used_save() {
    for (int i = 0; i < 0x2000; i++) g_sram[i] = uint8_t(i * 5 + 1);
    write_signature();
    widths(false, false);
    cpu().DB = 0x80;
    wram(BgFrontVramAddr + 1) = 0x10;
    wram(CurTrack) = 9;
  }
  size_t pad_reads() const {
    const auto m = markers();
    return size_t(std::count(m.begin(), m.end(), kMarkReadPads));
  }
};

TEST_F(WipeTest, OnlyTheExactCombinationOnOnePadConfirms) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, uint16_t>> frames;
    bool confirmed;
    size_t reads;
  };
  // The combination is 0x4A10. In the first case 0x0A10 on pad 1 and 0x4000 on pad 2 add up to it,
  // yet the screen keeps waiting, because one pad must hold all of it. A button outside it on
  // either pad cancels at once, even while the other pad is exact. The read count shows which
  // frame decided.
  const Case cases[] = {
      {"nothing, part of it, then all of it on pad 1", {{0, 0}, {0x4A00, 0}, {0x0A10, 0x4000}, {0x4A10, 0}}, true, 4},
      {"pad 2 alone", {{0, 0}, {0, 0x4A10}}, true, 2},
      {"the combination and one button more", {{0x4A10 | 0x0080, 0}}, false, 1},
      {"a button of pad 2 outside it, pad 1 exact", {{0x4A10, 0x0100}}, false, 1},
      {"Start alone", {{0, 0}, {0x1000, 0}}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    used_save();
    pads(c.frames);
    const std::vector<uint8_t> before = sram();
    EXPECT_EQ(run(row_call(kOptions_WipeRam)).result, 0u);
    EXPECT_EQ(pad_reads(), c.reads);
    const std::vector<uint8_t> m = markers();
    const std::vector<uint8_t> opening = {kMarkPanelOpen, kMarkHideCursor,  kMarkClearRegions,
                                          kMarkDrawText,  kMarkUploadAtA8, kMarkSlideForward};
    // Must be checked first, or std::equal could read past the end of a short marker list.
    ASSERT_GT(m.size(), opening.size());
    EXPECT_TRUE(std::equal(opening.begin(), opening.end(), m.begin()));
    // The track is set only by the rebuild and the panel closed only on cancelling, so exactly one
    // of the two markers appears.
    EXPECT_EQ(std::count(m.begin(), m.end(), kMarkSetTrack), c.confirmed ? 1 : 0);
    EXPECT_EQ(std::count(m.begin(), m.end(), kMarkPanelClose), c.confirmed ? 0 : 1);
    EXPECT_EQ(wram16(kDrawTextX), c.confirmed ? 0xAB8F : 0xABAA);
    // Released, then a new press, then back to the list.
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[m.size() - 2], kMarkWaitReleased);
    EXPECT_EQ(m.back(), kMarkWaitPress);
    if (!c.confirmed) {
      EXPECT_EQ(sram(), before);
    }
    if (c.confirmed) {
      EXPECT_EQ(wram16(CurTrack), 0);
      EXPECT_TRUE(save_sums_hold());
    }
  }
}

TEST_F(WipeTest, AConfirmedWipeLeavesTheSaveRamTheBootsRebuildMakes) {
  used_save();
  pads({{0x4A10, 0}});
  run(row_call(kOptions_WipeRam));
  // Taken before boot(), since the second run writes the same g_sram.
  const std::vector<uint8_t> wiped = sram();
  boot();
  menu_state();
  run(row_call(kSram_ValidateOrInit));
  EXPECT_EQ(wiped, sram());
}

TEST_F(WipeTest, WithoutADecisionTheScreenWaitsFrameAfterFrame) {
  used_save();
  // Both frames hold only buttons of the combination, never all on one pad: 0x0010 and 0x0200 are
  // parts of 0x4A10. That neither confirms nor cancels.
  pads({{0x4A00, 0}, {0x0010, 0x0200}});
  const std::vector<uint8_t> before = sram();
  // The run is cut off after 60 frames and must report that it yielded, not returned. With one pad
  // read per frame, the bound of 55 leaves a few frames for opening the screen.
  const GuestResult r = run(row_call(kOptions_WipeRam, 2, 60 * kSnesClocksPerFrame));
  EXPECT_TRUE(r.yielded);
  EXPECT_GE(pad_reads(), 55u);
  EXPECT_EQ(sram(), before);
}

TEST_F(WipeTest, BothOutcomesMatchTheInterpreter) {
  without_frame_waits();
  auto confirm = [&] {
    used_save();
    pads({{0x0200, 0}, {0, 0x4A10}});
  };
  // Pad 1 is exact in the second frame, but 0x8000 on pad 2 is outside the combination, so this
  // takes the cancelling path.
  auto cancel = [&] {
    used_save();
    pads({{0x4A00, 0}, {0x4A10, 0x8000}});
  };
  EXPECT_TRUE(differential(row_call(kOptions_WipeRam), confirm));
  EXPECT_TRUE(differential(row_call(kOptions_WipeRam), cancel));
}

}  // namespace
