// config.ini: reader (defaults, grammar, includes, overlay, every message)
// and writer (in-place rows, new sections, migrations, atomic replace).
#include <SDL3/SDL_keycode.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "host/key_map.h"
#include "host/vyx_config.h"
#include "tests/host/host_test_util.h"

namespace {

using namespace hosttest;

// Fixture for tests that drive the config reader and writer through real files and then look at
// the global g_config, which both sides share. A parse starts again from the defaults, so values
// from an earlier parse don't leak into the next, and a test that changes g_config by hand must do
// so after parsing and before WriteConfigFile. Parse covers the common path: write the text, read
// it, hand back the messages. Files go by relative names, and those names show up in the expected
// messages.
class ConfigTest : public ScratchDirTest {
 protected:
  // Parses `text` as config.ini and returns what the reader printed.
  std::string Parse(const std::string& text, const char* name = "c.ini") {
    // The name given here is the one in the messages, which is why the expected texts below start
    // with "c.ini:2:" and the like.
    WriteFile(name, text);
    // GoogleTest allows a single stderr capture at a time, so Parse must not be called while a
    // test has its own capture open.
    testing::internal::CaptureStderr();
    ParseConfigFile(name);
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(ConfigTest, DefaultsWhenTheFileIsMissing) {
  testing::internal::CaptureStderr();
  ParseConfigFile("missing.ini");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: Unable to read config file missing.ini\n");
  // A reference to the global, not a copy, so the checks see what the parse above left there.
  const Config& c = g_config;
  // The values a freshly written config.ini holds, not the record's zeros.
  EXPECT_EQ(c.audio_freq, 32000);
  EXPECT_EQ(c.window_scale, 3);
  EXPECT_EQ(c.new_renderer, 1);
  EXPECT_EQ(c.no_sprite_limits, 1);
  EXPECT_EQ(c.audio_channels, 2);
  EXPECT_EQ(c.audio_samples, 512);
  EXPECT_EQ(c.volume, 100);
  EXPECT_EQ(c.vsync, 1);
  EXPECT_EQ(c.enable_audio, 1);
  // -1 stands apart from the 1 that "on" gives: it is what remains when no row sets the switch or
  // the row is refused.
  EXPECT_EQ(c.coverage_capture, -1);
  EXPECT_EQ(c.rewind_enabled, 1);
  EXPECT_EQ(c.rewind_depth, 60);
  EXPECT_EQ(c.rewind_interval, 6);
  EXPECT_EQ(c.enable_snes9x_oracle, 1);
  EXPECT_EQ(c.enable_gamepad1, 1);
  EXPECT_EQ(c.source_p1, 1u);
  EXPECT_EQ(c.source_p2, 0u);
  EXPECT_EQ(c.gamepad_deadzone, 3277);
  EXPECT_EQ(c.shader, nullptr);
  // source_p1 is 1 here, yet no row has set it. ConfigHasPlayerSource tells a default from a
  // choice made in the file, and its index starts at 0 for P1.
  EXPECT_FALSE(ConfigHasPlayerSource(0));
  // The default bindings are in force.
  EXPECT_EQ(FindCmdForSdlKey(SDLK_F1, 0), kCmdLoadFirst);
}

TEST_F(ConfigTest, BuiltInDefaultTextParsesCleanly) {
  // The length, the line count and the offsets below pin the text exactly, so any edit to the
  // default text has to update them together.
  EXPECT_EQ(strlen(kDefaultConfigIniContent), 1983u);
  EXPECT_EQ(CountOf(kDefaultConfigIniContent, "\n"), 67);
  std::string variant = ConfigDefaultTextStateMenu();
  std::string base = kDefaultConfigIniContent;
  // The variant equals the base up to offset 1164, then has three lines of its own of 19 + 12 + 40
  // = 71 characters, then goes on as the base does.
  EXPECT_EQ(variant.substr(0, 1164), base.substr(0, 1164));
  EXPECT_EQ(variant.substr(1164, 71), "SaveStateMenu = F7\nRewind = F8\nLoad = F1,F2,F3,F4,F5,F6,F11,F12,F9,F10\n");
  // The base is searched for the point where the two texts meet again, because the part being
  // replaced there need not be 71 characters long.
  EXPECT_EQ(variant.substr(1164 + 71), base.substr(base.find("Save = Shift+F1")));

  EXPECT_EQ(Parse(kDefaultConfigIniContent), "");
  EXPECT_EQ(g_config.audio_freq, 32000);  // the text differs from the record here...
  EXPECT_EQ(g_config.window_scale, 3);    // ...and here
  EXPECT_EQ(g_config.new_renderer, 1);
  EXPECT_EQ(g_config.no_sprite_limits, 1);
  EXPECT_EQ(FindCmdForSdlKey(SDLK_KP_PLUS, 0), kCmdVolumeUp);
  EXPECT_EQ(FindCmdForGamepadButton(1, 1u << 1), kCmdP1First + 6);  // east button = A
  // The default text already uses the current volume keys, so reading it must not count as a
  // migration. Compare the Shift+= file in WriterAfterKeyMapMigrationAndRewindSwitch.
  EXPECT_FALSE(ConfigKeyMapMigrated());
  EXPECT_EQ(Parse(ConfigDefaultTextStateMenu()), "");
}

// One small config.ini with its expected outcome. The check takes no argument because it reads
// g_config, so it has to run right after its own text was parsed.
struct LineCase {
  std::string text;
  const char* message;  // expected standard error ("" = silent)
  std::function<bool()> check;
};

// Covers section names, aliases, value forms and messages one small file at a time. Sections
// differ in strictness: an unknown key is reported in [Graphics] or [Netplay] but passes silently
// in [Video], [Rewind] and [Controller.Pad1]. [Video] and [Emulation] reach fields that [Graphics]
// also sets. An unknown section is named once and its key=value rows are skipped, though a line
// without "=" is still reported.
TEST_F(ConfigTest, KeysValuesAndMessages) {
  // Volume is clamped to 0..100, so 250 gives 100 and -5 gives 0. Other numbers wrap to the
  // field's width: AudioFreq 70000 becomes 70000 - 65536 = 4464, and Fullscreen 258 becomes 258 -
  // 256 = 2. Trailing words after a number are ignored, as in "1 channel". Long texts are cut,
  // Renderer to 31 characters and PlayerName to 63. A refused WindowSize can still have set the
  // width: 1280X720 after 800x600 leaves 1280 by 600. A deadzone of 10000 is turned into 3277 and
  // flagged as migrated, while 5000 stays.
  const LineCase cases[] = {
      {"[Sound]\nVolume = 250\n", "", [] { return g_config.volume == 100; }},
      {"[Sound]\nVolume = -5\n", "", [] { return g_config.volume == 0; }},
      {"[Sound]\nVolume = loud\n", "c.ini:2: Can't parse 'Volume'\n", [] { return g_config.volume == 100; }},
      {"[Sound]\nAudioFreq = 70000\n", "", [] { return g_config.audio_freq == uint16_t(70000); }},
      {"[Sound]\nAudioChannels = 1 channel\n", "", [] { return g_config.audio_channels == 1; }},
      {"[Sound]\nMsu1Enabled = 1\n", "c.ini:2: Can't parse 'Msu1Enabled'\n", [] { return true; }},
      {"[Graphics]\nWindowSize = 800x600\nWindowSize = 1280x720\n", "",
       [] { return g_config.window_width == 1280 && g_config.window_height == 720; }},
      {"[Graphics]\nWindowSize = 800x600\nWindowSize = 1280X720\n", "c.ini:3: Can't parse 'WindowSize'\n",
       [] { return g_config.window_width == 1280 && g_config.window_height == 600; }},
      {"[graphics]\nwindowsize = aUtO\n", "", [] { return g_config.window_width == 0 && g_config.window_height == 0; }},
      {"[Graphics]\nDisplayAspect = squarepixels\n", "", [] { return g_config.display_aspect == 1; }},
      {"[Graphics]\nDisplayAspect = 1:1\nDisplayAspect = 16:9\n", "c.ini:3: Can't parse 'DisplayAspect'\n",
       [] { return g_config.display_aspect == 2; }},
      {"[Graphics]\nOutputMethod = Vulkan\n", "", [] { return g_config.output_method == 0; }},
      {"[Graphics]\nOutputMethod = OpenGL\n", "", [] { return g_config.output_method == 2; }},
      {"[Graphics]\nOutputMethod = SDL-Software\n", "", [] { return g_config.output_method == 1; }},
      {"[Graphics]\nVSync = Adaptive\n", "", [] { return g_config.vsync == 2; }},
      {"[Graphics]\nVSync = sometimes\n", "c.ini:2: Can't parse 'VSync'\n", [] { return g_config.vsync == 1; }},
      {"[Graphics]\nVSync = off\n", "", [] { return g_config.vsync == 0; }},
      {"[Graphics]\nFullscreen = 258\n", "", [] { return g_config.fullscreen == 2; }},
      {"[Graphics]\nShader = shaders/crt.glslp   # a comment\n", "",
       [] { return g_config.shader && strcmp(g_config.shader, "shaders/crt.glslp") == 0; }},
      {"[Graphics]\nShader =\n", "", [] { return g_config.shader == nullptr; }},
      {"[Graphics]\nRenderer = 0123456789012345678901234567890123456789\n", "",
       [] { return strcmp(g_config.renderer, "0123456789012345678901234567890") == 0; }},
      {"[Graphics]\nBogus = 1\n", "c.ini:2: Can't parse 'Bogus'\n", [] { return true; }},
      {"[Video]\nVsync = adaptive\nLinearFilter = yes\nRunAhead = 2\nAnything = 3\n", "",
       [] { return g_config.vsync == 2 && g_config.linear_filtering == 1 && g_config.run_ahead == 2; }},
      {"[Emulation]\nFrameBlend = on\nRenderer = soft\n", "",
       [] { return g_config.frame_blend == 1 && strcmp(g_config.renderer, "soft") == 0; }},
      {"[General]\nAutosave = 7\nSkipLauncher = TRUE\nDisableFrameDelay = no\n", "",
       [] { return g_config.autosave == 1 && g_config.skip_launcher == 1 && g_config.disable_frame_delay == 0; }},
      {"[General]\nSkipLauncher = maybe\n", "c.ini:2: Can't parse 'SkipLauncher'\n",
       [] { return g_config.skip_launcher == 0; }},
      {"[Features]\nWidescreenHud = 1\n", "c.ini:2: Can't parse 'WidescreenHud'\n", [] { return true; }},
      {"[Controller.Pad1]\nWhatever = 1\n", "", [] { return true; }},
      {"[Controller]\nSourceP1 = 3\nGuidP1 = abc\n", "c.ini:2: Can't parse 'SourceP1'\n",
       [] { return g_config.source_p1 == 1 && !ConfigHasPlayerSource(0); }},
      {"[Controller]\nSourceP2 = 2\n", "", [] { return g_config.source_p2 == 2 && ConfigHasPlayerSource(1); }},
      {"[Controller]\nSourceP1 = -1\n", "c.ini:2: Can't parse 'SourceP1'\n", [] { return g_config.source_p1 == 1; }},
      {"[Controller]\nRewindGesture = Select+R3\n", "",
       [] { return strcmp(g_config.rewind_gesture, "Select+R3") == 0; }},
      {"[Netplay]\nPlayerName = " + std::string(70, 'n') + "\nColour = red\n",
       "c.ini:3: Can't parse 'Colour'\n", [] { return strlen(g_config.player_name) == 63; }},
      {"[Rewind]\nEnabled = nope\nDepth = 90\nInterval = 3\nOther = 1\n", "c.ini:2: Can't parse 'Enabled'\n",
       [] { return g_config.rewind_enabled == 1 && g_config.rewind_depth == 90 && g_config.rewind_interval == 3; }},
      {"[Diagnostics]\nCoverageCapture = on\nExposeCoverageMod = 1\n", "",
       [] { return g_config.coverage_capture == 1 && g_config.expose_coverage_mod == 1; }},
      {"[Diagnostics]\nCoverageCapture = 2\nOther = 1\n",
       "c.ini:2: Can't parse 'CoverageCapture'\nc.ini:3: Can't parse 'Other'\n",
       [] { return g_config.coverage_capture == -1; }},
      {"[GamepadMap]\nGamepadDeadzone = 10000\n", "",
       [] { return g_config.gamepad_deadzone == 3277 && ConfigDeadzoneMigrated(); }},
      {"[GamepadMap]\nGamepadDeadzone = 5000\nDeadzone = 10\n", "c.ini:3: Can't parse 'Deadzone'\n",
       [] { return g_config.gamepad_deadzone == 5000 && !ConfigDeadzoneMigrated(); }},
      {"Volume = 1\n[Sound]\n", "c.ini:1: Expecting [section]\n", [] { return g_config.volume == 100; }},
      {"[Sound]\njust words\n", "c.ini:2: Expecting 'key=value'\n", [] { return true; }},
      {"[Mystery]\nkey = 1\nno equals\n[Sound]\nVolume = 5\n",
       "c.ini:1: Invalid .ini section [Mystery]\nc.ini:3: Expecting 'key=value'\n",
       [] { return g_config.volume == 5; }},
      {"[Sound]\r\nVolume = 33\r\n\r\n[Graphics]\r\nWindowScale = 4\r\n", "",
       [] { return g_config.volume == 33 && g_config.window_scale == 4; }},
  };
  for (const LineCase& c : cases) {
    // Names the failing table row, since all rows share the two checks below.
    SCOPED_TRACE(c.text);
    // The whole output is compared, so an extra or repeated message fails as surely as a lacking
    // one. Parse must come before the check, which looks at what it left in g_config.
    EXPECT_EQ(Parse(c.text), c.message);
    EXPECT_TRUE(c.check());
  }
}

// A damaged file runs on the values a fresh config.ini holds: every row it
// lacks or cannot use keeps the written default, and each unusable row is
// named once.
TEST_F(ConfigTest, DamagedFilesRunOnTheWrittenDefaults) {
  // A snapshot of settings that the default text sets. The defaulted comparison covers every
  // field, so one EXPECT_EQ compares them all. The initialisers are positional: a new or moved
  // field must be matched in now() and in the literal below.
  struct Written {
    int32_t width, height;
    uint8_t new_renderer, fullscreen, scale, sprites, audio, channels;
    uint16_t freq, samples;
    int32_t volume;
    bool operator==(const Written&) const = default;
  };
  // Reads g_config at the moment of the call, so it can be called again after a later parse to
  // compare with the first snapshot.
  auto now = [] {
    const Config& c = g_config;
    return Written{c.window_width, c.window_height, c.new_renderer, c.fullscreen, c.window_scale,
                   c.no_sprite_limits, c.enable_audio, c.audio_channels, c.audio_freq, c.audio_samples, c.volume};
  };
  // An assertion, not an expectation: the snapshot taken next is the yardstick for all cases below
  // and means nothing if this text doesn't parse.
  ASSERT_EQ(Parse(kDefaultConfigIniContent), "");
  const Written fresh = now();
  // Compares the snapshot with literal values as well; without this, a wrong default would agree
  // with itself in every case below.
  EXPECT_EQ(fresh, (Written{0, 0, 1, 0, 3, 1, 1, 2, 32000, 512, 100}));

  std::string lost_header = kDefaultConfigIniContent;
  // Without its header the [Graphics] rows fall into the section above, which doesn't know them,
  // so six rows are reported. The header's newline goes too, so the reported line numbers are
  // those of the shortened text.
  lost_header.erase(lost_header.find("[Graphics]\n"), strlen("[Graphics]\n"));
  std::string no_sound = kDefaultConfigIniContent;
  // The second argument is a length, so this cuts from [Sound] up to [KeyMap]. It relies on
  // [KeyMap] coming later in the default text; in the other order the unsigned difference would
  // wrap and the erase would run to the end.
  no_sound.erase(no_sound.find("[Sound]"), no_sound.find("[KeyMap]") - no_sound.find("[Sound]"));
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"[Graphics]\nWindowScale = banana\n", "c.ini:2: Can't parse 'WindowScale'\n"},
      {"[Graphics]\nFullscreen = maybe\nNewRenderer = perhaps\n",
       "c.ini:2: Can't parse 'Fullscreen'\nc.ini:3: Can't parse 'NewRenderer'\n"},
      {"[Sound]\nAudioFreq = high\nAudioSamples =\nAudioChannels = stereo\n",
       "c.ini:2: Can't parse 'AudioFreq'\nc.ini:3: Can't parse 'AudioSamples'\nc.ini:4: Can't parse 'AudioChannels'\n"},
      {"[Graphics]\nWindowSize = bigxsmall\n", "c.ini:2: Can't parse 'WindowSize'\n"},
      {lost_header,
       "c.ini:10: Can't parse 'WindowSize'\nc.ini:13: Can't parse 'Fullscreen'\nc.ini:16: Can't parse 'WindowScale'\n"
       "c.ini:19: Can't parse 'NewRenderer'\nc.ini:22: Can't parse 'IgnoreAspectRatio'\n"
       "c.ini:25: Can't parse 'NoSpriteLimits'\n"},
      {no_sound, ""},
      {"", ""},
      {"\x01\xff\xfe garbage", "c.ini:1: Expecting [section]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse(c.text), c.message);
    // Holds for the empty file as for the broken ones: what the file does not supply comes from
    // the written defaults, whether or not a message was printed.
    EXPECT_EQ(now(), fresh);
  }
  // Rows that were never in the written text keep the record's defaults, and
  // those a row can hold are still refused when they are not numbers.
  EXPECT_EQ(Parse("[General]\nRunAhead = soon\nAutosave = x\n[Rewind]\nDepth = deep\n"
                  "[GamepadMap]\nGamepadDeadzone = none\n[Controller]\nSourceP2 = keyboard\n"),
            "c.ini:2: Can't parse 'RunAhead'\nc.ini:3: Can't parse 'Autosave'\nc.ini:5: Can't parse 'Depth'\n"
            "c.ini:7: Can't parse 'GamepadDeadzone'\nc.ini:9: Can't parse 'SourceP2'\n");
  // These are the same values that a missing file gives, so the refused words were not stored as
  // some other number.
  EXPECT_EQ(g_config.run_ahead, 0);
  EXPECT_EQ(g_config.autosave, 0);
  EXPECT_EQ(g_config.rewind_depth, 60);
  EXPECT_EQ(g_config.gamepad_deadzone, 3277);
  EXPECT_EQ(g_config.source_p2, 0u);
  // A refused SourceP2 row doesn't count as a choice, whereas "SourceP2 = 2" in the table above
  // does.
  EXPECT_FALSE(ConfigHasPlayerSource(1));

  // A game's own default text is what a damaged file falls back to.
  ConfigSetDefaultText("[Graphics]\nWindowScale = 5\n[Sound]\nAudioFreq = 48000\n");
  // The replaced default text has to be set before the parse. The refused scale falls back to its
  // 5, and audio_freq becomes 48000 although the file has no [Sound] section at all.
  EXPECT_EQ(Parse("[Graphics]\nWindowScale = banana\n"), "c.ini:2: Can't parse 'WindowScale'\n");
  EXPECT_EQ(g_config.window_scale, 5);
  EXPECT_EQ(g_config.audio_freq, 48000);
  // With the built-in text this setting is 1; the 0 shows that the game's text takes the place of
  // the built-in one and isn't laid over it.
  EXPECT_EQ(g_config.new_renderer, 0) << "a row the game's text leaves out keeps the record's default";
  // The default text is set through a free function and isn't part of the fixture, so it must not
  // stay set: other tests expect the built-in values, such as a window scale of 3.
  ConfigSetDefaultText(nullptr);
}

TEST_F(ConfigTest, IncludesAreRelativeToTheIncludingFileAndNestElevenDeep) {
  fs::create_directory("cfg");
  // The includes leave out "cfg/" although the files lie there, so resolving them against the
  // working directory would fail with a warning. The quotes are needed for the name with a space.
  WriteFile("cfg/config.ini", "!include extra.ini\n[Sound]\n!include \"sub dir.ini\"\nAudioFreq = 44100\n");
  WriteFile("cfg/extra.ini", "[Graphics]\nWindowScale = 5\n");
  WriteFile("cfg/sub dir.ini", "[Graphics]\nFullscreen = 1\n");  // its own section state...
  testing::internal::CaptureStderr();
  ParseConfigFile("cfg/config.ini");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_config.window_scale, 5);
  EXPECT_EQ(g_config.fullscreen, 1);
  EXPECT_EQ(g_config.audio_freq, 44100);  // ...and the includer goes on in [Sound]

