// The league podium on its own bytes, with the game's listings around it:
// the set-up (graphics and palettes by place, the race RAM cleared between
// the loads and the sprites, the podium sprites, the PPU registers, the
// music's calls), the frame loop with a scripted frame wait and the real
// race pad mapping (which buttons end the scene and when, the sound
// commands of the first passes), the riders' frame cycle and the third
// rider's loan of the streamer's slot 2 over whole scenes, native against
// the interpreter with a yield at every block, and a scene run from the
// reset vector through the frame driver with the real NMI handler.
//
// Stand-ins: the sound link's five entries and the rider tile streamer
// record their calls (in bank $7F, out of the race RAM); the frame wait
// counts the passes and lays the pad bytes the NMI handler would have
// latched, from a script of up to three stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/game_rtl.h"
#include "game/league/podium.h"
#include "game/league/podium_listing.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/common_rtl.h"
#include "snes/joypad.h"
#include "snes/ppu.h"
#include "tests/support/game_fixture.h"

namespace {

namespace lst = listing::league_podium;

// ---- what the stand-ins keep (outside $0200-$178C, which the podium clears)
constexpr uint16_t kPass = 0x1F00;       // word: the frame wait's calls
constexpr uint16_t kStages = 0x1F10;     // stage s: pad-byte words at + 4s (JOY1L | JOY2L << 8), + 4s + 2 (high bytes)
constexpr uint16_t kStage1From = 0x1F1C;  // the first pass of stage 1 ($FFFF: never)
constexpr uint16_t kStage2From = 0x1F1E;  // the first pass of stage 2
constexpr uint16_t kSoundCount = 0x1F30;  // bytes in the sound log
constexpr uint16_t kStreamCount = 0x1F32;  // bytes in the stream log
constexpr uint16_t kArgA = 0x1F34, kArgX = 0x1F36;
constexpr uint16_t kDone = 0x1F38;       // the driver stand-in: 1 once the podium returned
constexpr uint32_t kSoundLog = 0x7F8000;  // 4 bytes a call: kind, pass, argument word
constexpr uint32_t kStreamLog = 0x7F0000;  // 12 bytes a call: pass, phase, $0FE9, $0FEB, $12EB, $0C75
constexpr uint16_t kStreamStep = 0x0111;  // what the streamer stand-in adds to each of $0C75-$0C7F a call

// Button words as the host gives them (bit 0 B ... bit 11 R).
enum : uint16_t {
  kB = 1 << 0, kY = 1 << 1, kSelect = 1 << 2, kStart = 1 << 3, kUp = 1 << 4, kDown = 1 << 5,
  kLeft = 1 << 6, kRight = 1 << 7, kA = 1 << 8, kX = 1 << 9, kL = 1 << 10, kR = 1 << 11,
};

// ---- the synthetic resources
constexpr uint32_t kResourceBase = 0x188000;
uint32_t resource_at(uint8_t number) { return kResourceBase + 0x80u * number; }
uint16_t resource_length(uint8_t number) {
  switch (number) {
    case 0x80: case 0x92: case 0x7F: case 0x91: return 96;
    case 0xA3: return 64;  // 32 colours
    default: return 32;    // 16 colours: $A2 and the profile palettes 6-21
  }
}
uint8_t resource_byte(uint8_t number, uint32_t i) { return uint8_t(number * 29 + i * 7 + 3); }
constexpr uint8_t kVramResources[] = {0x80, 0x92, 0x7F, 0x91};
constexpr uint16_t kVramTargets[] = {0x1000, 0x7000, 0x0000, 0x2000};

std::string hex4(uint32_t v) {
  char b[8];
  snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

// A sound stand-in: logs its kind, the pass and A, X or nothing; keeps every
// register.
enum class Arg { kNone, kA, kX };
std::string sound_stand_in(char kind, Arg arg) {
  char argument[8];
  if (arg == Arg::kNone) {
    snprintf(argument, sizeof argument, "#$0000");
  } else {
    snprintf(argument, sizeof argument, "$%04X", arg == Arg::kX ? kArgX : kArgA);
  }
  char text[400];
  snprintf(text, sizeof text,
           "php\n rep #$30\n sta $%04X\n stx $%04X\n pha\n phx\n ldx $%04X\n sep #$20\n lda #$%02X\n"
           " sta $7F8000,x\n lda $%04X\n sta $7F8001,x\n rep #$20\n lda %s\n sta $7F8002,x\n txa\n clc\n"
           " adc #$0004\n sta $%04X\n plx\n pla\n plp\n rtl\n",
           kArgA, kArgX, kSoundCount, unsigned(uint8_t(kind)), kPass, argument, kSoundCount);
  return text;
}

// The frame wait: the pass counted, the pad bytes of the pass's stage laid
// where the NMI handler latches them.
const std::string kFrameWait = "php\n rep #$30\n pha\n phx\n lda $" + hex4(kPass) + "\n inc a\n sta $" + hex4(kPass) +
                               "\n ldx #$0000\n cmp $" + hex4(kStage1From) + "\n bcc pick\n ldx #$0004\n cmp $" +
                               hex4(kStage2From) + "\n bcc pick\n ldx #$0008\n pick: lda $" + hex4(kStages) +
                               ",x\n sta $030D\n lda $" + hex4(kStages + 2) +
                               ",x\n sta $030F\n plx\n pla\n plp\n rtl\n";

// The rider tile streamer: the words it would read logged, then its six
// state words moved on.
const std::string kStreamer = "php\n rep #$30\n pha\n phx\n ldx $" + hex4(kStreamCount) + "\n lda $" + hex4(kPass) +
                              "\n sta $7F0000,x\n lda $0300\n sta $7F0002,x\n lda $0FE9\n sta $7F0004,x\n"
                              " lda $0FEB\n sta $7F0006,x\n lda $12EB\n sta $7F0008,x\n lda $0C75\n sta $7F000A,x\n"
                              " txa\n clc\n adc #$000C\n sta $" + hex4(kStreamCount) +
                              "\n ldx #$000A\n more: lda $0C75,x\n clc\n adc #$" + hex4(kStreamStep) +
                              "\n sta $0C75,x\n dex\n dex\n bpl more\n plx\n pla\n plp\n rtl\n";

// The race driver's part, from the reset vector: native mode, DB $82, the
// race video (NMI off, the directory chosen), the podium, then a mark.
constexpr const char* kReset = "sei\n clc\n xce\n jml $888000\n";
const std::string kDriver = "rep #$30\n ldx #$01FF\n txs\n lda #$0000\n tcd\n sep #$20\n lda #$82\n pha\n plb\n"
                            " jsl $82D731\n jsl $82DE13\n rep #$30\n lda #$0001\n sta $" + hex4(kDone) +
                            "\n idle: bra idle\n";

struct SoundCall {
  char kind;
  uint8_t pass;
  uint16_t arg;
  bool operator==(const SoundCall& o) const { return kind == o.kind && pass == o.pass && arg == o.arg; }
};
void PrintTo(const SoundCall& c, std::ostream* os) {
  *os << c.kind << "@" << int(c.pass) << ":$" << hex4(c.arg);
}
struct StreamCall {
  uint16_t pass, phase, first, slot2, third, state;
};

// The set-up's sound calls, then a pass's.
std::vector<SoundCall> set_up_calls() {
  std::vector<SoundCall> v = {{'T', 0, 0}, {'U', 0, 0x32}, {'U', 0, 0x34}, {'U', 0, 0x3A},
                              {'L', 0, uint16_t(PodiumSoundBlockList)}};
  for (int i = 0; i < 8; i++) v.push_back({'S', 0, 0});
  v.push_back({'Q', 0, 0x08FF});
  for (int i = 0; i < 16; i++) v.push_back({'S', 0, 0});
  return v;
}
void add_pass_calls(std::vector<SoundCall>& v, uint8_t pass) {
  for (uint16_t c : {0x08FF, 0x077F, 0x0102}) v.push_back({'Q', pass, c});
  for (int i = 0; i < 8; i++) v.push_back({'S', pass, 0});
}

uint8_t junk(uint32_t a) { return uint8_t(a * 5 + 0x11); }  // what the race left in its RAM

uint16_t frame_after(uint16_t start, int steps) { return uint16_t(0x0A45 + (start - 0x0A45 + steps) % 24); }

class PodiumTest : public GameTest {
 protected:
  bool real_frame_wait_ = false;  // the game's frame wait and NMI handler, through the frame driver
  void SetUp() override {
    GameTest::SetUp();
    code_every_listing();
    const Asm816Options a16{true, true, true};
    // Each stand-in's body lies in bank $88, behind a long jump at the entry.
    uint32_t body = 0x888100;
    auto stand_in = [&](uint32_t entry, const std::string& text) {
      code(entry, "jml $" + hex4(body >> 16).substr(2) + hex4(body) + "\n", a16);
      body += uint32_t(code(body, text, a16).bytes.size());
    };
    stand_in(0x828000, sound_stand_in('Q', Arg::kA));  // Snd_QueueCommand
    stand_in(0x828035, sound_stand_in('S', Arg::kNone));  // Snd_SendQueuedCommand
    stand_in(0x82807E, sound_stand_in('U', Arg::kX));   // Snd_UploadBlockLong
    stand_in(0x828294, sound_stand_in('T', Arg::kNone));  // Snd_StopStreamLong
    stand_in(0x8282A5, sound_stand_in('L', Arg::kX));   // Snd_UploadBlockListLong
    if (!real_frame_wait_) stand_in(0x82D4E5, kFrameWait);  // WaitForNMI_Long
    stand_in(0x83F0B7, kStreamer);                   // Gfx_QueueRiderTileDmaL
    code(0x00FD00, kReset, a16);
    code(0x888000, kDriver, a16);
    rom().vector_reset(0xFD00).vector_nmi(0x8588);
    std::vector<uint8_t> numbers(std::begin(kVramResources), std::end(kVramResources));
    numbers.push_back(0xA3);
    numbers.push_back(0xA2);
    for (uint8_t r = 6; r <= 21; r++) numbers.push_back(r);
    for (uint8_t r : numbers) {
      const uint32_t at = resource_at(r);
      const uint16_t length = resource_length(r);
      rom().put(ResDirTable + ResDirEntrySize * r,
                {uint8_t(at >> 16), uint8_t(at), uint8_t(at >> 8), uint8_t(length), uint8_t(length >> 8)});
      for (uint32_t i = 0; i < length; i++) rom().put8(at + i, resource_byte(r, i));
    }
    boot();
  }

  // ---- the state a scene starts in
  struct Scene {
    uint8_t places[3] = {0x05, 0x09, 0x0C};  // SaveLeagueRaceInfo
    // Pad bytes by stage: buttons of pad 1 and pad 2.
    uint16_t pad1[3] = {0, 0, 0}, pad2[3] = {0, 0, 0};
    uint16_t from[2] = {0xFFFF, 0xFFFF};  // the first pass of stages 1 and 2
  };
  // A scene whose pads rest until `end_pass`, then hold A on pad 1.
  static Scene ending_at(uint16_t end_pass) {
    Scene s;
    s.pad1[1] = kA;
    s.from[0] = end_pass;
    return s;
  }
  void prepare(const Scene& s) {
    cpu().DB = 0x82;
    cpu().D = 0;
    g_ppu->vram_inc_on_high = 1;  // VMAIN $80, as the race video left it
    g_ppu->vram_inc = 1;
    for (int i = 0; i < 3; i++) g_sram[(SaveLeagueRaceInfo.a + i) & 0xFFFF] = s.places[i];
    g_sram[(SaveLeagueRaceInfo.a + 3) & 0xFFFF] = 0x5A;  // the byte behind: the palette reads take a word
    for (int i = 0; i < 3; i++) wram(ResDirectory.o + i) = uint8_t(ResDirMainWindow >> (8 * i));
    for (int st = 0; st < 3; st++) {
      const uint16_t j1 = joypad_auto_read_word(s.pad1[st]), j2 = joypad_auto_read_word(s.pad2[st]);
      set16(kStages + 4 * st, uint16_t((j1 & 0xFF) | (j2 & 0xFF) << 8));
      set16(kStages + 4 * st + 2, uint16_t((j1 >> 8) | (j2 >> 8) << 8));
    }
    set16(kStage1From, s.from[0]);
    set16(kStage2From, s.from[1]);
    // What the race left in its RAM, which the podium clears.
    for (uint32_t a = 0x0200; a < 0x178D; a++) wram(a) = junk(a);
  }
  void set16(uint32_t a, uint16_t v) {
    wram(a) = uint8_t(v);
    wram(a + 1) = uint8_t(v >> 8);
  }
  GuestResult run_scene(const Scene& s) {
    boot();
    prepare(s);
    widths(true, false);
    return run(row_call(kLeague_RunPodium_Long, 3));
  }

  std::vector<SoundCall> sound_calls() {
    std::vector<SoundCall> v;
    for (uint32_t i = 0; i < wram16(kSoundCount); i += 4) {
      const uint32_t a = (kSoundLog & 0x1FFFF) + i;
      v.push_back({char(wram(a)), wram(a + 1), wram16(a + 2)});
    }
    return v;
  }
  std::vector<StreamCall> stream_calls() {
    std::vector<StreamCall> v;
    for (uint32_t i = 0; i < wram16(kStreamCount); i += 12) {
      const uint32_t a = (kStreamLog & 0x1FFFF) + i;
      v.push_back({wram16(a), wram16(a + 2), wram16(a + 4), wram16(a + 6), wram16(a + 8), wram16(a + 10)});
    }
    return v;
  }
};

// ---------------------------------------------------------------- every row

TEST_F(PodiumTest, EveryRowMatchesTheInterpreterAndAYieldAtEveryBlockEndsAsTheUnbrokenRun) {
  bound_runs(60'000'000);
  const auto at = rows_alike(FAMILY_ROWS(GAME_FAMILY_LeaguePodium), {.prepare = [&](const RowRun& r) {
                               // Five animated passes (one of them the loan), the sixth sees A.
                               Scene s = ending_at(6);
                               if (r.row.name == "League_InitPodiumSprites") s.places[2] = 0xFF;
                               prepare(s);
                               if (r.row.name == "League_AnimatePodium") {
                                 set16(PodiumPhase.o, 3);  // the loan next, from the last frames
                                 set16(PodiumTileWord.o, 0x0A5C);
                                 set16(RiderFramePair.o, 0x0A5C);
                               }
                             },
                             .every_pass = true});
  // A yield inside a body goes on in the interpreter: each row's sweep
  // yields at its entry (the other blocks: the sweep below).
  for (const auto& [name, places] : at)
    EXPECT_TRUE(name == "League_SetPodiumPpuRegs" || !places.empty()) << name;  // (that one is one block)
}

// Where an interpreted run of the scene comes to each block start of the
// podium, and at which clock.
struct Arrival {
  uint32_t pc;
  uint64_t master;
};
std::vector<Arrival> g_arrivals;
bool g_noting = false;
void note_arrival(CpuState* c, uint32_t pc24) {
  if (g_noting) g_arrivals.push_back({pc24, c->master_cycles});
}

TEST_F(PodiumTest, ADeadlineAtEachBlockStartInTurnResumesInTheInterpreterAndEndsAsTheUnbrokenRun) {
  struct Case {
    const char* name;
    Scene scene;
    bool every_arrival;  // a deadline at every arrival, else at each block's first
  };
  Case cases[3] = {{"A at pass 6: the set-up, the command passes and a loan", ending_at(6), true},
                   {"Left on pad 1 at pass 95, no third place: every frame word wraps", {}, false},
                   {"Right on pad 2 at pass 2", {}, true}};
  cases[1].scene.places[2] = 0xFF;
  cases[1].scene.pad1[1] = kLeft;
  cases[1].scene.from[0] = 95;
  cases[2].scene.pad2[1] = kRight;
  cases[2].scene.from[0] = 2;
  for (const KitListingLabel& l : lst::kLabels) on_instruction(l.addr24, note_arrival);
  bound_runs(300'000'000);
  std::set<uint32_t> yielded_anywhere;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto prepare_run = [&] {
      prepare(c.scene);
      widths(true, false);
    };
    boot();
    prepare_run();
    g_arrivals.clear();
    g_noting = true;
    ASSERT_EQ(run({kLeague_RunPodium_Long.addr24, nullptr, 3}).result, 0u);
    g_noting = false;
    std::vector<uint64_t> deadlines;
    std::set<uint32_t> blocks;
    for (const Arrival& a : g_arrivals)
      if (blocks.insert(a.pc).second || c.every_arrival) deadlines.push_back(a.master);
    const std::set<uint32_t> yielded =
        yields_end_alike(row_call(kLeague_RunPodium_Long, 3), prepare_run, deadlines);
    blocks.erase(kLeague_RunPodium_Long.addr24);  // the call's own start: the pass enters the row there
    for (uint32_t pc : blocks) EXPECT_TRUE(yielded.count(pc)) << "no yield at $" << hex4(pc >> 16) << ":" << hex4(pc);
    yielded_anywhere.insert(yielded.begin(), yielded.end());
  }
  for (const KitListingLabel& l : lst::kLabels)
    EXPECT_TRUE(l.addr24 == kLeague_RunPodium_Long.addr24 || yielded_anywhere.count(l.addr24)) << l.name;
}

// ---------------------------------------------------------------- set-up

struct SetUpCase {
  const char* name;
  uint8_t places[3];
  uint8_t palettes[3];  // the resources at colours $B0, $C0, $D0
  uint8_t high;         // the high-table byte of sprites 96-99
};
const SetUpCase kSetUpCases[] = {
    {"three profiles", {0x05, 0x09, 0x0C}, {11, 15, 18}, 0xEA},
    {"high bits masked off", {0x2F, 0xF0, 0x13}, {21, 6, 9}, 0xEA},
    {"no third place: resource 21, sprite 97 hidden", {0x00, 0x0F, 0xFF}, {6, 21, 21}, 0xEE},
};

TEST_F(PodiumTest, SetUpLoadsByPlaceClearsTheRaceRamPlacesTheRidersAndStartsTheMusic) {
  for (const SetUpCase& c : kSetUpCases) {
    SCOPED_TRACE(c.name);
    Scene s;
    for (int i = 0; i < 3; i++) s.places[i] = c.places[i];
    s.pad1[0] = kStart;  // held from the start: the scene ends in its first pass
    const GuestResult r = run_scene(s);
    ASSERT_EQ(r.result, 0u);
    EXPECT_FALSE(cpu().m) << "A comes back 16 bits";
    EXPECT_TRUE(cpu().x) << "X and Y 8 bits, as the pad mapping leaves them";
    EXPECT_EQ(wram16(kPass), 1) << "one wait, one pad mapping";
    EXPECT_TRUE(stream_calls().empty()) << "the pass that sees the button animates nothing";

    // NmiVector: $80:85A5.
    EXPECT_EQ(wram(NmiVector.o) | wram(NmiVector.o + 1) << 8 | wram(NmiVector.o + 2) << 16, 0x8085A5);
    // The nine loads in order: the VRAM addresses' high bytes, then the
    // first colours.
    std::vector<std::string> loads;
    for (const auto& w : writes()) {
      if (w.first == 0x2117) loads.push_back(std::string(1, 'V').append(hex4(w.second)));
      if (w.first == 0x2121) loads.push_back(std::string(1, 'C').append(hex4(w.second)));
    }
    EXPECT_EQ(loads, (std::vector<std::string>{"V0010", "V0070", "V0000", "V0020", "C0000", "C0070", "C00B0",
                                               "C00C0", "C00D0"}));
    for (int i = 0; i < 4; i++) {
      const uint8_t r = kVramResources[i];
      for (uint16_t w = 0; w < resource_length(r) / 2; w++)
        ASSERT_EQ(vram(uint16_t(kVramTargets[i] + w)), resource_byte(r, 2 * w) | resource_byte(r, 2 * w + 1) << 8)
            << "resource $" << hex4(r) << " word " << w;
    }
    auto colours = [&](uint8_t first, uint8_t r) {
      for (uint16_t k = 0; k < resource_length(r) / 2; k++)
        ASSERT_EQ(cgram(uint8_t(first + k)) & 0x7FFF,
                  (resource_byte(r, 2 * k) | resource_byte(r, 2 * k + 1) << 8) & 0x7FFF)
            << "colour $" << hex4(first + k) << " from resource " << int(r);
    };
    colours(0x00, 0xA3);
    colours(0x70, 0xA2);
    colours(0xB0, c.palettes[0]);
    colours(0xC0, c.palettes[1]);
    colours(0xD0, c.palettes[2]);

    // The race RAM: zero but for what the sprites, the frames, the pads and
    // the pass wrote after the clear.
    std::vector<uint32_t> not_zero;
    for (uint32_t a = 0x0200; a < 0x178D; a++) {
      const bool sprites = a >= RaceOamBuffer.o && a < RaceOamBuffer.o + 0x220;
      const bool frames = (a >= RiderFramePair.o && a < RiderFramePair.o + 4u) ||
                          (a >= PodiumSavedFrame.o && a < PodiumSavedFrame.o + 4u);
      const bool pads = a >= RacePadBytes.o && a < RiderControlBlock.o + 40u;
      if (!sprites && !frames && !pads && wram(a) != 0) not_zero.push_back(a);
    }
    EXPECT_TRUE(not_zero.empty()) << "first at $" << hex4(not_zero.empty() ? 0 : not_zero[0]);
    EXPECT_EQ(wram(0x0082) | wram(0x00B2), 0);

    // The four race rider sprites as the podium shows them.
    const uint8_t sprites[16] = {0x34, 0x7B, 0x88, 0x28, 0x8D, 0x80, 0x00, 0x2A,
                                 0x5F, 0x72, 0x08, 0x26, 0x60, 0x20, 0x88, 0x28};
    for (int i = 0; i < 16; i++) EXPECT_EQ(wram(RaceOamBuffer.o + 4 * 96 + i), sprites[i]) << "sprite byte " << i;
    EXPECT_EQ(wram(RaceOamBuffer.o + 0x218), c.high);
    EXPECT_EQ(wram16(RiderFramePair.o), 0x0A45);
    EXPECT_EQ(wram16(RiderFramePair.o + 2), 0x0A4D);
    EXPECT_EQ(wram16(PodiumTileWord.o), 0x0A55);
    EXPECT_EQ(wram16(PodiumSavedFrame.o), 0x0A45);

    // The PPU registers, then NMI on.
    Writes regs;
    for (const auto& w : writes())
      if (w.first == 0x2101 || w.first == 0x2115 || w.first == 0x2105 || w.first == 0x2107 || w.first == 0x2108 ||
          w.first == 0x210B || w.first == 0x212C || w.first == 0x4200)
        regs.push_back(w);
    EXPECT_EQ(regs, (Writes{{0x2101, 0x83}, {0x2115, 0x80}, {0x2105, 0x01}, {0x2107, 0x20}, {0x2108, 0x73},
                            {0x210B, 0x10}, {0x212C, 0x13}, {0x4200, 0x81}}));
    EXPECT_EQ(written(0x2100), std::vector<uint8_t>{0x80}) << "the forced blank of the RAM clear";
    // The music: stop, three blocks, the list, eight sends, $08FF, sixteen
    // sends; nothing from a pass that sees a button.
    EXPECT_EQ(sound_calls(), set_up_calls());
    EXPECT_TRUE(alike(row_call(kLeague_RunPodium_Long, 3), [&] {
      prepare(s);
      widths(true, false);
    }));
  }
}

TEST_F(PodiumTest, NmiVectorIsInstalledBeforeTheFirstLoad) {
  static uint32_t at_first_load;
  at_first_load = 0;
  on_instruction(0x82B1D8, [](CpuState*, uint32_t) {
    if (!at_first_load) at_first_load = g_ram[0x53] | g_ram[0x54] << 8 | g_ram[0x55] << 16 | 0x1000000;
  });
  Scene s;
  s.pad2[0] = kB;
  boot();
  prepare(s);
  widths(true, false);
  wram(NmiVector.o) = wram(NmiVector.o + 1) = wram(NmiVector.o + 2) = 0;
  ASSERT_EQ(run({kLeague_RunPodium_Long.addr24, nullptr, 3}).result, 0u);  // the interpreter, where the hook runs
  EXPECT_EQ(at_first_load, 0x18085A5u);
}

// ---------------------------------------------------------------- the frame loop

struct ButtonCase {
  const char* name;
  uint16_t buttons;
  bool ends;
};
const ButtonCase kButtons[] = {
    {"Up", kUp, false},       {"Down", kDown, false},    {"Left", kLeft, true},   {"Right", kRight, true},
    {"A", kA, true},          {"B", kB, true},           {"X", kX, true},         {"Y", kY, true},
    {"L", kL, true},          {"R", kR, true},           {"Select", kSelect, true}, {"Start", kStart, true},
    {"Up with B", kUp | kB, true},
};

TEST_F(PodiumTest, EveryButtonButUpAndDownOnEitherPadEndsTheSceneOnThePassThatSeesIt) {
  // Passes 1-3 rest, the button from pass 4 on; a scene still running at
  // pass 9 is ended by Start on the other pad.
  for (int pad = 1; pad <= 2; pad++) {
    for (const ButtonCase& c : kButtons) {
      for (bool held_at_start : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << " on pad " << pad << (held_at_start ? ", held at the start" : ""));
        Scene s;
        const uint16_t from = held_at_start ? 1 : 4;
        if (held_at_start) {
          (pad == 1 ? s.pad1 : s.pad2)[0] = c.buttons;
          (pad == 1 ? s.pad1 : s.pad2)[1] = c.buttons;
        } else {
          (pad == 1 ? s.pad1 : s.pad2)[1] = c.buttons;
        }
        s.from[0] = held_at_start ? 2 : 4;
        (pad == 1 ? s.pad2 : s.pad1)[2] = kStart;
        (pad == 1 ? s.pad1 : s.pad2)[2] = c.buttons;
        s.from[1] = 9;
        bound_runs(60'000'000);
        ASSERT_EQ(run_scene(s).result, 0u);
        const uint16_t end = c.ends ? from : 9;
        EXPECT_EQ(wram16(kPass), end);
        const auto stream = stream_calls();
        EXPECT_EQ(stream.size(), size_t(end - 1)) << "every pass before the end animated, that one not";
        EXPECT_EQ(wram16(PodiumPhase.o), (end - 1) % 4);
        std::vector<SoundCall> want = set_up_calls();
        for (uint8_t p = 1; p < end && p <= 3; p++) add_pass_calls(want, p);
        EXPECT_EQ(sound_calls(), want);
      }
    }
  }
  boot();
  EXPECT_TRUE(alike(row_call(kLeague_RunPodium_Long, 3), [&] {
    Scene s;
    s.pad2[1] = kLeft;
    s.from[0] = 3;
    prepare(s);
    widths(true, false);
  }));
}

