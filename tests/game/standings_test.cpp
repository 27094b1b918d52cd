// The league standings on the menu cartridge, with the checksum routine,
// the division, the current-track routine and the game's own frame wait,
// pad latch, cursor, button wait and table sorts; stand-ins for the league
// member lists (written from their rules), the text engine, the
// colour loads, the uploads, the slides and the toggle sound. The standings
// sort's ties and keys, the point awards and their two pictures, the point
// bars' figures, the advance after a race through a leg and its end, the
// table screen's rows and labels; every routine against the interpreter in
// both banks, with a deadline at every block and every resume row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "game/league/standings.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/save/checksums.h"
#include "snes/snes.h"
#include "tests/game/menu_cartridge.h"
#include "tests/support/family_rows.h"

namespace {

using namespace menu_cart;

// The marker lies just above the highest profile number, 15. It never counts as below a profile
// when bytes are ranked, and it has an entry of its own in the roster index, which is therefore 17
// bytes long.
constexpr uint8_t kEmpty = 0x10;

// League_BuildMemberList ($83:963C, A 8-bit = the league): the profiles
// whose bit is set in the league's member word, ascending, then $10; the
// roster index rebuilt (the index byte of the profile in slot i = i);
// TransitionStep 0. A, X, Y and P kept.
const char* const kBuildMemberList = R"(
        php
        rep #$30
        .a16
        pha
        phx
        phy
        and #$00FF
        asl a
        tax
        lda $7702B2,x
        sta $10
        ldx #$0000
        ldy #$0000
scan:   lsr $10
        bcc skip
        sep #$20
        .a8
        txa
        sta $00D4,y
        rep #$20
        .a16
        iny
skip:   inx
        cpx #$0010
        bne scan
        sep #$20
        .a8
        lda #$10
pad:    cpy #$0008
        beq index
        sta $00D4,y
        iny
        bra pad
index:  ldy #$0000
idx:    rep #$20
        .a16
        lda $00D4,y
        and #$00FF
        tax
        sep #$20
        .a8
        tya
        sta $7710B6,x
        iny
        cpy #$0008
        bne idx
        stz $76
        stz $77
        rep #$30
        .a16
        ply
        plx
        pla
        plp
        rtl
)";

// League_CopyMenuOrder ($83:96BE): roster byte k becomes the old byte named
// by the low byte of sort entry k's +0 word. A, X, Y and P kept.
const char* const kCopyMenuOrder = R"(
        php
        rep #$30
        .a16
        pha
        phx
        phy
        ldy #$0000
copy:   tya
        asl a
        asl a
        tax
        lda $0151,x
        and #$00FF
        tax
        sep #$20
        .a8
        lda $D4,x
        sta $0010,y
        rep #$20
        .a16
        iny
        cpy #$0008
        bne copy
        ldy #$0006
back:   lda $0010,y
        sta $00D4,y
        dey
        dey
        bpl back
        ply
        plx
        pla
        plp
        rtl
)";

// League_LoadRoster ($83:967C, A 16-bit = the league): the saved roster into
// LeagueRoster. A, X, Y and P kept.
const char* const kLoadRoster = R"(
        php
        rep #$30
        .a16
        pha
        phx
        phy
        asl a
        asl a
        asl a
        tax
        ldy #$0000
load:   lda $7705E8,x
        sta $00D4,y
        inx
        inx
        iny
        iny
        cpy #$0008
        bne load
        ply
        plx
        pla
        plp
        rtl
)";

// League_IndexRankSlot ($83:9E7F, A 16-bit = a roster slot): X = 32 L + 4 x
// the number of roster bytes below that slot's profile. A, Y and P kept.
const char* const kIndexRankSlot = R"(
        php
        rep #$30
        .a16
        pha
        phy
        tay
        lda $00D4,y
        and #$00FF
        sta $10
        ldx #$0000
        ldy #$0000
rank:   lda $D4,x
        and #$00FF
        cmp $10
        bcs next
        iny
next:   inx
        cpx #$0008
        bne rank
        tya
        asl a
        asl a
        sta $10
        lda $CC
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $10
        tax
        ply
        pla
        plp
        rtl
)";



// Snd_PlayToggle ($B100): counts its calls and notes how many frames the
// menu sprites had animated by then and the award sprites' high-table word.
constexpr uint16_t kToggleCalls = 0x1DE0, kToggleAnimations = 0x1DE2, kToggleHigh = 0x1DE4;
// The addresses are literals that repeat the constants above, so both must change together. $0C1A
// is MenuOamBuffer + $21A, caught here because the sprites are parked again before the routine
// returns. P is kept, A is not.
const char* const kToggle =
    "php\n rep #$20\n .a16\n inc $1DE0\n lda $1F02\n sta $1DE2\n lda $0C1A\n sta $1DE4\n plp\n rts\n";
// Vram_UploadTilemapAtA8 ($937B): TilemapBuffer to VRAM at BgBackVramAddr
// by DMA channel 7.
const char* const kBackUpload =
    "php\n rep #$20\n .a16\n lda $A8\n sta $2116\n sep #$20\n .a8\n lda #$80\n sta $2115\n lda #$01\n"
    " sta $4370\n lda #$18\n sta $4371\n ldx #$0200\n stx $4372\n stz $4374\n ldx #$0800\n stx $4375\n"
    " lda #$80\n sta $420B\n plp\n rts\n";
// Vram_UploadTilemap ($93A5): notes its calls and the target it found.
constexpr uint16_t kFrontUploads = 0x1DE6, kFrontTarget = 0x1DE8;
// No tiles move here: the tests want only the number of calls and the word at $5A at the time of
// the call. The literals repeat the two constants above.
const char* const kFrontUpload = "php\n rep #$20\n .a16\n inc $1DE6\n lda $5A\n sta $1DE8\n plp\n rts\n";

// What each DrawText call saw.
struct TextCall {
  uint16_t x;
  uint8_t db;
  // The words at $B2, $B4, $B6 and $B8. An award row passes its profile, result and award in the
  // first three; a table row passes profile, races and points.
  uint16_t holder, b4, b6, b8;
  uint8_t award_row[4];  // AwardRowText bytes 4, 10, 11 and 16
  uint8_t table_row[3];  // the table template's bytes 4, 10 and 16
  uint16_t pass_flag;
  // The master clock of the call, which lets a test place a text before or after the tilemap
  // upload.
  uint64_t master;
};
// Filled by the instruction hook, which is a plain function without access to the fixture. state()
// empties it, so a test must call state() before the run whose texts it wants to read.
std::vector<TextCall> s_texts;
uint16_t ram16(uint32_t a) { return uint16_t(g_ram[a] | g_ram[a + 1] << 8); }
void note_text(CpuState* cpu, uint32_t) {
  s_texts.push_back({cpu->X,
                     cpu->DB,
                     ram16(0xB2),
                     ram16(0xB4),
                     ram16(0xB6),
                     ram16(0xB8),
                     {g_ram[0x0123], g_ram[0x0129], g_ram[0x012A], g_ram[0x012F]},
                     {g_ram[0x0103], g_ram[0x0109], g_ram[0x010F]},
                     uint16_t(g_sram[0x10F3] | g_sram[0x10F4] << 8),
                     cpu->master_cycles});
}