  // A chain top -> i1 -> ... -> i12: i11 is the deepest file read.
  WriteFile("top.ini", "!include i1.ini\n");
  // Each file sets RunAhead to its own number before including the next, so the final value tells
  // how deep the reader went. With i1 at depth 1, i11 is at depth 11 and i12 is refused; the i13
  // that i12 names is never asked for.
  for (int k = 1; k <= 12; k++) {
    char name[16], text[64];
    snprintf(name, sizeof(name), "i%d.ini", k);
    snprintf(text, sizeof(text), "[General]\nRunAhead = %d\n!include i%d.ini\n", k, k + 1);
    WriteFile(name, text);
  }
  testing::internal::CaptureStderr();
  ParseConfigFile("top.ini");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: Unable to read i12.ini: !include nested more than 11 deep\n");
  // 11 shows both ends of the limit: i11 was still read, and i12 didn't get to set 12.
  EXPECT_EQ(g_config.run_ahead, 11);

  // An include that can't be opened gives the same warning as a missing main file, without the
  // line number of the !include row.
  EXPECT_EQ(Parse("!include nowhere.ini\n"), "Warning: Unable to read nowhere.ini\n");
}

// A file that includes itself, directly or through another, is read once;
// the loop is named once, and nothing multiplies.
TEST_F(ConfigTest, IncludeLoopsAreSkippedAndNamedOnce) {
  WriteFile("a.ini", "[Sound]\nVolume = 7\n!include b.ini\n");
  // The loop is closed twice under two spellings, "a.ini" and "./a.ini", yet one warning is
  // expected. The RunAhead row after them checks that skipping an include doesn't end the reading
  // of the file that holds it.
  WriteFile("b.ini", "!include a.ini\n!include ./a.ini\n[General]\nRunAhead = 2\n");
  testing::internal::CaptureStderr();
  ParseConfigFile("a.ini");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: a.ini includes itself (an !include loop); the include is skipped\n");
  EXPECT_EQ(g_config.volume, 7);
  EXPECT_EQ(g_config.run_ahead, 2);

  // The same file included side by side (not nested) is read each time.
  WriteFile("twice.ini", "!include x.ini\n!include x.ini\n");
  WriteFile("x.ini", "[Sound]\nVolume = 9\n");
  // x.ini is finished before it is named again, so it isn't open at that point and doesn't count
  // as a loop. No warning may appear.
  EXPECT_EQ(Parse("!include twice.ini\n"), "");
  EXPECT_EQ(g_config.volume, 9);

  // A config.ini that includes itself many times over (once took minutes
  // and all memory) reads in one pass.
  std::string self;
  // With four self-includes per file and only the depth limit of 11 to stop them, the deepest
  // level alone would take 4^11 = 4194304 reads.
  for (int i = 0; i < 4; i++) self += "!include config.ini\n";
  // The row stands after the includes, so a volume of 11 shows that the reader went on past all
  // four skipped lines.
  WriteFile("config.ini", self + "[Sound]\nVolume = 11\n");
  testing::internal::CaptureStderr();
  ParseConfigFile("config.ini");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: config.ini includes itself (an !include loop); the include is skipped\n");
  EXPECT_EQ(g_config.volume, 11);

  // Wide fans of distinct files stop at the bound instead of multiplying.
  std::string fan;
  // All 300 names differ and sit side by side, so neither the loop check nor the depth limit
  // applies; what stops them is the bound on the number of files, 256.
  for (int i = 0; i < 300; i++) {
    char name[32];
    snprintf(name, sizeof(name), "f%d.ini", i);
    fan.append("!include ").append(name).append("\n");
    WriteFile(name, "[Sound]\nVolume = 3\n");
  }
  const std::string err = Parse(fan);
  // Looks for the bound's message alone and leaves the rest of the output open.
  EXPECT_NE(err.find("more than 256 files included"), std::string::npos) << err;
}

TEST_F(ConfigTest, LocalOverlayReplacesOnlyWhatItSets) {
  // The overlay must exist before the parse, since reading config.ini is what pulls it in.
  WriteFile("config.local.ini", "[Sound]\nVolume = 40\n[KeyMap]\nScreenshot = F9\n");
  // Passes the name "config.ini" because config.local.ini is its companion here. Both files set
  // Volume, 80 and 40, so the result shows which one is applied last.
  EXPECT_EQ(Parse("[Sound]\nVolume = 80\nAudioFreq = 22050\n[Graphics]\nWindowScale = 4\n[KeyMap]\nPause = F8\n",
                  "config.ini"),
            "");
  EXPECT_EQ(g_config.volume, 40);
  // Rows that the overlay doesn't mention keep the main file's values, even in [Sound], a section
  // that it does open.
  EXPECT_EQ(g_config.audio_freq, 22050);
  EXPECT_EQ(g_config.window_scale, 4);
  EXPECT_EQ(FindCmdForSdlKey(SDLK_F8, 0), kCmdPause);
  EXPECT_EQ(FindCmdForSdlKey(SDLK_F9, 0), kCmdScreenshot);  // the local list adds bindings
}

// ------------------------------------------------------------------ writer

TEST_F(ConfigTest, WriterBuildsAMissingFileFromTheRows) {
  // Loads the defaults through a file that doesn't exist. The writer takes its values from
  // g_config, so that must be filled first.
  ParseConfigFile("absent.ini");
  // The shader is a bare pointer, so the string must stay valid until the write is done; a literal
  // does. The player name is an array inside the record and is copied.
  g_config.shader = "shaders/crt.glslp";
  strcpy(g_config.player_name, "Rin");
  WriteConfigFile("new.ini");
  // Pins the order of sections and rows and the spelling of values: the gamepad switches are
  // written as true, the other switches as 0 or 1. A blank line goes before each new section, even
  // the first, so the file starts with one. [Rewind] is absent because its switch is off.
  EXPECT_EQ(ReadFile("new.ini"),
            "\n[Graphics]\nWindowScale = 3\nFullscreen = 0\nDisplayAspect = 4:3\nOutputMethod = SDL\n"
            "LinearFiltering = 0\nShader = shaders/crt.glslp\nWidescreen = 0\nFrameBlend = 0\nVSync = 1\n"
            "Renderer = auto\n"
            "\n[Sound]\nEnableAudio = 1\nAudioFreq = 32000\nVolume = 100\n"
            "\n[GamepadMap]\nEnableGamepad1 = true\nEnableGamepad2 = true\nGamepadDeadzone = 3277\n"
            "\n[General]\nSkipLauncher = 0\nRunAhead = 0\n"
            "\n[Netplay]\nPlayerName = Rin\n"
            "\n[Controller]\nSourceP1 = 1\nSourceP2 = 0\n");
  // The writer builds the text in a file named after the target plus ".tmp"; after a successful
  // write the rename must have taken it away.
  EXPECT_FALSE(fs::exists("new.ini.tmp"));
}

TEST_F(ConfigTest, WriterKeepsTheUsersLinesAndIsIdempotent) {
  WriteFile("config.ini", kDefaultConfigIniContent);
  ParseConfigFile("config.ini");
  g_config.fullscreen = 1;
  g_config.vsync = 2;
  WriteConfigFile("config.ini");
  std::string out = ReadFile("config.ini");
  // Every comment of the generated file survives.
  for (const char* comment : {"# Automatically save state on quit and reload on start",
                              "# Window scale (1=100%, 2=200%, 3=300%, etc.)", "# Edit + restart to rebind."})
    EXPECT_NE(out.find(comment), std::string::npos) << comment;
  // The row was changed where it stood: its explaining comment is still directly above it.
  EXPECT_NE(out.find("# Fullscreen mode (0=windowed, 1=desktop fullscreen, 2=fullscreen w/mode change)\n"
                     "Fullscreen = 1\n"),
            std::string::npos);
  // Rows that the section lacked go at its end. The blank line that closed the section now
  // separates old rows from new, and [Sound] follows at once. VSync 2 is written as the word
  // "adaptive".
  EXPECT_NE(out.find("NoSpriteLimits = 1\n\nDisplayAspect = 4:3\nOutputMethod = SDL\nLinearFiltering = 0\n"
                     "Shader = \nWidescreen = 0\nFrameBlend = 0\nVSync = adaptive\nRenderer = auto\n[Sound]\n"),
            std::string::npos);
  EXPECT_NE(out.find("Volume = 100\nAudioFreq = 32000\n"), std::string::npos);
  EXPECT_NE(out.find("[General]\n# Automatically"), std::string::npos);
  // The expected tail is 3 * 13 = 39 characters, so the last 40 are enough to hold it. The size
  // check comes first because size() - 40 is unsigned: on a shorter text it would wrap and substr
  // would throw.
  EXPECT_TRUE(out.size() > 40 &&
              out.substr(out.size() - 40).find("[Controller]\nSourceP1 = 1\nSourceP2 = 0\n") != std::string::npos);
  EXPECT_EQ(CountOf(out, "[Netplay]"), 1);
  EXPECT_EQ(CountOf(out, "VolumeUp = "), 1);  // no migration happened

  WriteConfigFile("config.ini");
  // Writing the same settings again must give the same bytes, so rows added by the first write are
  // found and not added a second time.
  EXPECT_EQ(ReadFile("config.ini"), out);
  // What was written reads back.
  ParseConfigFile("config.ini");
  EXPECT_EQ(g_config.fullscreen, 1);
  EXPECT_EQ(g_config.vsync, 2);
}

TEST_F(ConfigTest, WriterReplacesCommentedAndFirstLinesAndDropsMsuRows) {
  // Holds VSync once commented out and once live, Volume twice, and Msu1 rows both inside [Sound]
  // and in a section that the reader doesn't know.
  WriteFile("config.ini",
            "# top comment\n[Graphics]\n   # VSync=0\nVSync = 0\n[Sound]\nMsu1Enabled = 1\n  #Msu1Dir=x\n"
            "Volume = 5\nVolume = 6\n[Other]\nMsu1Dir = keep\n");
  ParseConfigFile("config.ini");
  g_config.vsync = 1;
  g_config.volume = 70;
  WriteConfigFile("config.ini");
  std::string out = ReadFile("config.ini");
  // The commented VSync line and the live one both become "VSync = 1", so whichever the reader
  // takes last holds the new value. The rows that [Graphics] lacks follow after them.
  EXPECT_EQ(out.substr(0, out.find("[Sound]")),
            "# top comment\n[Graphics]\nVSync = 1\nVSync = 1\nWindowScale = 3\nFullscreen = 0\nDisplayAspect = 4:3\n"
            "OutputMethod = SDL\nLinearFiltering = 0\nShader = \nWidescreen = 0\nFrameBlend = 0\nRenderer = auto\n");
  // Both Volume rows get 70. The Msu1 rows are dropped from [Sound], the commented one included,
  // while [Other] keeps its Msu1Dir line untouched.
  EXPECT_NE(out.find("[Sound]\nVolume = 70\nVolume = 70\nEnableAudio = 1\nAudioFreq = 32000\n[Other]\nMsu1Dir = keep\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Msu1Enabled"), std::string::npos);
  EXPECT_EQ(out.find("[Rewind]"), std::string::npos);  // rows 22-24 need the rewind switch
}

// Whatever the file looks like, what the writer saves is what the reader
// reads next: rows never land where the reader ignores them, and no later
// line the reader applies keeps an older value.
TEST_F(ConfigTest, WrittenSettingsReadBackWhateverTheFileHolds) {
  // A start text, a change made in memory and the check after it has been through the file. The
  // texts are layouts where a row can end up in the wrong place. In the repeated [Graphics] case,
  // adding "Fullscreen = 1" to the first section isn't enough: the later "Fullscreen = 0" is read
  // last and would win. The aliases in [Emulation] and [Video] can undo a new value in the same
  // way.
  struct Case {
    const char* text;
    std::function<void()> change;
    std::function<bool()> check;
  } cases[] = {
      {"[General]x\nRunAhead = 0\n", [] { g_config.run_ahead = 2; }, [] { return g_config.run_ahead == 2; }},
      {"[General\nRunAhead = 0\n", [] { g_config.run_ahead = 3; }, [] { return g_config.run_ahead == 3; }},
      {"[Graphics]\n[Sound]\n[Graphics]\nFullscreen = 0\n", [] { g_config.fullscreen = 1; },
       [] { return g_config.fullscreen == 1; }},
      {"[General]\n[Emulation]\nRunAhead = 0\n", [] { g_config.run_ahead = 4; }, [] { return g_config.run_ahead == 4; }},
      {"[Graphics]\nLinearFiltering = 0\n[Video]\nLinearFilter = 0\nVsync = 0\n",
       [] { g_config.linear_filtering = 1; g_config.vsync = 2; },
       [] { return g_config.linear_filtering == 1 && g_config.vsync == 2; }},
      {"[Graphics]\n#VSync = 0\nVSync = 0\n", [] { g_config.vsync = 1; }, [] { return g_config.vsync == 1; }},
      {"[graphics] # main\nFullscreen = 0\n", [] { g_config.fullscreen = 2; }, [] { return g_config.fullscreen == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile("config.ini", c.text);
    // Spans both parses and is thrown away below: this test judges the values that come back, not
    // the messages.
    testing::internal::CaptureStderr();
    ParseConfigFile("config.ini");
    // Must follow the parse, which resets the settings, and come before the write that saves them.
    c.change();
    WriteConfigFile("config.ini");
    const std::string once = ReadFile("config.ini");
    // Parsing again discards the values set in memory, so the check can pass only through what the
    // file holds.
    ParseConfigFile("config.ini");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(c.check()) << once;
    WriteConfigFile("config.ini");
    EXPECT_EQ(ReadFile("config.ini"), once) << "a second write changes nothing";
  }
}

// A value the file format cannot hold (the reader cuts at "#") is refused
// with a message; the file keeps the old value instead of a cut one.
TEST_F(ConfigTest, ValuesTheFileCannotHoldAreRefused) {
  WriteFile("config.ini", "[Netplay]\nPlayerName = Rin\n[Graphics]\nShader = a.glslp\n");
  ParseConfigFile("config.ini");
  // The reader would cut this at "#" and hand back "Team", so writing it would silently change the
  // name.
  strcpy(g_config.player_name, "Team #1");
  g_config.shader = "crt#2.glslp";
  g_config.volume = 40;
  testing::internal::CaptureStderr();
  WriteConfigFile("config.ini");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Warning: config.ini cannot hold PlayerName = \"Team #1\""), std::string::npos) << err;
  EXPECT_NE(err.find("cannot hold Shader = \"crt#2.glslp\""), std::string::npos) << err;
  // Reading the file again replaces both refused values, so the checks below see what is on disk
  // and not what was assigned above.
  ParseConfigFile("config.ini");
  EXPECT_STREQ(g_config.player_name, "Rin");
  EXPECT_STREQ(g_config.shader, "a.glslp");
  EXPECT_EQ(g_config.volume, 40) << "the other rows are still written";
}

TEST_F(ConfigTest, TheSharedBadConfigsReadBack) {
  const fs::path dir = fs::path(CYCLOVANE_SHARED_DIR) / "testdata/bad-inputs";
  // A checkout without the shared material skips the test instead of failing it. GTEST_SKIP
  // returns from the test, so nothing below runs.
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no shared test material at " << dir;
  for (const char* name : {"config_header_trailing_text.ini", "config_header_no_bracket.ini",
                           "config_section_twice.ini", "config_emulation_alias.ini",
                           "config_commented_then_live.ini"}) {
    SCOPED_TRACE(name);
    // From the second round on, config.ini is there from the round before, and without
    // overwrite_existing copy_file would throw.
    fs::copy_file(dir / name, "config.ini", fs::copy_options::overwrite_existing);
    testing::internal::CaptureStderr();
    ParseConfigFile("config.ini");
    // The three values differ from the defaults 0, 0 and 1, so a row that the writer put where the
    // reader ignores it shows up as a default.
    g_config.fullscreen = 1;
    g_config.run_ahead = 5;
    g_config.vsync = 2;
    WriteConfigFile("config.ini");
    ParseConfigFile("config.ini");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_config.fullscreen, 1);
    EXPECT_EQ(g_config.run_ahead, 5);
    EXPECT_EQ(g_config.vsync, 2);
  }
}

