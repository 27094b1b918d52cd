// The race driver's first stretch: the set-up, the six sound sets and the
// race start, up to the top of the frame loop (a stand-in that returns to
// the caller). Each race is one call of Race_Main_FastRom on the race
// cartridge (race_cartridge.h); tables of race settings give the set-up's
// repairs and demo profiles, the sound sets' uploads and commands, and the
// race start's rival words; every row runs native against the interpreter
// with a deadline at every block.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/race/race_driver.h"
#include "game/race/race_driver_listing.h"
#include "game/rom_tables.h"
#include "runtime/cpu_state.h"
#include "runtime/program_module.h"
#include "tests/game/race_cartridge.h"

namespace {

using namespace race_cart;

// The race settings Race_Start leaves in save RAM.
struct Settings {
  uint8_t sound_set = 0;
  uint8_t mode = 0x00;     // SaveRaceMode: bit 1 demo, bit 3 two players
  uint8_t variant = 0;     // SaveRaceVariant
  uint8_t league = 0xFF;   // first byte of SaveLeagueRaceInfo
  uint8_t kind = 0;        // SaveRaceKind
  uint8_t track = 5;
  uint8_t saved_dp = 0;    // the saved direct-page byte $C9 ($77:0F34)
  uint8_t p1 = 0x02, p2 = 0x1B;
  uint8_t start_byte = 1;  // what the race state leaves in $0BA1
  uint8_t fx = 0;          // and in $1315
};

constexpr uint16_t kStack = 0x01F0;

// The set's own (third) sound data block, by set.
constexpr uint16_t kThirdUpload[6] = {0x40, 0x3E, 0x3F, 0x40, 0x41, 0x42};

class RaceDriverTest : public RaceCartridgeTest {
 protected:
  // The caller's state (m = 1, x = 0, D = 0, DB $80) and the settings; old
  // values in the words the driver may leave alone.
  void prepare(const Settings& s) {
    widths(true, false);
    cpu().D = 0;
    cpu().DB = 0x80;
    cpu().S = kStack;
    // Fast ROM on, as the menus leave it: the loop's top selects it again in
    // the middle of a block, which the block charges (at its start) cannot
    // show.
    g_memsel = 1;
    sram8(SaveRaceSoundSet, s.sound_set);
    sram8(SaveRaceSoundSet + 1, 0x5A);
    sram8(SaveRaceMode, s.mode);
    sram8(SaveRaceVariant, s.variant);
    sram8(SaveLeagueRaceInfo, s.league);
    sram8(SaveRaceKind, s.kind);
    sram8(SaveRaceKind + 1, 0x03);  // SaveTrackInTour: no part of the kind
    sram8(SaveTrackNumber, s.track);
    sram8(SaveDemoSeed, s.saved_dp);
    sram8(SaveP1Profile, s.p1);
    sram8(SaveP2Profile, s.p2);
    wram(kStartByte & 0xFFFF) = s.start_byte;
    wram(kFxSwitch & 0xFFFF) = s.fx;
    for (uint32_t i = 0; i < 16; i++) wram((kAckScript & 0xFFFF) + i) = 1;
    // The stand-in for the RAM clear clears nothing: these show which words
    // the driver writes.
    poke(RaceScreenMode, {0x77, 0x77});
    poke(RaceFrameFlags, {0x00, 0x77});  // (low byte zero: no rival unless the set-up stores 1)
    poke(PauseSoundWords, {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44});
    poke(CpuRivalLevel, {0x99, 0x99});
    poke(CpuRivalCap, {0x98, 0x98});
    poke(CpuRivalMargin, {0x00, 0x97});
    poke(Rider1StartCopy, {0xEE, 0xEE});
    wram(RaceDemoVariant & 0xFFFF) = 0x00;  // the track loading's zero
  }

  GuestResult race(const Settings& s) {
    prepare(s);
    return run(row_call(kRace_Main_FastRom, 3));
  }

