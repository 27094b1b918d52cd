// The first-run setup wizard and the setup progress modal, drawn headless
// on made-up configurations (this game's host offers no wizard) and read
// through the item log, where the wizard names its texts too. No desktop
// dialog is on the PATH, so picks go to the built-in browser, drawn inside
// the wizard's popup.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/pick.h"
#include "tests/launcher/fake_pickers.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

namespace fs = std::filesystem;

// Must match the name the wizard gives its popup, because Dear ImGui finds windows by name. With
// any other name WizardWidth() reads 0, and the check in NothingWithoutTheOffer would hold
// whatever is drawn.
constexpr const char* kWizard = "First-run setup";

class SetupWizard : public testing::Test {
 protected:
  // g_picker is a global that outlives a test, so it is reset here and again in TearDown. The old
  // directory must be read before chdir. The tests then run inside dir_, which keeps files the
  // launcher writes by relative path, such as rom.cfg, out of the caller's directory.
  void SetUp() override {
    g_picker = BuiltinPickerState{};
    fake_.env().Set("HOLVEK_BUILTIN_FILE_PICKER", nullptr);
    fake_.env().Set("RECOMP_DISC_HINT", nullptr);
    old_cwd_ = fs::current_path();
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    m = Model("snes", "SUPER NINTENDO");
  }
  // Runs before the members are destroyed, so the process has left dir_ by the time the TempDir
  // goes away.
  void TearDown() override {
    g_picker = BuiltinPickerState{};
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  }
  // A model whose first frame already shows the wizard's setup page. Tests change single fields on
  // top of it, and several replace m with a new one to start a case from clean state.
  std::unique_ptr<LauncherModel> Model(const char* profile, const char* platform) {
    auto x = MakeModel(profile);
    x->title = "Cyclovane";
    x->platform_name = platform;
    x->media_noun = "ROM";
    x->setup_wizard_offered = 1;
    x->setup_wizard_open = 1;
    // These two go together: step 1 with the toolchain step done skips the build tools page.
    // ToolchainPageNeedsAWayToInstall sets both back to 0 to reach it.
    x->setup_step = 1;
    x->toolchain_step_done = 1;
    // Negative means the job's progress is unknown. ProgressModal relies on this to get the busy
    // bar instead of a measured one.
    x->job_fraction = -1.0f;
    strcpy(x->rom_size_text, "--");
    return x;
  }
  void Draw() {
    ui_.Frame([&] { draw_setup_wizard_modal(m.get(), ui_.theme); });
  }
  // Two frames by default, since Dear ImGui sizes a window that fits its content from the frame
  // before, and a change made by one frame is fully visible in the next.
  void Frames(int n = 2) {
    for (int i = 0; i < n; ++i) Draw();
  }
  bool Click(const char* label) {
    return ui_.Click(label, [&] { draw_setup_wizard_modal(m.get(), ui_.theme); });
  }
  // Rests the mouse on the item (its tooltip shows).
  bool Hover(const char* label) {
    // The position comes from the last frame's log, so the item must have been drawn before this
    // is called. The result is false if it was not.
    const LauncherLoggedItem* item = ui_.Item(label);
    if (!item) return false;
    ImGui::GetIO().AddMousePosEvent(item->x + item->w / 2.0f, item->y + item->h / 2.0f);
    Frames();
    return true;
  }
  bool Shown(const char* text) { return ui_.Item(text) != nullptr; }
  // Also false for a label that was not drawn, so EXPECT_FALSE(Disabled(...)) alone does not prove
  // that the item is there.
  bool Disabled(const char* label) {
    const LauncherLoggedItem* item = ui_.Item(label);
    return item && item->disabled;
  }
  // Writes 32768 bytes of filler into the temporary directory, which is also the working
  // directory, and returns the path. Tests that need a file to be missing use a path under
  // /nowhere instead.
  std::string File(const std::string& name) {
    const std::string path = dir_.path() + "/" + name;
    WriteFileText(path, std::string(0x8000, 'r'));
    return path;
  }
  // Dear ImGui keeps a window it has once created, so after the popup closes this still gives its
  // last size. It is 0 only while the window has never been drawn.
  static float WizardWidth() {
    ImGuiWindow* w = ImGui::FindWindowByName(kWizard);
    return w ? w->Size.x : 0.0f;
  }

