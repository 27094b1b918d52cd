// The save panel drawn headless: the battery-save row with import and clear
// through the built-in browser, the password row, and the memory-card slots
// (columns, names, blocks, New and a card switched off).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/shell/loop.h"
#include "launcher/pages/dashboard.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/pick.h"
#include "launcher/pages/save_rows.h"
#include "tests/launcher/fake_pickers.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

int Count(const char* child) {
  const std::string piece = std::string("/") + child + "_";
  int n = 0;
  for (const auto& item : launcher_item_log_last_frame())
    if (item.label.find(piece) != std::string::npos && item.label.rfind('/') == item.label.find(piece)) n++;
  return n;
}

class Saves : public ::testing::Test {
 protected:
  void SetUp() override {
    g_picker = BuiltinPickerState{};
    env_.Set("HOLVEK_BUILTIN_FILE_PICKER", "1");
    save_ = dir_ / "save.srm";
    m_->sram_path = save_.c_str();
  }
  void TearDown() override { g_picker = BuiltinPickerState{}; }
  void Page() {
    if (g_picker.open)
      draw_builtin_rom_picker_contents(m_.get(), ui_.theme, false);
    else
      panel_save_draw(m_.get(), ui_.theme);
  }
  // Pages with Dear ImGui's text capture on: `text_` holds the last frame's
  // texts, popups included.
  void Logged() {
    ImGui::LogToBuffer();
    Page();
    text_ = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
  }
  void Draw(float width = 700.0f) {
    ui_.size.x = width;
    for (int i = 0; i < 4; ++i) ui_.Frame([&] { Logged(); });
  }
  bool Click(const char* label) { return ui_.Click(label, [&] { Logged(); }); }
  // Finishes the open browser with `path` typed into its name field.
  void Choose(const std::string& path, const char* button) {
    ASSERT_TRUE(g_picker.open);
    ui_.Frame([&] { Page(); });
    ui_.Unfocus();
    ui_.Frame([&] { Page(); });
    std::snprintf(g_picker.selection, sizeof g_picker.selection, "%s", path.c_str());
    ui_.Frame([&] { Page(); });
    ASSERT_TRUE(Click(button));
  }

  EnvGuard env_;
  TempDir dir_;
  UiHarness ui_;
  std::unique_ptr<LauncherModel> m_ = MakeModel();
  std::string save_;
  std::string text_;
};

TEST_F(Saves, ImportAndClearAskFirstAndKeepTheOldSave) {
  Draw();
  const LauncherLoggedItem* clear = ui_.Item("Clear");
  ASSERT_NE(clear, nullptr);
  EXPECT_TRUE(clear->disabled);  // "no save yet"

  WriteFileText(save_, "old save");
  const std::string import = dir_ / "other.srm";
  WriteFileText(import, "new save");
  Draw();
  EXPECT_FALSE(ui_.Item("Clear")->disabled);
  ASSERT_TRUE(Click("Import"));
  EXPECT_STREQ(g_picker.title, "Import SRAM save");
  EXPECT_EQ(g_picker.filter_label, "Battery save (.srm .sav)");
  Choose(import, "Use selected file");
  // The pick only asks: the question names the save, the file and the copy.
  Draw();
  EXPECT_EQ(ReadFileText(save_), "old save");
  EXPECT_NE(text_.find("This replaces the battery save " + save_ + " with " + import + ". The save there now is "
                       "kept as " + save_ + ".bak"),
            std::string::npos)
      << text_;
  ASSERT_TRUE(Click("Cancel"));
  EXPECT_EQ(ReadFileText(save_), "old save");
  EXPECT_FALSE(std::filesystem::exists(save_ + ".bak"));

  ASSERT_TRUE(Click("Import"));
  Choose(import, "Use selected file");
  Draw();
  ASSERT_TRUE(Click("Import save"));
  EXPECT_EQ(ReadFileText(save_), "new save");
  EXPECT_EQ(ReadFileText(save_ + ".bak"), "old save");
  EXPECT_NE(text_.find("Imported other.srm; the save before is kept as save.srm.bak."), std::string::npos) << text_;

  Draw();
  ASSERT_TRUE(Click("Clear"));
  EXPECT_EQ(ReadFileText(save_), "new save");  // asked, not done
  EXPECT_NE(text_.find("This deletes the battery save " + save_ + ". Its bytes are kept as " + save_ + ".bak"),
            std::string::npos)
      << text_;
  ASSERT_TRUE(Click("Clear save"));
  EXPECT_FALSE(std::filesystem::exists(save_));
  EXPECT_EQ(ReadFileText(save_ + ".bak"), "new save");
  EXPECT_NE(text_.find("Cleared save.srm; the save is kept as save.srm.bak."), std::string::npos) << text_;
}