// The ROM's data as these tests lay it: the award points by index, the row
// texts (a cell index, a tile word, then bytes the tests follow), labels.
constexpr uint8_t kAwardPoints[8] = {1, 2, 3, 4, 5, 6, 8, 10};
// Bytes 4, 10 and 16 are the ones the routine raises by two per row; 6, 7 and 8 keep them apart.
// Byte 11 gets a value that differs from the $FD a stunt race puts there. The rest follow their
// index.
uint8_t award_row_byte(int i) {
  switch (i) {
    case 0: return 0x40;
    case 1: return 0x00;
    case 4: return 0x06;
    case 10: return 0x07;
    case 11: return 0x2B;
    case 16: return 0x08;
    default: return uint8_t(0x50 + i);
  }
}
uint8_t table_row_byte(int i) {
  switch (i) {
    case 0: return 0x80;
    case 1: return 0x00;
    case 4: return 0x03;
    case 10: return 0x04;
    case 16: return 0x05;
    default: return uint8_t(0x70 + i);
  }
}
// One distinct word for each step from 0 to 8: step 0 gives $1111, step 1 gives $2222 + $0F0F =
// $3131, and step 8 wraps to $1211. None of them equals $5555, the word of the parked sprites.
uint16_t sprite_word(int step) { return uint16_t(0x1111 * (step + 1) + 0x0F0F * step); }

// A league takes 32 bytes, eight entries of two words: races at +0 and points at +2. Entry 2 of
// league 3 starts 96 + 8 = 104 bytes in. Entries follow the ascending member list, not the
// standings order.
uint32_t results(int league, int entry) { return SaveLeagueResults.a + 32 * league + 4 * entry; }

class StandingsTest : public MenuTest {
 protected:
  void SetUp() override {
    on_instruction(0x00C3AB, note_text);
    MenuTest::SetUp();
    const Asm816Options x16{false, true, true};
    // The member-list routines lie close together: each entry jumps to its
    // body in spare ROM.
    const struct {
      uint32_t entry;
      const char* text;
    } lists[] = {{0x83963C, kBuildMemberList}, {0x8396BE, kCopyMenuOrder}, {0x83967C, kLoadRoster}, {0x839E7F, kIndexRankSlot}};
    for (const auto& l : lists) code_behind_jump(l.entry, l.text, x16, 0xD000);
    code(0x00B100, kToggle, x16);
    // Texts for the DrawText stand-in: a cell index and a tile word.
    const uint32_t texts[] = {AwardHeadingText,   AwardBestLineKind0,   AwardBestLineKind1,
                              AwardBestLineOther, AwardStuntLineText,   LeagueTableHeaderText};
    for (size_t i = 0; i < std::size(texts); i++)
      rom().put16(texts[i], uint16_t(0x0010 + i)).put16(texts[i] + 2, uint16_t(0x2200 + i));
    // Nine labels for eight places: slot 0 lies before first place and is reached only by a first
    // row with $FFFF points.
    for (int n = 0; n < 9; n++)
      rom().put16(LeagueTableLabels + 4 * n, uint16_t(0x0300 + n)).put16(LeagueTableLabels + 4 * n + 2, uint16_t(0x0A00 + n));
    for (int i = 0; i < 21; i++) {
      rom().put8(AwardRowTemplate + i, award_row_byte(i));
      rom().put8(LeagueTableRowTemplate + i, table_row_byte(i));
    }
    for (int i = 0; i < 8; i++) rom().put8(AwardPointsTable + i, kAwardPoints[i]);
    // Indexed by the number of members awarded, so nine words cover 0 to 8.
    for (int s = 0; s < 9; s++) rom().put16(AwardSpriteTable + 2 * s, sprite_word(s));
    // The two tilemap uploads lie too close for the menu cartridge's upload
    // to the hidden map: both jump to bodies in spare ROM.
    code_behind_jump(0x00937B, kBackUpload, x16, 0xE800);
    code_behind_jump(0x0093A5, kFrontUpload, x16, 0xE800);
    // Code and ROM data are in place by now; the tests boot again for each case and rely on them
    // staying there.
    boot();
    menu_state();
    bound_runs(120ull * kSnesClocksPerFrame);
  }
  // The Save constants are full addresses in bank $77; the low 16 bits are the offset into the
  // save RAM array.
  static uint8_t& sbyte(uint32_t a) { return g_sram[a & 0xFFFF]; }
  std::vector<uint8_t> sram() const { return std::vector<uint8_t>(g_sram, g_sram + g_sram_size); }
  void dp16(uint8_t d, uint16_t v) { poke(d, {uint8_t(v), uint8_t(v >> 8)}); }
  // Renews the checksums with the game's own routine. That routine runs on the same CPU, so the
  // registers are put aside and restored, and a test can seal at any point before its run.
  void seal() {
    const CpuState keep = cpu();
    widths(false, false);
    run(row_call(kSram_UpdateChecksumsLong, 3));
    cpu() = keep;
  }
  template <class Edit>
  std::vector<uint8_t> expected_after(const Edit& edit) {
    // Builds the image a run should leave: the edit is made on the live save RAM, the sums are
    // renewed, the result is copied, and the old image goes back. The run that follows thus starts
    // from the unedited data, and the comparison covers the sums too.
    const std::vector<uint8_t> before = sram();
    edit();
    seal();
    std::vector<uint8_t> out = sram();
    std::copy(before.begin(), before.end(), g_sram);
    return out;
  }
  // A patterned save image with every league's progress bytes in range.
  void image() {
    // Since 7 is odd, 256 bytes in a row take 256 different values (3, 10, 17 and so on), so a
    // stray write or a shifted copy is likely to show.
    for (uint32_t i = 0; i < g_sram_size; i++) g_sram[i] = uint8_t(i * 7 + 3);
    for (int l = 0; l < 6; l++) {
      sbyte(SaveLeagueRaceCount.a + l) = 0;
      // Track steps 0, 5, 10 up to 25 differ by league, so reading the wrong league's byte gives a
      // wrong track.
      sbyte(SaveLeagueTrackStep.a + l) = uint8_t(5 * l);
    }
  }
  // The menus' state and the block-move stub.
  void state(uint16_t league) {
    menu_state();
    dp16(CurLeague, league);
    poke(RamMvnStub, {0x54, 0x00, 0x00, 0x6B});
    // A scripted press, without which a routine that waits for a button would have nothing to end
    // on.
    pad_script({buttons_for(0x0080)}, {});
    s_texts.clear();
    for (uint16_t a = 0x1DE0; a < 0x1DEA; a++) wram(a) = 0;
    poke(kAnimateCount, {0, 0});
    at_master(50 * kSnesClocksPerLine);
  }
  // One bit per profile: {1, 4} becomes $0012. The order of the arguments is lost, and the member
  // list built from the word is ascending.
  void members(int league, std::initializer_list<int> profiles) {
    uint16_t word = 0;
    for (int p : profiles) word |= uint16_t(1u << p);
    sram16(SaveLeagueMembers.a + 2 * league, word);
  }
  // Slots past the given bytes get the empty marker, so {5, 9} is stored as 5, 9 and six times
  // $10.
  void roster(int league, const std::vector<uint8_t>& bytes) {
    for (int i = 0; i < 8; i++) sbyte(SaveLeagueRosters.a + 8 * league + i) = i < int(bytes.size()) ? bytes[i] : kEmpty;
  }
  std::vector<uint8_t> saved_roster(int league) const {
    std::vector<uint8_t> out;
    for (int i = 0; i < 8; i++) out.push_back(g_sram[(SaveLeagueRosters.a + 8 * league + i) & 0xFFFF]);
    return out;
  }
  std::vector<uint8_t> work_roster() {
    std::vector<uint8_t> out;
    for (int i = 0; i < 8; i++) out.push_back(wram(LeagueRoster.o + i));
    return out;
  }
  // The colour loads in order: (first colour, resource) as the stand-in
  // writes them.
  struct Load {
    uint8_t colour, resource;
    bool operator==(const Load&) const = default;
  };
  std::vector<Load> loads() const {
    std::vector<Load> out;
    const auto& log = reg_log();
    for (size_t i = 0; i + 1 < log.size(); i++)
      if (log[i].kind == 'w' && log[i].address == 0x2121 && log[i + 1].address == 0x2122)
        out.push_back({log[i].value, log[i + 1].value});
    return out;
  }
  // The master clocks of the DMA starts on channel 7 (the tilemap upload).
  std::vector<uint64_t> map_uploads() const {
    // Only the value $80 counts, which starts channel 7 alone. Starts of other channels in the
    // same log are passed over.
    std::vector<uint64_t> out;
    for (const auto& w : writes_to(0x420B))
      if (w.value == 0x80) out.push_back(w.master);
    return out;
  }
};