  FakePickers fake_;
  TempDir dir_;
  std::string old_cwd_;
  UiHarness ui_;
  // Declared last and so destroyed first, before the UI harness and the temporary directory.
  std::unique_ptr<LauncherModel> m;
};

TEST(SetupPlatformClass, NamesAsATable) {
  struct Case {
    const char* name;
    // 0 is PlayStation, 1 Game Boy Advance, 2 Super Nintendo and 3 everything else, including an
    // empty or null name. "SNES PS1 pack" fits both 0 and 2 and must give 0, so the PlayStation
    // match has to win.
    int cls;
  } cases[] = {{"Sony PlayStation", 0}, {"psx", 0},          {"SNES PS1 pack", 0}, {"GAME BOY ADVANCE", 1},
               {"gba", 1},              {"Super Nintendo", 2}, {"snes", 2},        {"NINTENDO 64", 3},
               {"", 3},                 {nullptr, 3}};
  for (const Case& c : cases) EXPECT_EQ(setup_platform_class(c.name), c.cls) << (c.name ? c.name : "(null)");
}

TEST_F(SetupWizard, NothingWithoutTheOffer) {
  m->setup_wizard_offered = 0;
  // A running job must not bring the wizard up either: the missing offer outweighs it. The null
  // window below proves this because no earlier frame of the test has opened the popup.
  m->setup_job_running = 1;
  Frames();
  EXPECT_FALSE(Shown("Quit"));
  EXPECT_EQ(ImGui::FindWindowByName(kWizard), nullptr);
}

TEST_F(SetupWizard, SnesGameFilePickedInTheEmbeddedBrowser) {
  Frames();
  EXPECT_TRUE(Shown("Setup required"));
  EXPECT_TRUE(Shown("Cyclovane needs a playable Super Nintendo ROM before you can launch. Pick your file below (you "
                    "must legally own this dump)."));
  EXPECT_TRUE(Shown("1. ROM image"));
  EXPECT_TRUE(Shown("Select your Super Nintendo ROM (.sfc / .smc)."));
  EXPECT_TRUE(Shown("Needed"));
  EXPECT_TRUE(Shown("Browse ROM##setup"));
  EXPECT_TRUE(Shown("Quit"));
  EXPECT_FALSE(Shown("Back"));
  EXPECT_TRUE(Disabled("Continue to launcher"));
  EXPECT_EQ(WizardWidth(), 640.0f);
  ASSERT_TRUE(Hover("Continue to launcher"));
  EXPECT_TRUE(Shown("Select a ROM first"));

  // The browser opens inside the wizard's popup, which widens to 720.
  const std::string rom = File("game.sfc");
  ASSERT_TRUE(Click("Browse ROM##setup"));
  ASSERT_TRUE(g_picker.open);
  EXPECT_TRUE(g_picker.embedded);
  EXPECT_STREQ(g_picker.title, "Select ROM");
  // An active Dear ImGui text input works on its own copy of the text, so the focus is dropped
  // before the folder is overwritten from outside.
  ui_.Unfocus();
  snprintf(g_picker.folder, sizeof g_picker.folder, "%s", dir_.path().c_str());
  Frames();
  EXPECT_EQ(WizardWidth(), 720.0f);
  // While the browser is open it takes the place of the wizard's own steps and buttons.
  EXPECT_FALSE(Shown("Continue to launcher"));
  // An entry's label is the file name, then "##" and the full path. Dear ImGui hides what follows
  // "##" but uses it for the ID, and the log keeps the whole label.
  ASSERT_TRUE(Click(("game.sfc##" + rom).c_str()));
  ASSERT_TRUE(Click("Use selected file"));
  EXPECT_FALSE(g_picker.open);
  EXPECT_STREQ(m->rom_path, rom.c_str());
  Frames();
  EXPECT_EQ(WizardWidth(), 640.0f);
  EXPECT_TRUE(Shown("OK"));
  EXPECT_FALSE(Disabled("Continue to launcher"));

  ASSERT_TRUE(Click("Continue to launcher"));
  EXPECT_FALSE(m->setup_wizard_open);
  // Read by relative path, which works because SetUp moved into the temporary directory. The file
  // holds the chosen path and one newline.
  EXPECT_EQ(ReadFileText("rom.cfg"), rom + "\n");
  Frames();
  EXPECT_FALSE(Shown("Quit"));

  // An unreadable game file keeps the mark "Needed".
  m->setup_wizard_open = 1;
  launcher_model_set_rom(m.get(), "/nowhere/game.sfc");
  Frames();
  EXPECT_TRUE(Shown("Needed"));
  ASSERT_TRUE(Click("Quit"));
  EXPECT_EQ(m->close_request, kCloseQuit);
}