// A file that cannot be this cartridge's save RAM is refused with its
// reason as soon as it is picked; the save and its copy stay as they were.
TEST_F(Saves, ImportRefusesWhatCannotBeThisCartridgesSave) {
  m_->rom_selected = 1;
  std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", (dir_ / "game.sfc").c_str());
  static int64_t s_cart_bytes;
  m_->sram_size_of = [](const char*) { return s_cart_bytes; };
  struct Case {
    const char* what;
    std::string bytes;
    int64_t cart;
    const char* reason;  // empty: accepted
  } cases[] = {
      {"a save state", std::string("SLTR\x0a\0\0\0", 8) + std::string(8184, 'x'), 8192,
       "pick.srm is a save state, not a battery save"},
      {"a guarded save state", std::string("RSGUARD\x01", 8) + std::string(8184, 'x'), 8192,
       "pick.srm is a save state, not a battery save"},
      {"the wrong size", std::string(4096, 'x'), 8192,
       "pick.srm is 4096 bytes, and the chosen ROM's battery save is 8192 bytes"},
      {"empty", "", 8192, "pick.srm is empty"},
      {"a cartridge without a save", std::string(8192, 'x'), 0, "the chosen ROM's cartridge has no battery save"},
      {"a ROM that cannot tell", std::string(100, 'x'), -1, ""},
      {"the cartridge's size", std::string(8192, 'y'), 8192, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_cart_bytes = c.cart;
    WriteFileText(save_, "old save");
    std::filesystem::remove(save_ + ".bak");
    m_->sram_status[0] = 0;
    const std::string pick = dir_ / "pick.srm";
    WriteFileText(pick, c.bytes);
    Draw();
    ASSERT_TRUE(Click("Import"));
    Choose(pick, "Use selected file");
    Draw();
    if (c.reason[0]) {
      EXPECT_EQ(std::string(m_->sram_status), std::string("Not imported: ") + c.reason + ". The save is left as it was.");
      EXPECT_NE(text_.find(m_->sram_status), std::string::npos) << text_;
      EXPECT_EQ(ui_.Item("Import save"), nullptr) << "no question for a refused file";
      EXPECT_EQ(ReadFileText(save_), "old save");
      EXPECT_FALSE(std::filesystem::exists(save_ + ".bak"));
      // Refused at the model too, however it is called.
      launcher_model_import_sram(m_.get(), pick.c_str());
      EXPECT_EQ(ReadFileText(save_), "old save");
    } else {
      ASSERT_TRUE(Click("Import save"));
      EXPECT_EQ(ReadFileText(save_), c.bytes);
      EXPECT_EQ(ReadFileText(save_ + ".bak"), "old save");
    }
  }
}

// On a narrow card "no save yet" stays whole: the buttons go under it
// rather than over its end.
TEST_F(Saves, NoSaveYetIsNeverCoveredByTheButtons) {
  for (const float width : {700.0f, 360.0f, 300.0f}) {
    Draw(width);
    const LauncherLoggedItem* text = ui_.Item("no save yet");
    const LauncherLoggedItem* import = ui_.Item("Import");
    ASSERT_TRUE(text && import) << width;
    const bool beside = import->y < text->y + text->h;
    if (beside) {
      EXPECT_GE(import->x, text->x + text->w) << width;
    }
    EXPECT_LE(import->x + 2 * import->w, width) << width;
  }
}

TEST_F(Saves, NameFitAndCardNames) {
  char out[256];
  ui_.Frame([&] {  // text widths need a frame's font
    save_name_fit("short.srm", 500.0f, out, sizeof out);
    EXPECT_STREQ(out, "short.srm");
    const std::string long_name = "a very long battery save file name that cannot fit.srm";
    save_name_fit(long_name.c_str(), 120.0f, out, sizeof out);
    const std::string cut = out;
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(long_name.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0);
    EXPECT_LE(ImGui::CalcTextSize(out).x, 120.0f);
    save_name_fit(long_name.c_str(), 1.0f, out, sizeof out);
    EXPECT_STREQ(out, "\xE2\x80\xA6");
    save_name_fit(long_name.c_str(), 0.0f, out, sizeof out);
    EXPECT_EQ(out, long_name);
  });
  struct Case {
    const char* path;
    int slot;
    const char* name;
  } cases[] = {{"/cards/a.mcd", 0, "a.mcd"}, {"/cards/", 0, "Memory Card 1"}, {"", 1, "Memory Card 2"},
               {"C:\\cards\\b.mcr", 0, "b.mcr"}};
  for (const Case& c : cases) {
    memcard_card_name(c.path, c.slot, out, sizeof out);
    EXPECT_STREQ(out, c.name) << c.path;
  }
  EXPECT_EQ(memcard_used_blocks(0x0025), 3);  // bits 0, 2, 5: cells 1, 3, 6
  EXPECT_EQ(memcard_used_blocks(0xFFFF), 15);
}

TEST_F(Saves, PasswordRow) {
  const std::string text = dir_ / "password.txt";
  WriteFileText(text, "");
  m_->password_text_path = text.c_str();
  m_->sram_path = nullptr;
  Draw();
  ASSERT_NE(ui_.Item("Edit"), nullptr);
  EXPECT_EQ(ui_.Item("Import"), nullptr);  // no save file configured
  ASSERT_TRUE(Click("Edit"));
  ASSERT_TRUE(Click("##pwedit"));
  for (char c : std::string("BX7Q")) ImGui::GetIO().AddInputCharacter(c);
  Draw();
  ASSERT_TRUE(Click("Save"));
  EXPECT_EQ(ReadFileText(text), "BX7Q\n");
  EXPECT_NE(ui_.Item("Edit"), nullptr);
  EXPECT_EQ(ui_.Item("##pwedit"), nullptr);

  // A record file: a password the record cannot hold is not written and
  // editing ends all the same; a good one is written and shown.
  const std::string record = dir_ / "save.rec";
  m_->password_record_path = record.c_str();
  m_->password_label = "Stage code";
  auto enter = [&](const std::string& typed) {
    ASSERT_TRUE(Click("Edit"));
    ASSERT_TRUE(Click("##pwedit"));
    ui_.Key(ImGuiKey_End, [&] { Page(); });
    for (int i = 0; i < 40; ++i) ui_.Key(ImGuiKey_Backspace, [&] { Page(); });  // clear the field
    for (char c : typed) ImGui::GetIO().AddInputCharacter(c);
    Draw();
    ASSERT_TRUE(Click("Save"));
  };
  enter("1234-5678-9999");
  EXPECT_FALSE(std::filesystem::exists(record));
  EXPECT_NE(ui_.Item("Edit"), nullptr);
  enter("1234-5678-1234");
  EXPECT_TRUE(std::filesystem::exists(record));
  EXPECT_NE(std::string(m_->password_text).find("1234"), std::string::npos) << m_->password_text;
}

class MemoryCards : public Saves {
 protected:
  void SetUp() override {
    Saves::SetUp();
    profile_ = *ProfileById("psx");
    m_->profile = &profile_;
  }
  SystemProfile profile_{};
};

TEST_F(MemoryCards, ColumnsAndSlots) {
  EXPECT_EQ(save_card_columns(500.0f, 8.0f, 2), 1);
  EXPECT_EQ(save_card_columns(616.0f, 8.0f, 2), 2);
  EXPECT_EQ(save_card_columns(2000.0f, 8.0f, 2), 2);
  EXPECT_EQ(save_card_columns(100.0f, 8.0f, 2), 1);
  struct Case {
    int slots, shown;
  } cases[] = {{2, 2}, {3, 2}, {1, 1}, {0, 2}};
  for (const Case& c : cases) {
    profile_.memcard_slots = c.slots;
    Draw();
    EXPECT_EQ(Count("mcp0") + Count("mcp1"), c.shown) << c.slots;
  }
}

// New writes a formatted card through the browser's save pick; a card that
// is switched off still opens its pick.
TEST_F(MemoryCards, NewCardAndCardSwitchedOff) {
  Draw();
  ASSERT_TRUE(Click("New"));
  EXPECT_STREQ(g_picker.title, "Create new memory card");
  EXPECT_EQ(g_picker.kind, PickKind::SaveFile);
  std::snprintf(g_picker.folder, sizeof g_picker.folder, "%s", dir_.path().c_str());
  Choose("card.mcd", "Save here");
  const std::string card = ReadFileText(dir_ / "card.mcd");
  ASSERT_EQ(card.size(), 131072u);
  EXPECT_EQ(card.substr(0, 2), "MC");
  EXPECT_EQ(std::string(m_->settings.memcard_paths[1]), dir_ / "card.mcd");  // the last card's "New"

  // Slot 1 is switched off: its check box and buttons still answer.
  m_->settings.memcard_inserted[1] = 0;
  Draw();
  ASSERT_TRUE(Click("Enabled"));
  EXPECT_EQ(m_->settings.memcard_inserted[1], 1);
  Draw();
  ASSERT_TRUE(Click("Browse"));
  EXPECT_STREQ(g_picker.title, "Select memory card image");
}

}  // namespace
