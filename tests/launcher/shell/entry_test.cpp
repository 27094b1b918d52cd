// The launcher entry: the launch-record hand-off with and without an
// online-play table, launcher-window.ini, boot-timing marks, the text
// lookup, the picker self-test instead of a window, and (under the test's
// own X server) whole scripted runs.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/platform/launcher_boot_timing.h"
#include "launcher/config/config.h"
#include "launcher/shell/launcher_debug.h"
#include "launcher/text/launcher_i18n.h"
#include "launcher/shell/launcher_ng_capi.h"
#include "launcher/config/settings.h"
#include "launcher/config/netplay_table.h"
#include "mods/recomp_launcher_mods.h"
#include "tests/launcher/fake_pickers.h"

namespace {

// Contains nothing that JSON must escape, so the same text is expected on standard error and in
// the status file.
const char kNoTable[] = "this build of the game cannot start a match it did not negotiate itself; update the game";

//-----------------------------------------------------------------------------
// A fake online-play client
//-----------------------------------------------------------------------------

struct FakeClient {
  // Zero accepts the record; the failure rows use 7 and -1, so both signs have to count as a
  // refusal.
  int accept_result = 0;
  std::string accept_error;
  int session_result = 1;
  int32_t active = 1;
  const char* last_error = nullptr;  // null: no last_error entry
  int clear_result = 1;
  // Not read by the fake itself: it tells the failure test whether to put ClearForMatch into the
  // mod provider's table.
  bool has_clear = false;
  // Seen by the fake.
  std::string record;
  std::string cleared_for;
  int acks = 0;
};
// A global because several callbacks below ignore their user pointer. Tests assign a fresh
// FakeClient to it so that nothing carries over.
FakeClient g_client;

// Keeps the record text for the test and fills the error buffer even on success, where the message
// is empty. The launcher offers 512 bytes, and snprintf cuts a longer message to fit them.
int32_t Accept(void* user, const char* record, char* error, int32_t size) {
  EXPECT_EQ(user, &g_client);
  EXPECT_EQ(size, 512);
  g_client.record = record;
  snprintf(error, size_t(size), "%s", g_client.accept_error.c_str());
  return g_client.accept_result;
}

RecompLauncherCBool Session(void*, RecompLauncherCNetplaySession* out) {
  // The client sees a cleared record and fills the word after it too.
  auto* block = reinterpret_cast<RecompLauncherCNetplaySessionBlock*>(out);
  // The string is built with an explicit length, so zero bytes do not end it and the whole block
  // is checked, including the word after the session.
  for (uint8_t b : std::string(reinterpret_cast<const char*>(block), sizeof *block)) EXPECT_EQ(b, 0);
  out->active = g_client.active;
  out->local_slot = 1;
  out->session_number = 4242;
  // Reserved bytes get a pattern so that the test can see them arrive in the settings along with
  // the named fields.
  memset(out->reserved0, 0x5A, sizeof out->reserved0);
  block->word = 0xC0FFEEu;
  // The block is filled in even when this returns 0, so the failure rows also prove that data from
  // a failed call does not reach the settings.
  return g_client.session_result;
}

const char* LastError(void*) { return g_client.last_error; }
void Ack(void*) { g_client.acks++; }
int ClearForMatch(void* user, const char* game_path) {
  EXPECT_EQ(user, &g_client);
  g_client.cleared_for = game_path;
  return g_client.clear_result;
}

// Splits at line feeds and drops whatever follows the last one: "a\nb" gives just "a". A mark
// printed without its line end would therefore be missed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

// The label of a line in the exact boot-timing format, else nothing.
std::optional<std::string> MarkLabel(const std::string& line) {
  double since_prev = 0, total = 0;
  // sscanf lets a space in the format match any run of blanks, so this reads the two numbers but
  // does not prove the layout.
  if (sscanf(line.c_str(), "[boot-timing] +%lf ms total %lf ms", &since_prev, &total) != 2) return std::nullopt;
  char prefix[96];
  // Prints the numbers again with the expected widths and compares the text. For 3.2 the line must
  // have four blanks after the plus sign, which pads the number to seven characters.
  snprintf(prefix, sizeof prefix, "[boot-timing] +%7.1f ms  total %7.1f ms  ", since_prev, total);
  // rfind with position 0 looks at the start of the line alone, so it works as a starts-with test.
  if (line.rfind(prefix, 0) != 0) return std::nullopt;
  return line.substr(strlen(prefix));
}

class HandOff : public ::testing::Test {
 protected:
  void SetUp() override {
    g_client = FakeClient{};
    table_.user = &g_client;
    table_.accept_launch_record = Accept;
    table_.session = Session;
    table_.ack_launch = Ack;
    mods_.user = &g_client;
    config_.platform_name = "SUPER NINTENDO";
    config_.netplay = &table_;
    // Settings begin with the byte 0x77 throughout, a pattern that neither clearing nor a real
    // session would leave. SessionUntouched() looks for it.
    memset(&settings_->netplay_session, 0x77, sizeof settings_->netplay_session);
    WriteFileText(record_, "{\"match\":\"m-1\"}");
  }
  // Runs the entry with RECOMP_NETPLAY_LAUNCH naming `record`.
  int Run(const LauncherConfig* config, const char* rom = "/roms/game.sfc") {
    // Set anew for each run, because the entry removes the variable. The check after the run makes
    // sure that it is gone, so a later start in the same process does not repeat the hand-off.
    env_.Set("RECOMP_NETPLAY_LAUNCH", record_.c_str());
    testing::internal::CaptureStderr();
    const int r = recomp_launcher_run_window("T", settings_.get(), config, ".", rom, out_, sizeof out_);
    err_ = testing::internal::GetCapturedStderr();
    EXPECT_EQ(getenv("RECOMP_NETPLAY_LAUNCH"), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);  // no window either way
    return r;
  }
  std::string Status() const { return ReadFileText(record_ + ".status"); }
  // Compares the whole block, including reserved bytes and the trailing word, so a partly written
  // session is noticed too.
  bool SessionUntouched() const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&settings_->netplay_session);
    for (size_t i = 0; i < sizeof settings_->netplay_session; ++i)
      if (bytes[i] != 0x77) return false;
    return true;
  }

  // Must stay before record_, whose initializer uses it; members are initialized in the order of
  // declaration.
  TempDir dir_;
  EnvGuard env_;
  std::string record_ = dir_ / "launch.json";
  RecompLauncherCNetplayCallbacks table_{};
  RecompLauncherCModProvider mods_{};
  LauncherConfig config_{};
  std::unique_ptr<LauncherSettings> settings_ = std::make_unique<LauncherSettings>();
  // Holds a known text so that a test can tell a run that wrote no ROM path from one that wrote an
  // empty path.
  char out_[64] = "untouched";
  std::string err_;
};