  // The sound data blocks uploaded, the block list's X and the block that
  // ran, from the calls.
  std::vector<uint16_t> uploads() {
    std::vector<uint16_t> v;
    for (const CallRecord& c : calls())
      if (c.marker == kUploadBlock || c.marker == kUploadList) v.push_back(c.x);
    return v;
  }
  const CallRecord* first(uint8_t marker) {
    calls_ = calls();
    for (const CallRecord& c : calls_)
      if (c.marker == marker) return &c;
    return nullptr;
  }
  std::vector<CallRecord> calls_;
};

// ---------------------------------------------------------------- the set-up

TEST_F(RaceDriverTest, SetUpRepairsAdvancesAndPicksTheDemoProfiles) {
  struct Case {
    const char* what;
    Settings in;
    uint8_t set_after;  // SaveRaceSoundSet afterwards
    int block;          // the set whose block ran, -1 none
    uint8_t mode_after, variant_after, p1_after, p2_after;
  };
  const Case cases[] = {
      {"set 0 runs set 1", {.sound_set = 0}, 1, 1, 0x00, 0, 0x02, 0x1B},
      {"set 4 runs set 5", {.sound_set = 4}, 5, 5, 0x00, 0, 0x02, 0x1B},
      {"set 5 wraps to set 0", {.sound_set = 5}, 0, 0, 0x00, 0, 0x02, 0x1B},
      {"6 repaired, then set 1", {.sound_set = 6}, 1, 1, 0x00, 0, 0x02, 0x1B},
      {"$7F repaired", {.sound_set = 0x7F}, 1, 1, 0x00, 0, 0x02, 0x1B},
      {"$80 repaired", {.sound_set = 0x80}, 1, 1, 0x00, 0, 0x02, 0x1B},
      {"$FF repaired", {.sound_set = 0xFF}, 1, 1, 0x00, 0, 0x02, 0x1B},
      {"$85 repaired", {.sound_set = 0x85}, 1, 1, 0x00, 0, 0x02, 0x1B},
      {"two-player race", {.sound_set = 2, .mode = 0x08}, 3, 3, 0x08, 0, 0x02, 0x1B},
      {"podium $00, set 7 repaired only", {.sound_set = 7, .league = 0x00}, 0, -1, 0x00, 0, 0x02, 0x1B},
      {"podium $FE", {.sound_set = 3, .league = 0xFE}, 3, -1, 0x00, 0, 0x02, 0x1B},
      // Demos: the variant flips (7 taken as 0), bit 3 follows it; the
      // profiles from track, set and the saved byte; no set advanced.
      {"demo variant 0, equal sums", {.sound_set = 0, .mode = 0x02, .variant = 0, .track = 0}, 0, -1, 0x0A, 1, 0x00,
       0x0D},
      {"demo variant 1: one player", {.sound_set = 3, .mode = 0x0A, .variant = 1, .track = 12, .saved_dp = 0xF0}, 3, -1,
       0x02, 0, 0x0F, 0x1B},
      {"demo variant 7, set 7 repaired",
       {.sound_set = 7, .mode = 0xF2, .variant = 7, .track = 12, .saved_dp = 0xF0}, 0, -1, 0xFA, 1, 0x0C, 0x09},
      {"demo 12/3/$F0", {.sound_set = 3, .mode = 0x02, .variant = 0, .track = 12, .saved_dp = 0xF0}, 3, -1, 0x0A, 1,
       0x0F, 0x09},
      {"demo 7/5/$13: moved on by 13", {.sound_set = 5, .mode = 0x02, .variant = 0, .track = 7, .saved_dp = 0x13}, 5,
       -1, 0x0A, 1, 0x0F, 0x0C},
      {"demo 3/2/$0B", {.sound_set = 2, .mode = 0x02, .variant = 0, .track = 3, .saved_dp = 0x0B}, 2, -1, 0x0A, 1, 0x00,
       0x06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    const GuestResult r = race(c.in);
    EXPECT_EQ(r.result, 0u);
    EXPECT_FALSE(r.yielded);
    EXPECT_EQ(sram8(SaveRaceSoundSet), c.set_after);
    const bool podium = c.in.league != 0xFF, demo = c.in.mode & 0x02;
    EXPECT_EQ(sram8(SaveRaceSoundSet + 1), podium || demo ? 0x5A : 0x00) << "the advance stores a word";
    EXPECT_EQ(sram8(SaveRaceMode), c.mode_after);
    EXPECT_EQ(sram8(SaveRaceVariant), c.variant_after);
    EXPECT_EQ(sram8(SaveP1Profile), c.p1_after);
    EXPECT_EQ(sram8(SaveP2Profile), c.p2_after);
    const std::vector<uint16_t> up = uploads();
    if (c.block < 0) {
      EXPECT_TRUE(up.empty());
    } else {
      EXPECT_EQ(up, (std::vector<uint16_t>{0x32, 0x36, kThirdUpload[c.block], 0xFB55}));
    }
    // The podium: league calls, then the RTL at $C9A4 with a 16-bit A.
    using V = std::vector<uint8_t>;
    if (podium) {
      EXPECT_EQ(call_markers(), (V{kClearRam, kInitVideo, kPodium, kResetRegisters}));
      EXPECT_FALSE(cpu().m & 1) << "the podium returns with a 16-bit accumulator";
      EXPECT_EQ(wram16(RaceScreenMode), 0x7777);
      EXPECT_EQ(wram16(RaceFrameFlags), 0x7700);
      EXPECT_EQ(wram16(PauseSoundWords + 2), 0x2222);
      continue;
    }
    // Bit 3 as the toggle left it: the split screen, or the rival.
    const bool split = c.mode_after & 0x08;
    EXPECT_EQ(wram16(RaceScreenMode), split ? 0x0001 : 0x7777);
    if (split) EXPECT_EQ(wram16(RaceFrameFlags), 0x7700);
    else EXPECT_EQ(wram16(RaceFrameFlags), 0x0001);
    if (demo) {
      EXPECT_EQ(wram16(PauseSoundWords + 2), 0x00FF);
      EXPECT_EQ(wram16(PauseSoundWords), 0x1111) << "the demo stores only $135B";
      EXPECT_EQ(wram(RaceDemoVariant & 0xFFFF), c.variant_after + 1) << "the demo's number";
      EXPECT_EQ(call_markers(), (V{kClearRam, kInitVideo, kLoadTrack, kClearRam, kInitState, kStopStream, kInitHdma,
                                   kWaitForNmi, kMapPads, kResetRegisters}));
    } else {
      EXPECT_EQ(wram(RaceDemoVariant & 0xFFFF), 0x00) << "no demo number in a race";
    }
  }
}

TEST_F(RaceDriverTest, SetUpCallsItsCalleesInOrderWithTheirWidths) {
  race({.sound_set = 1});
  struct Expect {
    uint8_t marker;
    bool m8, x8;
  };
  // The stand-ins leave the widths their routines leave: the race state
  // returns with x = 1, which the stream stop's REP #$30 undoes.
  const Expect expect[] = {
      {kClearRam, false, false},  {kInitVideo, true, false},    {kLoadTrack, true, false},
      {kClearRam, true, false},   {kInitState, true, false},    {kStopStream, false, false},
      {kUploadBlock, false, false}, {kUploadBlock, false, false}, {kUploadBlock, false, false},
      {kUploadList, false, false}, {kQueueCommand, false, false}, {kQueueCommand, false, false},
      {kQueueCommand, false, false}, {kSendCommand, false, false}, {kSendCommand, false, false},
      {kSendCommand, false, false}, {kSendCommand, false, false}, {kInitHdma, true, true},
      {kWaitForNmi, true, false}, {kMapPads, true, false}, {kResetRegisters, false, true},
  };
  const std::vector<CallRecord> got = calls();
  ASSERT_EQ(got.size(), std::size(expect));
  for (size_t i = 0; i < got.size(); i++) {
    SCOPED_TRACE(testing::Message() << "call " << i);
    EXPECT_EQ(got[i].marker, expect[i].marker);
    EXPECT_EQ(got[i].m8(), expect[i].m8);
    EXPECT_EQ(got[i].x8(), expect[i].x8);
  }
  // The machine quieted at the entry, woken only at the loop's top (the
  // first pass ends the race: the reset quiets it again).
  EXPECT_EQ(written(0x4200), (std::vector<uint8_t>{0x00, 0x81, 0x00}));
  EXPECT_EQ(written(0x420C), (std::vector<uint8_t>{0x00, 0x00}));
  EXPECT_EQ(written(0x2100), (std::vector<uint8_t>{0x80}));
  EXPECT_EQ(cpu().DB, 0x00) << "as the track loading left it";
  EXPECT_TRUE(cpu().flag_i) << "interrupts stay masked";
}

// ---------------------------------------------------------------- the sound sets

TEST_F(RaceDriverTest, EachSoundSetUploadsQueuesAndStoresItsWords) {
  for (int set = 0; set < 6; set++) {
    SCOPED_TRACE(testing::Message() << "set " << set);
    boot();
    race({.sound_set = uint8_t((set + 5) % 6)});
    EXPECT_EQ(uploads(), (std::vector<uint16_t>{0x32, 0x36, kThirdUpload[set], 0xFB55}));
    const uint16_t second = set == 4 ? 0x07FF : 0x077F;
    EXPECT_EQ(queued(), (std::vector<uint16_t>{0x08FF, second, 0x0102}));
    EXPECT_EQ(wram16(PauseSoundWords), 0x00FF);
    EXPECT_EQ(wram16(PauseSoundWords + 4), 0x00FF);
    EXPECT_EQ(wram16(PauseSoundWords + 2), second & 0xFF);
    EXPECT_EQ(wram16(PauseSoundWords + 6), second & 0xFF);
  }
}

TEST_F(RaceDriverTest, SoundTailClearsTheRivalFromKindTwoAndSendsAsAcknowledged) {
  const struct {
    uint8_t kind;
    uint16_t flags;
  } kinds[] = {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {0x80, 0}, {0x81, 0}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(testing::Message() << "kind " << int(k.kind));
    boot();
    race({.kind = k.kind});
    EXPECT_EQ(wram16(RaceFrameFlags), k.flags);
  }
  // The four sends: each takes the oldest command only when acknowledged.
  const struct {
    const char* what;
    std::vector<uint8_t> acks;
    std::vector<uint16_t> sent;
  } sends[] = {
      {"fast", {1, 1, 1, 1}, {0x08FF, 0x077F, 0x0102}},
      {"slow", {0, 1, 0, 1}, {0x08FF, 0x077F}},
      {"none", {0, 0, 0, 0}, {}},
  };
  for (const auto& s : sends) {
    SCOPED_TRACE(s.what);
    boot();
    prepare({.sound_set = 0});
    for (size_t i = 0; i < s.acks.size(); i++) wram((kAckScript & 0xFFFF) + i) = s.acks[i];
    run(row_call(kRace_Main_FastRom, 3));
    EXPECT_EQ(wram16(kSends & 0xFFFF), 4u);
    EXPECT_EQ(sent(), s.sent);
    EXPECT_EQ(queued().size(), 3u);
  }
}

// ---------------------------------------------------------------- the race start

TEST_F(RaceDriverTest, RaceStartSetsTheRivalWords) {
  struct Case {
    const char* what;
    Settings in;
    uint16_t old_margin;  // $1279 before
    uint16_t level, margin, cap;  // $126B, $1279, $1277 afterwards (words)
  };
  const Case cases[] = {
      {"two players: no rival, base $60", {.mode = 0x08}, 0x9700, 0x9999, 0x9700, 0x9860},
      {"two players, margin $10 kept", {.mode = 0x08}, 0x9710, 0x9999, 0x9710, 0x9850},
      {"no rival, margin $61: base", {.mode = 0x08}, 0x9761, 0x9999, 0x9761, 0x9860},
      {"no rival, margin $E1: $7F", {.mode = 0x08}, 0x97E1, 0x9999, 0x97E1, 0x987F},
      {"kind 2: the tail clears the rival", {.kind = 2}, 0x9700, 0x9999, 0x9700, 0x9848},
      {"kind $80", {.kind = 0x80}, 0x9700, 0x9999, 0x9700, 0x9848},
      {"kind $81: base $60", {.kind = 0x81}, 0x9700, 0x9999, 0x9700, 0x9860},
      {"effect track: fixed words", {.kind = 1, .fx = 1}, 0x9700, 0x0003, 0x0040, 0x0060},
      {"effect track, two players", {.mode = 0x08, .fx = 1}, 0x9700, 0x9999, 0x9700, 0x9860},
      {"level 0", {.p2 = 0x10}, 0x9700, 0x9900, 0x9700, 0x9860},
      {"level 1, kind 1", {.kind = 1, .p2 = 0x11}, 0x9700, 0x9901, 0x9700, 0x9848},
      // Track 5's table byte is $58.
      {"level 2: $58 + $20", {.p2 = 0x12}, 0x9700, 0x9902, 0x9778, 0x9860},
      {"level 3: $58 + $40", {.p2 = 0x13}, 0x9700, 0x9903, 0x9798, 0x9860},
      {"level $81", {.kind = 1, .p2 = 0x91}, 0x9700, 0x9981, 0x9798, 0x9848},
      {"level $82", {.p2 = 0x92}, 0x9700, 0x9982, 0x9700, 0x9860},
      {"profile 5: level $F5", {.p2 = 0x05}, 0x9700, 0x99F5, 0x9700, 0x9860},
      {"profile $FF: level $EF", {.kind = 1, .p2 = 0xFF}, 0x9700, 0x99EF, 0x9700, 0x9848},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.in);
    poke(CpuRivalMargin, {uint8_t(c.old_margin), uint8_t(c.old_margin >> 8)});
    run(row_call(kRace_Main_FastRom, 3));
    EXPECT_EQ(wram16(CpuRivalLevel), c.level);
    EXPECT_EQ(wram16(CpuRivalMargin), c.margin);
    EXPECT_EQ(wram16(CpuRivalCap), c.cap);
    EXPECT_EQ(wram16(Rider1StartCopy), 0xEE00 | c.in.start_byte) << "rider 1's start byte";
    // Race_InitHdma_Long is entered with 8-bit indexes, a 16-bit A only on
    // the fixed path; the loop top sees m = 1, x = 0.
    const CallRecord* hdma = first(kInitHdma);
    ASSERT_NE(hdma, nullptr);
    EXPECT_TRUE(hdma->x8());
    EXPECT_EQ(hdma->m8(), !(c.in.fx && !(c.in.mode & 0x08) && c.in.kind < 2));
    const CallRecord* top = first(kWaitForNmi);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->m8());
    EXPECT_FALSE(top->x8());
    EXPECT_EQ(written(0x4200), (std::vector<uint8_t>{0x00, 0x81, 0x00})) << "NMI on only at the loop's top";
    EXPECT_EQ(written(0x2100), (std::vector<uint8_t>{0x80})) << "blanked only by the reset on the way out";
  }
}