TEST_F(ConfigTest, WriterAfterKeyMapMigrationAndRewindSwitch) {
  // Runs in a child process because the rewind switch is process-wide state that nothing here
  // turns off again, and other tests expect no [Rewind] section. The child reports through its
  // exit code, and the file it wrote is checked by the parent.
  ChildResult r = RunInChild([] {
    WriteFile("config.ini", "[KeyMap]\nVolumeUp = Shift+=\nVolumeDown = Shift+-\n");
    ParseConfigFile("config.ini");
    // The old Shift bindings must already act as the keypad keys after reading, before anything is
    // written back.
    if (!ConfigKeyMapMigrated() || FindCmdForSdlKey(SDLK_KP_PLUS, 0) != kCmdVolumeUp ||
        FindCmdForSdlKey(SDLK_KP_MINUS, 0) != kCmdVolumeDown)
      exit(10);
    // Without this call the writer leaves the [Rewind] rows out, so it has to come before
    // WriteConfigFile.
    ConfigEnableRewindKeys();
    g_config.rewind_depth = 120;
    WriteConfigFile("config.ini");
  });
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string out = ReadFile("config.ini");
  // rfind with position 0 tests for a prefix: the migrated rows replace the old ones in place, at
  // the very start of the file.
  EXPECT_EQ(out.rfind("[KeyMap]\nVolumeUp = Keypad +\nVolumeDown = Keypad -\n", 0), 0u) << out;
  // Depth is the value set in the child; Enabled and Interval are the defaults, written along with
  // it as a whole new section.
  EXPECT_NE(out.find("\n[Rewind]\nEnabled = 1\nDepth = 120\nInterval = 6\n"), std::string::npos);
}