// Three ways to lack a usable table: no configuration, no table, and a table without its session
// entry. All must give the same result and text.
TEST_F(HandOff, WithoutATableItFails) {
  RecompLauncherCNetplayCallbacks no_session = table_;
  no_session.session = nullptr;
  LauncherConfig without_table = config_, half_table = config_;
  without_table.netplay = nullptr;
  half_table.netplay = &no_session;
  const LauncherConfig* configs[] = {nullptr, &without_table, &half_table};
  for (const LauncherConfig* config : configs) {
    // Removes the status of the previous round, so that each configuration has to write its own.
    remove((record_ + ".status").c_str());
    EXPECT_EQ(Run(config), 1);
    EXPECT_EQ(err_, std::string("netplay handoff: ") + kNoTable + "\n");
    EXPECT_EQ(Status(), std::string("{\"ok\":false,\"why\":\"") + kNoTable + "\"}\n");
    EXPECT_STREQ(out_, "untouched");
    EXPECT_TRUE(SessionUntouched());
  }
  // The half table still had accept_launch_record, so the entries must be checked before the
  // record is handed to the client.
  EXPECT_EQ(g_client.record, "");
}

TEST_F(HandOff, SettledMatchGoesToTheSettings) {
  EXPECT_EQ(Run(&config_), 0);
  EXPECT_EQ(g_client.record, "{\"match\":\"m-1\"}");
  // Acknowledged once, after the match was settled; the failure test expects no acknowledgement at
  // all.
  EXPECT_EQ(g_client.acks, 1);
  EXPECT_EQ(Status(), "{\"ok\":true}\n");
  // Eleven characters of JSON and the line feed, with no terminating zero written to the file.
  EXPECT_EQ(Status().size(), 12u);
  EXPECT_EQ(err_, "netplay handoff: " + record_ + " -> session 4242, slot 1\n");
  EXPECT_STREQ(out_, "/roms/game.sfc");
  const RecompLauncherCNetplaySessionBlock& block = settings_->netplay_session;
  EXPECT_EQ(block.session.active, 1);
  EXPECT_EQ(block.session.local_slot, 1);
  EXPECT_EQ(block.session.session_number, 4242u);
  EXPECT_EQ(block.session.reserved0[0], 0x5A);
  // The client did not set this field, so the zero comes from the launcher having cleared the
  // block before the call.
  EXPECT_EQ(block.session.reserved1[0], 0);
  EXPECT_EQ(block.word, 0xC0FFEEu);

  // With the mod provider's entry: asked with the ROM path ("" for none).
  mods_.clear_for_match = ClearForMatch;
  config_.mod_provider = &mods_;
  // A null ROM path is turned into an empty string both for the mod provider and for the output
  // buffer.
  EXPECT_EQ(Run(&config_, nullptr), 0);
  EXPECT_EQ(g_client.cleared_for, "");
  EXPECT_STREQ(out_, "");
}