TEST_F(RaceDriverTest, RaceStartTablesUseTheWrapsOfBytes) {
  // Table bytes chosen for the 8-bit wraps: $C8 + $40 = $08; with base $48 a
  // margin of $D0 leaves $78 (bit 7 clear), not the base.
  const struct {
    uint8_t table, p2, kind;
    uint16_t margin, cap;
  } cases[] = {{0x10, 0x12, 0, 0x9730, 0x9830}, {0x10, 0x12, 1, 0x9730, 0x9818}, {0xC8, 0x13, 0, 0x9708, 0x9858},
               {0x90, 0x13, 1, 0x97D0, 0x9878}, {0xE0, 0x13, 0, 0x9720, 0x9840}, {0x30, 0x13, 0, 0x9770, 0x9860}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "table byte " << int(c.table) << ", profile " << int(c.p2));
    rom().put8(TrackRivalTable + 5, c.table);
    boot();
    race({.kind = c.kind, .p2 = c.p2});
    EXPECT_EQ(wram16(CpuRivalMargin), c.margin);
    EXPECT_EQ(wram16(CpuRivalCap), c.cap);
  }
}

TEST_F(RaceDriverTest, DemoNumberIsTheVariantPlusOneInEightBits) {
  // The set-up leaves 0 or 1; $FF comes from a stand-in before the race start.
  const struct {
    uint8_t set_variant;  // 0: as the set-up left it
    uint8_t in, number;
  } cases[] = {{0, 1, 1}, {0, 0, 2}, {1, 0, 0}};
  for (const auto& c : cases) {
    boot();
    prepare({.mode = 0x02, .variant = c.in});
    wram(kVariantSet & 0xFFFF) = c.set_variant;
    wram(kVariantValue & 0xFFFF) = 0xFF;
    run(row_call(kRace_Main_FastRom, 3));
    EXPECT_EQ(wram(RaceDemoVariant & 0xFFFF), c.number) << "variant " << int(c.in) << (c.set_variant ? " made $FF" : "");
  }
}