TEST_F(SetupWizard, AutoFinishUnlessRestarting) {
  m->setup_auto_finish = 1;
  Frames();
  EXPECT_FALSE(Shown("Continue to launcher"));
  EXPECT_TRUE(m->setup_wizard_open);
  launcher_model_set_rom(m.get(), File("game.sfc").c_str());
  // The ROM is now in place, so only this pending request keeps the wizard open. Once it is
  // cleared, a single frame is enough to close it.
  m->close_request = kClosePlayOther;
  Frames();
  EXPECT_TRUE(m->setup_wizard_open);
  m->close_request = kCloseNone;
  Draw();
  EXPECT_FALSE(m->setup_wizard_open);
}

TEST_F(SetupWizard, PlayStationStepsDiscSetAndPreparation) {
  m = Model("psx", "Sony PlayStation");
  m->media_noun = "disc image";
  m->uses_bios = 1;
  m->bios_ok = 1;
  m->build_step_required = 1;
  m->prepare_uses_game_file = 1;
  // A stub that makes the preparation step available. The test only looks at the button's state
  // and tooltip and does not click it.
  m->prepare_disc_fn = [](const char*, char*, int, char*, int) { return 0; };
  const std::string one = File("Saga (Disc 1).cue");
  // m->discs points at this local array, so it must live as long as frames are drawn with it. The
  // paths do not exist, which is why the count starts at "0 of 3 located" although Disc 1 has been
  // written to the temporary directory.
  const LauncherDiscEntry discs[3] = {{0, nullptr, "/nowhere/Saga (Disc 1).cue"},
                                      {0, nullptr, "/nowhere/Saga (Disc 2).cue"},
                                      {0, nullptr, "/nowhere/Saga (Disc 3).cue"}};
  m->discs = discs;
  m->disc_count = 3;
  Frames();
  EXPECT_TRUE(Shown("Setup required"));
  EXPECT_TRUE(Shown("Cyclovane needs a disc image to launch. You must legally own the dumps."));
  EXPECT_TRUE(Shown("1. PlayStation BIOS (optional)"));
  EXPECT_TRUE(Shown("OpenBIOS"));
  EXPECT_TRUE(Disabled("Use OpenBIOS##setup"));
  ASSERT_TRUE(Hover("Use OpenBIOS##setup"));
  EXPECT_TRUE(Shown("OpenBIOS is already selected."));
  EXPECT_TRUE(Shown("2. Disc images (3)"));
  EXPECT_TRUE(Shown("0 of 3 located"));
  EXPECT_TRUE(Shown("3. Generate from disc"));
  EXPECT_TRUE(Disabled("Prepare disc\xE2\x80\xA6"));
  ASSERT_TRUE(Hover("Prepare disc\xE2\x80\xA6"));
  EXPECT_TRUE(Shown("Select a verified disc image first"));
  EXPECT_TRUE(Disabled("Find other discs"));
  ASSERT_TRUE(Hover("Find other discs"));
  EXPECT_TRUE(Shown("Pick one disc first, then this looks for the rest."));

  // One disc found: the button looks for the others.
  launcher_model_set_disc_path(m.get(), 0, one.c_str());
  Frames();
  EXPECT_TRUE(Shown("1 of 3 located"));
  ASSERT_FALSE(Disabled("Find other discs"));
  // The search looks beside the picked disc. The first click finds nothing because only Disc 1
  // exists there; after Discs 2 and 3 are written, the second click finds both and the count goes
  // from 1 to 3.
  ASSERT_TRUE(Click("Find other discs"));
  EXPECT_STREQ(m->setup_info_text, "No sibling disc images found next to the one you picked -- browse for them.");
  File("Saga (Disc 2).cue");
  File("Saga (Disc 3).cue");
  ASSERT_TRUE(Click("Find other discs"));
  EXPECT_STREQ(m->setup_info_text, "Located 2 more disc image(s).");
  Frames();
  EXPECT_TRUE(Shown("3 of 3 located"));
  EXPECT_TRUE(Shown("Located 2 more disc image(s)."));
  // With all three located there is nothing left to search for, and the same condition unlocks the
  // preparation.
  EXPECT_TRUE(Disabled("Find other discs"));
  EXPECT_FALSE(Disabled("Prepare disc\xE2\x80\xA6"));

  // Without a BIOS the steps move up.
  m->uses_bios = 0;
  Frames();
  EXPECT_TRUE(Shown("1. Disc images (3)"));
  EXPECT_TRUE(Shown("2. Generate from disc"));
}