std::vector<uint8_t> padded(std::vector<uint8_t> v) {
  v.resize(8, kEmpty);
  return v;
}

// ---------------------------------------------------------------- the standings sort

TEST_F(StandingsTest, SortRanksByPointsWithTheSelectionsTiesAndRearmsTheBest) {
  struct Case {
    const char* what;
    std::vector<int> profiles;    // the members (the member list sorts them)
    std::vector<uint16_t> points; // by member-list slot; the rest 0
    std::vector<uint8_t> ranked;  // the saved roster afterwards
  };
  // The orders fit a selection by exchange: a place goes to the last of the highest keys behind
  // it, and only if that key is above its own. With 0, 5, 5 on P, Q, R the last five, R, trades
  // with P and gives R, Q, P. With 5, 5, 0 nothing is above P, so the order stays.
  const Case cases[] = {
      {"0, 5, 5 rank R, Q, P", {2, 5, 9}, {0, 5, 5}, {9, 5, 2}},
      {"5, 5, 0 rank P, Q, R", {2, 5, 9}, {5, 5, 0}, {2, 5, 9}},
      {"3, 5, 5, 1: the fives reversed", {1, 3, 4, 7}, {3, 5, 5, 1}, {4, 3, 1, 7}},
      {"5, 3, 5, 3: the ties kept", {1, 3, 4, 7}, {5, 3, 5, 3}, {1, 4, 3, 7}},
      {"1, 2, 2", {2, 5, 9}, {1, 2, 2}, {9, 5, 2}},
      {"eight on equal points keep the member list", {0, 1, 3, 6, 8, 10, 12, 15}, {}, {0, 1, 3, 6, 8, 10, 12, 15}},
      {"a member on 0 stays ahead of the empty slots", {3, 6}, {0, 2}, {6, 3}},
      {"an empty slot with points lands among the members", {3, 6}, {0, 2, 1}, {6, kEmpty, 3}},
      {"no members", {}, {}, {}},
      {"keys $9000 and $8000: no candidate in the second pass", {4, 11}, {0x9000, 0x8000}, {11, 4}},
  };
  const int league = 3;
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      for (bool m8 : {true, false}) {
        SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00") << (m8 ? ", m8" : ", m16"));
        boot();
        image();
        // Points are given by member-list slot and that list is ascending, so the profiles are
        // sorted before the two are matched.
        std::vector<int> ps(c.profiles);
        std::sort(ps.begin(), ps.end());
        members(league, {});
        uint16_t word = 0;
        for (int p : ps) word |= uint16_t(1u << p);
        sram16(SaveLeagueMembers.a + 2 * league, word);
        for (int i = 0; i < 8; i++) {
          // The races words are nonzero and differ by slot; the comparison of the whole save RAM
          // below then catches a write to them.
          sram16(results(league, i), uint16_t(0x0100 + i));  // races: only read
          sram16(results(league, i) + 2, i < int(c.points.size()) ? c.points[i] : 0);
        }
        sbyte(SaveTrackInTour.a) = 3;
        const std::vector<uint8_t> before = sram();
        state(league);
        widths(m8, false);
        cpu().A = 0x3412;
        cpu().X = 0x5678;
        cpu().Y = 0x9ABC;
        // N, V, Z and C all start set. The routine must return V and C unchanged, but N and Z
        // clear, because X = $5678 is pulled after P.
        set_p(uint8_t(cpu().P | 0xC3));
        const uint8_t p0 = cpu().P;
        const uint16_t s0 = cpu().S;
        g_memsel = fast;
        cpu().DB = fast ? 0x80 : 0x00;
        ASSERT_EQ(run(row_call(fast ? kLeague_SortStandings_FastRom : kLeague_SortStandings)).result, 0u);
        const std::vector<uint8_t> want = padded(c.ranked);
        EXPECT_EQ(saved_roster(league), want);
        // The order is kept twice, in save RAM and in the working roster, and both copies must
        // agree after the sort.
        EXPECT_EQ(work_roster(), want);
        EXPECT_EQ(sram16(SaveLeagueBest.a + 4 * league), 0xEA62);
        EXPECT_EQ(sram16(SaveLeagueBest.a + 4 * league + 2), want[0]) << "the leader, or $0010";
        for (uint32_t i = 0; i < g_sram_size; i++) {
          const uint32_t a = 0x770000 + i;
          // The three ranges the sort may write: the league's eight roster bytes, its four bytes
          // of best record, and the 17 bytes of the roster index, the marker's entry included. The
          // checksums are outside them, so the sort must leave the sums to its caller.
          const bool mine = (a >= SaveLeagueRosters.a + 8 * league && a < SaveLeagueRosters.a + 8 * league + 8) ||
                            (a >= SaveLeagueBest.a + 4 * league && a < SaveLeagueBest.a + 4 * league + 4) ||
                            (a >= SaveRosterIndex.a && a <= SaveRosterIndex.a + 16);
          if (!mine) {
            EXPECT_EQ(g_sram[i], before[i]) << "save RAM $" << std::hex << i;
          }
        }
        // The wide caller gets $3412 back, the 8-bit caller only $12 with a zero above it. Nobody
        // calling with an 8-bit A may keep a value in the high byte.
        EXPECT_EQ(cpu().A, m8 ? 0x0012 : 0x3412) << "an 8-bit caller's hidden byte comes back 0";
        EXPECT_EQ(cpu().X, 0x5678);
        EXPECT_EQ(cpu().Y, 0x9ABC);
        EXPECT_EQ(cpu().P & 0x7D, p0 & 0x7D) << "P pulled first";
        EXPECT_EQ(cpu().P & 0x82, 0x00) << "N and Z from the pulled X";
        EXPECT_EQ(cpu().S, s0);
        // The data bank ends as 0 also when the routine was entered with $80.
        EXPECT_EQ(cpu().DB, 0x00);
        EXPECT_EQ(wram16(TableRowParam), 0x02C0 + 32 * league);
      }
    }
  }
}