// ---------------------------------------------------------------- entries and the tail jump

// The shadow stack as each hooked stand-in first found it in a call.
std::map<uint32_t, std::vector<std::string>> g_frames_seen;
void note_frames(CpuState*, uint32_t pc24) {
  const uint32_t pc = pc24;
  if (g_frames_seen.count(pc)) return;
  std::vector<std::string>& v = g_frames_seen[pc];
  for (int32_t i = 0; i < g_recomp_stack_top; i++) v.push_back(g_recomp_stack[i] ? g_recomp_stack[i] : "");
}

TEST_F(RaceDriverTest, TheBlockRunsAsATailCallAndReturnsToTheCaller) {
  on_instruction(0x828000, note_frames);  // Snd_QueueCommand: in the block
  on_instruction(0x82DE13, note_frames);  // League_RunPodium_Long
  on_instruction(0x82D4E5, note_frames);  // WaitForNMI_Long, at the loop's top
  const struct {
    const char* what;
    Settings in;
    uint32_t seen_at;
    std::vector<std::string> frames;  // the top of the shadow stack there
  } cases[] = {
      {"a race: the block entry above the main entry", {.sound_set = 2}, 0x828000,
       {"Race_Main_FastRom", "Race_Main_CAD6_FastRom"}},
      {"a demo: the main entry alone", {.mode = 0x02}, 0x82D4E5, {"Race_Main_FastRom"}},
      {"the podium: the main entry alone", {.league = 0x00}, 0x82DE13, {"Race_Main_FastRom"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.in);
    g_frames_seen.clear();
    const int32_t depth = g_recomp_stack_top;
    const GuestResult r = run(row_call(kRace_Main_FastRom, 3));
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(cpu().S, kStack) << "S back at the caller's";
    EXPECT_EQ(g_recomp_stack_top, depth) << "the shadow stack back at the caller's";
    ASSERT_TRUE(g_frames_seen.count(c.seen_at));
    const std::vector<std::string>& seen = g_frames_seen[c.seen_at];
    std::string names;
    for (const std::string& n : seen) names += n + " ";
    // The driver's frames, then the stand-in's own interpreter frame.
    ASSERT_EQ(seen.size(), depth + c.frames.size() + 1) << names;
    EXPECT_EQ(seen.back().rfind("interp@", 0), 0u) << names;
    for (size_t i = 0; i < c.frames.size(); i++) {
      const std::string& name = seen[depth + i];
      EXPECT_EQ(name.rfind(c.frames[i], 0), 0u) << name;
      EXPECT_EQ(name.find("_FastRom_C"), std::string::npos) << name;
    }
  }
}

TEST_F(RaceDriverTest, IndexedJumpGoesWhereTheRomWordsSay) {
  // Set 1's word patched to set 2's block: set 2's upload, set 1 stored.
  rom().put16(RaceSoundSetTable + 2, 0xCA91);
  boot();
  EXPECT_EQ(race({.sound_set = 0}).result, 0u);
  EXPECT_EQ(sram8(SaveRaceSoundSet), 1);
  EXPECT_EQ(uploads(), (std::vector<uint16_t>{0x32, 0x36, 0x3F, 0xFB55}));
  // A word that names no entry: the interpreter goes on there (set 3's
  // block from its second upload), the race ends all the same.
  rom().put16(RaceSoundSetTable + 2, 0xCADF);
  boot();
  const GuestResult r = race({.sound_set = 0});
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(cpu().S, kStack);
  EXPECT_EQ(uploads(), (std::vector<uint16_t>{0x36, 0x40, 0xFB55}));
  EXPECT_EQ(queued(), (std::vector<uint16_t>{0x08FF, 0x077F, 0x0102}));
}

// ---------------------------------------------------------------- native against the interpreter

TEST_F(RaceDriverTest, EveryRowMatchesTheInterpreterAndResumesFromEveryBlock) {
  const auto rows = FAMILY_ROWS(GAME_FAMILY_RaceDriver);
  const auto three = [](const FamilyRow&) -> uint8_t { return 3; };
  // A race with the rival on a computed path, through every row: the main
  // entry runs set 4's block; each block entry enters as the jump leaves it.
  const auto at = rows_alike(rows, {.prepare =
                                        [&](const RowRun& r) {
                                          prepare({.sound_set = 3, .kind = 1, .p2 = 0x13});
                                          if (r.row.addr24 != kRace_Main_FastRom.addr24) cpu().DB = 0x00;
                                          for (int i = 0; i < 4; i++) wram((kAckScript & 0xFFFF) + i) = uint8_t(i & 1);
                                        },
                                    .frame = three});
  EXPECT_GT(at.at("Race_Main_FastRom").yields, 40u);
  EXPECT_TRUE(at.at("Race_Main_FastRom").count(0x83CB1B)) << "yielded in the block entry, resumed in bank $83";
  // Deadlines spread over a whole race from the main entry, and a few
  // clocks apart over the race start (behind sends shortened to a register
  // write): every yield in the driver's own blocks resumes to the unbroken
  // race's end.
  const auto prep = [&] { prepare({.sound_set = 3, .kind = 1, .p2 = 0x13}); };
  std::set<uint32_t> own;
  for (uint32_t a : yields_end_alike(row_call(kRace_Main_FastRom, 3), prep, 40))
    if (a >= 0x83C8E0 && a < 0x83CC5D) own.insert(a);
  code(0x828035, "sta $00437E\n rtl\n");
  boot();
  prep();
  const uint64_t m0 = cpu().master_cycles;
  run(row_call(kRace_Main_FastRom, 3));
  const std::vector<game_log::RegAccess> sends = writes_to(0x437E), hdma = writes_to(kMarkerRegister);
  ASSERT_EQ(sends.size(), 4u);
  ASSERT_FALSE(hdma.empty());
  uint64_t hdma_at = 0;
  for (const auto& w : hdma)
    if (w.value == kInitHdma) hdma_at = w.master - m0;
  for (uint32_t a : deadlines_between(row_call(kRace_Main_FastRom, 3), prep, sends.back().master - m0, hdma_at, 11))
    if (a >= 0x83C8E0 && a < 0x83CC5D) own.insert(a);
  // Kind 1, level 3: the race start's blocks on the computed path.
  for (uint32_t a : {0x83CBCC, 0x83CBDF, 0x83CBEA, 0x83CC05, 0x83CC21, 0x83CC23, 0x83CC26, 0x83CC33, 0x83CC4C,
                     0x83CC54, 0x83CC56, 0x83CC59})
    EXPECT_TRUE(own.count(a)) << std::hex << a;
  // The demo, the podium, the fixed rival words and a two-player race.
  const Settings others[] = {
      {.mode = 0x02, .variant = 1, .track = 7, .saved_dp = 0x13},
      {.league = 0x00},
      {.sound_set = 5, .kind = 0, .fx = 1},
      {.sound_set = 1, .mode = 0x08, .kind = 2},
  };
  for (const Settings& s : others) {
    SCOPED_TRACE(testing::Message() << "mode " << int(s.mode) << ", league " << int(s.league));
    rows_alike(only(rows, {"Race_Main_FastRom"}), {.prepare = [&](const RowRun&) { prepare(s); }, .frame = three});
  }
}

TEST_F(RaceDriverTest, SetFiveRunsOnIntoTheSoundTailWithoutAPoll) {
  // Deadlines a few clocks apart from the second command's call on: set 4's
  // copy yields at its last stores and at the sound tail's first block, set
  // 5's at its last stores and then only at the tail's second block (its
  // stores and the tail's first instructions are one block). Every yield
  // resumes to the unbroken race's end.
  const struct {
    const RoutineVariants* row;
    uint32_t stores;
  } cases[] = {{&kRace_Main_CB1B_FastRom, 0x83CB4B}, {&kRace_Main_CB60_FastRom, 0x83CB90}};
  // The command queue's stand-in shortened to one register write (A's low
  // byte, with its clock) and its return.
  code(0x828000, "sta $00437F\n rtl\n");
  for (const auto& c : cases) {
    const bool set5 = c.row == &kRace_Main_CB60_FastRom;
    SCOPED_TRACE(set5 ? "set 5" : "set 4");
    const auto prep = [&] {
      prepare({.kind = 1});
      widths(false, false);
      cpu().DB = 0x82;
    };
    boot();
    prep();
    const uint64_t m0 = cpu().master_cycles;
    run(row_call(*c.row, 3));
    const std::vector<game_log::RegAccess> commands = writes_to(0x437F);
    ASSERT_EQ(commands.size(), 3u);
    const uint64_t second = commands[1].master - m0;
    const std::set<uint32_t> at = deadlines_between(row_call(*c.row, 3), prep, second, second + 460, 9);
    EXPECT_TRUE(at.count(c.stores));
    EXPECT_EQ(at.count(0x83CBA2), set5 ? 0u : 1u);
    EXPECT_TRUE(at.count(0x83CBB0));
  }
}

// ---------------------------------------------------------------- the bank-$03 rows

// The driver's rows that bank $03 alone has: the return points of its long
// calls. A return into the fast mirror finds them there and runs them with
// PB $83.
struct ReturnRow {
  const RoutineVariants* row;
  uint32_t addr;
  uint8_t mx;  // the one combination it serves
};
const ReturnRow kReturnRows[] = {
    {&kRace_Main_C905, 0x03C905, kM1X0}, {&kRace_Main_C98F, 0x03C98F, kM1X0}, {&kRace_Main_C9A9, 0x03C9A9, kM1X0},
    {&kRace_Main_C9AD, 0x03C9AD, kM1X0}, {&kRace_Main_C9B1, 0x03C9B1, kM0X1}, {&kRace_Main_CA55, 0x03CA55, kM0X0},
    {&kRace_Main_CA5E, 0x03CA5E, kM0X0}, {&kRace_Main_CA67, 0x03CA67, kM0X0}, {&kRace_Main_CA6E, 0x03CA6E, kM0X0},
    {&kRace_Main_CA7C, 0x03CA7C, kM0X0}, {&kRace_Main_CBBC, 0x03CBBC, kM0X0}, {&kRace_Main_CC5D, 0x03CC5D, kM1X0},
    {&kRace_Main_CC66, 0x03CC66, kM1X0},
};

TEST_F(RaceDriverTest, TheTableHoldsTheHeadAndBlocksInBothBanksAndTheReturnPointsInBankThree) {
  const auto rows = FAMILY_ROWS(GAME_FAMILY_RaceDriver);
  EXPECT_EQ(rows.size(), 27u);
  for (const uint32_t head : {0x03C8E0u, 0x03CA07u, 0x03CA4Cu, 0x03CA91u, 0x03CAD6u, 0x03CB1Bu, 0x03CB60u}) {
    SCOPED_TRACE(testing::Message() << std::hex << head);
    EXPECT_NE(cpu_dispatch_find_row(head), nullptr);
    EXPECT_NE(cpu_dispatch_find_row(head | 0x800000), nullptr);
  }
  for (const ReturnRow& r : kReturnRows) {
    const uint32_t mirror = r.row->addr24 | 0x800000;
    SCOPED_TRACE(testing::Message() << std::hex << r.row->addr24);
    EXPECT_EQ(r.row->addr24, r.addr);
    EXPECT_NE(cpu_dispatch_find_row(r.row->addr24), nullptr);
    EXPECT_EQ(cpu_dispatch_find_row(mirror), nullptr) << "bank $83 has no row of its own there";
    for (int v = 0; v < 4; v++) {
      widths(v >> 1 & 1, v & 1);
      const int expect = (r.mx >> v & 1) ? 1 : 0;
      EXPECT_EQ(cpu_dispatch_has_entry(&cpu(), r.row->addr24), expect) << "m" << (v >> 1) << "x" << (v & 1);
      EXPECT_EQ(cpu_dispatch_has_entry(&cpu(), mirror), expect) << "through the mirror, m" << (v >> 1) << "x" << (v & 1);
    }
  }
}

TEST_F(RaceDriverTest, ReturnRowsEnteredAtTheMirrorRunAsTheInterpreterWithFastFigures) {
  for (const ReturnRow& r : kReturnRows) {
    const uint32_t mirror = r.row->addr24 | 0x800000;
    SCOPED_TRACE(testing::Message() << std::hex << mirror);
    const auto prep = [&] {
      prepare({.sound_set = 0});  // set 1's block
      cpu().DB = 0x82;            // as the head leaves it
      widths(r.mx == kM1X0 || r.mx == kM1X1, r.mx == kM0X1 || r.mx == kM1X1);
    };
    RecompFunc native = nullptr;
    for (RecompFunc f : r.row->fn)
      if (f && !native) native = f;
    // Entered as the dispatch table enters a return point: no return kind.
    EXPECT_TRUE(alike(Call{mirror, native, 3, 0, true}, prep));
    // The same copy with PB $03 charges slow figures.
    boot();
    prep();
    const uint64_t fast = run(Call{mirror, native, 3, 0, true}).master;
    boot();
    prep();
    const uint64_t slow = run(Call{r.row->addr24, native, 3, 0, true}).master;
    EXPECT_GT(slow, fast);
  }
}

TEST_F(RaceDriverTest, ReturnRowsTakeTheDriversPathFromTheirOwnAddress) {
  using M = std::vector<uint8_t>;
  const struct {
    const char* what;
    const RoutineVariants* row;
    Settings settings;
    M first;    // the calls the row makes first, in order
    M never;    // calls it never makes
  } cases[] = {
      {"$C98F, podium due: podium, reset, back at $C9A4", &kRace_Main_C98F, {.league = 0x00},
       {kPodium, kResetRegisters}, {kLoadTrack, kInitHdma}},
      {"$C98F, no podium", &kRace_Main_C98F, {}, {kLoadTrack, kClearRam, kInitState, kStopStream, kUploadBlock},
       {kPodium}},
      {"$C9A9 has no podium path", &kRace_Main_C9A9, {.league = 0x00}, {kClearRam, kInitState, kStopStream},
       {kPodium, kLoadTrack}},
      {"$C9AD", &kRace_Main_C9AD, {}, {kInitState, kStopStream, kUploadBlock}, {kClearRam}},
      {"$C9B1", &kRace_Main_C9B1, {}, {kStopStream, kUploadBlock}, {kInitState}},
      {"$C905 in the demo: no sound set", &kRace_Main_C905, {.mode = 0x02, .variant = 1},
       {kInitVideo, kLoadTrack, kClearRam, kInitState, kStopStream, kInitHdma}, {kUploadBlock, kQueueCommand}},
      {"$C9B1 in the demo", &kRace_Main_C9B1, {.mode = 0x02, .variant = 1}, {kStopStream, kInitHdma},
       {kUploadBlock, kQueueCommand, kSendCommand}},
      {"$CBBC: four sends and the start", &kRace_Main_CBBC, {},
       {kSendCommand, kSendCommand, kSendCommand, kSendCommand, kInitHdma}, {kQueueCommand}},
      {"$CA7C: the four stores, then the tail", &kRace_Main_CA7C, {},
       {kQueueCommand, kSendCommand, kSendCommand, kSendCommand, kSendCommand, kInitHdma}, {kUploadBlock}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.settings);
    cpu().DB = 0x82;
    const uint8_t mx = c.row->fn[1] ? 1 : c.row->fn[2] ? 2 : 0;  // the row's one combination
    widths(mx == 2, mx == 1);
    RecompFunc native = nullptr;
    for (RecompFunc f : c.row->fn)
      if (f && !native) native = f;
    const GuestResult r = run(Call{c.row->addr24 | 0x800000, native, 3, 0, true});
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(cpu().S, kStack) << "back at the caller's";
    EXPECT_FALSE(cpu().m) << "a 16-bit A at the return ($C9A4 or $CCD8)";
    const M got = call_markers();
    ASSERT_GE(got.size(), c.first.size());
    EXPECT_EQ(M(got.begin(), got.begin() + c.first.size()), c.first);
    for (uint8_t m : c.never) EXPECT_EQ(std::count(got.begin(), got.end(), m), 0) << "marker $" << std::hex << int(m);
  }
  // $CA7C's four stores, then only the tail's command.
  boot();
  prepare({});
  cpu().DB = 0x82;
  widths(false, false);
  run(Call{0x83CA7C, kRace_Main_CA7C.fn[0], 3, 0, true});
  EXPECT_EQ(queued(), (std::vector<uint16_t>{0x0102}));
  EXPECT_EQ(wram16(PauseSoundWords), 0x00FF);
  EXPECT_EQ(wram16(PauseSoundWords + 2), 0x007F);
  EXPECT_EQ(wram16(PauseSoundWords + 4), 0x00FF);
  EXPECT_EQ(wram16(PauseSoundWords + 6), 0x007F);
}

// The driver's frames on the shadow stack, at most, wherever a stand-in runs.
int32_t g_driver_frames_most = 0;
void note_driver_frames(CpuState*, uint32_t) {
  int32_t n = 0;
  for (int32_t i = 0; i < g_recomp_stack_top; i++)
    if (g_recomp_stack[i] && std::string(g_recomp_stack[i]).rfind("Race_Main", 0) == 0) n++;
  g_driver_frames_most = std::max(g_driver_frames_most, n);
}

TEST_F(RaceDriverTest, ADeadlineAtEveryBlockOfWholeRacesEndsAsTheUnbrokenRace) {
  const struct {
    const char* what;
    Settings settings;
    uint16_t full_passes;
    bool quit;    // the pause opened in the first pass and left
    bool finish;  // the finish counts RaceEndFlag on to $F0 in the second pass
    uint32_t through;  // a place the race yields at
  } cases[] = {
      {"set 0", {.sound_set = 5}, 0, false, false, 0x83CC66},
      {"set 1", {.sound_set = 0}, 0, false, false, 0x83CC66},
      {"set 2, three passes", {.sound_set = 1}, 3, false, false, 0x83CC66},
      {"set 3", {.sound_set = 2}, 0, false, false, 0x83CC66},
      {"set 4, left from the pause", {.sound_set = 3}, 5, true, false, 0x83CC66},
      {"set 5", {.sound_set = 4}, 0, false, false, 0x83CC66},
      {"the podium", {.league = 0x00}, 0, false, false, 0x83C98F},
      {"the demo", {.mode = 0x02}, 2, false, false, 0x83CC66},
      {"a finished race", {.sound_set = 1}, 5, false, true, 0x83CD14},
  };
  for (uint32_t at : {0x828000u, 0x82D4E5u, 0x82DE13u, 0x83E7A5u, 0x83F602u}) on_instruction(at, note_driver_frames);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prep = [&] {
      prepare(c.settings);
      wram(kFullPasses & 0xFFFF) = uint8_t(c.full_passes);
      if (c.quit) {
        pokes({{1, RacePauseState, 1}});
        answers({0x01});
      }
      if (c.finish) {
        pokes({{1, RaceEndFlag, 0x00EE}});
        wram(kFinishCounts & 0xFFFF) = 1;
      }
    };
    g_driver_frames_most = 0;
    const RowYields at = every_block_alike(row_call(kRace_Main_FastRom, 3), prep);
    EXPECT_GT(at.yields, 20u);
    EXPECT_TRUE(at.count(c.through)) << std::hex << c.through;
    EXPECT_GE(g_driver_frames_most, 1);
    EXPECT_LE(g_driver_frames_most, 2) << "no more than the main entry's frame and a block entry's";
  }
}

