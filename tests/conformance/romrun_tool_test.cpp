// The ROM runner itself: its pad input script, frames run without their
// picture, and the romrun program run on a small synthetic cartridge
// (picture, sound, every-Nth pictures, input) and on files it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/asm816.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/support/rom_fixture.h"
#include "tools/media_files.h"
#include "tools/rom_session.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- pad input script

TEST(PadScript, ButtonsHoldFromTheirFrameUntilChanged) {
  PadScript script;
  std::string error;
  ASSERT_TRUE(script.parse("# comment\n\n"
                           "5 A            # from frame 5\n"
                           "8 start+LEFT+2:r\n"
                           "10 none\n"
                           "12 0x1234\n"
                           "14 $800\n"
                           "3 B\n",  // out of order is fine
                           &error))
      << error;
  const struct {
    uint32_t frame, word;
  } cases[] = {{1, 0},      {2, 0},      {3, 1u << 0}, {4, 1u << 0}, {5, 1u << 8}, {7, 1u << 8},
               {8, (1u << 3) | (1u << 6) | (1u << 23)}, {9, (1u << 3) | (1u << 6) | (1u << 23)},
               {10, 0},     {12, 0x1234}, {13, 0x1234}, {14, 0x800}, {100000, 0x800}};
  for (const auto& c : cases) EXPECT_EQ(script.buttons_at(c.frame), c.word) << "frame " << c.frame;
}

TEST(PadScript, EveryButtonNameHasItsBit) {
  const char* names[] = {"B", "Y", "Select", "Start", "Up", "Down", "Left", "Right", "A", "X", "L", "R"};
  for (int i = 0; i < 12; i++) {
    EXPECT_EQ(pad_button_bit(names[i]), 1u << i) << names[i];
    EXPECT_EQ(pad_button_bit(std::string("2:") + names[i]), 1u << (i + 12)) << names[i];
  }
  EXPECT_EQ(pad_button_bit("Z"), 0u);
  EXPECT_EQ(pad_button_bit("3:A"), 0u);
}

TEST(PadScript, BadLinesAreRefusedWithTheirLineNumber) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1 A\nx A\n", "line 2: 'x' is not a frame number"},
      {"0 A\n", "line 1: '0' is not a frame number"},
      {"-3 A\n", "line 1: '-3' is not a frame number"},
      {"4\n", "line 1: no buttons after frame 4"},
      {"4 A B\n", "line 1: unexpected 'B'"},
      {"4 A+Jump\n", "line 1: unknown button 'Jump'"},
      {"4 A+\n", "line 1: unknown button 'A+'"},
      {"4 0xZZ\n", "line 1: unknown button '0xZZ'"},
      {"4 0x123456789\n", "line 1: unknown button"},
  };
  for (const auto& c : cases) {
    PadScript script;
    std::string error;
    EXPECT_FALSE(script.parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(script.buttons_at(4), 0u) << "a refused script keeps nothing";
  }
}

// ---------------------------------------------------------------- the program

// A 256 KiB LoROM cartridge: `main` from the reset vector at $8000, `nmi`
// at $8100 as the NMI handler.
RomBuilder program_rom(const char* main, const char* nmi) {
  RomBuilder rom(RomBuilder::LoROM, 256 * 1024);
  rom.vector_reset(0x8000);
  rom.vector_nmi(0x8100);
  for (const auto& [text, at] : {std::pair{main, 0x008000u}, std::pair{nmi, 0x008100u}}) {
    const Asm816Program code = asm816_assemble(text, at);
    EXPECT_TRUE(code.ok()) << code.error;
    code.write([&](uint32_t address, uint8_t v) { rom.put8(address, v); });
  }
  return rom;
}

// A cartridge that shows one backdrop colour: red, or green while player
// 1's A button is down (read from the auto-read joypad register), and
// keeps NMI on so frames pass as in a game.
std::vector<uint8_t> backdrop_rom() {
  return program_rom(R"(
          sei
          clc
          xce
          sep #$30
          lda #$0F
          sta $2100
          lda #$81
          sta $4200
  loop:   lda $4218
          and #$80
          bne green
          stz $2121
          lda #$1F
          sta $2122
          stz $2122
          bra loop
  green:  stz $2121
          lda #$E0
          sta $2122
          lda #$03
          sta $2122
          bra loop
)",
                     "rti")
      .build();
}