// ---------------------------------------------------------------- the riders' cycle and the loan

TEST_F(PodiumTest, RidersStepEveryFourthFrameAndTheThirdBorrowsSlotTwoOnPhaseZero) {
  for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 94, 95, 96, 97}) {
    for (bool third : {true, false}) {
      SCOPED_TRACE(testing::Message() << n << " animated passes" << (third ? "" : ", no third place"));
      Scene s = ending_at(uint16_t(n + 1));
      if (!third) s.places[2] = 0xFF;
      bound_runs(300'000'000);
      ASSERT_EQ(run_scene(s).result, 0u);
      const int front = (n + 2) / 4, back = n / 4;
      EXPECT_EQ(wram16(RiderFramePair.o), frame_after(0x0A45, front));
      EXPECT_EQ(wram16(RiderFramePair.o + 2), frame_after(0x0A4D, front)) << "slot 2 its own again";
      EXPECT_EQ(wram16(PodiumTileWord.o), frame_after(0x0A55, back)) << "the hidden third rider steps too";
      EXPECT_EQ(wram16(PodiumPhase.o), n % 4);
      EXPECT_EQ(wram16(PodiumMusicCount.o), std::min(n, 8));
      EXPECT_EQ(wram(RaceOamBuffer.o + 0x218), third ? 0xEA : 0xEE);

      // Each streamer call: its phase, which rider slot 2 carries, and the
      // copy of the six state words it finds.
      const auto stream = stream_calls();
      ASSERT_EQ(stream.size(), size_t(n));
      int regular = 0, loaned = 0;
      uint16_t first = 0x0A45, second = 0x0A4D, third_frame = 0x0A55;
      for (int i = 1; i <= n; i++) {
        const StreamCall& call = stream[i - 1];
        SCOPED_TRACE(testing::Message() << "pass " << i);
        EXPECT_EQ(call.pass, i);
        EXPECT_EQ(call.phase, i % 4);
        if (i % 4 == 2) first = frame_after(first, 1), second = frame_after(second, 1);
        if (i % 4 == 0) third_frame = frame_after(third_frame, 1);
        EXPECT_EQ(call.first, first);
        EXPECT_EQ(call.third, third_frame);
        if (i % 4 == 0) {
          EXPECT_EQ(call.slot2, third_frame) << "the loan: slot 2 carries the third rider";
          EXPECT_EQ(call.state, uint16_t(kStreamStep * loaned++)) << "the third rider's own copy";
        } else {
          EXPECT_EQ(call.slot2, second);
          EXPECT_EQ(call.state, uint16_t(kStreamStep * regular++)) << "the regular copy";
        }
      }
      for (int w = 0; w < 6; w++) {
        EXPECT_EQ(wram16(PodiumStreamWords.o + 2 * w), uint16_t(kStreamStep * regular)) << "live: the regular copy";
        EXPECT_EQ(wram16(PodiumThirdStream.o + 2 * w), uint16_t(kStreamStep * loaned)) << "waiting: the third's";
      }
      if (loaned) {
        EXPECT_EQ(wram16(PodiumSavedFrame.o), frame_after(0x0A4D, loaned)) << "slot 2's frame at the last loan";
      }
    }
  }
}