TEST_F(StandingsTest, SortStartsTheBestHighOnlyAfterTourPositionsZeroAndThree) {
  struct Case {
    uint8_t in_tour;
    uint16_t start;
  };
  // The expected values follow the low three bits of the position: 0 and 3 give $EA62, and so do 8
  // and 11, which have the same low bits. 4 does not, nor does $FF, whose low bits are 7.
  const Case cases[] = {{0, 0xEA62}, {3, 0xEA62}, {8, 0xEA62}, {11, 0xEA62}, {1, 0}, {2, 0}, {4, 0}, {0xFF, 0}};
  for (const Case& c : cases) {
    // The byte behind the position is tried as $00 and $FF, since a 16-bit read that forgot to
    // mask it would choose the wrong start.
    for (uint8_t next : {0x00, 0xFF}) {
      SCOPED_TRACE(testing::Message() << "position " << int(c.in_tour) << ", next byte " << int(next));
      boot();
      image();
      members(5, {7});
      for (int k = 0; k < 8; k++) sram16(results(5, k) + 2, 0);
      sbyte(SaveTrackInTour.a) = c.in_tour;
      sbyte(SaveTrackInTour.a + 1) = next;
      state(5);
      widths(false, false);
      ASSERT_EQ(run(row_call(kLeague_SortStandingsLong, 3)).result, 0u);
      // League 5: four bytes of best record per league put the start at +20 and the leader at +22.
      EXPECT_EQ(sram16(SaveLeagueBest.a + 20), c.start);
      EXPECT_EQ(sram16(SaveLeagueBest.a + 22), 7);
      EXPECT_EQ(wram16(TableRowParam), 0x0360);
    }
  }
}

// ---------------------------------------------------------------- the point bars

TEST_F(StandingsTest, PointBarsScaleEachEntryAgainstTheLeader) {
  struct Case {
    uint16_t leader, v;
    uint8_t leader_byte, byte;
  };
  // Most bytes are 88 + 128 * v / leader, rounded down: 500 of 1000 gives 88 + 64 = 152, and 1 of
  // 3 gives 88 + 42 = 130. For $8000 of $8001 the expected byte is 216, not the 215 of that
  // formula, so the cases fix the routine's own division. A leader on 0 gets the base value 88
  // like the others.
  const Case cases[] = {
      {1000, 500, 216, 152}, {3, 1, 216, 130},         {100, 99, 216, 214},         {100, 1, 216, 89},
      {65535, 1, 216, 88},   {0x8001, 0x8000, 216, 216}, {500, 0, 216, 88},        {777, 777, 216, 216},
      {0, 0, 88, 88},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.leader << " / " << c.v << (fast ? ", bank $80" : ", bank $00"));
      boot();
      state(0);
      widths(false, false);
      // Sort entries are four bytes, the slot at +0 and the key at +2. Keys left at 0 must come
      // out as the base value 88.
      for (int i = 0; i < 8; i++) {
        poke(SortTable.o + 4 * i, {uint8_t(i), 0});
        poke(SortTable.o + 4 * i + 2, {0, 0});
      }
      poke(SortTable.o + 2, {uint8_t(c.leader), uint8_t(c.leader >> 8)});
      poke(SortTable.o + 6, {uint8_t(c.v), uint8_t(c.v >> 8)});
      poke(SortTable.o + 10, {uint8_t(c.v), uint8_t(c.v >> 8)});  // two entries alike
      g_memsel = fast;
      ASSERT_EQ(run(row_call(fast ? kLeague_CalcPointBars_FastRom : kLeague_CalcPointBars)).result, 0u);
      EXPECT_EQ(wram(PointBarScale.o), c.leader_byte);
      EXPECT_EQ(wram(PointBarScale.o + 1), c.byte);
      EXPECT_EQ(wram(PointBarScale.o + 2), c.byte);
      for (int i = 3; i < 8; i++) EXPECT_EQ(wram(PointBarScale.o + i), 88) << "entry " << i;
      EXPECT_TRUE(cpu().P & 0x20) << "back with an 8-bit A";
      EXPECT_EQ(wram16(SortTable.o + 2), c.leader) << "the table only read";
    }
  }
}

// ---------------------------------------------------------------- the point awards

struct AwardCase {
  const char* what;
  std::vector<uint8_t> roster;       // standings order, members first
  // May be longer than the roster: a result in an empty slot has to be skipped without using up an
  // award.
  std::vector<uint16_t> results;     // the track's result per roster slot
  // 0 and 1 have best lines of their own and other kinds share a third. For 2 the highest result
  // is best and an extra line is drawn; for the others the lowest is best.
  uint8_t kind;
  uint8_t holder;                    // SaveLeagueBest word +2's low byte
  std::vector<uint8_t> shown;        // the members best first
  std::vector<int> awards;           // AwardPointsTable index per shown member
};

class AwardTest : public StandingsTest {
 protected:
  static constexpr int kLeague = 2;
  // Points before the awards: profile p's entry holds 100 + p.
  void prepare_awards(const AwardCase& c) {
    image();
    roster(kLeague, c.roster);
    for (int s = 0; s < 8; s++)
      sram16(SaveLeaguePoints.a + 16 * kLeague + 2 * s, s < int(c.results.size()) ? c.results[s] : 0);
    sbyte(SaveRaceKind.a) = c.kind;
    // The holder word carries extra high bits, and the run must pass on only the low part. The
    // cases with 16 and $1F show that at least five bits survive the mask.
    sram16(SaveLeagueBest.a + 4 * kLeague + 2, uint16_t(0x4700 | c.holder));  // the high bits masked off
    for (int k = 0; k < 8; k++) {
      // Races $0200 + k and points $0300 + k tell the entries and their two words apart when an
      // award lands in the wrong place.
      sram16(results(kLeague, k), uint16_t(0x0200 + k));
      sram16(results(kLeague, k) + 2, uint16_t(0x0300 + k));
    }
    // A stale nonzero flag: the run must clear it before the first picture, set it to 1 for the
    // second and leave 0 behind.
    sram16(SaveAwardPassFlag.a, 0xFF37);
    seal();
  }
  // The results entry of roster slot s: its rank among the roster bytes.
  static int entry_of(const std::vector<uint8_t>& r, uint8_t p) {
    int k = 0;
    for (uint8_t b : padded(r)) k += b < p;
    return k;
  }
};