TEST_F(ConfigTest, WriterLeavesTheFileAloneWhenItCannotWrite) {
  testing::internal::CaptureStderr();
  // The writer doesn't create missing directories; it warns and returns.
  WriteConfigFile("no/such/dir/config.ini");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: unable to write config file no/such/dir/config.ini\n");

  // A file that is replaced keeps its old contents until the new text is whole:
  // the writer goes through a temporary file that it renames.
  WriteFile("config.ini", "[Sound]\nVolume = 1\n");
  // A directory can't be opened for writing as a file, so the writer fails at its first step,
  // before config.ini itself is touched.
  fs::create_directory("config.ini.tmp");  // the temporary name is taken
  testing::internal::CaptureStderr();
  WriteConfigFile("config.ini");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: unable to write config file config.ini\n");
  EXPECT_EQ(ReadFile("config.ini"), "[Sound]\nVolume = 1\n");
}

// Sets the persisted rows to values other than their defaults, so a row that is not written, or
// not read, comes back as its default and fails.
TEST_F(ConfigTest, EveryPersistedRowRoundTrips) {
  ParseConfigFile("absent.ini");
  // An alias for the global: the assignments below change what the writer saves, and after the
  // next parse the same name shows what was read.
  Config& c = g_config;
  c.window_scale = 6;
  c.fullscreen = 2;
  c.display_aspect = 1;
  c.output_method = 1;
  c.linear_filtering = 1;
  c.shader = "assets/shaders/a b.glslp";
  c.widescreen = 1;
  c.enable_audio = 0;
  c.audio_freq = 48000;
  c.enable_gamepad1 = 0;
  c.enable_gamepad2 = 0;
  c.skip_launcher = 1;
  // Not 10000, which the reader would replace with 3277 as a migration.
  c.gamepad_deadzone = 1234;
  strcpy(c.player_name, "Ada L");
  c.frame_blend = 1;
  c.vsync = 0;
  strcpy(c.renderer, "opengl");
  c.run_ahead = 3;
  c.volume = 55;
  c.source_p1 = 2;
  c.source_p2 = 1;
  // A real copy, needed because the parse below overwrites c. It copies just the shader pointer,
  // which stays valid because it points to a literal.
  Config want = c;
  WriteConfigFile("config.ini");
  testing::internal::CaptureStderr();
  ParseConfigFile("config.ini");
  // Silence means that the reader accepts every row in the form in which the writer spells it.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(c.window_scale, want.window_scale);
  EXPECT_EQ(c.fullscreen, want.fullscreen);
  EXPECT_EQ(c.display_aspect, want.display_aspect);
  EXPECT_EQ(c.output_method, want.output_method);
  EXPECT_EQ(c.linear_filtering, want.linear_filtering);
  // Compares the characters, since the parsed path is a different string from the literal. It
  // contains a space and must come back whole without quotes.
  EXPECT_STREQ(c.shader, want.shader);
  EXPECT_EQ(c.widescreen, want.widescreen);
  EXPECT_EQ(c.enable_audio, want.enable_audio);
  EXPECT_EQ(c.audio_freq, want.audio_freq);
  EXPECT_EQ(c.enable_gamepad1, want.enable_gamepad1);
  EXPECT_EQ(c.enable_gamepad2, want.enable_gamepad2);
  EXPECT_EQ(c.skip_launcher, want.skip_launcher);
  EXPECT_EQ(c.gamepad_deadzone, want.gamepad_deadzone);
  EXPECT_STREQ(c.player_name, want.player_name);
  EXPECT_EQ(c.frame_blend, want.frame_blend);
  EXPECT_EQ(c.vsync, want.vsync);
  EXPECT_STREQ(c.renderer, want.renderer);
  EXPECT_EQ(c.run_ahead, want.run_ahead);
  EXPECT_EQ(c.volume, want.volume);
  EXPECT_EQ(c.source_p1, want.source_p1);
  EXPECT_EQ(c.source_p2, want.source_p2);
}

