// The built-in file browser drawn headless on a temporary tree: where it
// opens, "Up" and "Home", the folder field, patterns, entry order, the save
// and open buttons with their messages, Cancel.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/pick.h"
#include "tests/launcher/fake_pickers.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

namespace fs = std::filesystem;

// Fixture for driving the picker one frame at a time. The picker's state is the global g_picker,
// so tests write to its buffers directly and read folder, selection, error and title back from it.
// Chosen paths arrive through the request's handler and collect in done_.
class Browser : public ::testing::Test {
 protected:
  // With the AppImage variable unset and HOME on the temporary tree, a pick without a start path
  // or a model ROM opens in dir_, away from the real home folder.
  void SetUp() override {
    g_picker = BuiltinPickerState{};
    env_.Set("RECOMP_APPIMAGE_PATH", nullptr);
    env_.Set("HOME", dir_.path().c_str());
  }
  // An open pick left behind would otherwise still be in the global when the next test starts.
  void TearDown() override { g_picker = BuiltinPickerState{}; }

  // Opens a pick and draws one frame, so Rows() and Click() have something to work on straight
  // away. It leaves done_ alone; a test that counts results over several picks clears it first.
  void Open(PickKind kind, std::vector<std::string> patterns = {}, const std::string& label = "",
            const std::string& start = "", LauncherModel* model = nullptr) {
    PickRequest r;
    r.kind = kind;
    r.patterns = std::move(patterns);
    r.filter_label = label;
    r.start_path = start;
    // A null path means cancelled and is stored as nullopt. That keeps a cancelled pick (one empty
    // entry) apart from a handler that never ran (no entry).
    r.on_done = [this](const char* path) { done_.push_back(path ? std::optional<std::string>(path) : std::nullopt); };
    open_builtin_picker(model, std::move(r));
    Draw();
  }
  void Draw() {
    ui_.Frame([&] {
      if (g_picker.open) draw_builtin_rom_picker_contents(nullptr, ui_.theme, false);
    });
  }
  // The lambda checks g_picker.open itself because the click may finish the pick; frames after
  // that must not draw a closed picker.
  bool Click(const char* label) {
    return ui_.Click(label, [&] {
      if (g_picker.open) draw_builtin_rom_picker_contents(nullptr, ui_.theme, false);
    });
  }
  // Sets the folder as if it had been typed. The field must not have the focus while the buffer is
  // written: an active ImGui text field keeps its own copy of the text and would put it back over
  // the new value. The last frame lets the picker react to the change.
  void Folder(const std::string& folder) {
    Draw();  // a focus request of the opening frame lands here
    ui_.Unfocus();
    Draw();
    snprintf(g_picker.folder, sizeof g_picker.folder, "%s", folder.c_str());
    Draw();
  }
  // Same order as Folder(), for the file name field; the name may be relative or a full path.
  void Name(const std::string& name) {
    Draw();  // a focus request of the opening frame lands here
    ui_.Unfocus();
    Draw();
    snprintf(g_picker.selection, sizeof g_picker.selection, "%s", name.c_str());
    Draw();
  }
  // The list's row labels (shown part), top to bottom.
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const auto& item : launcher_item_log_last_frame()) {
      // A row's label is its shown text, "##" and the absolute path, so "a.sfc##/tmp/t/a.sfc"
      // gives "a.sfc". Ids such as "##builtin_picker_directory" have no slash after the marks and
      // are passed over.
      const size_t hash = item.label.find("##/");
      if (hash != std::string::npos) rows.push_back(item.label.substr(0, hash));
    }
    return rows;
  }
  // Creates the missing parent folders too and returns the absolute path, which doubles as the id
  // part of the file's row label.
  std::string Touch(const std::string& rel) {
    const std::string p = dir_.path() + "/" + rel;
    fs::create_directories(fs::path(p).parent_path());
    WriteFileText(p, "x");
    return p;
  }

  EnvGuard env_;
  TempDir dir_;
  UiHarness ui_;
  std::vector<std::optional<std::string>> done_;
};