TEST_F(PodiumTest, FrameWordsWrapFromTheLastFrameToTheFirst) {
  // One call of the animation at each phase with every frame word on
  // $0A5C: the words that step come back to $0A45.
  for (uint16_t phase_before : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "phase " << phase_before + 1);
    auto prepare_call = [&] {
      prepare(Scene{});
      set16(PodiumPhase.o, phase_before);
      for (uint16_t w : {RiderFramePair.o, uint16_t(RiderFramePair.o + 2), PodiumTileWord.o, PodiumSavedFrame.o})
        set16(w, 0x0A5C);
      for (int w = 0; w < 6; w++) {
        set16(PodiumStreamWords.o + 2 * w, uint16_t(0x1000 + w));
        set16(PodiumThirdStream.o + 2 * w, uint16_t(0x3000 + w));
      }
      widths(false, true);
    };
    boot();
    prepare_call();
    ASSERT_EQ(run(row_call(kLeague_AnimatePodium)).result, 0u);
    const uint16_t phase = (phase_before + 1) & 3;
    EXPECT_EQ(wram16(PodiumPhase.o), phase);
    EXPECT_FALSE(cpu().m || cpu().x) << "16 bits on return";
    const bool both = phase == 2, loan = phase == 0;
    EXPECT_EQ(wram16(RiderFramePair.o), both ? 0x0A45 : 0x0A5C);
    EXPECT_EQ(wram16(RiderFramePair.o + 2), both || loan ? 0x0A45 : 0x0A5C);
    EXPECT_EQ(wram16(PodiumTileWord.o), loan ? 0x0A45 : 0x0A5C);
    if (!loan) {
      EXPECT_EQ(wram16(DpScratch.o), phase);
    }
    for (int w = 0; w < 6; w++) {
      EXPECT_EQ(wram16(PodiumStreamWords.o + 2 * w), uint16_t((loan ? 0x3000 : 0x1000) + w));
      const uint32_t save = PodiumStreamSave.o + 2u * w;
      EXPECT_EQ(wram16(save), loan ? uint16_t(0x1000 + w) : uint16_t(junk(save) | junk(save + 1) << 8));
    }
    EXPECT_TRUE(alike(row_call(kLeague_AnimatePodium), prepare_call));
  }
}