// ---------------------------------------------------------------- hi-res pictures

// Mode 5 (BG1 4 bits, 16-pixel-wide tiles, on the main and the sub screen)
// with every map entry tile 0, whose 16 columns of each row are colours 1,
// 2, ... 15, 1 (with interlace the odd character rows colour 15 alone, so
// the two fields differ); CGRAM entry i is grey level i. MOSAIC and SETINI
// as given, written once before the display comes on.
std::vector<uint8_t> mode5_rom(uint8_t mosaic, uint8_t setini) {
  RomBuilder rom = program_rom((std::string(R"(
          sei
          clc
          xce
          rep #$10
          .i16
          sep #$20
          lda #$80
          sta $2100
          sta $2115       ; VRAM address steps after the high byte
          lda #$05
          sta $2105       ; mode 5
          stz $2107       ; BG1 map at word $0000
          lda #$01
          sta $210B       ; BG1 characters at word $1000
          lda #$01
          sta $212C       ; BG1 on the main screen
          sta $212D       ; and on the sub screen
          lda #)") + std::to_string(mosaic) + R"(
          sta $2106
          lda #)" + std::to_string(setini) + R"(
          sta $2133
          ldx #$0000      ; the map: tile 0 everywhere
          stx $2116
          ldy #$0400
  map:    stz $2118
          stz $2119
          dey
          bne map
          ldx #$1000      ; characters 0 and 1 from $00:9000
          stx $2116
          ldx #$0000
  chars:  lda $9000,x
          sta $2118
          lda $9001,x
          sta $2119
          inx
          inx
          cpx #64
          bne chars
          stz $2121       ; CGRAM: entry i grey level i
          ldx #$0000
  grey:   txa
          sta $4202
          lda #$21
          sta $4203
          nop
          nop
          nop
          nop
          lda $4216
          sta $2122
          lda $4217
          and #$7F
          ora $9100,x
          sta $2122
          inx
          cpx #16
          bne grey
          lda #$0F
          sta $2100
  loop:   bra loop
)")
                                   .c_str(),
                               "rti");
  // Grey level i is i x $0421: the low byte by the multiplier ($21 x i),
  // the high byte i x 4 + carry; the table holds i x 4 (i < 16).
  for (int i = 0; i < 16; i++) rom.put8(0x009100 + uint32_t(i), uint8_t((i * 0x421) >> 8 & ~((i * 0x21) >> 8)));
  // Column c of the 16 (c < 8 character 0, else character 1) is colour
  // c + 1, the last one colour 1.
  auto colour = [&](int row, int c) { return (setini & 1) && (row & 1) ? 15 : c < 15 ? c + 1 : 1; };
  for (int ch = 0; ch < 2; ch++)
    for (int row = 0; row < 8; row++)
      for (int plane = 0; plane < 4; plane++) {
        uint8_t bits = 0;
        for (int px = 0; px < 8; px++) bits |= uint8_t((colour(row, ch * 8 + px) >> plane & 1) << (7 - px));
        // Word `row` holds planes 0 and 1, word `row + 8` planes 2 and 3.
        const uint32_t word = uint32_t(ch * 16 + row + (plane >> 1) * 8);
        rom.put8(0x009000 + word * 2 + uint32_t(plane & 1), bits);
      }
  return rom.build();
}

// The grey level of a picture's pixel (its 5-bit level, -1 when not grey).
int grey(uint32_t px) {
  const int r = int(px >> 19 & 31), g = int(px >> 11 & 31), b = int(px >> 3 & 31);
  return r == g && g == b ? r : -1;
}

// The first 16 columns of a picture's row as grey levels.
std::vector<int> greys(const uint32_t* row) {
  std::vector<int> out;
  for (int x = 0; x < 16; x++) out.push_back(grey(row[x]));
  return out;
}

// A mode 5 frame is 512 columns in the hi-res picture: the sub screen's
// half-pixel, then the main screen's; the 256-column picture keeps the main
// screen's. Mosaic takes both back to the start of their block: with the
// layer's bit set, even at block size 1, the main screen loses its
// half-pixel, and at size 2 a block of two columns is four half-pixels.
TEST(HiresPicture, Mode5FramesShowBothHalfPixelsAndTheirMosaic) {
  struct Case {
    const char* what;
    uint8_t mosaic;
    std::vector<int> hires, plain;  // the first 16 columns of a row
  };
  const Case cases[] = {
      {"no mosaic", 0x00, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1},
       {2, 4, 6, 8, 10, 12, 14, 1, 2, 4, 6, 8, 10, 12, 14, 1}},
      {"mosaic bit, size 1", 0x01, {1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15},
       {1, 3, 5, 7, 9, 11, 13, 15, 1, 3, 5, 7, 9, 11, 13, 15}},
      {"mosaic size 2", 0x11, {1, 1, 1, 1, 5, 5, 5, 5, 9, 9, 9, 9, 13, 13, 13, 13},
       {1, 1, 5, 5, 9, 9, 13, 13, 1, 1, 5, 5, 9, 9, 13, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RomSession session;
    std::string error;
    ASSERT_TRUE(session.load_image(mode5_rom(c.mosaic, 0x00), &error)) << error;
    for (int i = 0; i < 4; i++) session.run_frame(0);
    ASSERT_EQ(session.shown_width(), RomSession::kHiresWidth);
    ASSERT_EQ(session.shown_height(), RomSession::kHeight);
    for (int row : {0, 1, 100, 223})
      EXPECT_EQ(greys(session.shown_pixels() + size_t(row) * RomSession::kHiresWidth), c.hires) << "row " << row;
    EXPECT_EQ(greys(session.pixels() + RomSession::kWidth), c.plain);
  }
}

// With interlace a mode 5 frame shows one field of 448 rows; the frame
// before gives the other. Here the fields sample the even and the odd rows
// of the characters.
TEST(HiresPicture, InterlacedMode5FramesWeaveTheirTwoFields) {
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(mode5_rom(0x00, 0x01), &error)) << error;
  for (int i = 0; i < 4; i++) session.run_frame(0);
  ASSERT_EQ(session.shown_width(), RomSession::kHiresWidth);
  ASSERT_EQ(session.shown_height(), RomSession::kHiresHeight);
  const std::vector<int> pattern = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1}, odd(16, 15);
  int patterned = 0;
  for (int row = 0; row < RomSession::kHiresHeight; row += 2) {
    const std::vector<int> a = greys(session.shown_pixels() + size_t(row) * RomSession::kHiresWidth);
    const std::vector<int> b = greys(session.shown_pixels() + size_t(row + 1) * RomSession::kHiresWidth);
    ASSERT_TRUE((a == pattern && b == odd) || (a == odd && b == pattern)) << "rows " << row << " and " << row + 1;
    patterned += a == pattern;
  }
  EXPECT_TRUE(patterned == 0 || patterned == RomSession::kHiresHeight / 2) << "the same field on every even row";
}