// ---------------------------------------------------------------- key table

// Each row reads back what it shows: a row whose field, width or show
// function is wrong turns a value into another.
TEST_F(ConfigTest, EveryKeyOfTheTableReadsBackWhatItShows) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Values must be spelled as the show function prints them, because the comparison is by text:
  // SkipLauncher reads TRUE as well, but the row here has to say 1.
  const Case cases[] = {
      {"General", "RunAhead", "2"},          {"General", "SkipLauncher", "1"},
      {"Graphics", "WindowSize", "640x480"}, {"Graphics", "WindowScale", "4"},
      {"Graphics", "DisplayAspect", "8:7"},  {"Graphics", "OutputMethod", "OpenGL"},
      {"Graphics", "VSync", "adaptive"},     {"Graphics", "Renderer", "software"},
      {"Graphics", "Shader", "crt.glslp"},   {"Sound", "AudioFreq", "48000"},
      {"Sound", "AudioSamples", "1024"},     {"Sound", "Volume", "35"},
      {"GamepadMap", "GamepadDeadzone", "8000"}, {"Netplay", "PlayerName", "Ada"},
      {"Controller", "RewindGesture", "Select+L"}, {"Controller", "SourceP2", "2"},
      {"Rewind", "Depth", "120"},            {"Rewind", "Interval", "3"},
  };
  for (const Case& c : cases) {
    // The messages are ignored here; a refused row shows itself below, when the default appears in
    // place of the value.
    Parse(std::string("[") + c.section + "]\n" + c.key + " = " + c.value + "\n");
    // Goes the reader's way round, from the bracketed header to a section and from there to the
    // key, so a row filed under another section isn't found.
    const ConfigKey* key = ConfigFindKey(ConfigSectionOfHeader((std::string("[") + c.section + "]").c_str()), c.key);
    // Has to stop the test, because the key is dereferenced next.
    ASSERT_NE(key, nullptr) << c.key;
    char shown[128];
    ConfigShowKey(*key, shown, sizeof(shown));
    EXPECT_STREQ(shown, c.value) << "[" << c.section << "] " << c.key;
  }
  // Every documented row of every section shows its default and reads it
  // back unchanged.
  for (int i = 0; i < kConfigKeyCount; i++) {
    const ConfigKey& key = kConfigKeys[i];
    // An empty file loads the defaults again, so what one key's row changed doesn't affect the
    // next key.
    Parse("");
    char shown[128], again[128];
    ConfigShowKey(key, shown, sizeof(shown));
    std::string text = std::string("[") + ConfigSectionName(key.section) + "]\n" + key.key + " = " + shown + "\n";
    if (!*shown) continue;  // an empty text or an unset switch: nothing to read back
    // Parse resets the settings and applies this single row, so the second show below reads a
    // value that came through the reader.
    EXPECT_EQ(Parse(text), "") << text;
    ConfigShowKey(key, again, sizeof(again));
    EXPECT_STREQ(again, shown) << key.key;
  }
}