TEST_F(AwardTest, AwardsRankTheTrackAndDrawTwoPictures) {
  // The award indices start at 7 for the best member and go down, so first place earns 10 points,
  // second 8 and third 6.
  const AwardCase cases[] = {
      {"two members, a time race; the holder a member", {5, 9}, {3000, 2500}, 0, 9, {9, 5}, {7, 6}},
      {"eight members, the stunt race sorts ascending; holder 16",
       {0, 2, 3, 5, 7, 8, 12, 15},
       {500, 900, 100, 700, 300, 800, 200, 600},
       2,
       16,
       {2, 8, 5, 15, 0, 7, 12, 3},
       {7, 6, 5, 4, 3, 2, 1, 0}},
      {"no members", {}, {}, 1, 3, {}, {}},
      {"equal results: the sort's order decides; the holder second", {4, 6}, {1000, 1000}, 1, 4, {6, 4}, {7, 6}},
      {"kind 3; a key above $7FFF ranks behind", {1, 8}, {0x9000, 100}, 3, 0x1F, {8, 1}, {7, 6}},
      {"kind 2 with an empty slot's result among them", {3, 4, 6}, {40, 10, 20, 30}, 2, 6, {3, 6, 4}, {7, 6, 5}},
  };
  for (const AwardCase& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      prepare_awards(c);
      const size_t n = c.shown.size();
      const std::vector<uint8_t> r = padded(c.roster);
      auto award_of = [&](size_t m) { return kAwardPoints[c.awards[m]]; };
      const std::vector<uint8_t> want = expected_after([&] {
        for (size_t m = 0; m < n; m++) {
          const uint32_t e = results(kLeague, entry_of(c.roster, c.shown[m])) + 2;
          // For roster {5, 9} with 9 as holder and winner, entry 1 goes from $0301 to $0301 + 10 +
          // 1 = $030C, and entry 0 from $0300 to $0308. The holder's extra point does not depend
          // on the place reached.
          sram16(e, uint16_t(sram16(e) + award_of(m) + (c.shown[m] == c.holder ? 1 : 0)));
        }
        // Clearing goes by roster slot while the points above go by rank. The two do not collide
        // because the members fill the first slots and so also the first ranks.
        for (int y = 0; y < 8; y++)
          if (r[y] == kEmpty) {
            sram16(results(kLeague, y), 0);
            sram16(results(kLeague, y) + 2, 0);
          }
        sram16(SaveLeagueAwardStep.a, uint16_t(n));
        sram16(SaveAwardPassFlag.a, 0);
      });
      state(kLeague);
      widths(true, false);
      g_memsel = fast;
      cpu().DB = fast ? 0x80 : 0x00;
      // Column 5 in the low five bits: it survives when no row is drawn and becomes 2 otherwise.
      dp16(TextCursor, 0x0125);
      ASSERT_EQ(run(row_call(fast ? kLeague_ShowPointAwards_FastRom : kLeague_ShowPointAwards)).result, 0u);
      EXPECT_EQ(sram(), want) << "the awards, the empty entries, the step and the flag; sums renewed";
      // With eight members this is 7 - 8, which wraps to $FFFF.
      EXPECT_EQ(wram16(TableRowParam), uint16_t(7 - n));
      EXPECT_EQ(wram16(TextArgs.o + 4), c.holder) << "$B8: the holder";
      // Offset $1A of the high table holds sprites 104 to 111. $5555 sets the X high bit of the
      // eight and clears their size bits, the state the award sprites are left in.
      EXPECT_EQ(wram16(MenuOamBuffer.o + 0x21A), 0x5555);
      EXPECT_EQ(cpu().DB, 0x00);
      EXPECT_TRUE(cpu().P & 0x20);
      EXPECT_EQ(wram16(TextCursor) & 0x1F, n ? 2 : 5) << "column 2 after a row";

      // The texts in order: the heading, the stunt line, the rows, the best
      // line, the stunt line again, the rows again.
      std::vector<uint16_t> want_x = {uint16_t(AwardHeadingText)};
      const uint16_t best_line = uint16_t(c.kind == 0   ? AwardBestLineKind0
                                         : c.kind == 1 ? AwardBestLineKind1
                                                       : AwardBestLineOther);
      // Three members in a stunt race make ten texts: heading, stunt line, three rows, best line,
      // then the stunt line and three rows again. The best line is drawn once, between the passes.
      for (int pass = 0; pass < 2; pass++) {
        if (c.kind == 2) want_x.push_back(uint16_t(AwardStuntLineText));
        for (size_t m = 0; m < n; m++) want_x.push_back(uint16_t(AwardRowText.o));
        if (pass == 0) want_x.push_back(best_line);
      }
      std::vector<uint16_t> got_x;
      for (const TextCall& t : s_texts) got_x.push_back(t.x);
      ASSERT_EQ(got_x, want_x);
      // Each row: its profile, result and award (the bonus in the second
      // pass only), the row text's line words two higher per row.
      std::vector<const TextCall*> rows;
      for (const TextCall& t : s_texts)
        if (t.x == AwardRowText.o) rows.push_back(&t);
      for (size_t i = 0; i < rows.size(); i++) {
        // With no members the check above leaves no rows, so the loop does not run and n is not a
        // zero divisor here.
        const size_t m = i % n;
        const bool second = i >= n;
        SCOPED_TRACE(testing::Message() << "row " << m << (second ? ", second pass" : ", first pass"));
        const TextCall& t = *rows[i];
        // Results are stored by standings slot, so the place is looked up in the roster and not in
        // the ranked order.
        const int slot = int(std::find(r.begin(), r.end(), c.shown[m]) - r.begin());
        EXPECT_EQ(t.holder, c.shown[m]);
        EXPECT_EQ(t.b4, c.results[slot]);
        EXPECT_EQ(t.b6, award_of(m) + (second && c.shown[m] == c.holder ? 1 : 0));
        EXPECT_EQ(t.db, 0x00);
        EXPECT_EQ(t.pass_flag, second ? 1 : 0);
        EXPECT_EQ(t.award_row[0], award_row_byte(4) + 2 * m);
        EXPECT_EQ(t.award_row[1], award_row_byte(10) + 2 * m);
        EXPECT_EQ(t.award_row[3], award_row_byte(16) + 2 * m);
        // A stunt race overwrites byte 11 with $FD; other kinds must show the template's byte
        // untouched.
        EXPECT_EQ(t.award_row[2], c.kind == 2 ? 0xFD : award_row_byte(11));
      }
      // One sprite palette per shown member in each pass.
      std::vector<Load> want_loads;
      for (int pass = 0; pass < 2; pass++)
        for (size_t m = 0; m < n; m++) want_loads.push_back({uint8_t(0x80 + 16 * m), uint8_t(6 + c.shown[m])});
      // Row m loads the colours from $80 + 16 * m with resource 6 + profile. The eighth row
      // therefore starts at $F0, the last palette.
      EXPECT_EQ(loads(), want_loads);
      // The first picture is uploaded and slid in before the best line; the
      // second stays in the buffer.
      const std::vector<uint64_t> ups = map_uploads();
      ASSERT_EQ(ups.size(), 1u);
      for (size_t i = 0; i < s_texts.size(); i++) {
        const TextCall& t = s_texts[i];
        const bool first_picture = i == 0 || (t.pass_flag == 0 && t.x != best_line);
        // The heading, the first rows and a first stunt line must be drawn before the single
        // upload, or the shown picture would lack them. The best line and the second pass come
        // after it.
        EXPECT_EQ(t.master < ups[0], first_picture) << "text " << i;
      }
      EXPECT_EQ(wram(kSlideMark), 'B');
    }
  }
}