// ---------------------------------------------------------------- frames drawn nowhere

// A cartridge whose 128 sprites share the rows below line $30 and whose NMI
// handler logs STAT77 at $7E:2000 on, then sets the next frame up by a
// three-frame cycle: 16x16 sprites (range and time over), 8x8 sprites (range
// over only), forced blank (neither). The flags come from the frames'
// drawing, so the log shows whether a frame's sprites were counted.
std::vector<uint8_t> sprite_flags_rom() {
  RomBuilder rom = program_rom(R"(
          sei
          clc
          xce
          rep #$10
          sep #$20
          .i16
          lda #$8F
          sta $2100
          lda #$01
          sta $2105
          lda #$11
          sta $212C
          stz $2102
          stz $2103
          stz $4300
          lda #$04
          sta $4301
          ldx #$9000
          stx $4302
          stz $4304
          ldx #$0220
          stx $4305
          lda #$01
          sta $420B
          lda #$80
          sta $2115
          stz $2116
          stz $2117
          lda #$09
          sta $4300
          lda #$18
          sta $4301
          ldx #$9300
          stx $4302
          ldx #$2000
          stx $4305
          lda #$01
          sta $420B
          stz $2121
          lda #$02
          sta $4300
          lda #$22
          sta $4301
          ldx #$9400
          stx $4302
          ldx #$0200
          stx $4305
          lda #$01
          sta $420B
          ldx #$0000
          stx $10
          stz $12
          lda #$60
          sta $2101
          lda #$0F
          sta $2100
          lda #$80
          sta $4200
  idle:   bra idle
)",
                               R"(
          .i16
          lda $213E
          ldx $10
          sta $7E2000,x
          inx
          stx $10
          lda $12
          clc
          adc #$01
          cmp #$03
          bne keep
          lda #$00
  keep:   sta $12
          cmp #$00
          beq big
          cmp #$01
          beq small
          lda #$8F
          sta $2100
          rti
  big:    lda #$60
          sta $2101
          lda #$0F
          sta $2100
          rti
  small:  stz $2101
          lda #$0F
          sta $2100
          rti
)");
  for (int n = 0; n < 128; n++)  // X, Y, tile, attributes; the high table all 0
    rom.put(0x009000 + uint32_t(n) * 4, {uint8_t(n * 2), 0x30, uint8_t(n), 0x30});
  rom.put8(0x009300, 0xFF);  // every sprite pixel opaque
  for (int i = 0; i < 512; i++) rom.put8(0x009400 + uint32_t(i), uint8_t(i * 7 + 3));
  return rom.build();
}