// README.md's settings table says what the key table holds: one row
// "| `[Section]` | `Key` | takes | default | what it does |" per documented key,
// the default being what a freshly written config.ini gives.
TEST_F(ConfigTest, ReadmeSettingsTableMatchesTheKeyTable) {
  // Swallows the warning about the missing file, which is read here just to load the defaults
  // shown in the table.
  testing::internal::CaptureStderr();
  ParseConfigFile("missing.ini");
  testing::internal::GetCapturedStderr();
  std::string expected;
  for (int i = 0; i < kConfigKeyCount; i++) {
    const ConfigKey& key = kConfigKeys[i];
    // A key without a meaning text counts as undocumented, so adding one to the key table means
    // adding a README row too, and the other way round.
    if (!key.meaning) continue;
    char shown[128];
    ConfigShowKey(key, shown, sizeof(shown));
    // Builds the README line character for character, with the default in backquotes or the bare
    // word (empty). Rows follow the key table, so the order in the README matters as well.
    expected += std::string("| `[") + ConfigSectionName(key.section) + "]` | `" + key.key + "` | " + key.values +
                " | " + (*shown ? std::string("`") + shown + "`" : std::string("(empty)")) + " | " + key.meaning +
                " |\n";
  }
  std::string documented;
  // Collects the lines that start like a settings row, so the table's heading and the prose around
  // it play no part. getline drops the line end, which is put back to match the expected text.
  std::istringstream readme(ReadFile(fs::path(CYCLOVANE_SOURCE_DIR) / "README.md"));
  for (std::string line; std::getline(readme, line);)
    if (line.rfind("| `[", 0) == 0) documented += line + "\n";
  // On failure the message prints the complete expected table, ready to be put in the README.
  EXPECT_EQ(documented, expected) << "README.md's settings table, as the key table gives it:\n" << expected;
}

}  // namespace