TEST_F(SetupWizard, TrackImageWarning) {
  struct Case {
    const char* file;
    bool warned;
  } cases[] = {{"GAME.BIN", true}, {"game.img", true}, {"game.cue", false}};
  for (const Case& c : cases) {
    m = Model("psx", "PLAYSTATION");
    launcher_model_set_rom(m.get(), File(c.file).c_str());
    Frames();
    // Runs from the last dot and keeps the case, so GAME.BIN must be recognised in capitals and
    // quoted as ".BIN" in the warning.
    const std::string ext = strrchr(c.file, '.');
    EXPECT_EQ(Shown(("You picked a track image (" + ext +
                     "). Prefer the matching .cue in the same folder so multitrack discs are handled correctly.")
                        .c_str()),
              c.warned)
        << c.file;
    EXPECT_TRUE(Shown("Browse ROM##setup")) << c.file;
  }
}

TEST_F(SetupWizard, HeadingsAndButtonsByState) {
  // confirm-only, preparation, rebuild -> heading, rebuild buttons.
  struct Case {
    // A needed rebuild decides the heading first; without one, a required build step gives "Setup
    // required" and its absence the confirm heading. The rebuild buttons replace the finish button
    // when a rebuild is needed, except when the build step and a preparation are both present, as
    // in the fourth case.
    bool build_step, preparation, rebuild;
    const char* heading;
    bool rebuild_buttons;
  } cases[] = {
      {false, true, false, "Confirm BIOS and ROM", false},
      {false, true, true, "Rebuild required for this BIOS", true},
      {true, true, false, "Setup required", false},
      {true, true, true, "Rebuild required for this BIOS", false},
      {true, false, true, "Rebuild required for this BIOS", true},
      {true, false, false, "Setup required", false},
  };
  for (const Case& c : cases) {
    m = Model("snes", "SUPER NINTENDO");
    m->uses_bios = 1;
    m->build_step_required = c.build_step;
    if (c.preparation) m->prepare_disc_fn = [](const char*, char*, int, char*, int) { return 0; };
    strcpy(m->settings.bios_path, "/bios/retail.bin");
    m->bios_needs_rebuild = c.rebuild;
    Frames();
    const std::string what = std::string(c.heading) + (c.rebuild_buttons ? " / rebuild" : " / finish");
    EXPECT_TRUE(Shown(c.heading)) << what;
    EXPECT_EQ(Shown("Generate & rebuild"), c.rebuild_buttons) << what;
    // The log keeps the ID part of a label, so this is a different button from "Use
    // OpenBIOS##setup" on the BIOS step.
    EXPECT_EQ(Shown("Use OpenBIOS"), c.rebuild_buttons) << what;
    const bool finish = Shown("Continue to launcher") || Shown("Confirm BIOS and ROM");
    EXPECT_EQ(finish, !c.rebuild_buttons) << what;
  }
  // The rebuild button says why it cannot start.
  m = Model("snes", "SUPER NINTENDO");
  m->uses_bios = 1;
  strcpy(m->settings.bios_path, "/bios/retail.bin");
  m->bios_needs_rebuild = 1;
  Frames();
  EXPECT_TRUE(Disabled("Generate & rebuild"));
  ASSERT_TRUE(Hover("Generate & rebuild"));
  EXPECT_TRUE(Shown("Generate is unavailable (project/SDK not found)"));
}