std::vector<uint32_t> g_driver_pcs;  // interpreted instructions of the driver, in order
void note_driver_pc(CpuState*, uint32_t pc24) { g_driver_pcs.push_back(pc24 & 0xFFFFFF); }

TEST_F(RaceDriverTest, AYieldInsideACallComesBackNativelyAtItsReturnRow) {
  const struct {
    const char* what;
    uint8_t marker;
    int nth;                            // which call of that stand-in (0: the first)
    std::vector<uint16_t> interpreted;  // driver instructions the interpreter runs after the callee
    std::vector<uint16_t> native;       // the row's first two instructions, run natively
  } cases[] = {
      {"first RAM clear", kClearRam, 0, {}, {0xC905, 0xC907}},
      {"race video", kInitVideo, 0, {}, {0xC98F, 0xC991}},
      {"track graphics", kLoadTrack, 0, {}, {0xC9A9, 0xC9AD}},
      {"second RAM clear", kClearRam, 1, {}, {0xC9AD, 0xC9B1}},
      {"race state", kInitState, 0, {}, {0xC9B1, 0xC9B3}},
      {"first upload", kUploadBlock, 0, {}, {0xCA55, 0xCA57}},
      {"second upload", kUploadBlock, 1, {}, {0xCA5E, 0xCA60}},
      {"third upload", kUploadBlock, 2, {}, {0xCA67, 0xCA6A}},
      {"block list", kUploadList, 0, {}, {0xCA6E, 0xCA71}},
      {"first command: no row at $CA75", kQueueCommand, 0, {0xCA75, 0xCA78}, {0xCA7C, 0xCA7F}},
      {"second command", kQueueCommand, 1, {}, {0xCA7C, 0xCA7F}},
      {"the tail's command", kQueueCommand, 2, {}, {0xCBBC, 0xCBC0}},
      {"race HDMA", kInitHdma, 0, {}, {0xCC5D, 0xCC5F}},
      {"frame wait", kWaitForNmi, 0, {}, {0xCC66, 0xCC68}},
  };
  // The interpreter notes these driver instructions whenever it runs them.
  std::set<uint16_t> watched;
  for (const auto& c : cases) {
    watched.insert(c.interpreted.begin(), c.interpreted.end());
    watched.insert(c.native.begin(), c.native.end());
  }
  for (uint16_t a : watched) on_instruction(0x830000u | a, note_driver_pc);
  const auto prep = [&] { prepare({.sound_set = 0}); };
  // The unbroken race, natively from the head.
  prep();
  const uint64_t m0 = cpu().master_cycles;
  g_driver_pcs.clear();
  ASSERT_EQ(run(row_call(kRace_Main_FastRom, 3)).result, 0u);
  EXPECT_TRUE(g_driver_pcs.empty()) << "the unbroken race runs natively";
  const GuestState end = capture();
  const std::vector<game_log::RegAccess> announced = writes_to(kMarkerRegister);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t inside = 0;
    int seen = 0;
    for (const auto& w : announced)
      if (w.value == c.marker && seen++ == c.nth) inside = w.master + 1;
    ASSERT_NE(inside, 0u) << "the call is made";
    boot();
    prep();
    ASSERT_EQ(cpu().master_cycles, m0);
    const GuestResult first = run(row_call(kRace_Main_FastRom, 3, inside));
    ASSERT_TRUE(first.yielded);
    EXPECT_FALSE(first.resume_pc >= 0x83C8E0 && first.resume_pc <= 0x83CD9D)
        << "yielded inside the stand-in, not in the driver: $" << std::hex << first.resume_pc;
    g_driver_pcs.clear();
    const GuestResult rest = resume();
    EXPECT_FALSE(rest.yielded);
    EXPECT_EQ(rest.result, 0u);
    const std::set<uint32_t> ran(g_driver_pcs.begin(), g_driver_pcs.end());
    for (uint16_t a : c.interpreted) EXPECT_TRUE(ran.count(0x830000u | a)) << "interpreted: $" << std::hex << a;
    for (uint16_t a : c.native) EXPECT_FALSE(ran.count(0x830000u | a)) << "native: $" << std::hex << a;
    EXPECT_EQ(differs(capture(), end), "") << "ends as the unbroken race";
  }
}

