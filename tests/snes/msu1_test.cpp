// MSU-1: configuration from the environment and the ROM path, the data
// port, track selection and status, the mixer (resampling, volume, end,
// looping) and the pack detection.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "snes/msu1.h"
#include "snes/snes_switches.h"

// The audio output's rate, as the runtime passes it.
static double g_output_rate = 44100;

namespace {

// Each test gets its own temporary directory, and the fixture drives the MSU-1 module, whose state
// is global, through its public calls. With the base set to dir/game, the module looks for
// game.msu and game-N.pcm there, so a test writes its files under those names.
class Msu1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cyclovane_msu1_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The rate is a static that outlives a test, and the resampling test sets it to 48000, so each
    // test starts from 44100 again.
    g_output_rate = 44100;
  }
  // The loop skips names that begin with a dot, which covers "." and "..", and unlink removes
  // files only. rmdir needs an empty directory, so a test that makes a subdirectory has to remove
  // it itself.
  void TearDown() override {
    init_with(nullptr);  // closes the files
    if (DIR* d = opendir(dir.c_str())) {
      while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink((dir + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(dir.c_str());
  }

  // msu1_init with the MSU-1 switch set to `value` (null: off); returns stdout.
  std::string init_with(const char* value) {
    // Null and the empty string end up as the same setting, off.
    g_snes_switches.msu1 = value ? value : "";
    testing::internal::CaptureStdout();
    msu1_init();
    // This puts every switch back to its default, not just this one, so a test that needs another
    // switch has to set it after this call.
    g_snes_switches = SnesSwitches{};
    return testing::internal::GetCapturedStdout();
  }
  // A path as the value enables the module at once, without waiting for a ROM path. A failed
  // ASSERT in a helper leaves only the helper, so the calling test would still run on.
  void enable() {
    std::string base = dir + "/game";
    init_with(base.c_str());
    ASSERT_TRUE(msu1_enabled());
  }
  void write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen((dir + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  // A track of `frames` frames, left = 100 x k, right = -k; optional header.
  void write_track(const std::string& name, int frames, int loop_point = -1) {
    // Without a loop point the samples start at byte 0. With one, an 8-byte header comes first:
    // the four letters, then the loop point in frames, low byte first, so 2 is stored as 02 00 00
    // 00.
    std::vector<uint8_t> b;
    if (loop_point >= 0) {
      b = {'M', 'S', 'U', '1'};
      for (int i = 0; i < 4; i++) b.push_back(uint8_t(loop_point >> (8 * i)));
    }
    for (int k = 0; k < frames; k++) {
      // The left sample fits int16_t up to k = 327 (32700), so a track of more than 328 frames
      // would wrap.
      int16_t l = int16_t(100 * k), r = int16_t(-k);
      b.push_back(uint8_t(l));
      b.push_back(uint8_t(l >> 8));
      b.push_back(uint8_t(r));
      b.push_back(uint8_t(r >> 8));
    }
    write_file(name, b);
  }
  // The low byte goes first because the write to $2005 is the one that selects, joining its value
  // with the last low byte. Track 300 is 0x012C: 0x2C, then 0x01.
  void select(uint16_t track) {
    msu1_write(0x2004, uint8_t(track));
    msu1_write(0x2005, uint8_t(track >> 8));
  }
  std::vector<int16_t> mix(int frames) {
    // msu1_mix adds to what the buffer holds, so it starts at zero and the result is the track
    // alone.
    std::vector<int16_t> out(size_t(frames) * 2, 0);
    msu1_mix(out.data(), frames, g_output_rate);
    return out;
  }
  // Turns left samples back into frame numbers, which holds only at full volume and at the track's
  // own rate. Silence also gives 0, the same as frame 0.
  std::vector<int> lefts(const std::vector<int16_t>& out) {
    std::vector<int> l;
    for (size_t i = 0; i < out.size(); i += 2) l.push_back(out[i] / 100);
    return l;
  }

  std::string dir;
};

// ---------------------------------------------------------------- configuration

TEST_F(Msu1Test, ConfigurationFromTheEnvironment) {
  EXPECT_EQ(init_with(nullptr), "");
  EXPECT_FALSE(msu1_enabled());
  EXPECT_EQ(init_with(""), "");
  EXPECT_FALSE(msu1_enabled());
  EXPECT_EQ(msu1_read(0x2000), 0);  // off: registers read 0

  EXPECT_EQ(init_with("TRUE"), "[MSU-1] enabled: base='(awaiting ROM path)'\n");
  EXPECT_FALSE(msu1_enabled());
  // An empty path does not count as the awaited one: the module stays off and takes the next path.
  msu1_set_rom_path("");
  EXPECT_FALSE(msu1_enabled());
  msu1_set_rom_path("/roms/music.d/game");  // the dot belongs to a directory
  EXPECT_TRUE(msu1_enabled());
  EXPECT_STREQ(msu1_base(), "/roms/music.d/game");
  msu1_set_rom_path("/elsewhere/other.sfc");  // the base is kept once set
  EXPECT_STREQ(msu1_base(), "/roms/music.d/game");

  // The keyword is accepted in mixed case. Backslashes separate directories too, and only the last
  // extension is cut, so the dot in game.v1 stays.
  init_with("Auto");
  msu1_set_rom_path("C:\\roms\\game.v1\\Cyclovane (USA).sfc");
  EXPECT_STREQ(msu1_base(), "C:\\roms\\game.v1\\Cyclovane (USA)");

  EXPECT_EQ(init_with("0"), "[MSU-1] enabled: base='0'\n");  // a base path named 0
  EXPECT_TRUE(msu1_enabled());
  msu1_set_rom_path("/roms/game.sfc");  // not awaiting: ignored
  EXPECT_STREQ(msu1_base(), "0");
}

TEST_F(Msu1Test, PackDetectionPicksTheLargestSet) {
  // Set "a" has two tracks and "bb" three, as the extension's case does not matter. "x-.pcm" lacks
  // a number, "-1.pcm" lacks a name, and the last two are not .pcm files.
  for (const char* name : {"a-1.pcm", "a-2.pcm", "bb-1.PCM", "bb-2.pcm", "bb-10.pcm", "x-.pcm", "-1.pcm",
                           "notes.txt", "c-1.wav"})
    write_file(name, {0});
  // Both trailing slashes have to go, since the expected base has a single one before "bb".
  std::string value = dir + "//";
  std::string out = init_with(value.c_str());
  EXPECT_STREQ(msu1_base(), (dir + "/bb").c_str());
  EXPECT_EQ(out, "[MSU-1] pack base auto-detected: " + dir + "/bb (3 tracks)\n[MSU-1] enabled: base='" + dir +
                     "/bb'\n");

  // A directory without tracks stays the base.
  std::string empty = dir + "/empty";
  mkdir(empty.c_str(), 0700);
  init_with(empty.c_str());
  EXPECT_STREQ(msu1_base(), empty.c_str());
  rmdir(empty.c_str());
}

// ---------------------------------------------------------------- registers

TEST_F(Msu1Test, DataPortReadsAndSeeks) {
  // 300 bytes put some offsets above 255, so a seek needs its second byte. Without it the seek to
  // 300 (0x12C) would land on 44 and read 52 instead of 0.
  std::vector<uint8_t> data(300);
  for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t(i * 7);
  write_file("game.msu", data);
  enable();
  const char ident[] = "S-MSU1";
  for (int i = 0; i < 6; i++) EXPECT_EQ(msu1_read(0x2002 + i), ident[i]);
  EXPECT_EQ(msu1_read(0x2001), data[0]);
  EXPECT_EQ(msu1_read(0x2001), data[1]);
  msu1_write(0x2000, 0x2C);
  msu1_write(0x2001, 0x01);
  msu1_write(0x2002, 0x00);
  msu1_write(0x2003, 0x00);  // seek to 300 - end of file
  EXPECT_EQ(msu1_read(0x2001), 0);
  msu1_write(0x2000, 0x05);
  msu1_write(0x2001, 0x01);
  // $2002 is not written this time: it still holds 0 from the seek before, which makes the offset
  // 0x000105.
  msu1_write(0x2003, 0x00);  // 261
  EXPECT_EQ(msu1_read(0x2001), data[261]);
  EXPECT_EQ(msu1_read(0x2009), data[262]);  // address bits 0-2 select the register
}

TEST_F(Msu1Test, MissingDataFileIsNotRetried) {
  enable();
  EXPECT_EQ(msu1_read(0x2001), 0);
  write_file("game.msu", {0x42});
  // Neither the file turning up after the first read nor a seek to its start gets it opened; 0x42
  // would show if it did.
  msu1_write(0x2003, 0);
  EXPECT_EQ(msu1_read(0x2001), 0);
}

// The expected values add up from bits: 0x01 is set throughout, 0x08 means the track is missing,
// 0x10 playing and 0x20 repeat. So 0x31 is a track playing with repeat, and 0x29 a missing one
// with repeat recorded.
TEST_F(Msu1Test, TrackSelectionAndStatus) {
  write_track("game-3.pcm", 10);
  write_track("game-300.pcm", 10, 0);
  enable();
  EXPECT_EQ(msu1_read(0x2000), 0x01);
  select(7);  // missing
  EXPECT_EQ(msu1_read(0x2000), 0x09);
  msu1_write(0x2007, 0x03);
  EXPECT_EQ(msu1_read(0x2000), 0x29);  // cannot play; repeat recorded
  select(3);
  EXPECT_EQ(msu1_read(0x2000), 0x21);
  msu1_write(0x2007, 0x03);
  EXPECT_EQ(msu1_read(0x2000), 0x31);
  msu1_write(0x2007, 0x00);
  EXPECT_EQ(msu1_read(0x2000), 0x01);

  select(300);  // above 255: both bytes
  msu1_write(0x2007, 0x01);
  EXPECT_EQ(msu1_read(0x2000), 0x11);
  msu1_write(0x2004, 0x03);
  msu1_write(0x2005, 0x00);  // $2005 alone with the last low byte: track 3
  msu1_write(0x2005, 0x00);
  msu1_write(0x2007, 0x01);
  EXPECT_EQ(msu1_read(0x2000), 0x11);
  // The low byte 3 is still held from the $2004 write above. Selecting a missing track also ends
  // playback: 0x11 becomes 0x09.
  msu1_write(0x2005, 0x01);  // 256 + 3 = 259: missing
  EXPECT_EQ(msu1_read(0x2000), 0x09);
}

TEST_F(Msu1Test, ResolverNamesTheTrackFile) {
  write_track("custom.pcm", 4);
  enable();
  struct Ctx {
    std::string path;
    int calls = 0;
    uint16_t track = 0;
  } ctx{dir + "/custom.pcm"};
  msu1_set_track_resolver(
      [](void* c, const char*, uint16_t track, char* path, size_t size) {
        Ctx* x = static_cast<Ctx*>(c);
        x->calls++;
        x->track = track;
        if (track == 9) return 0;
        if (track == 8) {
          memset(path, 'a', size);  // no terminator
          return 1;
        }
        snprintf(path, size, "%s", x->path.c_str());
        return 1;
      },
      &ctx);
  // There is no game-5.pcm, so the track can play only through the path the resolver gave.
  select(5);
  msu1_write(0x2007, 1);
  EXPECT_EQ(msu1_read(0x2000), 0x11);
  EXPECT_EQ(ctx.track, 5);
  select(9);
  EXPECT_EQ(msu1_read(0x2000), 0x09);
  // The resolver reports success but fills the whole buffer without a terminator, and the track
  // has to count as missing.
  select(8);
  EXPECT_EQ(msu1_read(0x2000), 0x09);
  // ctx lives on this test's stack, so the resolver must be removed before the test returns.
  msu1_set_track_resolver(nullptr, nullptr);
}

// ---------------------------------------------------------------- mixing

TEST_F(Msu1Test, MixesAtTheSourceRateAcrossCalls) {
  write_track("game-1.pcm", 100, 0);
  enable();
  select(1);
  msu1_write(0x2007, 1);
  // The two calls run in order, so a holds frames 0-9 and b frames 10-19.
  std::vector<int16_t> a = mix(10), b = mix(10);
  for (int k = 0; k < 10; k++) {
    EXPECT_EQ(a[2 * k], 100 * k);
    EXPECT_EQ(a[2 * k + 1], -k);
    EXPECT_EQ(b[2 * k], 100 * (10 + k));  // no frame lost or repeated between calls
  }
  msu1_write(0x2006, 51);  // volume 51/255 = 1/5
  std::vector<int16_t> c = mix(1);
  EXPECT_EQ(c[0], 2000 * 51 / 255);
  msu1_write(0x2006, 0);  // silent, but the track moves on
  EXPECT_EQ(mix(5), std::vector<int16_t>(10, 0));
  msu1_write(0x2006, 255);
  // The volume call used up frame 20 and the silent one frames 21-25, so frame 26 comes next.
  EXPECT_EQ(mix(1)[0], 2600);

  // Mixing adds and clamps.
  std::vector<int16_t> out(2, 32700);
  // Frame 27 adds 2700 to 32700, and the sum 35400 is above the int16_t maximum.
  msu1_mix(out.data(), 1, g_output_rate);
  EXPECT_EQ(out[0], 32767);
}

TEST_F(Msu1Test, ResamplesLinearlyToTheOutputRate) {
  write_track("game-1.pcm", 100, 0);
  enable();
  select(1);
  msu1_write(0x2007, 1);
  g_output_rate = 48000;  // 0.91875 source frames per output frame
  std::vector<int16_t> out = mix(4);
  EXPECT_EQ(out[0], 0);
  // The fraction is dropped, not rounded: 91.875 gives 91, and 275.625 below gives 275.
  EXPECT_EQ(out[2], 91);   // 100 x 0.91875
  EXPECT_EQ(out[4], 183);  // 100 x 1.8375
  EXPECT_EQ(out[6], 275);  // 100 x 2.75625
}

TEST_F(Msu1Test, TrackEndStopsWithoutRepeat) {
  write_track("game-1.pcm", 15);
  enable();
  select(1);
  msu1_write(0x2007, 1);
  mix(10);
  std::vector<int> l = lefts(mix(10));
  // Five of the 15 frames are left for this call; the rest of the buffer keeps its zeros.
  EXPECT_EQ(l, (std::vector<int>{10, 11, 12, 13, 14, 0, 0, 0, 0, 0}));
  EXPECT_EQ(msu1_read(0x2000), 0x01);  // no longer playing
  EXPECT_EQ(mix(4), std::vector<int16_t>(8, 0));
}

TEST_F(Msu1Test, ShortLoopKeepsLoopingWithinOneCall) {
  write_track("game-1.pcm", 5, 2);  // frames 0-4, loop back to frame 2
  enable();
  select(1);
  msu1_write(0x2007, 3);
  std::vector<int> l = lefts(mix(12));
  // The first pass plays 5 frames, then the 3-frame loop has to wrap three times within the call:
  // 5 + 3 + 3 + 1 = 12. The next call goes on at frame 3.
  EXPECT_EQ(l, (std::vector<int>{0, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4, 2}));
  EXPECT_EQ(msu1_read(0x2000), 0x31);  // still playing
  l = lefts(mix(4));
  EXPECT_EQ(l, (std::vector<int>{3, 4, 2, 3}));
}

TEST_F(Msu1Test, EmptyLoopRegionStops) {
  // The loop region holds 5 - 5 = 0 frames, so jumping back would never yield a sample. Playback
  // has to stop instead, while the repeat bit stays set (0x21).
  write_track("game-1.pcm", 5, 5);  // loop point at the very end
  enable();
  select(1);
  msu1_write(0x2007, 3);
  std::vector<int> l = lefts(mix(8));
  EXPECT_EQ(l, (std::vector<int>{0, 1, 2, 3, 4, 0, 0, 0}));
  EXPECT_EQ(msu1_read(0x2000), 0x21);
}

}  // namespace