TEST_F(SetupWizard, ToolchainPageNeedsAWayToInstall) {
  m->toolchain_needed = 1;
  m->toolchain_step_done = 0;
  m->setup_step = 0;
  m->toolchain_auto_download = true;
  Frames();
  EXPECT_TRUE(Shown("Build tools"));
  EXPECT_TRUE(Shown("1. Portable toolchain"));
  EXPECT_FALSE(Disabled("Next##tc_next"));
  // Turning the automatic download off leaves the zip as the other way to install. None is
  // selected, so "Next" becomes disabled and its tooltip names both ways.
  ASSERT_TRUE(Click("Download latest portable toolchain##tc"));
  EXPECT_FALSE(m->toolchain_auto_download);
  Frames();
  EXPECT_TRUE(Shown("Toolchain zip"));
  EXPECT_TRUE(Shown("(none selected)"));
  EXPECT_TRUE(Disabled("Next##tc_next"));
  ASSERT_TRUE(Hover("Next##tc_next"));
  EXPECT_TRUE(Shown("Enable automatic download or select a toolchain zip"));

  // An installed toolchain with an update: "Update", "Skip for now".
  m->toolchain_installed = 1;
  m->toolchain_update_available = 1;
  strcpy(m->toolchain_installed_version, "v1.2");
  Frames();
  EXPECT_TRUE(Shown("Toolchain update"));
  EXPECT_TRUE(Shown("Installed: v1.2   Latest: \xE2\x80\x94"));
  ASSERT_TRUE(Click("Skip for now##tc_skip"));
  EXPECT_TRUE(m->toolchain_step_done);
  Frames();
  EXPECT_TRUE(Shown("Setup required"));
  // Back must leave both flags clear; otherwise the update page would be passed over instead of
  // shown again.
  ASSERT_TRUE(Click("Back"));
  EXPECT_FALSE(m->toolchain_step_done);
  EXPECT_FALSE(m->toolchain_update_skipped);
  Frames();
  EXPECT_TRUE(Shown("Toolchain update"));
}

TEST_F(SetupWizard, ProgressModal) {
  m->setup_job_running = 1;  // no job of this model in the record: the poll leaves it alone
  m->prepare_label = "Convert raw dump\xE2\x80\xA6";
  std::string status(500, 'x');
  // Puts a space at 7, 15, 23 and so on, giving words of seven letters that can wrap. It also
  // gives the cut text the known start "xxxxxxx " by which it is looked up.
  for (size_t i = 7; i < status.size(); i += 8) status[i] = ' ';
  snprintf(m->setup_info_text, sizeof m->setup_info_text, "%s", status.c_str());
  m->job_fraction = -1.0f;
  m->job_busy_phase = 0.5f;
  Frames();
  ImGuiWindow* w = ImGui::FindWindowByName("Setup progress");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Size.x, 480.0f);
  EXPECT_TRUE(Shown("Convert raw dump\xE2\x80\xA6"));
  EXPECT_TRUE(Shown("Please wait \xE2\x80\x94 Cyclovane is working. Do not close this window."));
  // The status, cut to two lines with "…".
  const LauncherLoggedItem* cut = ui_.ItemStarting("xxxxxxx ");
  ASSERT_NE(cut, nullptr);
  EXPECT_LT(cut->label.size(), 255u);
  // The ellipsis is one character but three bytes in UTF-8, hence the last three bytes.
  EXPECT_EQ(cut->label.substr(cut->label.size() - 3), "\xE2\x80\xA6");
  // Together with the next check: more than one line high and at most two, with one unit of slack
  // for rounding.
  EXPECT_LE(cut->h, 2.0f * ImGui::GetFontSize() + 1.0f);
  EXPECT_GT(cut->h, ImGui::GetFontSize() + 1.0f);

  // The colour of the status and the bar's fill.
  auto uses = [](ImU32 colour) {
    ImGuiWindow* win = ImGui::FindWindowByName("Setup progress");
    for (const ImDrawVert& v : win->DrawList->VtxBuffer)
      if (v.col == colour) return true;
    return false;
  };
  // Measures the bar from its vertices: the span from leftmost to rightmost in the histogram
  // colour, divided by the content width. If no vertex has that colour, hi stays below lo and the
  // result is 0.
  auto fill = [] {
    ImGuiWindow* win = ImGui::FindWindowByName("Setup progress");
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_PlotHistogram);
    float lo = 1e9f, hi = -1e9f;
    for (const ImDrawVert& v : win->DrawList->VtxBuffer)
      if (v.col == colour) lo = std::min(lo, v.pos.x), hi = std::max(hi, v.pos.x);
    return hi > lo ? (hi - lo) / (win->ContentRegionRect.GetWidth()) : 0.0f;
  };
  const ImU32 warn = color_u32(ui_.theme.warn);
  EXPECT_FALSE(uses(warn));
  EXPECT_NEAR(fill(), 0.5f, 0.05f);  // the busy bar for a negative fraction
  m->job_fraction = 0.25f;
  strcpy(m->setup_info_text, "WARNING: keep this window open");
  Frames();
  EXPECT_TRUE(uses(warn));
  EXPECT_NEAR(fill(), 0.25f, 0.05f);
  EXPECT_TRUE(Shown("WARNING: keep this window open"));

  // A short status still takes two lines; none at all reads "Working…".
  m->setup_info_text[0] = '\0';
  Frames();
  const LauncherLoggedItem* working = ui_.Item("Working\xE2\x80\xA6");
  ASSERT_NE(working, nullptr);
  // The height of the "Working…" text itself, which is less than two lines.
  const float bar_gap = working->h;
  EXPECT_LT(bar_gap, 2.0f * ImGui::GetFontSize());

  // The job's end closes it.
  m->setup_job_running = 0;
  // The wizard is closed as well, so that no popup has a reason to stay. A modal left on the stack
  // would go on blocking input to the windows behind it.
  m->setup_wizard_open = 0;
  Frames();
  EXPECT_FALSE(Shown("Working\xE2\x80\xA6"));
  EXPECT_TRUE(GImGui->OpenPopupStack.empty());
}