// ---------------------------------------------------------------- the return check

// The register reset's stand-in with a script ($7E:1FC0): 0 resets as
// before; 1 also rewrites the driver's own return address (at its entry S
// $01ED + 1) once, to the long address minus one at $7E:1FC1, and selects
// fast ROM again (the race a row runs from there selects it in the middle
// of a block at the loop's top, which block charges cannot show); 2 resets
// and returns past its caller, to the driver's return address (S = the
// driver's entry S, then RTL), as a routine that abandons its caller's
// frame does. Every call writes $5A to $43:7D first: the clock a deadline
// inside it aims at.
constexpr uint32_t kResetScript = 0x7E1FC0;
const char* const kScriptedReset =
    "php\n sep #$20\n lda #$5A\n sta $00437D\n plp\n"
    "sei\n sep #$20\n stz $4200\n lda #$80\n sta $2100\n stz $420C\n stz $420D\n"
    "lda $7E1FC0\n beq done\n cmp #$02\n beq past\n"
    "lda #$00\n sta $7E1FC0\n rep #$20\n lda $7E1FC1\n sta $7E01EE\n sep #$20\n lda $7E1FC3\n sta $7E01F0\n"
    "lda #$01\n sta $420D\n bra done\n"
    "past: rep #$30\n .a16\n lda #$01ED\n tcs\n sep #$10\n lda #$0001\n rtl\n"
    "done: rep #$20\n .a16\n sep #$10\n lda #$0001\n rts\n";