// Accepts 1 to 4194304 bytes, which is 4 * 1024 * 1024. One byte more is refused, and so is an
// empty file, before the client sees anything.
TEST_F(HandOff, RecordSizeLimits) {
  struct Case {
    size_t size;
    bool read;
  } cases[] = {{0, false}, {1, true}, {4194304, true}, {4194305, false}};
  for (const Case& c : cases) {
    // Cleared so that a rejected size is not compared with the record of the round before.
    g_client.record.clear();
    WriteFileText(record_, std::string(c.size, 'r'));
    EXPECT_EQ(Run(&config_), c.read ? 0 : 1) << c.size;
    EXPECT_EQ(g_client.record.size(), c.read ? c.size : 0) << c.size;
    if (!c.read) {
      const std::string why = "the launch record " + record_ + " is empty or too large";
      EXPECT_EQ(err_, "netplay handoff: " + why + "\n");
      EXPECT_EQ(Status(), "{\"ok\":false,\"why\":\"" + why + "\"}\n");
    }
  }
  // A missing file is reported as unreadable, apart from the text for a bad size.
  remove(record_.c_str());
  EXPECT_EQ(Run(&config_), 1);
  EXPECT_EQ(err_, "netplay handoff: cannot read the launch record " + record_ + "\n");
}