// ---------------------------------------------------------------- the advance after a race

class AdvanceTest : public StandingsTest {
 protected:
  static constexpr int kLeague = 1;
  // A league of `count` members, profiles 1, 3, 5, ... in standings order;
  // the roster index of profile p is its member-list slot.
  void league_of(int count, uint8_t race_count, uint8_t track) {
    // Lays a league whose standings order equals its member list, so roster slot, results entry
    // and index byte are one and the same number for a member. The points 50, 49, 48 and on keep
    // that order through a sort unless the awards change it.
    image();
    std::vector<uint8_t> r;
    for (int i = 0; i < count; i++) r.push_back(uint8_t(1 + 2 * i));
    roster(kLeague, r);
    std::vector<int> ps(r.begin(), r.end());
    uint16_t word = 0;
    for (int p : ps) word |= uint16_t(1u << p);
    sram16(SaveLeagueMembers.a + 2 * kLeague, word);
    for (int i = 0; i < count; i++) sbyte(SaveRosterIndex.a + r[i]) = uint8_t(i);
    // An empty slot that counts as a rider is looked up through the marker's index byte, so its
    // race goes to entry 7.
    sbyte(SaveRosterIndex.a + kEmpty) = 7;
    sbyte(SaveLeagueRaceCount.a + kLeague) = race_count;
    sbyte(SaveLeagueTrackStep.a + kLeague) = track;
    for (int k = 0; k < 8; k++) {
      sram16(results(kLeague, k), uint16_t(0x10 * k + 1));
      sram16(results(kLeague, k) + 2, uint16_t(50 - k));
    }
    // The flags start without $2000, the bit whose appearance the podium cases check, and with two
    // others that must stay.
    sram16(SaveFlags.a, 0x4001);
    seal();
  }
  void begin(bool fast = false) {
    state(kLeague);
    dp16(BgBackVramAddr, 0x6000);  // the award picture's map, in front after its slide
    dp16(BgFrontVramAddr, 0x7000);
    dp16(TilemapVramAddr, 0x7777);
    dp16(CurTrack, 0x2300);
    widths(true, false);
    g_memsel = fast;
    cpu().DB = fast ? 0x80 : 0x00;
  }
};

TEST_F(AdvanceTest, ARaceInsideALegCountsTheTwoRidersAndMovesThePairingOn) {
  struct Case {
    int members;
    uint8_t count;
  };
  // Each race takes the riders at slots count and count + 1, and the leg goes on while slot count
  // + 2 holds a member. Five members at count 2 race slots 2 and 3, and slot 4 still waits.
  const Case cases[] = {{3, 0}, {5, 0}, {5, 2}, {8, 0}, {8, 2}, {8, 4}};
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.members << " members at count " << int(c.count)
                                      << (fast ? ", bank $80" : ", bank $00"));
      boot();
      league_of(c.members, c.count, 7);
      const std::vector<uint8_t> want = expected_after([&] {
        for (int i = c.count; i < c.count + 2; i++) sram16(results(kLeague, i), uint16_t(sram16(results(kLeague, i)) + 1));
        sbyte(SaveLeagueRaceCount.a + kLeague) = uint8_t(c.count + 2);
      });
      begin(fast);
      ASSERT_EQ(run(row_call(fast ? kLeague_AdvanceAfterRace_FastRom : kLeague_AdvanceAfterRace)).result, 0u);
      EXPECT_EQ(sram(), want) << "the two records, the count and the sums only";
      EXPECT_FALSE(cpu().P & 0x20) << "back with a 16-bit A";
      // The index of the first rider's roster byte over the leagues, eight per league: 8 + 2 = 10
      // for league 1 at count 2.
      EXPECT_EQ(wram16(EntryIndex), 8 * kLeague + c.count);
      EXPECT_TRUE(s_texts.empty()) << "nothing shown";
      EXPECT_EQ(wram16(kToggleCalls), 0);
    }
  }
}

TEST_F(AdvanceTest, TheLastRaceOfALegAwardsSortsMovesTheTrackAndShowsTheSprites) {
  struct Case {
    const char* what;
    int members;
    uint8_t count, track, next_track;
    bool podium;
    std::vector<int> counted;  // member-list slots whose races word grows
  };
  // Here slot count + 2 is empty or past the eighth, so the race ends the leg. Tracks 43 and 45
  // both lead back to 0, the others to the next number.
  const Case cases[] = {
      {"two members: every race ends the leg", 2, 0, 3, 4, false, {0, 1}},
      {"three members: the last one rides alone", 3, 2, 4, 5, true, {2}},
      {"five members: the pair at 4 and 5, 5 empty", 5, 4, 43, 0, true, {4}},
      {"four members at count 2", 4, 2, 45, 0, true, {2, 3}},
      {"eight members at count 6", 8, 6, 12, 13, false, {6, 7}},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      league_of(c.members, c.count, c.track);
      // At count 6 the slot after the pair would be number 8, which is this byte. It looks like a
      // member, so the routine has to end the leg by the count of eight and not by waiting for an
      // empty marker.
      sbyte(SaveLeagueRosters.a + 8 * (kLeague + 1)) = 0x03;  // the next league's first byte: no end by itself
      seal();
      std::vector<uint16_t> races(8);
      // Taken before the run, since the races words are changed in place. Only members are
      // compared afterwards, because the awards clear the entries of empty slots.
      for (int k = 0; k < 8; k++) races[k] = sram16(results(kLeague, k));
      begin(fast);
      ASSERT_EQ(run(row_call(fast ? kLeague_AdvanceAfterRace_FastRom : kLeague_AdvanceAfterRace)).result, 0u);
      for (int k = 0; k < c.members; k++) {
        const bool grew = std::count(c.counted.begin(), c.counted.end(), k) > 0;
        EXPECT_EQ(sram16(results(kLeague, k)), uint16_t(races[k] + (grew ? 1 : 0))) << "slot " << k;
      }
      EXPECT_EQ(sbyte(SaveLeagueRaceCount.a + kLeague), 0);
      EXPECT_EQ(sbyte(SaveLeagueTrackStep.a + kLeague), c.next_track);
      EXPECT_EQ(wram(CurTrack.o), c.next_track);
      // The track is a byte: $23 above it belongs to something else and must survive the change.
      EXPECT_EQ(wram(CurTrack.o + 1), 0x23) << "the high byte kept";
      EXPECT_EQ(sram16(SaveFlags.a), c.podium ? 0x6001 : 0x4001);
      EXPECT_EQ(sram16(SaveLeagueAwardStep.a), c.members);
      EXPECT_EQ(wram16(kToggleHigh), sprite_word(c.members)) << "the award sprites' word during the pause";
      EXPECT_EQ(wram16(kToggleAnimations), 41) << "41 frames before the toggle";
      EXPECT_EQ(wram16(kToggleCalls), 1);
      EXPECT_EQ(wram16(kFrontUploads), 1);
      EXPECT_EQ(wram16(kFrontTarget), 0x6000) << "the shown map, as the award screen's slide left it";
      EXPECT_EQ(wram16(MenuOamBuffer.o + 0x21A), 0x5555);
      ASSERT_FALSE(loads().empty());
      EXPECT_EQ(loads().back().colour, 0xF0) << "the player colour last";
      const std::vector<Load> all = loads();
      EXPECT_EQ(all[all.size() - 2], (Load{0xD0, 0x1C}));
      EXPECT_TRUE(cpu().P & 0x20) << "back with an 8-bit A";
      // The roster re-sorted: the points now in descending order.
      uint16_t last = 0xFFFF;
      for (uint8_t p : saved_roster(kLeague)) {
        if (p == kEmpty) continue;
        // The points are found through the index byte that the sort's member list rebuilt, since
        // the roster itself is no longer in entry order.
        const uint16_t pts = sram16(results(kLeague, sbyte(SaveRosterIndex.a + p)) + 2);
        EXPECT_LE(pts, last);
        last = pts;
      }
      // The sums cover everything the leg changed.
      const std::vector<uint8_t> now = sram();
      seal();
      // Sealing an image whose sums are already right changes nothing, so equality proves that the
      // run renewed them after its last change.
      EXPECT_EQ(sram(), now);
    }
  }
}