// The driver's three returns ($C9A4 after the podium, $CCD8 at the end of
// the demo, $CD14 at the end of a race, the last from the block entry that
// took over the main entry's return) each meet the register reset just
// before: a rewritten return address, a callee that returns past the
// driver, and a yield inside that callee all end as the interpreter ends
// the same race.
TEST_F(RaceDriverTest, TheReturnCheckEndsAsTheInterpreterDoes) {
  enum Script : uint8_t { kPlain = 0, kRewrite = 1, kPastCaller = 2 };
  const struct {
    const char* what;
    Settings settings;
    uint16_t full_passes;
    bool finish;
    Script script;
    uint32_t to;         // the rewritten return address (kRewrite)
    uint32_t site;       // the return the check runs at
    uint16_t end_s;      // S at the end
    bool yield_inside;   // a deadline inside the reset's stand-in, too
  } cases[] = {
      {"podium, ordinary return", {.league = 0x00}, 0, false, kPlain, 0, 0x83C9A4, kStack, true},
      {"podium, rewritten to an address without a row", {.league = 0x00}, 0, false, kRewrite, 0x009000, 0x83C9A4,
       kStack, false},
      // The row's race ends with its own return (no return kind): on to the
      // caller's caller.
      {"podium, rewritten to a row through the mirror", {.league = 0x00}, 0, false, kRewrite, 0x83C9B1, 0x83C9A4,
       kStack + 3, false},
      {"podium, the callee returns past the driver", {.league = 0x00}, 0, false, kPastCaller, 0, 0x83C9A4, kStack,
       false},
      {"demo, rewritten to an address without a row", {.mode = 0x02}, 2, false, kRewrite, 0x009000, 0x83CCD8, kStack,
       false},
      {"demo, the callee returns past the driver", {.mode = 0x02}, 2, false, kPastCaller, 0, 0x83CCD8, kStack, true},
      {"finished race, rewritten to an address without a row", {.sound_set = 1}, 5, true, kRewrite, 0x009000,
       0x83CD14, kStack, false},
      {"finished race, the callee returns past the driver", {.sound_set = 1}, 5, true, kPastCaller, 0, 0x83CD14,
       kStack, false},
      {"finished race, ordinary return", {.sound_set = 1}, 5, true, kPlain, 0, 0x83CD14, kStack, true},
  };
  code(0x83F940, kScriptedReset);
  // Where a rewritten return goes: a mark, then on to the caller's return.
  code(0x009000, "php\n sep #$20\n lda #$A5\n sta $00437C\n plp\n jml $00FF00\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto prep = [&] {
      prepare(c.settings);
      wram(kFullPasses & 0xFFFF) = uint8_t(c.full_passes);
      if (c.finish) {
        pokes({{1, RaceEndFlag, 0x00EE}});
        wram(kFinishCounts & 0xFFFF) = 1;
      }
      wram(kResetScript & 0xFFFF) = c.script;
      const uint32_t pushed = c.to - 1;  // an RTL adds one
      wram((kResetScript & 0xFFFF) + 1) = uint8_t(pushed);
      wram((kResetScript & 0xFFFF) + 2) = uint8_t(pushed >> 8);
      wram((kResetScript & 0xFFFF) + 3) = uint8_t(pushed >> 16);
      // The caller's caller: where a return past the driver's caller goes.
      wram(kStack + 1) = 0xFF;
      wram(kStack + 2) = 0xFE;
      wram(kStack + 3) = 0x00;
    };
    const Call call = row_call(kRace_Main_FastRom, 3);
    EXPECT_TRUE(alike(call, prep));

    // The native run again, for where its return went.
    boot();
    prep();
    const GuestResult whole = run(call);
    EXPECT_EQ(whole.result, 0u);
    EXPECT_EQ(cpu().S, c.end_s);
    const GuestState end = capture();
    bool rewritten = false, reentered = false;
    for (const auto& f : fallbacks()) {
      const std::string tier = f.tier;
      if (tier == "rewritten_return") {
        EXPECT_EQ(f.target, c.to);
        EXPECT_EQ(f.site, c.site) << "the site of the return, in the copy's bank";
        rewritten = true;
      }
      // The row's copy makes the stream stop's call itself, with PB $83.
      if (f.site == 0x83C9B3) reentered = true;
      EXPECT_NE(tier, "popped_return");
    }
    const bool to_row = c.script == kRewrite && c.to == 0x83C9B1;
    EXPECT_EQ(rewritten, c.script == kRewrite && !to_row);
    EXPECT_EQ(writes_to(0x437C).size(), rewritten ? 1u : 0u) << "where the rewritten return went";
    if (to_row) {
      EXPECT_TRUE(reentered);
    }

    if (!c.yield_inside) continue;
    // A deadline inside the reset: the driver passes the yield up less one
    // and the resumed race ends as the unbroken one.
    const std::vector<game_log::RegAccess> marks = writes_to(0x437D);
    ASSERT_FALSE(marks.empty());
    boot();
    prep();
    const GuestResult first = run(row_call(kRace_Main_FastRom, 3, marks.back().master + 1));
    ASSERT_TRUE(first.yielded);
    EXPECT_EQ(first.result, kRecompYieldUnwind - 1);
    EXPECT_TRUE(first.resume_pc > 0x83F940 && first.resume_pc < 0x83FA00) << std::hex << first.resume_pc;
    const GuestResult rest = resume();
    EXPECT_FALSE(rest.yielded);
    EXPECT_EQ(rest.result, 0u);
    EXPECT_EQ(differs(capture(), end), "") << "ends as the unbroken race";
  }
}