// A status of two-byte characters is cut between characters, never inside
// one.
TEST_F(SetupWizard, ProgressStatusCutBetweenCharacters) {
  m->setup_job_running = 1;
  // Each round adds three bytes, so the loop stops after 84 rounds at 252 bytes. A cut at an
  // arbitrary byte could therefore fall inside a character.
  std::string status;
  while (status.size() < 250) status += "\xC3\xA9 ";  // "é "
  snprintf(m->setup_info_text, sizeof m->setup_info_text, "%s", status.c_str());
  Frames();
  const LauncherLoggedItem* cut = ui_.ItemStarting("\xC3\xA9 ");
  ASSERT_NE(cut, nullptr);
  // Takes off the three bytes of the ellipsis. What is left must be a true prefix of the status,
  // and must not end in 0xC3, the first of the two bytes of "é".
  const std::string shown = cut->label.substr(0, cut->label.size() - 3);
  ASSERT_EQ(cut->label.substr(shown.size()), "\xE2\x80\xA6");
  EXPECT_LT(shown.size(), status.size());
  EXPECT_EQ(status.compare(0, shown.size(), shown), 0);
  EXPECT_NE(static_cast<unsigned char>(shown.back()), 0xC3u);  // never half a character
}

// The Game Boy Advance BIOS row names the image by the start of its SHA-1.
TEST_F(SetupWizard, GbaBiosRow) {
  m = Model("gba", "GAME BOY ADVANCE");
  m->uses_bios = 1;
  Frames();
  EXPECT_TRUE(Shown("1. GBA BIOS (required)"));
  EXPECT_TRUE(Shown("(none selected)"));
  const LauncherLoggedItem* row = ui_.ItemStarting("Browse for your gba_bios.bin dump (16 KB, SHA-1 ");
  ASSERT_NE(row, nullptr);
  // Checks only the form, eight lowercase hex digits followed by an ellipsis, and not which digits
  // they are.
  const std::string digits = row->label.substr(strlen("Browse for your gba_bios.bin dump (16 KB, SHA-1 "), 8);
  EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << digits;
  EXPECT_EQ(row->label.substr(strlen("Browse for your gba_bios.bin dump (16 KB, SHA-1 ") + 8, 3), "\xE2\x80\xA6");
  EXPECT_TRUE(Shown("Cyclovane needs a Game Boy Advance BIOS dump and a playable ROM before you can launch. Pick both "
                    "below (you must legally own these dumps)."));
}

}  // namespace