// The candidates are tried in order: start path, the model's ROM, the folder holding the AppImage,
// HOME, then the working directory. One that is missing on disk is skipped whole: "gone.sfc" lies
// in an existing folder, yet the model's ROM wins. A file opens its parent folder and becomes the
// selection, except in a folder pick, where the selection stays empty.
TEST_F(Browser, StartCandidates) {
  const std::string cwd = fs::current_path().string();
  const std::string rom = Touch("games/game.sfc");
  const std::string app = dir_ / "apps";
  fs::create_directories(app);
  auto model = MakeModel();

  struct Case {
    const char* what;
    PickKind kind;
    std::string start;
    const char* home;       // null: unset
    std::optional<std::string> appimage;  // nothing: unset
    bool with_rom;          // the model's rom_path names `rom`
    std::string folder, selection;
  } cases[] = {
      {"start file", PickKind::OpenFile, rom, nullptr, std::nullopt, false, dir_ / "games", rom},
      {"start file, folder pick", PickKind::Folder, rom, nullptr, std::nullopt, false, dir_ / "games", ""},
      {"start folder", PickKind::SaveFile, app, nullptr, std::nullopt, false, app, ""},
      {"model ROM", PickKind::OpenFile, dir_ / "gone.sfc", nullptr, std::nullopt, true, dir_ / "games", rom},
      {"AppImage parent", PickKind::OpenFile, "", "/nonexistent", app + "/Cyclovane.AppImage", false, app, ""},
      {"AppImage parent missing, HOME", PickKind::OpenFile, "", dir_.path().c_str(), std::string("/no/such/x.AppImage"), false,
       dir_.path(), ""},
      {"HOME missing on disk", PickKind::OpenFile, "", "/no/such/home", std::nullopt, false, cwd, ""},
      {"HOME unset", PickKind::OpenFile, "", nullptr, std::nullopt, false, cwd, ""},
  };
  for (const Case& c : cases) {
    EnvGuard env;
    env.Set("HOME", c.home);
    env.Set("RECOMP_APPIMAGE_PATH", c.appimage ? c.appimage->c_str() : nullptr);
    // The model is shared by all cases, so its ROM path has to be emptied again for those that
    // don't use it.
    std::strcpy(model->rom_path, c.with_rom ? rom.c_str() : "");
    Open(c.kind, {}, "", c.start, model.get());
    EXPECT_STREQ(g_picker.folder, c.folder.c_str()) << c.what;
    EXPECT_STREQ(g_picker.selection, c.selection.c_str()) << c.what;
  }
  // A request without a title gets one that depends on its kind.
  Open(PickKind::Folder);
  EXPECT_STREQ(g_picker.title, "Select folder");
  Open(PickKind::SaveFile);
  EXPECT_STREQ(g_picker.title, "Save file");
  Open(PickKind::OpenFile);
  EXPECT_STREQ(g_picker.title, "Select file");
}

// Up works on the text alone, so the folders need not exist. "/" and a name without a slash stay
// as they are, and a trailing slash costs one press: "/home/u/" becomes "/home/u", and only the
// next press gives "/home".
TEST_F(Browser, UpAndHome) {
  struct Case {
    const char* folder;
    const char* after;
  } cases[] = {{"/", "/"}, {"games", "games"}, {"/home/u/", "/home/u"}, {"/home/u", "/home"}};
  Open(PickKind::OpenFile);
  for (const Case& c : cases) {
    Folder(c.folder);
    ASSERT_TRUE(Click("Up")) << c.folder;
    EXPECT_STREQ(g_picker.folder, c.after) << c.folder;
  }
  Folder("/");
  // A leftover selection, to show that Home clears it as well as changing the folder.
  Name("/x");
  ASSERT_TRUE(Click("Home"));
  EXPECT_EQ(g_picker.folder, dir_.path());
  EXPECT_STREQ(g_picker.selection, "");
}

// A half-typed folder shows the message; completing it lists the folder
// while the message stays until Up, a click or Enter clears it.
TEST_F(Browser, HalfTypedFolder) {
  Touch("saves/one.srm");
  Open(PickKind::OpenFile);
  Folder(dir_ / "sav");
  EXPECT_STREQ(g_picker.error, "Unable to open this folder.");
  EXPECT_TRUE(Rows().empty());
  Folder(dir_ / "saves");
  EXPECT_EQ(Rows(), std::vector<std::string>{"one.srm"});
  EXPECT_STREQ(g_picker.error, "Unable to open this folder.");
  ASSERT_TRUE(Click(("one.srm##" + (dir_ / "saves/one.srm")).c_str()));
  EXPECT_STREQ(g_picker.error, "");
  EXPECT_EQ(g_picker.selection, dir_ / "saves/one.srm");

  // Enter in the folder field judges the text.
  Folder(dir_ / "nope");
  // The click gives the field the focus, which Folder() took away; without it Enter would not
  // reach the field.
  ASSERT_TRUE(Click("##builtin_picker_directory"));
  ui_.Key(ImGuiKey_Enter, [&] { draw_builtin_rom_picker_contents(nullptr, ui_.theme, false); });
  EXPECT_STREQ(g_picker.error, "That folder does not exist or cannot be opened.");
  Folder(dir_ / "saves");
  ASSERT_TRUE(Click("##builtin_picker_directory"));
  ui_.Key(ImGuiKey_Enter, [&] { draw_builtin_rom_picker_contents(nullptr, ui_.theme, false); });
  EXPECT_STREQ(g_picker.error, "");
}