// ---------------------------------------------------------------- block figures

struct Described {
  uint16_t addr, end;  // end 0: the listing's next label
  uint32_t cycles, slow, fast;
};
// The sound-set blocks (set 1 in full, every set's first block) and the
// race start, with set 5's last block merged into the tail's first.
constexpr Described kDescribed[] = {
    {0xCA4C, 0, 14, 84, 66},   {0xCA55, 0, 14, 84, 66},   {0xCA5E, 0, 14, 84, 66},   {0xCA67, 0, 11, 62, 48},
    {0xCA6E, 0, 11, 62, 48},   {0xCA75, 0, 11, 62, 48},   {0xCA7C, 0, 29, 168, 126}, {0xCA07, 0, 14, 84, 66},
    {0xCA91, 0, 14, 84, 66},   {0xCAD6, 0, 14, 84, 66},   {0xCB1B, 0, 14, 84, 66},   {0xCB60, 0, 14, 84, 66},
    {0xCB90, 0xCBB0, 43, 262, 198},
    {0xCBA2, 0xCBB0, 17, 118, 90}, {0xCBB0, 0, 2, 16, 12},    {0xCBB2, 0, 5, 24, 18},    {0xCBB5, 0, 11, 62, 48},
    {0xCBBC, 0, 8, 38, 30},    {0xCBC0, 0, 8, 38, 30},    {0xCBC4, 0, 8, 38, 30},    {0xCBC8, 0, 8, 38, 30},
    {0xCBCC, 0, 12, 86, 66},   {0xCBD6, 0, 12, 78, 60},   {0xCBDF, 0, 14, 88, 66},   {0xCBEA, 0, 6, 40, 30},
    {0xCBEF, 0, 30, 188, 144}, {0xCC05, 0, 37, 242, 186}, {0xCC21, 0, 2, 16, 12},    {0xCC23, 0, 4, 30, 24},
    {0xCC26, 0, 11, 76, 60},   {0xCC2E, 0, 6, 40, 30},    {0xCC33, 0, 11, 80, 60},   {0xCC3D, 0, 10, 70, 54},
    {0xCC45, 0, 2, 16, 12},    {0xCC47, 0, 7, 46, 36},    {0xCC4C, 0, 10, 70, 54},   {0xCC54, 0, 2, 16, 12},
    {0xCC56, 0, 4, 24, 18},    {0xCC59, 0, 8, 38, 30},
};
consteval std::array<KitFigures, std::size(kDescribed)> derived() {
  std::array<KitFigures, std::size(kDescribed)> out{};
  for (size_t i = 0; i < std::size(kDescribed); i++)
    out[i] = kDescribed[i].end ? kit_listing_block(listing::race_race_driver::kListing, nullptr, 0, kDescribed[i].addr,
                                                   kDescribed[i].end)
                               : kit_listing_block(listing::race_race_driver::kListing, nullptr, 0, kDescribed[i].addr);
  return out;
}

TEST(RaceDriverBlocks, BlocksChargeTheDescribedFigures) {
  constexpr auto figures = derived();
  for (size_t i = 0; i < std::size(kDescribed); i++) {
    const Described& d = kDescribed[i];
    SCOPED_TRACE(testing::Message() << "block $" << std::hex << d.addr);
    EXPECT_EQ(figures[i].cycles, d.cycles);
    EXPECT_EQ(figures[i].slow, d.slow);
    EXPECT_EQ(figures[i].fast, d.fast);
  }
}

}  // namespace