// What a frame leaves: the STAT77 log, the PPU's memories, flags and clock.
struct DrawnState {
  std::vector<uint8_t> log;
  std::vector<uint16_t> vram, cgram, oam;
  int time_over, range_over, frame_odd;
  uint64_t master_clock;
  std::vector<uint32_t> pixels;
};

DrawnState run_sprite_flags(int frames, int picture_every) {
  RomSession session;
  std::string error;
  EXPECT_TRUE(session.load_image(sprite_flags_rom(), &error)) << error;
  for (int f = 1; f <= frames; f++) session.run_frame(0, f % picture_every == 0 || f == frames);
  const Ppu* ppu = session.machine()->ppu;
  DrawnState s;
  for (int i = 0; i < frames; i++) s.log.push_back(session.peek(0x7E2000 + uint32_t(i)));
  s.vram.assign(ppu->vram, ppu->vram + 0x8000);
  s.cgram.assign(ppu->cgram, ppu->cgram + 256);
  s.oam.assign(ppu->oam, ppu->oam + 256);
  s.time_over = ppu->time_over;
  s.range_over = ppu->range_over;
  s.frame_odd = ppu->frame_odd;
  s.master_clock = session.machine()->master_clock;
  s.pixels.assign(session.pixels(), session.pixels() + RomSession::kWidth * RomSession::kHeight);
  return s;
}

// romrun draws only the pictures it writes; a frame drawn nowhere must
// leave the machine as a drawn one, the sprite flags the guest reads above
// all.
TEST(RomSessionPictures, FramesDrawnNowhereLeaveTheMachineAsDrawnFrames) {
  constexpr int kFrames = 24;
  const DrawnState drawn = run_sprite_flags(kFrames, 1);
  // The log holds all three cycles' flags (bit 0 is the PPU's version).
  for (uint8_t want : {uint8_t(0xC1), uint8_t(0x41), uint8_t(0x01)})
    EXPECT_NE(std::find(drawn.log.begin() + 2, drawn.log.end(), want), drawn.log.end()) << std::hex << int(want);
  for (int every : {2, 5, kFrames}) {
    const DrawnState s = run_sprite_flags(kFrames, every);
    EXPECT_EQ(s.log, drawn.log) << "a picture every " << every << " frames";
    EXPECT_EQ(s.vram, drawn.vram) << every;
    EXPECT_EQ(s.cgram, drawn.cgram) << every;
    EXPECT_EQ(s.oam, drawn.oam) << every;
    EXPECT_EQ(s.time_over, drawn.time_over) << every;
    EXPECT_EQ(s.range_over, drawn.range_over) << every;
    EXPECT_EQ(s.frame_odd, drawn.frame_odd) << every;
    EXPECT_EQ(s.master_clock, drawn.master_clock) << every;
    EXPECT_TRUE(s.pixels == drawn.pixels) << "the last picture, drawing every " << every << " frames";
  }
}

class RomrunProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique per process: other builds on the machine run the same tests.
    dir_ = fs::path(testing::TempDir()) /
           ("romrun_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path(name);
  }
  std::string write_text(const std::string& name, const std::string& text) const {
    std::ofstream(path(name)) << text;
    return path(name);
  }
  static std::string read_text(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

  // Runs romrun with `args`; its exit status, standard error in `err`.
  int romrun(const std::string& args, std::string* err = nullptr) const {
    const std::string err_file = path("stderr.txt");
    const std::string command = std::string(ROMRUN_PATH) + " " + args + " >/dev/null 2>" + err_file;
    const int status = std::system(command.c_str());
    if (err) {
      std::ifstream f(err_file);
      err->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The picture's single colour, or 0xFFFFFFFF when it holds several.
  static uint32_t single_colour(const std::string& png) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(read_png(png, &pixels, &w, &h, &error)) << error;
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 224);
    if (pixels.empty()) return 0xFFFFFFFF;
    for (uint32_t p : pixels)
      if (p != pixels[0]) return 0xFFFFFFFF;
    return pixels[0];
  }

  fs::path dir_;
};

TEST_F(RomrunProgram, WritesTheLastPictureAndTheSound) {
  const std::string rom = write_file("backdrop.sfc", backdrop_rom());
  ASSERT_EQ(romrun("--frames 10 --png " + path("out.png") + " --wav " + path("out.wav") + " " + rom), 0);
  EXPECT_EQ(single_colour(path("out.png")), 0xFF0000u);
  // 44 header bytes, then 534 stereo 16-bit frames per emulated frame.
  ASSERT_TRUE(fs::exists(path("out.wav")));
  EXPECT_EQ(fs::file_size(path("out.wav")), 44u + 10u * 534u * 4u);
  std::ifstream wav(path("out.wav"), std::ios::binary);
  char head[12] = {};
  wav.read(head, 12);
  EXPECT_EQ(std::string(head, 4), "RIFF");
  EXPECT_EQ(std::string(head + 8, 4), "WAVE");
}

// romrun writes a hi-res frame at its size: 512 x 224, 512 x 448 with
// interlace; a plain frame stays 256 x 224 (the tests above).
TEST_F(RomrunProgram, WritesHiresFramesAtTheirSize) {
  for (const auto& [setini, height] : {std::pair{0x00, 224}, std::pair{0x01, 448}}) {
    const std::string rom = write_file("mode5.sfc", mode5_rom(0x00, uint8_t(setini)));
    ASSERT_EQ(romrun("--frames 6 --png " + path("hires.png") + " " + rom), 0);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(read_png(path("hires.png"), &pixels, &w, &h, &error)) << error;
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, height);
    const int row = height == 224 ? 1 : 2;  // an even character row: line 2 (or its first field)
    const std::vector<int> got = greys(pixels.data() + size_t(row) * 512), other = greys(pixels.data() + size_t(row + 1) * 512);
    const std::vector<int> pattern = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1};
    EXPECT_TRUE(got == pattern || (height == 448 && other == pattern)) << "row " << row;
  }
}

TEST_F(RomrunProgram, EveryNthPictureIsNumberedAndTheLastToo) {
  const std::string rom = write_file("backdrop.sfc", backdrop_rom());
  ASSERT_EQ(romrun("--frames 10 --every 4 --png " + path("shot.png") + " " + rom), 0);
  for (const char* name : {"shot_000004.png", "shot_000008.png", "shot_000010.png"})
    EXPECT_TRUE(fs::exists(path(name))) << name;
  EXPECT_FALSE(fs::exists(path("shot_000005.png")));
  EXPECT_FALSE(fs::exists(path("shot.png")));
}

TEST_F(RomrunProgram, PadInputFollowsTheScript) {
  const std::string rom = write_file("backdrop.sfc", backdrop_rom());
  const std::string script = write_text("pad.txt", "4 A\n8 none\n");
  ASSERT_EQ(romrun("--frames 6 --input " + script + " --png " + path("held.png") + " " + rom), 0);
  EXPECT_EQ(single_colour(path("held.png")), 0x00FF00u) << "A held from frame 4";
  ASSERT_EQ(romrun("--frames 12 --input " + script + " --png " + path("released.png") + " " + rom), 0);
  EXPECT_EQ(single_colour(path("released.png")), 0xFF0000u) << "A released at frame 8";
}