TEST_F(AdvanceTest, AWrappingRacesWordAndAnEmptyFirstSlot) {
  {
    SCOPED_TRACE("a races word at 65535 wraps to 0");
    boot();
    league_of(8, 2, 7);
    // Slots 2 and 3 race at count 2. The first wraps from $FFFF to 0 without touching its points,
    // the second goes from $31 to $32.
    sram16(results(kLeague, 2), 0xFFFF);
    seal();
    begin();
    ASSERT_EQ(run(row_call(kLeague_AdvanceAfterRace)).result, 0u);
    EXPECT_EQ(sram16(results(kLeague, 2)), 0);
    EXPECT_EQ(sram16(results(kLeague, 3)), 0x32);
  }
  {
    SCOPED_TRACE("no members: the empty marker's index entry counts, the leg ends");
    boot();
    league_of(0, 0, 9);
    begin();
    ASSERT_EQ(run(row_call(kLeague_AdvanceAfterRace)).result, 0u);
    EXPECT_EQ(sbyte(SaveLeagueTrackStep.a + kLeague), 10);
    EXPECT_EQ(sram16(SaveLeagueAwardStep.a), 0);
    EXPECT_EQ(wram16(kToggleHigh), sprite_word(0));
    for (int k = 0; k < 8; k++) EXPECT_EQ(sram16(results(kLeague, k)), 0) << "the awards empty every entry";
  }
  {
    SCOPED_TRACE("an empty first slot counts into the marker's index entry, the second rider too");
    boot();
    league_of(0, 0, 9);
    roster(kLeague, {kEmpty, 3});
    sram16(SaveLeagueMembers.a + 2 * kLeague, 1u << 3);
    // Marker and profile 3 share entry 1, so both riders of the pair add to the same races word:
    // $11 becomes $13. The entry survives the awards because roster slot 1 is occupied.
    sbyte(SaveRosterIndex.a + kEmpty) = 1;
    sbyte(SaveRosterIndex.a + 3) = 1;
    seal();
    begin();
    ASSERT_EQ(run(row_call(kLeague_AdvanceAfterRace)).result, 0u);
    EXPECT_EQ(sram16(results(kLeague, 1)), 0x11 + 2) << "counted twice";
    EXPECT_EQ(sbyte(SaveLeagueRaceCount.a + kLeague), 0) << "the leg ends at the empty third slot";
    EXPECT_EQ(sram16(SaveLeagueAwardStep.a), 1);
  }
}

// ---------------------------------------------------------------- the table screen

class TableTest : public StandingsTest {
 protected:
  static constexpr int kLeague = 4;
  // Points go to the member-list slots in the order given and the remaining entries are zeroed,
  // which keeps the pattern of image() from ranking empty slots.
  void league_points(std::initializer_list<int> profiles, std::initializer_list<uint16_t> points) {
    image();
    members(kLeague, profiles);
    int k = 0;
    for (uint16_t p : points) {
      sram16(results(kLeague, k), uint16_t(20 + k));
      sram16(results(kLeague, k) + 2, p);
      k++;
    }
    for (; k < 8; k++) {
      sram16(results(kLeague, k), 0);
      sram16(results(kLeague, k) + 2, 0);
    }
  }
  struct Row {
    uint8_t profile;
    uint16_t races, points;
    int label;
  };
  // The rows drawn: each row text followed by its label.
  std::vector<Row> rows() const {
    // A table row draws its number text and then its label, so the label is read from the call
    // that follows. Labels are four bytes apart, which turns the address into a slot number. The
    // bound keeps the look ahead inside the list.
    std::vector<Row> out;
    for (size_t i = 0; i + 1 < s_texts.size(); i++)
      if (s_texts[i].x == NumberTextBuf.o)
        out.push_back({uint8_t(s_texts[i].holder), s_texts[i].b4, s_texts[i].b6,
                       int(s_texts[i + 1].x - LeagueTableLabels) / 4});
    return out;
  }
};