// A leading star compares the rest as a suffix, ignoring case: "*.SMC" accepts "Game.SmC", and
// "*rom" accepts "xrom" with no dot. "?" and brackets are no wildcards. "*", "*.*", an empty
// pattern and an empty list accept every name, even one without an extension.
TEST_F(Browser, Patterns) {
  struct Case {
    std::vector<std::string> patterns;
    const char* name;
    bool match;
  } cases[] = {
      {{"*.sfc", "*.SMC"}, "Game.SmC", true}, {{"*.sfc", "*.SMC"}, "x.sfc", true},
      {{"*.sfc", "*.SMC"}, "x.sfc.bak", false}, {{"*rom"}, "bios.rom", true},
      {{"*rom"}, "xrom", true},                 {{"*rom"}, "rom.bin", false},
      {{"game?.sfc"}, "game?.sfc", true},       {{"game?.sfc"}, "game1.sfc", false},
      {{"*"}, "anything", true},                {{"*.*"}, "noext", true},
      {{""}, "anything", true},                 {{}, "anything", true},
      {{"*.sfc"}, "sfc", false},                {{"[ab].sfc"}, "a.sfc", false},
  };
  for (const Case& c : cases) {
    Open(PickKind::OpenFile, c.patterns);
    // The matcher uses the patterns of the pick opened just before. Only the last path component
    // counts: the literal "game?.sfc" matches despite the folder in front.
    EXPECT_EQ(builtin_picker_matches(("/some/dir/" + std::string(c.name)).c_str()), c.match) << c.name;
  }
  // The list shows folders and matching files; a folder pick folders only.
  Touch("list/a.sfc");
  Touch("list/b.txt");
  // The folder's name does not fit "*.sfc", which shows that patterns filter files only.
  fs::create_directories(dir_ / "list/sub.sfc.d");
  Open(PickKind::OpenFile, {"*.sfc"}, "", dir_ / "list");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[Folder] sub.sfc.d", "a.sfc"}));
  Open(PickKind::Folder, {}, "", dir_ / "list");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[Folder] sub.sfc.d"}));
}

// Folders come before files, and each group is sorted without regard to case: "beta" precedes
// "Zeta", and "A.sfc" precedes "a2.sfc" because '.' sorts before '2'. Dot files are listed.
TEST_F(Browser, EntryOrder) {
  for (const char* f : {"order/b.sfc", "order/A.sfc", "order/a2.sfc", "order/alpha", "order/.hidden"}) Touch(f);
  fs::create_directories(dir_ / "order/Zeta");
  fs::create_directories(dir_ / "order/beta");
  // A link to a folder is listed as a folder; a link whose target is missing gets no row.
  symlink((dir_ / "order/beta").c_str(), (dir_ / "order/link").c_str());
  symlink((dir_ / "order/none").c_str(), (dir_ / "order/dangling").c_str());
  Open(PickKind::OpenFile, {}, "", dir_ / "order");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"[Folder] beta", "[Folder] link", "[Folder] Zeta", ".hidden", "A.sfc",
                                              "a2.sfc", "alpha", "b.sfc"}));
  ASSERT_TRUE(Click(("[Folder] Zeta##" + (dir_ / "order/Zeta")).c_str()));
  EXPECT_EQ(g_picker.folder, dir_ / "order/Zeta");
  EXPECT_TRUE(Rows().empty());
}