// Each row stops the hand-off at some step. Whichever it is, the settings, the output path and the
// acknowledgement must be as if nothing had been tried.
TEST_F(HandOff, FailuresAndTheirStatus) {
  struct Case {
    const char* name;
    void (*arrange)(FakeClient&, RecompLauncherCNetplayCallbacks&);
    std::string why;   // as printed
    std::string json;  // as written in the status file
  } cases[] = {
      {"refused with a message",
       [](FakeClient& c, RecompLauncherCNetplayCallbacks&) {
         c.accept_result = 7;
         // Covers the escaping of the status file: quotes and backslashes gain a backslash, the
         // tab and the control byte turn into spaces, and the UTF-8 bytes pass unchanged. The
         // control byte stands before a real space, hence the two blanks in the expected JSON.
         c.accept_error = "bad \"seat\" in C:\\lobby\tnow\x01 \xC3\xA9";
       },
       "bad \"seat\" in C:\\lobby\tnow\x01 \xC3\xA9", "bad \\\"seat\\\" in C:\\\\lobby now  \xC3\xA9"},
      {"refused without one", [](FakeClient& c, RecompLauncherCNetplayCallbacks&) { c.accept_result = -1; },
       "the game refused the launch record", "the game refused the launch record"},
      {"no session, with last_error",
       [](FakeClient& c, RecompLauncherCNetplayCallbacks& t) {
         c.session_result = 0;
         c.last_error = "seat lost";
         t.last_error = LastError;
       },
       "the game could not settle the match: seat lost", "the game could not settle the match: seat lost"},
      {"inactive session, empty last_error",
       [](FakeClient& c, RecompLauncherCNetplayCallbacks& t) {
         c.active = 0;
         // An empty last_error counts as none, so the message ends without a colon.
         c.last_error = "";
         t.last_error = LastError;
       },
       "the game could not settle the match", "the game could not settle the match"},
      {"inactive session, no last_error entry", [](FakeClient& c, RecompLauncherCNetplayCallbacks&) { c.active = 0; },
       "the game could not settle the match", "the game could not settle the match"},
      {"mods not cleared", [](FakeClient& c, RecompLauncherCNetplayCallbacks&) { c.has_clear = true, c.clear_result = 0; },
       "the game's mods could not be cleared for the match", "the game's mods could not be cleared for the match"},
  };
  for (const Case& c : cases) {
    g_client = FakeClient{};
    // A copy per row, as some rows add a last_error entry that the following rows must not
    // inherit.
    RecompLauncherCNetplayCallbacks table = table_;
    c.arrange(g_client, table);
    LauncherConfig config = config_;
    config.netplay = &table;
    // A null entry means that there are no mods to clear and the step is skipped, so the rows
    // without has_clear fail for their own reason.
    mods_.clear_for_match = g_client.has_clear ? ClearForMatch : nullptr;
    config.mod_provider = &mods_;
    EXPECT_EQ(Run(&config), 1) << c.name;
    EXPECT_EQ(err_, "netplay handoff: " + c.why + "\n") << c.name;
    EXPECT_EQ(Status(), "{\"ok\":false,\"why\":\"" + c.json + "\"}\n") << c.name;
    EXPECT_EQ(g_client.acks, 0) << c.name;
    // In the row where the mods are not cleared the session itself succeeded. The settings may
    // therefore be written only after that step.
    EXPECT_TRUE(SessionUntouched()) << c.name;
    EXPECT_STREQ(out_, "untouched") << c.name;
  }
}

// A status file that cannot be created changes nothing of the result.
TEST_F(HandOff, StatusFileThatCannotBeCreated) {
  // The status file would lie in the same missing folder, so neither file can be opened. The error
  // about the record must still come out, with the usual result of 1.
  record_ = dir_ / "no-such-folder/launch.json";
  EXPECT_EQ(Run(&config_), 1);
  EXPECT_EQ(err_, "netplay handoff: cannot read the launch record " + record_ + "\n");
}

//-----------------------------------------------------------------------------
// The picker self-test, boot timing, text lookup
//-----------------------------------------------------------------------------

TEST(Entry, PickerSelfTestOpensNoWindow) {
  FakePickers fake;
  fake.Install("zenity", "print /roms/picked.sfc");
  fake.env().Set("HOLVEK_PICKER_SELFTEST", "1");
  // Names a record that cannot be read. If the hand-off ran first, the result would be 1 and the
  // variable would be gone.
  fake.env().Set("RECOMP_NETPLAY_LAUNCH", "/nonexistent/record");
  auto settings = std::make_unique<LauncherSettings>();
  char out[32] = "untouched";
  testing::internal::CaptureStdout();
  // The self-test has its own result, 2, apart from the 0 and 1 of the hand-off.
  EXPECT_EQ(recomp_launcher_run_window("T", settings.get(), nullptr, ".", nullptr, out, sizeof out), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[picker-selftest] native_available=1\n"
            "[picker-selftest] result=1 path=[/roms/picked.sfc]\n"
            "[picker-selftest] builtin_fallback=no\n");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_STREQ(getenv("RECOMP_NETPLAY_LAUNCH"), "/nonexistent/record");  // the hand-off did not run
  EXPECT_STREQ(out, "untouched");
  char exe[16];
  EXPECT_EQ(recomp_launcher_relaunch_exe(exe, sizeof exe), 0);
}