// ---------------------------------------------------------------- through the frame driver

class PodiumFramesTest : public PodiumTest {
 protected:
  void SetUp() override {
    real_frame_wait_ = true;
    PodiumTest::SetUp();
  }
  struct Frame {
    bool done;
    size_t animated;
  };
  // Power-on, then `frames` frames with `input(f)` (pad 1 in bits 0-11, pad
  // 2 from bit 12) for frame f.
  std::vector<Frame> run_frames(int frames, const std::function<uint32_t(int)>& input, uint8_t third = 0x0C) {
    power_on(kGameInfo);
    for (int i = 0; i < 3; i++) g_sram[(SaveLeagueRaceInfo.a + i) & 0xFFFF] = i == 2 ? third : uint8_t(3 + i);
    std::vector<Frame> out;
    for (int f = 0; f < frames; f++) {
      RtlRunFrame(input(f));
      out.push_back({wram16(kDone) == 1, stream_calls().size()});
    }
    return out;
  }
};

TEST_F(PodiumFramesTest, TheSceneRunsAPassAFrameUnderItsNmiHandlerUntilAButton) {
  // Up and Down held on both pads for 40 frames, then R on pad 2.
  constexpr int kPress = 40;
  const auto frames = run_frames(kPress + 4, [](int f) -> uint32_t {
    const uint32_t held = f < 20 ? kUp : kDown;
    return held | held << 12 | (f >= kPress ? uint32_t(kR) << 12 : 0);
  });
  int done_at = -1;
  for (int f = 0; f < int(frames.size()); f++)
    if (frames[f].done && done_at < 0) done_at = f;
  ASSERT_GE(done_at, kPress) << "Up and Down never end the scene";
  EXPECT_LE(done_at, kPress + 1) << "the button ends it on the pass after the NMI that latched it";
  EXPECT_EQ(frames[done_at].animated, frames[done_at - 1].animated) << "the ending pass animates nothing";
  // Once running, one pass (one animation) a frame.
  int running = 0;
  for (int f = 1; f < done_at; f++) {
    if (!frames[f - 1].animated) continue;
    EXPECT_EQ(frames[f].animated, frames[f - 1].animated + 1) << "frame " << f;
    running++;
  }
  EXPECT_GT(running, 25);
  EXPECT_EQ(wram16(PodiumMusicCount.o), 8);
  EXPECT_EQ(wram(NmiVector.o) | wram(NmiVector.o + 1) << 8 | wram(NmiVector.o + 2) << 16, 0x8085A5);
  EXPECT_EQ(written(0x4200).back(), 0x81);
  // The handler lifted the blank and brought the brightness up to 15; OAM
  // shows the podium riders.
  EXPECT_EQ(written(0x2100).back(), 0x0F);
  const uint8_t sprites[12] = {0x34, 0x7B, 0x88, 0x28, 0x8D, 0x80, 0x00, 0x2A, 0x5F, 0x72, 0x08, 0x26};
  for (int i = 0; i < 12; i++) EXPECT_EQ(oam_byte(uint16_t(4 * 96 + i)), sprites[i]) << i;
  EXPECT_EQ(oam_byte(512 + 24), 0xEA);
  // The pictures and the places' palettes stay as loaded (profiles 3, 4, 12).
  for (int i = 0; i < 4; i++) {
    const uint8_t r = kVramResources[i];
    EXPECT_EQ(vram(kVramTargets[i]), resource_byte(r, 0) | resource_byte(r, 1) << 8) << int(r);
  }
  for (int place = 0; place < 3; place++) {
    const uint8_t r = uint8_t(place == 2 ? 18 : 9 + place), colour = uint8_t(0xB0 + 0x10 * place);
    EXPECT_EQ(cgram(uint8_t(colour + 1)) & 0x7FFF, (resource_byte(r, 2) | resource_byte(r, 3) << 8) & 0x7FFF) << place;
  }
  // The commands of the first three passes, then nothing more.
  std::vector<SoundCall> want = set_up_calls();
  for (uint8_t p = 1; p <= 3; p++) add_pass_calls(want, 0);
  EXPECT_EQ(sound_calls(), want);
}

TEST_F(PodiumFramesTest, AButtonHeldFromTheStartEndsTheSceneAfterOneNmi) {
  const auto frames = run_frames(40, [](int) -> uint32_t { return kSelect; }, 0xFF);
  int done_at = -1;
  for (int f = 0; f < int(frames.size()); f++)
    if (frames[f].done && done_at < 0) done_at = f;
  ASSERT_GE(done_at, 0);
  EXPECT_EQ(frames[done_at].animated, 0u);
  EXPECT_EQ(sound_calls(), set_up_calls()) << "no command from the loop";
  EXPECT_EQ(oam_byte(512 + 24), 0xEE) << "no third place: sprite 97 off screen";
}

}  // namespace