// A relative name is joined to the folder, an absolute one replaces it. "dir/" has no file part,
// so it gets the message about the name although the folder is missing too. The "/tmp/x.srm" case
// needs that file to be absent, or the first press would ask about overwriting.
TEST_F(Browser, SaveJoinsAndAsksBeforeOverwriting) {
  const std::string existing = Touch("u/old.srm");
  struct Case {
    const char* name;
    std::optional<std::string> finished;  // nothing: stays open with `error`
    const char* error;
  } cases[] = {
      {"new.srm", dir_ / "u/new.srm", ""},
      {"sub/new.srm", std::nullopt, "That folder does not exist."},
      {"", std::nullopt, "Type a file name to save as."},
      {"dir/", std::nullopt, "Type a file name to save as."},
      {"/tmp/x.srm", std::string("/tmp/x.srm"), ""},
  };
  for (const Case& c : cases) {
    done_.clear();
    Open(PickKind::SaveFile, {}, "", dir_ / "u");
    Name(c.name);
    ASSERT_TRUE(Click("Save here")) << c.name;
    if (c.finished) {
      ASSERT_EQ(done_.size(), 1u) << c.name;
      EXPECT_EQ(done_[0], c.finished) << c.name;
      EXPECT_FALSE(g_picker.open);
    } else {
      EXPECT_TRUE(done_.empty()) << c.name;
      EXPECT_STREQ(g_picker.error, c.error) << c.name;
    }
  }

  // Two presses over an existing file; an edit in between disarms.
  done_.clear();
  Open(PickKind::SaveFile, {}, "", dir_ / "u");
  Name("old.srm");
  // The first press only arms: the handler is not called, and the button's label changes to
  // "Overwrite".
  ASSERT_TRUE(Click("Save here"));
  EXPECT_STREQ(g_picker.error, "That file already exists. Press Overwrite to replace it.");
  ASSERT_NE(ui_.Item("Overwrite"), nullptr);
  ASSERT_TRUE(Click("##builtin_picker_selected"));
  // Typed through ImGui's input queue, not written by Name(), so the field itself reports an edit.
  // The second frame draws the button with its label changed back.
  ImGui::GetIO().AddInputCharacter('x');
  Draw();
  Draw();
  EXPECT_STREQ(g_picker.selection, "old.srmx");
  EXPECT_FALSE(g_picker.overwrite_armed);
  EXPECT_NE(ui_.Item("Save here"), nullptr);
  Name("old.srm");
  ASSERT_TRUE(Click("Save here"));
  ASSERT_TRUE(Click("Overwrite"));
  ASSERT_EQ(done_.size(), 1u);
  EXPECT_EQ(done_[0], existing);
}

// The message names the filter label if the request has one and is general otherwise. A wrong type
// and a missing file are refused alike, and the pick stays open without calling the handler.
TEST_F(Browser, OpenFileMessagesAndCancel) {
  const std::string txt = Touch("g/notes.txt");
  const std::string rom = Touch("g/game.sfc");
  Open(PickKind::OpenFile, {"*.sfc"}, "SNES ROM (.sfc)", dir_ / "g");
  Name(txt);
  ASSERT_TRUE(Click("Use selected file"));
  EXPECT_STREQ(g_picker.error, "Select an existing file matching: SNES ROM (.sfc)");
  Open(PickKind::OpenFile, {"*.sfc"}, "", dir_ / "g");
  Name(txt);
  ASSERT_TRUE(Click("Use selected file"));
  EXPECT_STREQ(g_picker.error, "Select an existing file of the right type.");
  Name(dir_ / "g/missing.sfc");
  ASSERT_TRUE(Click("Use selected file"));
  EXPECT_STREQ(g_picker.error, "Select an existing file of the right type.");
  EXPECT_TRUE(done_.empty());

  ASSERT_TRUE(Click(("game.sfc##" + rom).c_str()));
  ASSERT_TRUE(Click("Use selected file"));
  ASSERT_EQ(done_.size(), 1u);
  EXPECT_EQ(done_[0], rom);

  done_.clear();
  Open(PickKind::Folder, {}, "", dir_ / "g");
  ASSERT_TRUE(Click("Use this folder"));
  ASSERT_EQ(done_.size(), 1u);
  EXPECT_EQ(done_[0], dir_ / "g");

  done_.clear();
  Open(PickKind::OpenFile);
  ASSERT_TRUE(Click("Cancel"));
  ASSERT_EQ(done_.size(), 1u);
  EXPECT_EQ(done_[0], std::nullopt);
  EXPECT_FALSE(g_picker.open);
  // A further frame after closing must not report the cancel a second time.
  Draw();
  EXPECT_EQ(done_.size(), 1u);
}

// A newer pick drops the pending one's handler; a handler may open another.
TEST_F(Browser, ReplacedAndChainedPicks) {
  // The dropped handler is not even told of a cancel, so first stays 0.
  int first = 0, second = 0;
  PickRequest a;
  a.on_done = [&](const char*) { ++first; };
  open_builtin_picker(nullptr, std::move(a));
  PickRequest b;
  b.on_done = [&](const char*) {
    ++second;
    PickRequest c;
    c.title = "Again";
    open_builtin_picker(nullptr, std::move(c));
  };
  open_builtin_picker(nullptr, std::move(b));
  // The pick has to be closed before its handler runs; closing it afterwards would also shut the
  // one the handler has just opened.
  builtin_picker_finish(nullptr);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(g_picker.open);
  EXPECT_STREQ(g_picker.title, "Again");
}

}  // namespace