// A PSX_LAUNCHER_BOOT_TIMING that is not empty decides; otherwise LNG_BOOT_TIMING does. In these
// rows a value that begins with 0 is off, even "0x", and other text is on. So "0" with "1" is off,
// while an empty first variable with "yes" is on.
TEST(Entry, BootTimingSwitch) {
  struct Case {
    const char* psx;
    const char* lng;
    bool on;
  } cases[] = {
      {nullptr, nullptr, false}, {"0", "1", false},   {nullptr, "1", true},    {"", "yes", true},
      {"1", "0", true},          {nullptr, "0x", false}, {nullptr, "", false}, {"on", nullptr, true},
  };
  for (const Case& c : cases) {
    EnvGuard env;
    env.Set("PSX_LAUNCHER_BOOT_TIMING", c.psx);
    env.Set("LNG_BOOT_TIMING", c.lng);
    // Makes the next mark read the environment again; without it each row would keep the decision
    // of the first.
    launcher_boot_timing_reset();
    testing::internal::CaptureStderr();
    launcher_boot_timing_mark("hvk:one");
    // Switches to the opposite setting after the first mark. All three marks must still appear, or
    // none.
    env.Set("LNG_BOOT_TIMING", c.on ? "0" : "1");  // decided at the first mark
    env.Set("PSX_LAUNCHER_BOOT_TIMING", nullptr);
    launcher_boot_timing_mark(nullptr);
    launcher_boot_timing_mark("");
    const std::vector<std::string> lines = Lines(testing::internal::GetCapturedStderr());
    const std::string name = std::string(c.psx ? c.psx : "-") + "/" + (c.lng ? c.lng : "-");
    ASSERT_EQ(lines.size(), c.on ? 3u : 0u) << name;
    // A null label and an empty one are both printed as a question mark.
    const char* labels[] = {"hvk:one", "?", "?"};
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(MarkLabel(lines[i]), labels[i]) << lines[i];
    }
  }
  launcher_boot_timing_reset();
}

TEST(Entry, TextLookup) {
  const char* text = "Play";
  // Compares the pointers, not the letters: the lookup must hand back the very string it was
  // given.
  EXPECT_EQ(launcher_i18n_text(text), text);
  EXPECT_STREQ(launcher_i18n_text(nullptr), "");
  EXPECT_STREQ(launcher_i18n_language(), "en");
}

//-----------------------------------------------------------------------------
// launcher-window.ini
//-----------------------------------------------------------------------------