TEST_F(RomrunProgram, RefusesWhatItCannotLoad) {
  std::string err;
  EXPECT_EQ(romrun(path("missing.sfc"), &err), 1);
  EXPECT_NE(err.find("romrun: cannot load the ROM: cannot read '" + path("missing.sfc") + "'"), std::string::npos) << err;

  EXPECT_EQ(romrun(dir_.string(), &err), 1);
  EXPECT_NE(err.find("it is a directory"), std::string::npos) << err;

  EXPECT_EQ(romrun(write_file("empty.sfc", {}), &err), 1);
  EXPECT_NE(err.find("the file is empty"), std::string::npos) << err;

  EXPECT_EQ(romrun(write_file("tiny.sfc", std::vector<uint8_t>(100, 0x55)), &err), 1);
  EXPECT_NE(err.find("the cartridge loader refused the image (100 bytes)"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(path("out.png")));
}

TEST_F(RomrunProgram, BadUsageAndBadScriptsExitWithTwo) {
  const std::string rom = write_file("backdrop.sfc", backdrop_rom());
  const struct {
    std::string args, message;
  } cases[] = {
      {"", "no ROM given"},
      {"--frames 0 " + rom, "--frames needs a positive number: 0"},
      {"--frames x " + rom, "--frames needs a positive number: x"},
      {rom + " --frames", "--frames needs a positive number"},
      {"--every 5 " + rom, "--every needs --png"},
      {"--fast " + rom, "unknown option: --fast"},
      {rom + " " + rom, "more than one ROM given"},
      {"--png", "missing file name after: --png"},
      {"--input " + path("none.txt") + " " + rom, "input script: cannot read '" + path("none.txt") + "'"},
      {"--input " + write_text("bad.txt", "1 A\n2 Q\n") + " " + rom, "bad.txt: line 2: unknown button 'Q'"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(romrun(c.args, &err), 2) << c.args;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args << " -> " << err;
  }
}

// --help tells the input file's grammar, and its example is a file that
// reads as it says: Start on frame 60, everything released on 62.
TEST_F(RomrunProgram, HelpDocumentsTheInputFileGrammar) {
  const std::string out_file = path("help.txt");
  const int status = std::system((std::string(ROMRUN_PATH) + " --help >" + out_file + " 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string help = read_text(out_file);
  for (const char* word : {"--input FILE", "\"none\"", "releases all", "\"2:\"", "select", "0x", "'#'"})
    EXPECT_NE(help.find(word), std::string::npos) << word << "\n" << help;
  const size_t example = help.find("Example:\n");
  ASSERT_NE(example, std::string::npos) << help;
  PadScript script;
  std::string error;
  ASSERT_TRUE(script.parse(help.substr(example + 9), &error)) << error;
  EXPECT_EQ(script.buttons_at(59), 0u);
  EXPECT_EQ(script.buttons_at(60), pad_button_bit("start"));
  EXPECT_EQ(script.buttons_at(62), 0u);
  EXPECT_EQ(script.buttons_at(90), pad_button_bit("a") | pad_button_bit("2:right"));
}

TEST_F(RomrunProgram, NeverWritesOverItsInputFiles) {
  const std::vector<uint8_t> image = backdrop_rom();
  const std::string rom = write_file("game.sfc", image);
  const std::string script = write_text("pad.txt", "4 A\n");
  fs::create_hard_link(rom, path("alias.png"));
  // A ROM whose name is one of the numbered pictures of --every.
  const std::string numbered_rom = write_file("shot_000010.png", image);
  const struct {
    std::string args, victim;
  } cases[] = {
      {"--png " + rom + " " + rom, rom},
      {"--wav " + rom + " " + rom, rom},
      {"--png " + path("alias.png") + " " + rom, rom},  // another name of the same file
      {"--png " + script + " --input " + script + " " + rom, script},
      {"--frames 10 --every 5 --png " + path("shot.png") + " " + numbered_rom, numbered_rom},
  };
  for (const auto& c : cases) {
    const std::string before = read_text(c.victim);
    std::string err;
    EXPECT_EQ(romrun(c.args, &err), 2) << c.args;
    EXPECT_NE(err.find("an output file is an input file"), std::string::npos) << c.args << " -> " << err;
    EXPECT_EQ(read_text(c.victim), before) << c.args;
  }
}

TEST_F(RomrunProgram, UnwritablePictureIsAnError) {
  const std::string rom = write_file("backdrop.sfc", backdrop_rom());
  std::string err;
  EXPECT_EQ(romrun("--frames 2 --png " + path("no/such/dir/x.png") + " " + rom, &err), 1);
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
}

}  // namespace
