// The boot's own screens and set-ups: the system variables, the VRAM clear
// and its loop entries, the logo (127 frames whatever the pads do) and its
// resume entries, the legal notice with its hidden tier boost; each against
// the interpreter on its bytes.
#include <gtest/gtest.h>

#include <set>

#include <algorithm>

#include "game/boot/legal_screen.h"
#include "game/boot/logo.h"
#include "game/boot/system_vars.h"
#include "game/boot/vram_clear.h"
#include "runtime/snes_setup.h"
#include "game/memory_map.h"
#include "snes/joypad.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/game/boot_cartridge.h"

namespace {

using namespace boot_cart;

class ScreensTest : public BootCartridgeTest {
 protected:
  static size_t count(const std::vector<uint8_t>& v, uint8_t m) { return size_t(std::count(v.begin(), v.end(), m)); }
};

// ---------------------------------------------------------------- Sys_InitVars

TEST_F(ScreensTest, TheSystemVariablesTakeTheirStartValuesAndNothingElseMoves) {
  // The top bit is set in every byte, so no variable that should become 0 can pass by having been
  // 0 already. The copy is taken before menu_state(), so a byte which that call left changed, and
  // which the tables below don't cover, fails the sweep as well.
  for (int i = 0; i < 0x2000; i++) wram(uint32_t(i)) = uint8_t(0x80 | (i * 7));
  const std::vector<uint8_t> before(g_ram, g_ram + 0x2000);
  menu_state();
  EXPECT_EQ(run(row_call(kSys_InitVars)).result, 0u);

  struct Value {
    uint16_t at;
    uint8_t width;
    uint16_t value;
  };
  // Width is in bits, and words lie low byte first. $53 and $55 together make the 24-bit address
  // $80:F60C, where the cartridge puts its menu NMI handler.
  const Value values[] = {
      {0xAA, 16, 0x1000}, {0xA8, 16, 0x1400}, {0x53, 16, 0xF60C}, {0x55, 8, 0x80},   {0x58, 16, 0xE286},
      {0x56, 16, 0xE23B}, {0x0199, 8, 0x54},  {0x019C, 8, 0x6B},  {0x0C62, 16, 0x04FD}, {0x0C6A, 16, 0x0580},
      {0x9F, 8, 0x84},    {0xA2, 16, 0x044C}, {0xA4, 16, 0x01FD}, {0x7B, 8, 0xFF},
  };
  // Marks each byte the tables account for; a word marks two, so $A8 covers $A8 and $A9. The sweep
  // stops below $01F0, so cells such as $0C62 have their value checked but not their neighbours.
  std::vector<bool> set(0x2000, false);
  for (const Value& v : values) {
    EXPECT_EQ(v.width == 16 ? wram16(v.at) : wram(v.at), v.value) << std::hex << v.at;
    set[v.at] = true;
    if (v.width == 16) set[v.at + 1u] = true;
  }
  const uint16_t zero_words[] = {0xCE, 0x5A, 0x5D, 0x60, 0x72, 0x74, 0x76, 0x78, 0x7C, 0x7E, 0x80,
                                 0x82, 0x84, 0x87, 0x89, 0x8D, 0x90, 0x92, 0x98};
  const uint16_t zero_bytes[] = {0x5C, 0x5F, 0x62, 0x7A, 0x86, 0x8F, 0x94, 0x95, 0xCC, 0xC8, 0xC9};
  for (uint16_t a : zero_words) {
    EXPECT_EQ(wram16(a), 0) << std::hex << a;
    set[a] = set[a + 1u] = true;
  }
  for (uint16_t a : zero_bytes) {
    EXPECT_EQ(wram(a), 0) << std::hex << a;
    set[a] = true;
  }
  for (uint32_t a = 0; a < 0x01F0; a++) {  // below the stack, everything else as it was
    if (!set[a]) {
      EXPECT_EQ(wram(a), before[a]) << std::hex << a;
    }
  }
  EXPECT_EQ(cpu().X, 0);

  // A second call leaves the same memory.
  const std::vector<uint8_t> once(g_ram, g_ram + 0x20000);
  run(row_call(kSys_InitVars));
  EXPECT_TRUE(std::equal(once.begin(), once.end(), g_ram));
  without_frame_waits();
  EXPECT_TRUE(differential(row_call(kSys_InitVars), [&] { menu_state(); }));
  EXPECT_TRUE(differential(row_call(kSys_InitVars_FastRom), [&] { menu_state(); }));
}

// ---------------------------------------------------------------- Vram_ClearAll

TEST_F(ScreensTest, TheVramClearZeroesAllOfVramAndKeepsPAAndY) {
  // A word the clear skipped would keep its pattern. Only word $5555 starts at 0, because 3 *
  // 21845 + 1 = 65536 wraps to 0 in 16 bits.
  for (int i = 0; i < 0x8000; i++) g_ppu->vram[i] = uint16_t(i * 3 + 1);
  menu_state();
  // The VRAM address steps on the write of the high data byte, so the low and high halves of a
  // word reach the same address.
  g_ppu->vram_inc_on_high = 1;
  // Sets N, V, Z and C. Counting X down to 0 leaves N clear, so P can only compare equal
  // afterwards if the routine saved it and pulled it back.
  set_p(uint8_t(cpu().P | 0xC3));
  const uint8_t p = cpu().P;
  cpu().A = 0x5A5A;
  cpu().Y = 0x1234;
  EXPECT_EQ(run(row_call(kVram_ClearAll)).result, 0u);
  for (int i = 0; i < 0x8000; i++) ASSERT_EQ(vram(uint16_t(i)), 0) << i;
  EXPECT_EQ(cpu().P, p);
  EXPECT_EQ(cpu().A, 0x5A5A);
  EXPECT_EQ(cpu().Y, 0x1234);
  EXPECT_EQ(cpu().X, 0);
  // VRAM holds $8000 words, so exactly one low-byte write per word means that no word was written
  // twice on the way.
  EXPECT_EQ(writes_to(VMDATAL).size(), 0x8000u);
  EXPECT_TRUE(differential(row_call(kVram_ClearAll), [&] { menu_state(); }));
}

// The address store stands inside the clear's first block, whose charge
// the native body pays at its start: the machine still sees it at the
// instruction's own start, where the interpreter makes it.
TEST_F(ScreensTest, TheVramClearsAddressStoreReachesTheRegisterWhenTheInterpretersDoes) {
  // Returns the master clocks of the address writes, low register first. Booting inside the lambda
  // gives both runs the same starting clock, without which the absolute times could not be
  // compared.
  auto store_clocks = [&](bool native) {
    boot();
    menu_state();
    Call call = row_call(kVram_ClearAll);
    if (!native) call.native = nullptr;
    EXPECT_EQ(run(call).result, 0u);
    std::vector<uint64_t> clocks;
    for (uint16_t reg : {VMADDL, VMADDH})
      for (const auto& w : writes_to(reg)) clocks.push_back(w.master);
    return clocks;
  };
  const std::vector<uint64_t> native = store_clocks(true);
  ASSERT_EQ(native.size(), 2u);
  EXPECT_EQ(native, store_clocks(false));
  // With the refresh charge running, at every phase: a refresh line that
  // falls due between the block's start and the store pauses the
  // interpreter before the store, so the native store comes after it too.
  refresh_charge(true);
  // Collects the distances from start to store. If the refresh pause never fell before the store,
  // or did so at every start, they would all be equal and the sweep would prove nothing about it;
  // hence the demand for more than one distance.
  std::set<uint64_t> offsets;
  // The 50 starts run from 2200 to 2396, on both sides of the line due at 2364, so the line can
  // fall after the store, before it, or already be due at the start.
  for (uint64_t start = 2200; start < 2400; start += 4) {
    auto clocks_from = [&](bool native_run) {
      boot();
      refresh_charge(true);
      menu_state();
      at_master(start);
      snes_refresh_state_set(0, 1000);  // the next line falls due at 2364
      Call call = row_call(kVram_ClearAll);
      if (!native_run) call.native = nullptr;
      run(call);
      return writes_to(VMADDL).at(0).master;
    };
    const uint64_t n = clocks_from(true);
    ASSERT_EQ(n, clocks_from(false)) << "from " << start;
    offsets.insert(n - start);
  }
  EXPECT_GT(offsets.size(), 1u) << "some starts see the line's pause before the store";
}

// The loop is a store, a decrement of X and a branch on Z, and each can be entered by itself. The
// native code must pick up X and Z as it finds them and still do the closing pull of P and the
// return.
TEST_F(ScreensTest, TheVramClearsLoopEntriesGoOnFromTheirInstruction) {
  struct Case {
    const char* what;
    uint32_t entry;
    uint16_t x;
    bool z;
    size_t words;
    uint16_t x_after;
  };
  // Entered at the decrement, X = 4 becomes 3 before the first store, so 3 words follow, while X =
  // 1 becomes 0 and none do. At the test only Z decides: with Z set the loop ends at once and X
  // stays 9.
  const Case cases[] = {
      {"the store, 3 left", 0x00B609, 3, false, 3, 0},
      {"the decrement, X = 1", 0x00B60C, 1, false, 0, 0},
      {"the decrement, X = 4", 0x00B60C, 4, false, 3, 0},
      {"the test, Z set", 0x00B60D, 9, true, 0, 9},
      {"the test, Z clear", 0x00B60D, 2, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    widths(false, false);
    cpu().DB = 0x80;
    cpu().X = c.x;
    set_p(uint8_t(c.z ? cpu().P | 0x02 : cpu().P & ~0x02));
    // The saved P sits above the caller's return address. (Entered outside a
    // run of the bridge, the return leaves S to it: not checked.)
    cpu().S = 0x01F0;
    // RTS adds 1 to the address it pulls, so the stack holds the sentinel less 1, with the high
    // byte at the higher address.
    wram(0x01F0) = uint8_t((kSentinel - 1) >> 8);
    wram(0x01EF) = uint8_t(kSentinel - 1);
    // $31 has M, X and C set. Pulling it makes the index registers 8 bits wide and clears their
    // high bytes, which the expected X values of 0 and 9 survive.
    wram(0x01EE) = 0x31;
    // S names the next free byte, one below the saved P, so the first pull reads $01EE.
    cpu().S = 0x01ED;
    cpu().host_return_valid = 0;
    EXPECT_EQ(native_at(c.entry)(&g_cpu), 0u);
    EXPECT_EQ(writes_to(VMDATAL).size(), c.words);
    EXPECT_EQ(cpu().P, 0x31);
    EXPECT_EQ(cpu().X, c.x_after);
  }
}

// ---------------------------------------------------------------- Boot_ShowLogo

TEST_F(ScreensTest, TheLogoTakes127FramesWhateverThePadsDo) {
  // The pad word carries its twelve buttons in bits 4 to 15, so $FFF0 is every button held at
  // once.
  for (uint16_t pad : {uint16_t(0), uint16_t(0xFFF0)}) {
    SCOPED_TRACE(pad);
    boot();
    menu_state();
    g_jp.pad[0] = pad;
    EXPECT_EQ(run(row_call(kBoot_ShowLogo)).result, 0u);
    EXPECT_EQ(frame_of(cpu().master_cycles), 126u) << "127 vertical blanks from frame 0";
    EXPECT_EQ(markers(), (std::vector<uint8_t>{kMarkBgPalettes, kMarkCursorInit, kMarkLoadCgram, kMarkLoadVram,
                                               kMarkLoadVram}));
    EXPECT_EQ(written(0x437D), (std::vector<uint8_t>{0x1F, 0x50, 0x4A}));
    EXPECT_EQ(written(BG2SC), std::vector<uint8_t>{0x13});
    EXPECT_EQ(written(BG12NBA), std::vector<uint8_t>{0x23});
    EXPECT_EQ(written(TM), std::vector<uint8_t>{0x02});
    EXPECT_EQ(written(TS), std::vector<uint8_t>{0x00});
    const std::vector<uint8_t> inidisp = written(INIDISP);
    // $80 is forced blank and the low four bits are the brightness. The rise takes the even steps
    // up to 14 and the fall the odd ones down to 1, so brightness 0 is never written and the blank
    // ends the fade.
    const std::vector<uint8_t> expected = {0x80, 2, 4, 6, 8, 10, 12, 14, 13, 11, 9, 7, 5, 3, 1, 0x80};
    EXPECT_EQ(inidisp, expected);
    // The fade-out starts after 111 frames held at 14.
    const auto w = writes_to(INIDISP);
    // w[0] is the opening blank and w[1] to w[7] are the rise, so w[7] is the write of 14 and w[8]
    // the first step down, 13.
    EXPECT_EQ(frame_of(w[8].master) - frame_of(w[7].master), 112u);
    EXPECT_EQ(cpu().Y, 0xFFFF);
  }
}

// The eight writes left after the hold are 13, 11, 9, 7, 5, 3, 1 and the final $80. The last entry
// lies past all of them, so it must leave the register log empty.
TEST_F(ScreensTest, TheLogosHoldEntryWaitsTheFramesLeftAndItsLastEntryOnlyReturns) {
  for (uint16_t y : {uint16_t(0), uint16_t(3)}) {
    SCOPED_TRACE(y);
    boot();
    menu_state();
    cpu().Y = y;
    EXPECT_EQ(run(row_call(kBoot_ShowLogo_B0C6, 2, 0, true)).result, 0u);
    const auto w = writes_to(INIDISP);
    ASSERT_EQ(w.size(), 8u);  // the fade-out alone
    EXPECT_EQ(frame_of(w[0].master), y) << "y more frame waits first";
  }
  boot();
  menu_state();
  EXPECT_EQ(run(row_call(kBoot_ShowLogo_B0CC, 2, 0, true)).result, 0u);
  EXPECT_TRUE(reg_log().empty());
  EXPECT_EQ(cpu().S, 0x01FF);
}

TEST_F(ScreensTest, TheLogoMatchesTheInterpreter) {
  // Needed before either comparison, so that both the native run and the interpreted one meet the
  // wait that doesn't poll.
  without_frame_waits();
  EXPECT_TRUE(differential(row_call(kBoot_ShowLogo), [&] { menu_state(); }));
  EXPECT_TRUE(differential(row_call(kBoot_ShowLogo_FastRom), [&] { menu_state(); }));
}

// ---------------------------------------------------------------- Boot_ShowLegalScreen

class LegalTest : public ScreensTest {
 protected:
  // Confirm cues queued into the (cleared) sound command ring: each is
  // command $08 with $3F and then command $02 with $04.
  int confirm_cues() {
    // The mask drops the bank from the symbols' addresses, leaving the offset that wram() is
    // indexed with here.
    const uint32_t tail = SoundQueueTail & 0xFFFF, params = SoundQueueParams & 0xFFFF, cmds = SoundQueueCmds & 0xFFFF;
    // The ring starts cleared, so the tail index is also the number of commands queued. A cue
    // takes two of them: a tail of 2 means one cue.
    const int queued = wram(tail);
    for (int i = 0; i < queued; i++) {
      EXPECT_EQ(wram(cmds + i), i % 2 ? 0x02 : 0x08);
      EXPECT_EQ(wram(params + i), i % 2 ? 0x04 : 0x3F);
    }
    return queued / 2;
  }
  // Pad 1's word for each hold frame, from the first.
  void hold_pads(const std::vector<uint16_t>& words, uint16_t pad2 = 0) {
    for (size_t i = 0; i < words.size(); i++) {
      wram(kPadScript1 + 2 * uint32_t(i)) = uint8_t(words[i]);
      wram(kPadScript1 + 2 * uint32_t(i) + 1) = uint8_t(words[i] >> 8);
    }
    // The notice reads the pads 111 times, so the 128 words outlast it and pad 2 shows the same
    // word in every hold frame. Pad 1's script is written only as far as the words given.
    for (uint32_t i = 0; i < 128; i++) {
      wram(kPadScript2 + 2 * i) = uint8_t(pad2);
      wram(kPadScript2 + 2 * i + 1) = uint8_t(pad2 >> 8);
    }
  }
  // The tiers are 0 to 2, so the boosted value 3 can't be there beforehand. The copies, $40 to
  // $4F, differ from all tiers and from each other, so a restore shows for each profile where its
  // byte came from.
  void tiers() {
    for (int p = 0; p < 16; p++) {
      g_sram[0x10D3 + p] = uint8_t(p % 3);       // SaveProfileTier
      g_sram[0x10E3 + p] = uint8_t(0x40 + p);    // SaveProfileTierCopy
    }
  }
  // After a boost every tier is 3, the copy holds the tier from before it, and the flag at $10D0
  // is 1. A base of $40 expects copies of $40 + p, any other base the plain tiers: for profile 4
  // that is $44 or 1.
  bool boosted_from(uint8_t base) const {
    for (int p = 0; p < 16; p++)
      if (g_sram[0x10D3 + p] != 3 || g_sram[0x10E3 + p] != uint8_t(base == 0x40 ? 0x40 + p : p % 3)) return false;
    return g_sram[0x10D0] == 1;
  }
};

TEST_F(LegalTest, TheNoticeShowsFor111FramesAndTurnsNmiOn) {
  menu_state();
  tiers();
  EXPECT_EQ(run(row_call(kBoot_ShowLegalScreen)).result, 0u);
  const std::vector<uint8_t> m = markers();
  EXPECT_EQ(std::vector<uint8_t>(m.begin(), m.begin() + 3),
            (std::vector<uint8_t>{kMarkLoadCgram, kMarkLoadVram, kMarkLoadVram}));
  EXPECT_EQ(count(m, kMarkReadPads), 111u);
  EXPECT_EQ(confirm_cues(), 0);
  EXPECT_EQ(written(0x437D), (std::vector<uint8_t>{0x1B, 0x4E, 0x48}));
  EXPECT_EQ(written(BG12NBA), std::vector<uint8_t>{0x01});
  EXPECT_EQ(written(TM), std::vector<uint8_t>{0x01});
  EXPECT_EQ(written(VMAIN), std::vector<uint8_t>{0x80});
  EXPECT_EQ(written(BGMODE), std::vector<uint8_t>{0x03});
  EXPECT_EQ(written(OBSEL), std::vector<uint8_t>{0x63});
  // Bit 7 turns NMI on and bit 0 the automatic pad read.
  EXPECT_EQ(written(NMITIMEN), std::vector<uint8_t>{0x81});
  EXPECT_EQ(written(INIDISP).front(), 0x80);
  EXPECT_EQ(written(INIDISP).back(), 0x80);
  EXPECT_EQ(cpu().Y, 0xFFFF);
  for (int p = 0; p < 16; p++) EXPECT_EQ(g_sram[0x10D3 + p], p % 3) << "no boost in force: tiers untouched";
}

TEST_F(LegalTest, TheSequenceOnPad1BoostsEveryTierOncePerShowing) {
  struct Case {
    const char* what;
    std::vector<uint16_t> pad1;
    uint16_t pad2;
    bool boost;
  };
  const uint16_t* s = kBoostSequence;
  // A word that doesn't match leaves the progress where it was: the early s[1] is passed over, and
  // a repeated s[1] does no harm once s[2] is awaited. With s[2] missing, progress stops after two
  // entries. The sequence given twice must still yield a single cue.
  const Case cases[] = {
      {"straight", {s[0], s[1], s[2], s[3], s[4]}, 0, true},
      {"with other buttons between", {s[0], 0, 0x0F00, s[1], s[1], s[2], 0, s[3], s[4]}, 0, true},
      {"a later entry first", {s[1], s[0], s[1], s[2], s[3], s[4]}, 0, true},
      {"one entry missing", {s[0], s[1], s[3], s[4]}, 0, false},
      {"on pad 2 only", {}, 0, false},
      {"twice", {s[0], s[1], s[2], s[3], s[4], s[0], s[1], s[2], s[3], s[4]}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    menu_state();
    tiers();
    // The case is picked out by its label, so the text here and in the table must change together.
    // It holds the first entry on pad 2 throughout, with nothing scripted for pad 1.
    hold_pads(c.pad1, c.what == std::string("on pad 2 only") ? s[0] : c.pad2);
    run(row_call(kBoot_ShowLegalScreen));
    EXPECT_EQ(boosted_from(0), c.boost);
    EXPECT_EQ(confirm_cues(), c.boost ? 1 : 0);
    if (!c.boost) {
      for (int p = 0; p < 16; p++) EXPECT_EQ(g_sram[0x10D3 + p], p % 3);
    }
  }
}

TEST_F(LegalTest, ABoostLeftInForceIsUndoneFirst) {
  menu_state();
  tiers();
  // A boost writes 1 here; $7F checks that another nonzero value also counts as a boost in force.
  g_sram[0x10D0] = 0x7F;
  run(row_call(kBoot_ShowLegalScreen));
  for (int p = 0; p < 16; p++) EXPECT_EQ(g_sram[0x10D3 + p], 0x40 + p);
  EXPECT_EQ(g_sram[0x10D0], 0);

  // Entered again in the same showing: the new boost starts from the restored tiers.
  boot();
  menu_state();
  tiers();
  g_sram[0x10D0] = 1;
  hold_pads({kBoostSequence[0], kBoostSequence[1], kBoostSequence[2], kBoostSequence[3], kBoostSequence[4]});
  run(row_call(kBoot_ShowLegalScreen));
  // Had the boost been taken before the restore, the copies would hold p % 3 instead of $40 + p.
  EXPECT_TRUE(boosted_from(0x40));
}

TEST_F(LegalTest, TwoEqualEntriesInARowNeedTheWordHeldForTwoFrames) {
  // The sequence becomes $40, $40, $80, $40, $40. One pad read matches at most one entry, so a
  // doubled entry takes two frames; the first script ends with four entries matched and the fifth
  // never comes.
  for (int i = 0; i < 5; i++) rom().put16(0x00F602 + 2 * i, i == 2 ? 0x0080 : 0x0040);
  boot();
  menu_state();
  tiers();
  hold_pads({0x0040, 0x0040, 0x0080, 0x0040});  // one 0x0040 short
  run(row_call(kBoot_ShowLegalScreen));
  EXPECT_FALSE(boosted_from(0));
  boot();
  menu_state();
  tiers();
  hold_pads({0x0040, 0x0040, 0x0080, 0x0040, 0x0040});
  run(row_call(kBoot_ShowLegalScreen));
  EXPECT_TRUE(boosted_from(0));
}

TEST_F(LegalTest, TheHoldsEntryFindsCountAndProgressOnTheStack) {
  // Four frames left, the fourth word matched already: the fifth completes
  // it. (Entered outside a run of the bridge, the return leaves S to it.)
  menu_state();
  tiers();
  // The first read matches nothing and must keep the progress; the second supplies the last entry,
  // $0800.
  hold_pads({0, kBoostSequence[4]});
  cpu().S = 0x01F0;
  wram(0x01F0) = uint8_t((kSentinel - 1) >> 8);
  wram(0x01EF) = uint8_t(kSentinel - 1);
  wram(0x01EE) = 0x00;  // Y = 3, pushed first
  wram(0x01ED) = 0x03;
  // X is a byte offset into the table of words, so 8 stands for entry 4, the fifth and last.
  wram(0x01EC) = 0x00;  // X = 8, on top
  wram(0x01EB) = 0x08;
  cpu().S = 0x01EA;
  cpu().host_return_valid = 0;
  EXPECT_EQ(native_at(0x00F5B7)(&g_cpu), 0u);
  // Y counts down through 0, so 3 gives the passes 3, 2, 1 and 0, which are four pad reads.
  EXPECT_EQ(count(markers(), kMarkReadPads), 4u);
  EXPECT_TRUE(boosted_from(0));
}

TEST_F(LegalTest, TheNoticeMatchesTheInterpreter) {
  without_frame_waits();
  // One run takes in the undoing of an old boost, a word that matches nothing and a completed
  // sequence, so the comparison covers those branches together.
  auto boost = [&] {
    menu_state();
    tiers();
    g_sram[0x10D0] = 1;
    hold_pads({kBoostSequence[0], 0, kBoostSequence[1], kBoostSequence[2], kBoostSequence[3], kBoostSequence[4]});
  };
  EXPECT_TRUE(differential(row_call(kBoot_ShowLegalScreen), boost));
  EXPECT_TRUE(differential(row_call(kBoot_ShowLegalScreen_FastRom), [&] { menu_state(); }));
}

}  // namespace