TEST(WindowSizeFile, PathBesideTheConfiguration) {
  // The folder is everything up to the last separator of either kind, and it is kept as written.
  // "a\\b/c\\config.ini" is cut after the last backslash, and "saves/" already ends in its folder.
  struct Case {
    const char* config;
    const char* path;  // null: no size file
  } cases[] = {
      {"config.ini", "launcher-window.ini"},
      {"/home/u/.cyclovane/config.ini", "/home/u/.cyclovane/launcher-window.ini"},
      {"C:\\Games\\config.ini", "C:\\Games\\launcher-window.ini"},
      {"a\\b/c\\config.ini", "a\\b/c\\launcher-window.ini"},
      {"a/b\\c/config.ini", "a/b\\c/launcher-window.ini"},
      {"saves/", "saves/launcher-window.ini"},
      {"", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    char path[1024] = "";
    EXPECT_EQ(launcher_window_size_path(c.config, path, sizeof path), c.path != nullptr) << c.config;
    if (c.path) {
      EXPECT_STREQ(path, c.path);
    }
  }
  // The folder and the name may take 1023 characters, no more.
  const std::string fits = std::string(1023 - 19 - 1, 'd') + "/config.ini";
  // The file name has 19 characters. 1003 letters, the slash and the name make 1023, which leaves
  // room for the terminating zero in 1024 bytes; with 1004 letters there is none.
  const std::string too_long = std::string(1023 - 19, 'd') + "/config.ini";
  char path[1024];
  EXPECT_TRUE(launcher_window_size_path(fits.c_str(), path, sizeof path));
  EXPECT_EQ(strlen(path), 1023u);
  EXPECT_FALSE(launcher_window_size_path(too_long.c_str(), path, sizeof path));
}

// Both values must be whole numbers from 200 to 16384, and a single bad one rejects the pair. The
// last line for a key decides, so "abc" followed by 1300 is accepted and 1300 followed by "abc" is
// not. Blanks and a carriage return may follow a number, but nothing may stand before the key.
TEST(WindowSizeFile, ReadingTakesOnlyValidPairs) {
  struct Case {
    std::string text;
    bool valid;
    int width, height;
  } cases[] = {
      {"# Launcher dimensions in logical UI units.\nlogical_width=1300\nlogical_height=900\n", true, 1300, 900},
      {"logical_width=1300\nlogical_height=199\n", false, 0, 0},
      {"logical_width=200\nlogical_height=16384", true, 200, 16384},
      {"logical_width=16385\nlogical_height=900\n", false, 0, 0},
      {"logical_width=1300 # wide\nlogical_height=900\n", false, 0, 0},
      {"logical_width=1300 \t\r\nlogical_height=900\r\n", true, 1300, 900},
      {" logical_width=1300\nlogical_height=900\n", false, 0, 0},
      {"Logical_width=1300\nlogical_height=900\n", false, 0, 0},
      {"logical_width=\nlogical_height=900\n", false, 0, 0},
      {"logical_width=1300\nlogical_width=1400\nlogical_height=900\n", true, 1400, 900},
      {"logical_width=1300\nlogical_width=abc\nlogical_height=900\n", false, 0, 0},
      {"logical_width=abc\nlogical_width=1300\nlogical_height=900\nother=1\n", true, 1300, 900},
      {"logical_width=99999999999999999999\nlogical_height=900\n", false, 0, 0},
  };
  TempDir dir;
  const std::string path = dir / "launcher-window.ini";
  for (const Case& c : cases) {
    WriteFileText(path, c.text);
    int w = -1, h = -1;
    EXPECT_EQ(launcher_window_size_read(path.c_str(), &w, &h), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(w, c.width) << c.text;
      EXPECT_EQ(h, c.height) << c.text;
    }
  }
  // Null outputs are accepted when there is no file to read.
  EXPECT_FALSE(launcher_window_size_read((dir / "missing.ini").c_str(), nullptr, nullptr));

  launcher_window_size_write(path.c_str(), 1000, 700);
  EXPECT_EQ(ReadFileText(path), "# Launcher dimensions in logical UI units.\nlogical_width=1000\nlogical_height=700\n");
  // Both ends of the range are tried, one on each axis. Writing follows the same limits as
  // reading, so a size that could not be read back does not replace a good one.
  launcher_window_size_write(path.c_str(), 150, 700);  // out of range: the old file stays
  launcher_window_size_write(path.c_str(), 1000, 16385);
  EXPECT_EQ(ReadFileText(path), "# Launcher dimensions in logical UI units.\nlogical_width=1000\nlogical_height=700\n");
}

//-----------------------------------------------------------------------------
// Scripted runs under the test's X server
//-----------------------------------------------------------------------------

class ScriptedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so nothing tries to open a window
    // without a display.
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X server";
    // Each of these variables could change the run: the first two end it before a window opens.
    // They are removed so that the developer's own environment does not matter.
    env_.Set("RECOMP_NETPLAY_LAUNCH", nullptr);
    env_.Set("HOLVEK_PICKER_SELFTEST", nullptr);
    env_.Set("PSX_LAUNCHER_BOOT_TIMING", nullptr);
    env_.Set("LNG_BOOT_TIMING", nullptr);
    env_.Set("LNG_FORCE_USABLE_BOUNDS", nullptr);
    env_.Set("LNG_FORCE_SCALE", nullptr);
    config_.title = "Cyclovane";
    config_.platform_name = "SUPER NINTENDO";
    config_.platform_id = "snes";
    // The configuration keeps pointers into these member strings, so the strings must not change
    // while a run uses it. The window size file is also placed beside this path.
    config_.config_path = config_path_.c_str();
    config_.keybinds_path = keybinds_path_.c_str();
    config_.player_count = 2;
    // The pattern lets the quit test see that the block was really cleared and not just zero from
    // the start.
    memset(&settings_->netplay_session, 0x77, sizeof settings_->netplay_session);
  }
  void TearDown() override {
    launcher_debug_reset();
    launcher_boot_timing_reset();
  }
  // One launcher run with the script; returns the result and keeps what it
  // printed on standard error.
  int Run(const char* script) {
    env_.Set("LNG_SCRIPT", script);
    // Both modules keep what they read from the environment, so they are reset to make a second
    // run in one test use its own script and switches.
    launcher_debug_reset();
    launcher_boot_timing_reset();
    testing::internal::CaptureStderr();
    const int r = recomp_launcher_run_window("Launcher test", settings_.get(), &config_, ".", nullptr, out_, sizeof out_);
    err_ = testing::internal::GetCapturedStderr();
    return r;
  }

  TempDir dir_;
  EnvGuard env_;
  std::string config_path_ = dir_ / "config.ini";
  std::string keybinds_path_ = dir_ / "keybinds.ini";
  std::string size_path_ = dir_ / "launcher-window.ini";
  LauncherConfig config_{};
  std::unique_ptr<LauncherSettings> settings_ = std::make_unique<LauncherSettings>();
  char out_[64] = "untouched";
  std::string err_;
};

