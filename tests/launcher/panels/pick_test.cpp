// File pick requests against fake zenity and kdialog: the switch that forces
// the built-in browser, a missing or failing dialog program, cancel, the
// answer that does not fit, and the request builders.
#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/panels/pick.h"
#include "tests/launcher/fake_pickers.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"

namespace {

class Picks : public ::testing::Test {
 protected:
  void SetUp() override {
    g_picker = BuiltinPickerState{};
    g_native_picker_failed = false;
    fake_.env().Set("HOLVEK_BUILTIN_FILE_PICKER", nullptr);
    fake_.env().Set("RECOMP_DISC_HINT", nullptr);
  }
  void TearDown() override {
    g_picker = BuiltinPickerState{};
    g_native_picker_failed = false;
  }
  // An open-file pick titled "Pick one" whose handler records its calls.
  void Pick(PickKind kind = PickKind::OpenFile) {
    PickRequest r;
    r.kind = kind;
    r.title = "Pick one";
    r.on_done = [this](const char* path) { done_.push_back(path ? std::optional<std::string>(path) : std::nullopt); };
    testing::internal::CaptureStderr();
    ui_pick(nullptr, std::move(r));
    err_ = testing::internal::GetCapturedStderr();
  }

  FakePickers fake_;
  std::vector<std::optional<std::string>> done_;
  std::string err_;
};

TEST_F(Picks, BuiltinSwitchValues) {
  fake_.Install("zenity", "print /games/x.sfc");
  struct Case {
    const char* value;  // null: unset
    bool forced;
  } cases[] = {{"1", true},      {"yes", true},    {"true", true},   {"False", true}, {"0", false},
               {"false", false}, {"FALSE", false}, {"", false},      {nullptr, false}};
  for (const Case& c : cases) {
    const std::string what = c.value ? c.value : "(unset)";
    EnvGuard env;
    env.Set("HOLVEK_BUILTIN_FILE_PICKER", c.value);
    g_picker = BuiltinPickerState{};
    done_.clear();
    EXPECT_EQ(builtin_file_picker_forced(), c.forced) << what;
    Pick();
    EXPECT_EQ(g_picker.open, c.forced) << what;
    if (c.forced) {
      EXPECT_TRUE(done_.empty()) << what;
      EXPECT_STREQ(g_picker.title, "Pick one") << what;
    } else {
      EXPECT_EQ(done_, (std::vector<std::optional<std::string>>{std::string("/games/x.sfc")})) << what;
    }
  }
  EXPECT_EQ(fake_.Calls().size(), 5u);  // one dialog per non-forcing value
  EXPECT_FALSE(g_native_picker_failed);
}

TEST_F(Picks, NoDialogProgramGoesToTheBrowser) {
  Pick(PickKind::SaveFile);
  EXPECT_TRUE(g_picker.open);
  EXPECT_EQ(g_picker.kind, PickKind::SaveFile);
  EXPECT_FALSE(g_native_picker_failed);
  EXPECT_TRUE(done_.empty());
  EXPECT_TRUE(fake_.Calls().empty());
}

// A dialog that exits with an error: the same request opens in the browser,
// the handler untouched until the browser ends.
TEST_F(Picks, FailingDialogFallsBackToTheBrowser) {
  fake_.Install("zenity", "exit 5");
  Pick();
  EXPECT_TRUE(g_native_picker_failed);
  EXPECT_TRUE(g_picker.open);
  EXPECT_STREQ(g_picker.title, "Pick one");
  EXPECT_TRUE(done_.empty());
  builtin_picker_finish("/chosen.sfc");
  EXPECT_EQ(done_, (std::vector<std::optional<std::string>>{std::string("/chosen.sfc")}));
}

TEST_F(Picks, CancelCallsTheHandlerOnceWithNull) {
  fake_.Install("zenity", "exit 1");
  Pick(PickKind::Folder);
  EXPECT_EQ(done_, (std::vector<std::optional<std::string>>{std::nullopt}));
  EXPECT_FALSE(g_picker.open);
  EXPECT_FALSE(g_native_picker_failed);
}

// An answer longer than 511 bytes is refused whole: the pick ends as a
// cancel with one line on standard error; 511 bytes pass intact.
TEST_F(Picks, AnswerThatDoesNotFitIsNeverCut) {
  const std::string fits = "/" + std::string(510, 'a');
  const std::string too_long = "/" + std::string(599, 'b');
  fake_.Install("zenity", "print " + too_long);
  Pick(PickKind::SaveFile);
  EXPECT_EQ(done_, (std::vector<std::optional<std::string>>{std::nullopt}));
  EXPECT_NE(err_.find("[hvk] file picker: path too long, ignored\n"), std::string::npos) << err_;
  EXPECT_FALSE(g_picker.open);

  done_.clear();
  fake_.SetMode("zenity", "print " + fits);
  Pick(PickKind::SaveFile);
  EXPECT_EQ(done_, (std::vector<std::optional<std::string>>{fits}));
  EXPECT_EQ(err_.find("too long"), std::string::npos);

  done_.clear();
  fake_.SetMode("zenity", "print " + fits + "c");  // 512 bytes: no room for the terminator
  Pick();
  EXPECT_EQ(done_, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(Picks, RequestBuilders) {
  TempDir dir;
  auto m = MakeModel();
  std::strcpy(m->rom_path, (dir / "gone.sfc").c_str());
  const char* patterns[] = {"*.sfc", nullptr, "*.smc"};
  PickRequest r = rom_pick_request(m.get(), "", patterns, 3, "SNES ROM", true);
  EXPECT_EQ(r.title, "Select game file");
  EXPECT_EQ(r.patterns, (std::vector<std::string>{"*.sfc", "*.smc"}));
  EXPECT_EQ(r.filter_label, "SNES ROM");
  EXPECT_EQ(r.start_path, "");
  EXPECT_TRUE(r.embedded);
  EXPECT_FALSE(r.on_done);

  const std::string hint = dir / "hint.cue";
  WriteFileText(hint, "x");
  fake_.env().Set("RECOMP_DISC_HINT", hint.c_str());
  EXPECT_EQ(rom_pick_request(m.get(), "T", patterns, 0, nullptr, false).start_path, hint);
  EXPECT_TRUE(rom_pick_request(m.get(), "T", patterns, 0, nullptr, false).patterns.empty());
  const std::string rom = dir / "game.sfc";
  WriteFileText(rom, "x");
  std::strcpy(m->rom_path, rom.c_str());
  EXPECT_EQ(rom_pick_request(m.get(), "T", nullptr, 2, nullptr, false).start_path, rom);

  // The lobby's game pick: "Select ROM" for an empty noun, the profile's
  // patterns; a chosen file becomes the game file.
  fake_.env().Set("HOLVEK_BUILTIN_FILE_PICKER", "1");
  m->media_noun = "";
  lobby_pick_game_rom(m.get());
  ASSERT_TRUE(g_picker.open);
  EXPECT_STREQ(g_picker.title, "Select ROM");
  EXPECT_FALSE(g_picker.patterns.empty());
  builtin_picker_finish(nullptr);
  EXPECT_STREQ(m->rom_path, rom.c_str());  // a cancel changes nothing
  lobby_pick_game_rom(m.get());
  builtin_picker_finish(hint.c_str());
  EXPECT_STREQ(m->rom_path, hint.c_str());
}

// The BIOS and disc-slot requests: their patterns and start, and a chosen
// file reaching the BIOS request or the slot (a cancel changes nothing).
TEST_F(Picks, BiosAndDiscSlotRequests) {
  TempDir dir;
  struct Cwd {  // back where it was, whatever happens
    std::filesystem::path old = std::filesystem::current_path();
    ~Cwd() { std::filesystem::current_path(old); }
  } cwd;
  std::filesystem::current_path(dir.path());  // the BIOS choice is remembered here
  fake_.env().Set("HOLVEK_BUILTIN_FILE_PICKER", "1");
  auto m = MakeModel("psx");
  m->uses_bios = 1;
  request_bios_picker(m.get(), "", true);
  ASSERT_TRUE(g_picker.open);
  EXPECT_TRUE(g_picker.embedded);
  EXPECT_STREQ(g_picker.title, "Select BIOS file");
  EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.bin", "*.rom"}));
  EXPECT_EQ(g_picker.filter_label, "BIOS image (.bin .rom)");
  builtin_picker_finish(nullptr);
  EXPECT_STREQ(m->settings.bios_path, "");
  const std::string bios = dir / "scph.bin";
  WriteFileText(bios, "bios");
  const char* patterns[] = {"*.BIN"};
  m->bios_patterns = patterns;
  m->bios_pattern_count = 1;
  request_bios_picker(m.get(), "Select PlayStation BIOS (SCPH1001.BIN)", false);
  EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.BIN"}));
  EXPECT_EQ(g_picker.filter_label, "BIOS image");
  builtin_picker_finish(bios.c_str());
  EXPECT_STREQ(m->settings.bios_path, std::filesystem::canonical(bios).c_str());
  request_bios_picker(m.get(), nullptr, false);
  EXPECT_EQ(std::string(g_picker.folder), std::filesystem::canonical(dir.path()).string());
  builtin_picker_finish(nullptr);

  const LauncherDiscEntry discs[2] = {{0, nullptr, "/nowhere/1.cue"}, {0, nullptr, "/nowhere/2.cue"}};
  m->discs = discs;
  m->disc_count = 2;
  const char* disc_patterns[] = {"*.cue", "*.chd"};
  request_disc_slot_picker(m.get(), 1, "Select Disc 2 (.cue/.bin/.car/.chd)", disc_patterns, 2, "Disc image", true);
  EXPECT_STREQ(g_picker.title, "Select Disc 2 (.cue/.bin/.car/.chd)");
  EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.cue", "*.chd"}));
  builtin_picker_finish(nullptr);
  EXPECT_STREQ(m->disc_paths[1], "");
  request_disc_slot_picker(m.get(), 1, "Select Disc 2", disc_patterns, 2, "Disc image", true);
  builtin_picker_finish("/discs/two.cue");
  EXPECT_STREQ(m->disc_paths[1], "/discs/two.cue");
}

}  // namespace