TEST_F(TableTest, RowsAreRankedByPointsAndEqualPointsShareAPlace) {
  struct Case {
    const char* what;
    std::vector<int> profiles;
    std::vector<uint16_t> points;  // by member-list slot (slots past the members: empty)
    std::vector<std::pair<uint8_t, int>> rows;  // profile, label
  };
  // Equal points repeat the label of the row above, while places go on counting: 12, 12, 12, 5
  // gives 1, 1, 1, 4. An empty slot is neither drawn nor counted, even when its points rank it
  // between members.
  const Case cases[] = {
      {"eight members", {0, 1, 2, 3, 4, 5, 6, 7}, {8, 7, 6, 5, 4, 3, 2, 1},
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
      {"12, 12, 12, 5", {3, 5, 9, 11}, {12, 5, 12, 12}, {{3, 1}, {11, 1}, {9, 1}, {5, 4}}},
      {"three members, an empty slot with points between them", {2, 6, 7}, {10, 3, 1, 0, 5},
       {{2, 1}, {6, 2}, {7, 3}}},
      {"a first row at $FFFF takes label slot 0", {1, 4}, {0xFFFF, 9}, {{1, 0}, {4, 2}}},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (fast ? ", bank $80" : ", bank $00"));
      boot();
      image();
      uint16_t word = 0;
      for (int p : c.profiles) word |= uint16_t(1u << p);
      sram16(SaveLeagueMembers.a + 2 * kLeague, word);
      for (int k = 0; k < 8; k++) {
        sram16(results(kLeague, k), uint16_t(20 + k));
        sram16(results(kLeague, k) + 2, k < int(c.points.size()) ? c.points[k] : 0);
      }
      const std::vector<uint8_t> before = sram();
      // The current league is set to 0 on purpose. The league to draw comes in A, and MenuChoice
      // must hold it at the end.
      state(0);
      dp16(MenuChoice, 0);
      dp16(HolderArg, 0x1357);
      dp16(TextArgs, 0x2468);
      wram(ScreenResult.o) = 1;
      widths(!fast, false);
      // The high byte is noise: the run uses an 8-bit A in one bank and a 16-bit A in the other,
      // and league 4 must come out of both.
      cpu().A = 0xAB00 | kLeague;
      g_memsel = fast;
      ASSERT_EQ(run(row_call(fast ? kLeague_DrawTable_FastRom : kLeague_DrawTable)).result, 0u);
      ASSERT_FALSE(s_texts.empty());
      EXPECT_EQ(s_texts[0].x, LeagueTableHeaderText);
      EXPECT_EQ(s_texts[0].holder, 0x1357) << "the header sees the caller's arguments";
      EXPECT_EQ(s_texts[0].b4, 0x2468);
      const std::vector<Row> got = rows();
      ASSERT_EQ(got.size(), c.rows.size());
      for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(got[i].profile, c.rows[i].first);
        EXPECT_EQ(got[i].label, c.rows[i].second);
        const int slot = int(std::find(c.profiles.begin(), c.profiles.end(), c.rows[i].first) - c.profiles.begin());
        EXPECT_EQ(got[i].races, 20 + slot);
        EXPECT_EQ(got[i].points, c.points[slot]);
      }
      for (size_t i = 0, row = 0; i < s_texts.size(); i++)
        if (s_texts[i].x == NumberTextBuf.o) {
          EXPECT_EQ(s_texts[i].table_row[0], table_row_byte(4) + 2 * row);
          EXPECT_EQ(s_texts[i].table_row[2], table_row_byte(16) + 2 * row);
          row++;
        }
      // Byte 10 is left one step further than the last row drawn: three rows end at 4 + 6 = 10.
      EXPECT_EQ(wram(NumberTextBuf.o + 10), table_row_byte(10) + 2 * got.size());
      EXPECT_EQ(wram16(MenuChoice), kLeague);
      EXPECT_EQ(wram16(TableRowParam), 0x02C0 + 32 * kLeague);
      EXPECT_EQ(wram16(0x0C62), 0x03C0);
      EXPECT_EQ(wram16(0x0C6A), 0x0D00);
      EXPECT_EQ(wram(kSlideMark), 'F');
      EXPECT_EQ(map_uploads().size(), 1u);
      EXPECT_EQ(cpu().DB, 0x00);
      std::vector<uint8_t> now = sram();
      // The 17 index bytes are put back before the comparison, since building the member list
      // rewrites them. Any other difference, a renewed sum included, fails.
      for (uint32_t i = 0; i <= 16; i++) now[(SaveRosterIndex.a + i) & 0xFFFF] = before[(SaveRosterIndex.a + i) & 0xFFFF];
      EXPECT_EQ(now, before) << "save RAM only read (the roster index the member list rebuilds aside)";
    }
  }
}

TEST_F(TableTest, ScreenResultTwoSlidesBack) {
  for (uint8_t result : {0, 1, 2, 3, 0xFF}) {
    SCOPED_TRACE(testing::Message() << "ScreenResult " << int(result));
    boot();
    league_points({1, 2}, {3, 4});
    state(0);
    wram(ScreenResult.o) = result;
    cpu().A = kLeague;
    ASSERT_EQ(run(row_call(kLeague_DrawTable)).result, 0u);
    // 2 alone slides the screen back; the values on both sides of it and $FF slide forward.
    EXPECT_EQ(wram(kSlideMark), result == 2 ? 'B' : 'F');
  }
}

// ---------------------------------------------------------------- native against the interpreter

TEST_F(StandingsTest, EveryRowMatchesTheInterpreterWithADeadlineAtEveryBlock) {
  // Rows entered in the middle of a body with words of theirs on the stack
  // (the sort's pushed registers, the table's entry offset) are run through
  // the sweeps of their bodies, each yielded at and resumed through.
  const auto rows = except(FAMILY_ROWS(GAME_FAMILY_LeagueStandings),
                           {"League_SortStandings_AD44", "League_SortStandings_AD81", "League_DrawTable_A62B"});
  // One state has to suit every row. Five members at race count 4 make the race the last of its
  // leg, so the advance runs on into the awards and the sort; kind 2 and a holder among the
  // members take the stunt line and the extra point along.
  const auto at = rows_alike(rows, {.prepare = [&](const RowRun& r) {
    image();
    const int league = 2;
    members(league, {1, 4, 6, 9, 13});
    roster(league, {9, 1, 13, 4, 6});
    for (int s = 0; s < 8; s++) sram16(SaveLeaguePoints.a + 16 * league + 2 * s, uint16_t(300 - 37 * s));
    for (int k = 0; k < 5; k++) sram16(results(league, k) + 2, uint16_t(40 - 3 * k));
    // Index bytes stay within 0 to 7, so a profile looked up before the list is rebuilt still
    // points at one of the eight entries.
    for (int i = 0; i < 16; i++) sbyte(SaveRosterIndex.a + i) = uint8_t(i & 7);
    sbyte(SaveRaceKind.a) = 2;
    sbyte(SaveLeagueRaceCount.a + league) = 4;
    sram16(SaveLeagueBest.a + 4 * league + 2, 13);
    seal();
    state(league);
    // Rows that start at the point bars do not run the sort first, so the table is filled here,
    // highest key in front as the leader.
    for (int i = 0; i < 8; i++) poke(SortTable.o + 4 * i, {uint8_t(i), 0, uint8_t(200 - 20 * i), 0});
    cpu().A = r.m8 ? league : 0x0100 | league;
    cpu().X = 0x0008;
    cpu().Y = 0x0003;
    dp16(BgFrontVramAddr, 0x1000);
    // Bit 23 of the address is the top bit of the bank, so rows from bank $80 up run with the fast
    // setting and the others without. The data bank follows the row's own bank.
    g_memsel = r.row.addr24 >> 23;
    cpu().DB = uint8_t(r.row.addr24 >> 16);
  }});
  // The rows left out above are covered only if a deadline stopped the sweep exactly there, so the
  // resume addresses are checked by name.
  EXPECT_TRUE(at.at("League_SortStandings").count(0x00AD44)) << "resumed after the member list";
  EXPECT_TRUE(at.at("League_SortStandings").count(0x00AD81)) << "resumed after the sort";
  EXPECT_TRUE(at.at("League_DrawTable").count(0x00A62B)) << "resumed after a row";
  EXPECT_TRUE(at.at("League_DrawTable").count(0x00A67D)) << "resumed after the button";
  EXPECT_GT(at.at("League_AdvanceAfterRace").size(), 20u);
  EXPECT_GT(at.at("League_ShowPointAwards").size(), 20u);
}

}  // namespace