TEST_F(ScriptedRun, QuitKeepsTheWindowSizeInOrderedMarks) {
  env_.Set("LNG_BOOT_TIMING", "1");
  // A quit returns 1, which tells the caller not to start the game.
  EXPECT_EQ(Run("size:1000x700;wait:1;quit"), 1);
  EXPECT_EQ(ReadFileText(size_path_),
            "# Launcher dimensions in logical UI units.\nlogical_width=1000\nlogical_height=700\n");
  std::vector<std::string> marks;
  // Other output on standard error is skipped here; just lines in the exact mark format enter the
  // comparison.
  for (const std::string& l : Lines(err_))
    if (auto label = MarkLabel(l)) marks.push_back(*label);
  // The whole sequence is compared, so a missing, additional or displaced mark fails. When a step
  // of the launcher moves, this list has to move with it.
  EXPECT_EQ(marks, (std::vector<std::string>{"hvk:run_window:enter", "hvk:platform_open:begin",
                                             "hvk:platform_open:window+gl_ready", "hvk:model+binds_ready",
                                             "hvk:backend_run:begin", "hvk:imgui_gl_ready", "hvk:textures_loaded",
                                             "hvk:fonts_built", "hvk:first_swap", "hvk:action_requested",
                                             "hvk:input_closed", "hvk:backend_closed", "hvk:platform_closed"}))
      << err_;
  // A quit clears the online-play block, writes no ROM path and leaves no
  // program to relaunch.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&settings_->netplay_session);
  // ASSERT stops at the first wrong byte, where EXPECT would report each byte of the block.
  for (size_t i = 0; i < sizeof settings_->netplay_session; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_STREQ(out_, "untouched");
  char exe[16];
  EXPECT_EQ(recomp_launcher_relaunch_exe(exe, sizeof exe), 0);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// A window closed without a request (here by LNG_SMOKE_FRAMES) quits outside
// the game; in the in-game launcher it commits the mods once and resumes.
int g_commits = 0;
// The comma operator counts the call and then returns 1, so the commit is reported as successful.
int CountingCommit(void*, const char*) { return ++g_commits, 1; }

TEST_F(ScriptedRun, ClosedWindowQuitsOrCommitsOnceInGame) {
  // The run ends after three frames, long before the script's wait of 1000 is over. The script
  // itself asks for nothing, so the close arrives without a request.
  env_.Set("LNG_SMOKE_FRAMES", "3");
  RecompLauncherCModProvider mods{};
  mods.commit = CountingCommit;
  config_.mod_provider = &mods;
  g_commits = 0;
  EXPECT_EQ(Run("wait:1000"), 1) << err_;
  EXPECT_EQ(g_commits, 0);
  config_.in_game = 1;
  // 0 means resume here, in contrast to the 1 of the same close outside the game.
  EXPECT_EQ(Run("wait:1000"), 0) << err_;
  EXPECT_EQ(g_commits, 1);
  env_.Set("LNG_SMOKE_FRAMES", nullptr);
}

TEST_F(ScriptedRun, RememberedSizeOpensTheWindow) {
  // An invalid height: both fall back to 1100 x 880, which the run then keeps.
  WriteFileText(size_path_, "logical_width=1300\nlogical_height=199\n");
  // The width of 1300 was valid on its own but is dropped together with the bad height, so no mix
  // of a stored and a default value arises.
  EXPECT_EQ(Run("quit"), 1);
  EXPECT_EQ(ReadFileText(size_path_),
            "# Launcher dimensions in logical UI units.\nlogical_width=1100\nlogical_height=880\n");
  WriteFileText(size_path_, "logical_width=900\nlogical_height=640\n");
  // The run writes its size back on closing. Finding 900 x 640 again, and not the default 1100 x
  // 880, shows that the window opened at the stored size.
  EXPECT_EQ(Run("quit"), 1);
  EXPECT_EQ(ReadFileText(size_path_),
            "# Launcher dimensions in logical UI units.\nlogical_width=900\nlogical_height=640\n");
  // A window left narrower than 200 units keeps the old file.
  EXPECT_EQ(Run("size:150x640;wait:1;quit"), 1);
  EXPECT_EQ(ReadFileText(size_path_),
            "# Launcher dimensions in logical UI units.\nlogical_width=900\nlogical_height=640\n");
}

// The settings rows come from config.ini, except in the in-game launcher,
// where the host has seeded the current values.
TEST_F(ScriptedRun, SettingsRowsAreReadUnlessInGame) {
  const std::string ini = "[Sound]\nVolume = 40\n";
  WriteFileText(config_path_, ini);
  // Different from the 40 in the file, so the value after the run tells which source was used.
  settings_->Volume = 90;
  EXPECT_EQ(Run("quit"), 1);
  EXPECT_EQ(settings_->Volume, 40);
  config_.in_game = 1;
  settings_->Volume = 90;
  // A scripted quit returns 1 in the game as well; it is the close without a request that gives 0.
  EXPECT_EQ(Run("quit"), 1);
  EXPECT_EQ(settings_->Volume, 90);
  EXPECT_EQ(ReadFileText(config_path_), ini);  // nothing was changed, so nothing was written
}

TEST_F(ScriptedRun, PreservedSdlStaysUp) {
  recomp_launcher_set_preserve_sdl(1);
  EXPECT_EQ(Run("quit"), 1);
  // With the flag set the launcher leaves SDL's video part running for the host, which then has to
  // shut it down itself.
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // The flag outlives the run, so it is put back, and SDL_Quit() does what the launcher left out.
  // Other tests expect the video part to be down after their run.
  recomp_launcher_set_preserve_sdl(0);
  SDL_Quit();
}

}  // namespace
