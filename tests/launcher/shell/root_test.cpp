// The root frame and the action bar, drawn headless with `draw_ui` and
// driven with injected mouse and key events; the tests check the model.
#include "tests/launcher/root_test.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "launcher/netplay/lobby.h"
#include "launcher/shell/loop.h"
#include "launcher/shell/commit.h"
#include "launcher/shell/footer.h"
#include "launcher/panels/pick.h"
#include "tests/launcher/test_files.h"

// The front-end loop's images; none are loaded here.
LauncherTexture g_brand{}, g_wordmark{};

namespace {

constexpr const char* kRoot = "##launcher";
// ImGui names a child window after its parent, a slash, its own name, an underscore and an id.
// This is the fixed front part, without the id.
constexpr const char* kBody = "##launcher/body_";
// ImGui finds a dialog by its title, so these texts double as window names and must match the
// drawn titles exactly.
constexpr const char* kSkipDialog = "Skip the launcher on boot?";
constexpr const char* kRestoreDialog = "Restore default settings?";

// A mod provider whose commit succeeds or fails with a text.
struct Mods {
  RecompLauncherCModProvider table{};
  int commit_result = 1;
  int prepare_result = 0;
  int commits = 0;
  int load_errors = 0;
  // `user` points at this very object, so a Mods must stay where it was built for as long as its
  // table is in use; a copy would still report to the original.
  Mods() {
    table.user = this;
    table.commit = [](void* u, const char*) {
      auto* f = static_cast<Mods*>(u);
      // Counted before the result is known, so failed commits count as well.
      ++f->commits;
      return f->commit_result;
    };
    table.error = [](void*) { return "the track pack needs a newer game"; };
    table.prepare = [](void* u, const char*) { return static_cast<Mods*>(u)->prepare_result; };
    // A constant generation: the selection never looks changed since it was last prepared.
    table.generation = [](void*) { return uint64_t(1); };
    table.load_error_count = [](void* u) { return static_cast<Mods*>(u)->load_errors; };
    // Answers for any index, so `load_errors` alone decides how many packages seem broken.
    table.load_error_get = [](void*, int i, RecompLauncherCModDiagnostic* out) {
      std::snprintf(out->subject, sizeof out->subject, "pack_%d", i);
      return 1;
    };
  }
};

// Each row gets a fresh launcher, so nothing carries over from one set of offers to the next.
TEST(Root, HeaderButtonsFollowTheOffers) {
  struct Case {
    bool provider, assist, credits;
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {false, false, false, {"Settings"}},
      {true, false, false, {"Settings", "Mods"}},
      {false, true, true, {"Settings", "Assist Tools", "Credits"}},
      {true, true, true, {"Settings", "Mods", "Assist Tools", "Credits"}},
  };
  // Listed from left to right. `found` is collected in this order and each button must start
  // further right than the one before. "< Back" is in the list so that its absence from the
  // dashboard is checked too.
  const char* all[] = {"Settings", "Mods", "Assist Tools", "Credits", "< Back"};
  for (const Case& c : cases) {
    HeadlessLauncher ui;
    Mods mods;
    if (c.provider) ui.m->mod_provider = &mods.table;
    ui.m->assist_tools_offered = c.assist;
    ui.m->credits_text = c.credits ? "Code: the Cyclovane team" : nullptr;
    ui.Frame();
    std::vector<const char*> found;
    float right = 0.0f, last_x = -1.0f;
    for (const char* label : all) {
      if (const auto r = ui.Locate(kRoot, label)) {
        found.push_back(label);
        EXPECT_GT(r->Min.x, last_x) << label;
        last_x = r->Min.x;
        right = r->Max.x;
      }
    }
    EXPECT_EQ(found, c.shown);
    // The row ends at the content's right edge.
    const ImGuiWindow* root = HeadlessLauncher::Window(kRoot);
    // `right` is the right edge of the last button found. It must equal the window's right edge
    // less the padding, to within half a pixel.
    EXPECT_NEAR(right, root->Pos.x + root->Size.x - ImGui::GetStyle().WindowPadding.x, 0.5f);
  }
}

TEST(Root, HeaderButtonsAndBackMoveBetweenViews) {
  HeadlessLauncher ui;
  Mods mods;
  ui.m->mod_provider = &mods.table;
  ui.m->assist_tools_offered = 1;
  ui.m->credits_text = "Thanks";
  ui.Frame();
  const struct {
    const char* label;
    int view;
  } header[] = {{"Settings", kViewSettings}, {"Mods", kViewMods}, {"Assist Tools", kViewAssistTools},
                {"Credits", kViewCredits}};
  for (const auto& h : header) {
    SCOPED_TRACE(h.label);
    // Each header button is tried from the dashboard, so one click's view does not affect the
    // next.
    ui.m->view = kViewDashboard;
    ui.Frame();
    ASSERT_TRUE(ui.Click(kRoot, h.label));
    EXPECT_EQ(ui.m->view, h.view);
  }

  // Back does not always mean the dashboard: the lobby browser and the sign-in page return to the
  // online mode page.
  const struct {
    int from, to;
  } back[] = {{kViewSettings, kViewDashboard}, {kViewController, kViewDashboard}, {kViewMods, kViewDashboard},
              {kViewCredits, kViewDashboard},  {kViewNetplay, kViewNetplayMode}, {kViewSignIn, kViewNetplayMode}};
  for (const auto& b : back) {
    SCOPED_TRACE(b.from);
    ui.m->view = b.from;
    ui.Frame();
    ASSERT_TRUE(ui.Click(kRoot, "< Back"));
    EXPECT_EQ(ui.m->view, b.to);
  }
  // The lobby page has no Back button, so it cannot be left by this route.
  ui.m->view = kViewLobby;
  ui.Frame();
  EXPECT_FALSE(ui.Locate(kRoot, "< Back"));
}

TEST(Root, PlayWithoutAVerifiedRomIsDisabledAndExplains) {
  HeadlessLauncher ui;
  ui.m->setup_wizard_offered = 1;
  ui.Frame();
  const auto play = ui.Locate(kRoot, "##play");
  ASSERT_TRUE(play);
  // Resting on a disabled button must still explain why it is disabled. ImGui names its tooltip
  // window "##Tooltip_" with a two-digit number, hence the name below.
  ui.MoveTo(play->GetCenter());
  EXPECT_TRUE(HeadlessLauncher::Shown("##Tooltip_00"));
  // Neither a click nor Enter launches; the click opens the setup wizard.
  ASSERT_TRUE(ui.Click(kRoot, "##play"));
  ui.Press(ImGuiKey_Enter);
  // Covers both the click and the Enter key, since either one would have set a close request.
  EXPECT_EQ(ui.m->close_request, kCloseNone);
  EXPECT_TRUE(ui.m->setup_wizard_open);

  // With the game file verified the tooltip is gone.
  ui.VerifiedRom();
  // The pointer moves to the button's corner and back to its centre, so the tooltip is looked for
  // while the button is hovered.
  ui.MoveTo(ImVec2(play->Min.x + 1.0f, play->Min.y + 1.0f));
  ui.MoveTo(play->GetCenter());
  EXPECT_FALSE(HeadlessLauncher::Shown("##Tooltip_00"));
}

// Removes one obstacle at a time, which pins the order of the reasons: the BIOS first, then the
// disc, then its verification.
TEST(Root, PlayBlockedReasons) {
  auto m = MakeModel("psx");
  m->uses_bios = 1;
  EXPECT_STREQ(launcher_footer_play_blocked_reason(m.get()), "Select a valid BIOS first (or Use OpenBIOS when this build allows it).");
  // Once the game names a BIOS, the message names it too instead of the general text.
  m->bios_name = "SCPH-1001";
  EXPECT_STREQ(launcher_footer_play_blocked_reason(m.get()), "Select the SCPH-1001 first");
  m->bios_ok = 1;
  EXPECT_STREQ(launcher_footer_play_blocked_reason(m.get()), "Select a valid Disc first");
  m->rom_selected = 1;
  std::strcpy(m->rom_size_text, "700 MB");
  // The disc is now selected and has a size, so only this verdict still holds PLAY back, and the
  // wording changes from valid to verified.
  m->disc_verdict = 3;
  EXPECT_STREQ(launcher_footer_play_blocked_reason(m.get()), "Select a verified Disc first");

  auto snes = MakeModel();
  snes->rom_selected = 1;
  std::strcpy(snes->rom_size_text, "1 MB");
  snes->setup_job_running = 1;
  EXPECT_STREQ(launcher_footer_play_blocked_reason(snes.get()), "Wait for the current setup job to finish");
  // A size text of "--" means no valid file even though `rom_selected` is set. The setup job is
  // still marked as running, so this also shows that the missing ROM is reported first.
  std::strcpy(snes->rom_size_text, "--");
  EXPECT_STREQ(launcher_footer_play_blocked_reason(snes.get()), "Select a valid ROM first");
}

// The game file is verified and a BIOS path is set, but the BIOS has not passed its check. PLAY
// then asks through the prompt instead of launching or doing nothing.
TEST(Root, PlayHeldBackByTheBiosOpensTheBiosPrompt) {
  HeadlessLauncher ui;
  ui.VerifiedRom();
  ui.m->uses_bios = 1;
  std::strcpy(ui.m->settings.bios_path, "/bios/boot.rom");
  ui.Frame();
  ASSERT_TRUE(ui.Click(kRoot, "##play"));
  EXPECT_TRUE(ui.m->bios_play_prompt_open);
  EXPECT_EQ(ui.m->close_request, kCloseNone);
}

TEST(Root, PlayLaunchesAndClearsTheModStatus) {
  HeadlessLauncher ui;
  Mods mods;
  // Without background preparation the commit runs within the click itself: the count below is
  // already 1 with no job started or finished by the test.
  mods.table.prepare_in_background = 0;
  ui.m->mod_provider = &mods.table;
  ui.VerifiedRom();
  std::strcpy(ui.m->mod_status, "an old failure");
  LauncherModPreparation record;
  // Registers a record that lives on this test's stack, so it is taken out again with null before
  // the test returns.
  launcher_set_launch_commit(&record);
  ui.Frame();
  ASSERT_TRUE(ui.Click(kRoot, "##play"));
  EXPECT_EQ(ui.m->close_request, kClosePlay);
  EXPECT_STREQ(ui.m->mod_status, "");
  EXPECT_EQ(mods.commits, 1);
  launcher_set_launch_commit(nullptr);
}

TEST(Root, FailingCommitShowsTheProvidersTextOnTheModsView) {
  HeadlessLauncher ui;
  Mods mods;
  mods.commit_result = 0;
  mods.table.prepare_in_background = 1;
  ui.m->mod_provider = &mods.table;
  ui.VerifiedRom();
  LauncherModPreparation record;
  launcher_set_launch_commit(&record);
  ui.Frame();
  // Play arms the job; the loop runs it and takes the result.
  ASSERT_TRUE(ui.Click(kRoot, "##play"));
  // The click only marks the record as busy and does not launch.
  ASSERT_TRUE(record.busy);
  // From here the test plays the front-end loop: it starts the armed job, waits for `done`, then
  // collects the result on its own thread. Only the last step touches the model, with the
  // provider's text and the Mods view.
  launcher_commit_start_pending(&record, false);
  while (!record.done.load()) std::this_thread::yield();
  EXPECT_FALSE(launcher_commit_finish(&record, ui.m.get()));
  EXPECT_STREQ(ui.m->mod_status, "the track pack needs a newer game");
  EXPECT_EQ(ui.m->view, kViewMods);
  EXPECT_EQ(ui.m->close_request, kCloseNone);
  launcher_set_launch_commit(nullptr);
}

// A patch that does not apply to the game holds PLAY back: the mods view,
// which holds the patch row, opens with the patch's status, and nothing is
// committed.
TEST(Root, PatchFailingOnPlayOpensTheModsView) {
  // The provider would commit successfully, so a commit count of 0 can only come from the patch
  // stopping PLAY first.
  HeadlessLauncher ui;
  Mods mods;
  mods.table.prepare_in_background = 0;
  ui.m->mod_provider = &mods.table;
  ui.VerifiedRom();
  TempDir dir;
  const std::string rom = dir / "game.sfc", patch = dir / "other.ips";
  // The patch is applied to real files, so both are written to disk; the patch file's text is no
  // valid patch, which makes the rejection certain.
  WriteFileText(rom, std::string(0x8000, 'r'));
  WriteFileText(patch, "not a patch at all");
  std::snprintf(ui.m->rom_path, sizeof ui.m->rom_path, "%s", rom.c_str());
  std::strcpy(ui.m->rom_sha1, "0123456789abcdef0123456789abcdef01234567");
  const std::string cache = dir.path();
  ui.m->rom_patch_cache_dir = cache.c_str();
  ui.m->rom_patch_offered = 1;
  launcher_model_set_rom_patch(ui.m.get(), patch.c_str());
  // Choosing a patch also switches it on, with no separate toggle.
  ASSERT_EQ(ui.m->settings.rom_patch_enabled, 1);
  LauncherModPreparation record;
  launcher_set_launch_commit(&record);
  ui.Frame();
  ASSERT_EQ(ui.m->view, kViewDashboard);
  ASSERT_TRUE(ui.Click(kRoot, "##play"));
  EXPECT_EQ(ui.m->view, kViewMods);
  EXPECT_STREQ(ui.m->rom_patch_status, "Patch rejected: wrong source, invalid data, or checksum failure.");
  EXPECT_EQ(ui.m->close_request, kCloseNone);
  EXPECT_EQ(mods.commits, 0);
  ui.Frame();
  bool row = false;
  // The row is a child window whose full name also holds its parent and an id, so a part of the
  // name is searched for. ImGui keeps windows that are no longer drawn, hence the test for Active.
  for (ImGuiWindow* w : GImGui->Windows) row |= w->Active && std::strstr(w->Name, "/##rom_patch") != nullptr;
  EXPECT_TRUE(row) << "the mods view shows the patch row";

  // Switched off, the same PLAY goes ahead unpatched.
  launcher_model_set_view(ui.m.get(), kViewDashboard);
  // Choosing the patch had switched it on, so one toggle switches it off.
  launcher_model_toggle_rom_patch(ui.m.get());
  ui.Frame();
  ASSERT_TRUE(ui.Click(kRoot, "##play"));
  EXPECT_EQ(ui.m->close_request, kClosePlay);
  // The first commit of the whole test: the rejected attempt had made none.
  EXPECT_EQ(mods.commits, 1);
  launcher_set_launch_commit(nullptr);
}

TEST(Root, InGameQuitGameAndTheFocusShortcut) {
  HeadlessLauncher ui;
  ui.m->in_game = 1;
  // Offered on purpose, to show that being in a game hides NETPLAY all the same.
  ui.m->netplay_offered = 1;
  ui.VerifiedRom();
  ui.Frame();
  EXPECT_FALSE(ui.Locate(kRoot, "NETPLAY"));
  // Backspace moves the keyboard focus from PLAY to QUIT GAME.
  ASSERT_TRUE(ui.Locate(kRoot, "##play"));
  ui.Press(ImGuiKey_Backspace);
  // Rebuilds the id ImGui gives a button of this label placed directly in the root window. Drawing
  // the button inside a pushed id would change the hash and fail this check.
  EXPECT_EQ(GImGui->NavId, ImHashStr("QUIT GAME", 0, HeadlessLauncher::Window(kRoot)->ID));
  ASSERT_TRUE(ui.Click(kRoot, "QUIT GAME"));
  EXPECT_EQ(ui.m->close_request, kCloseQuit);
}

TEST(Root, NetplayButtonOnTheFirstPagesOnly) {
  HeadlessLauncher ui;
  ui.m->netplay_offered = 1;
  for (int view : {kViewDashboard, kViewSettings, kViewController, kViewMods, kViewCredits}) {
    SCOPED_TRACE(view);
    ui.m->view = view;
    ui.Frame();
    // Relies on the order of the view constants: dashboard, settings and controller come no later
    // than `kViewController`, mods and credits after it. Reordering them breaks this comparison.
    EXPECT_EQ(bool(ui.Locate(kRoot, "NETPLAY")), view <= kViewController);
  }
  ui.m->view = kViewSettings;
  ui.Frame();
  ASSERT_TRUE(ui.Click(kRoot, "NETPLAY"));
  EXPECT_EQ(ui.m->view, kViewNetplayMode);
  // The online mode page has no PLAY button.
  EXPECT_FALSE(ui.Locate(kRoot, "##play"));
}

TEST(Root, SkipCheckBoxAsksFirstThenSkips) {
  HeadlessLauncher ui;
  ui.Frame();
  ASSERT_TRUE(ui.Click(kRoot, "Skip launcher on boot"));
  EXPECT_TRUE(ui.m->skip_confirm_open);
  // Ticking the box only raises the question; the setting stays 0 until the dialog's own button
  // confirms it.
  EXPECT_EQ(ui.m->settings.SkipLauncher, 0);
  // The click raises the flag, and this frame gives the dialog a chance to be drawn before it is
  // looked up.
  ui.Frame();
  ASSERT_TRUE(HeadlessLauncher::Shown(kSkipDialog));
  ASSERT_TRUE(ui.Click(kSkipDialog, "Cancel"));
  EXPECT_FALSE(ui.m->skip_confirm_open);
  EXPECT_FALSE(HeadlessLauncher::DialogOpen(kSkipDialog));
  EXPECT_EQ(ui.m->settings.SkipLauncher, 0);

  ASSERT_TRUE(ui.Click(kRoot, "Skip launcher on boot"));
  ui.Frame();
  ASSERT_TRUE(ui.Click(kSkipDialog, "Skip on Boot"));
  EXPECT_EQ(ui.m->settings.SkipLauncher, 1);
  ui.Frame();
  EXPECT_FALSE(HeadlessLauncher::DialogOpen(kSkipDialog));

  // Turning it off needs no confirmation.
  ASSERT_TRUE(ui.Click(kRoot, "Skip launcher on boot"));
  // The change takes effect with the click itself, and no dialog flag is raised.
  EXPECT_EQ(ui.m->settings.SkipLauncher, 0);
  EXPECT_FALSE(ui.m->skip_confirm_open);
}

TEST(Root, RestoreDefaultsDialog) {
  HeadlessLauncher ui;
  ui.m->view = kViewSettings;
  ui.Frame();
  EXPECT_FALSE(ui.Locate(kRoot, "Restore Defaults"));  // the host gave no defaults

  ui.m->defaults_present = 1;
  // The defaults differ from the current depth, 100 against 200, so the test can tell a cancelled
  // restore from a completed one.
  ui.m->defaults.RewindDepth = 100;
  ui.m->defaults.RewindInterval = 4;
  ui.m->settings.RewindDepth = 200;
  ui.Frame();
  ASSERT_TRUE(ui.Click(kRoot, "Restore Defaults"));
  EXPECT_TRUE(ui.m->restore_confirm_open);
  ui.Frame();
  ASSERT_TRUE(ui.Click(kRestoreDialog, "Cancel"));
  EXPECT_EQ(ui.m->settings.RewindDepth, 200);

  ASSERT_TRUE(ui.Click(kRoot, "Restore Defaults"));
  ui.Frame();
  // The header button and the dialog button share this label; the window name given to Click tells
  // them apart.
  ASSERT_TRUE(ui.Click(kRestoreDialog, "Restore Defaults"));
  EXPECT_EQ(ui.m->settings.RewindDepth, 100);
  EXPECT_EQ(ui.m->settings.RewindInterval, 4);
  EXPECT_FALSE(ui.m->restore_confirm_open);
  ui.Frame();
  EXPECT_FALSE(HeadlessLauncher::DialogOpen(kRestoreDialog));
}

// The built-in file browser says what it is in its first line: no empty
// title bar above it.
TEST(Root, TheBuiltInBrowserHasNoEmptyTitleBar) {
  HeadlessLauncher ui;
  ui.Frame();
  PickRequest r;
  r.title = "Select ROM";
  r.on_done = [](const char*) {};
  open_builtin_picker(ui.m.get(), std::move(r));
  ui.Frame();
  // Two frames let the requested browser open and settle before its window flags are read.
  ui.Frame();
  ImGuiWindow* browser = HeadlessLauncher::Window("##builtin_picker_modal");
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->Active);
  EXPECT_TRUE(browser->Flags & ImGuiWindowFlags_NoTitleBar);
  // Ends the browser with no file chosen, and the frame after it lets the window go, so no open
  // picker is left behind for a later test.
  builtin_picker_finish(nullptr);
  ui.Frame();
}

TEST(Root, DialogsWaitWhileACommitJobRunsAndCloseWithTheirFlag) {
  HeadlessLauncher ui;
  LauncherModPreparation record;
  // Set by hand with no job behind it, since only the busy mark matters to the dialogs.
  record.busy = true;
  launcher_set_launch_commit(&record);
  ui.m->skip_confirm_open = 1;
  ui.Frame();
  ui.Frame();
  EXPECT_FALSE(HeadlessLauncher::DialogOpen(kSkipDialog));
  record.busy = false;
  ui.Frame();
  // The request was held rather than dropped: `skip_confirm_open` stayed set while the record was
  // busy, and the dialog appears in the first frame after that.
  EXPECT_TRUE(HeadlessLauncher::Shown(kSkipDialog));
  // Cleared elsewhere: gone in the same frame.
  ui.Frame([&] { ui.m->skip_confirm_open = 0; });
  EXPECT_FALSE(HeadlessLauncher::DialogOpen(kSkipDialog));
  // Two requests at once: one dialog after the other.
  ui.m->skip_confirm_open = 1;
  ui.m->restore_confirm_open = 1;
  ui.m->defaults_present = 1;
  ui.Frame();
  ui.Frame();
  EXPECT_TRUE(HeadlessLauncher::Shown(kSkipDialog));
  // With both flags raised, the skip dialog goes first and the restore request waits; it is shown
  // once Cancel has cleared the first.
  EXPECT_FALSE(HeadlessLauncher::DialogOpen(kRestoreDialog));
  ASSERT_TRUE(ui.Click(kSkipDialog, "Cancel"));
  ui.Frame();
  EXPECT_TRUE(HeadlessLauncher::Shown(kRestoreDialog));
  launcher_set_launch_commit(nullptr);
}

TEST(Root, ModsViewComposition) {
  HeadlessLauncher ui;
  Mods mods;
  mods.load_errors = 2;
  ui.m->mod_provider = &mods.table;
  ui.m->view = kViewMods;
  // Asks for the features page, which this provider cannot serve; the frame below must correct the
  // model to page 1.
  ui.m->mods_page = 0;
  ui.Frame();
  EXPECT_TRUE(ui.Locate(kBody, "2 mod packages could not be loaded"));
  // Without the feature entries only the packages page exists.
  EXPECT_EQ(ui.m->mods_page, 1);
  EXPECT_FALSE(ui.Locate(kBody, "Features"));

  mods.load_errors = 1;
  // The Features page depends on these entries being present, not on their answers: the count is 0
  // and the page is still offered.
  mods.table.feature_count = [](void*) { return 0; };
  mods.table.feature_get = [](void*, int, RecompLauncherCModFeature*) { return 0; };
  mods.table.feature_option_get = [](void*, const char*, const char*, int, RecompLauncherCModOption*) { return 0; };
  mods.table.feature_enable = [](void*, const char*, const char*, int) { return 0; };
  mods.table.feature_set_option = [](void*, const char*, const char*, const char*, const char*) { return 0; };
  ui.Frame();
  // One failure takes the singular wording, where two took the plural above.
  EXPECT_TRUE(ui.Locate(kBody, "1 mod package could not be loaded"));
  ASSERT_TRUE(ui.Click(kBody, "Features"));
  EXPECT_EQ(ui.m->mods_page, 0);
}

// On the online pages the header offers the player name, which opens its
// dialog over the current name.
TEST(Root, PlayerNameButtonOpensTheDialog) {
  HeadlessLauncher ui;
  ui.m->netplay_offered = 1;
  ui.m->view = kViewNetplayMode;
  ui.Frame();
  ASSERT_TRUE(ui.Click(kRoot, "Set player name"));
  EXPECT_EQ(ui.m->player_name_open, 1);
  // With no name set yet, the edit field starts empty.
  EXPECT_STREQ(ui.m->player_name_edit, "");

  ui.m->player_name_open = 0;
  std::strcpy(ui.m->player_name, "Ana");
  // Clearing the flag by hand leaves the dialog a moment to close; the header must be free again
  // before the name button is clicked.
  ui.Frame();
  ui.Frame();
  ASSERT_TRUE(ui.Click(kRoot, "Ana"));
  EXPECT_EQ(ui.m->player_name_open, 1);
  // The dialog edits a copy filled from the current name, so `player_name` itself stays as it is
  // while typing.
  EXPECT_STREQ(ui.m->player_name_edit, "Ana");

  ui.m->player_name_open = 0;
  // The name button belongs to the online pages, so the settings page must not show it.
  ui.m->view = kViewSettings;
  ui.Frame();
  ui.Frame();
  EXPECT_FALSE(ui.Locate(kRoot, "Ana"));
}

TEST(Root, LobbyIsFollowed) {
  // Static, because a lambda without captures can reach only static or global variables, and the
  // callback must see the change made halfway through the test.
  static int in_lobby = 1;
  RecompLauncherCNetplayCallbacks np{};
  np.in_lobby = [](void*) { return RecompLauncherCBool(in_lobby); };
  HeadlessLauncher ui;
  ui.m->netplay_offered = 1;
  ui.m->netplay = &np;
  ui.m->view = kViewSettings;
  ui.Frame();
  EXPECT_EQ(ui.m->view, kViewLobby);
  // Set by hand as if the lobby's settings had been synced. Leaving the lobby must reset this
  // global and close the settings dialog, or the next lobby would start from stale state.
  g_lobby_settings_synced = true;
  ui.m->lobby_settings_open = 1;
  in_lobby = 0;
  ui.Frame();
  EXPECT_EQ(ui.m->view, kViewNetplay);
  EXPECT_FALSE(ui.m->lobby_settings_open);
  EXPECT_FALSE(g_lobby_settings_synced);
}



// The setup flow's dialogs on a made-up disc configuration; the files the
// BIOS operations remember land in a scratch working directory.
class SetupDialogs : public testing::Test {
 protected:
  // The working directory and APPIMAGE belong to the whole process and both point into the scratch
  // directory here, so TearDown has to undo both for the tests that follow.
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    setenv("APPIMAGE", (dir_ / "prog").c_str(), 1);
    ui.VerifiedRom();
    ui.m->uses_bios = 1;
    std::strcpy(ui.m->settings.bios_path, "/bios/retail.bin");
    // The game file is verified, so this flag is what makes PLAY stop at the BIOS prompt.
    ui.m->bios_needs_rebuild = 1;
  }
  void TearDown() override {
    // A job a button started ends before the next test.
    for (int i = 0; i < 5000 && (ui.m->setup_job_running || launcher_prep_worker_busy()); ++i) {
      // Polls the model on each turn, since the wait covers both the model's running flag and the
      // worker. With 5000 turns of a millisecond or more it gives up after about five seconds
      // instead of hanging.
      launcher_model_poll_prepare_disc(ui.m.get());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    unsetenv("APPIMAGE");
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  }
  // A prepare job that fails at once: it writes its message within the caller's capacity and
  // returns 0.
  static int NoBiosPrepare(const char*, char* message, int capacity, LauncherJobProgressFn, void*) {
    std::snprintf(message, size_t(capacity), "no compiler");
    return 0;
  }
  TempDir dir_;
  std::filesystem::path old_cwd_;
  // Declared last, so the launcher is destroyed before the scratch directory is removed.
  HeadlessLauncher ui;
};

constexpr const char* kPlayPrompt = "BIOS not ready to Play";
constexpr const char* kSwitchDialog = "Switch BIOS?";

TEST_F(SetupDialogs, PlayHeldBackByTheBiosAsksFirst) {
  ui.Frame();
  ASSERT_TRUE(ui.Click(kRoot, "##play"));
  EXPECT_TRUE(ui.m->bios_play_prompt_open);
  EXPECT_EQ(ui.m->close_request, kCloseNone);
  ui.Frame();
  ASSERT_TRUE(HeadlessLauncher::Shown(kPlayPrompt));
  // Nothing to rebuild with: the button stays inert.
  ASSERT_TRUE(ui.Click(kPlayPrompt, "Generate & rebuild\xE2\x80\xA6"));
  // Click reports only that the button was found and pressed; the prompt staying open shows that
  // the press had no effect.
  EXPECT_TRUE(ui.m->bios_play_prompt_open);
  ASSERT_TRUE(ui.Click(kPlayPrompt, "Cancel"));
  EXPECT_FALSE(ui.m->bios_play_prompt_open);
  EXPECT_STREQ(ui.m->settings.bios_path, "/bios/retail.bin");
  ui.Frame();
  EXPECT_FALSE(HeadlessLauncher::DialogOpen(kPlayPrompt));

  ASSERT_TRUE(ui.Click(kRoot, "##play"));
  ui.Frame();
  ASSERT_TRUE(ui.Click(kPlayPrompt, "Use OpenBIOS"));
  EXPECT_FALSE(ui.m->bios_play_prompt_open);
  // Choosing OpenBIOS empties the path and closes the prompt but does not launch; the player has
  // to press PLAY again.
  EXPECT_STREQ(ui.m->settings.bios_path, "");
  EXPECT_EQ(ui.m->close_request, kCloseNone);

  // With a BIOS-prepare job the first button prepares it; a failure rolls
  // nothing back here and leaves its message.
  ui.m->setup_wizard_offered = 1;
  ui.m->bios_prepare_fn = NoBiosPrepare;
  // The OpenBIOS choice above emptied the path, so the state that holds PLAY back is set up again
  // before the next attempt.
  std::strcpy(ui.m->settings.bios_path, "/bios/retail.bin");
  ui.m->bios_needs_rebuild = 1;
  ui.m->bios_ok = 1;
  ASSERT_TRUE(ui.Click(kRoot, "##play"));
  ui.Frame();
  ASSERT_TRUE(ui.Click(kPlayPrompt, "Prepare BIOS"));
  EXPECT_FALSE(ui.m->bios_play_prompt_open);
  // Frames are drawn until the job has ended and its result has reached the model. The limit turns
  // a job that never ends into a failed check below.
  for (int i = 0; i < 5000 && ui.m->setup_job_running; ++i) ui.Frame();
  EXPECT_STREQ(ui.m->setup_error_text, "no compiler");
  EXPECT_EQ(ui.m->close_request, kCloseNone);
}

TEST_F(SetupDialogs, SwitchBiosButtons) {
  // The current BIOS is in order, so the dialog is about the candidate alone and not about a
  // rebuild already due.
  ui.m->bios_needs_rebuild = 0;
  ui.m->bios_ok = 1;
  struct Case {
    const char* button;
    const char* bios_after;
  } cases[] = {{"Cancel", "/bios/old.bin"}, {"Use OpenBIOS", ""}, {"Generate & rebuild\xE2\x80\xA6", "/bios/old.bin"}};
  ui.m->prepare_disc_fn = [](const char*, char*, int, char*, int) { return 0; };
  ui.m->rom_selected = 0;  // Generate needs a disc image: inert
  for (const Case& c : cases) {
    // Every row starts from the same current and candidate paths, because Use OpenBIOS empties the
    // first and the closing buttons clear the second.
    std::strcpy(ui.m->settings.bios_path, "/bios/old.bin");
    std::strcpy(ui.m->bios_candidate_path, "/bios/retail.bin");
    ui.m->bios_confirm_open = 1;
    ui.Frame();
    ui.Frame();
    ASSERT_TRUE(HeadlessLauncher::Shown(kSwitchDialog)) << c.button;
    ASSERT_TRUE(ui.Click(kSwitchDialog, c.button)) << c.button;
    EXPECT_STREQ(ui.m->settings.bios_path, c.bios_after) << c.button;
    // Tells the Generate row apart by its first letter. Another label starting with G would
    // wrongly be treated as inert.
    const bool inert = c.button[0] == 'G';
    EXPECT_EQ(bool(ui.m->bios_confirm_open), inert) << c.button;
    if (!inert) {
      EXPECT_STREQ(ui.m->bios_candidate_path, "") << c.button;
    }
    // The inert button leaves the dialog open, so it is closed by hand and drawn once more before
    // the next row opens it.
    ui.m->bios_confirm_open = 0;
    ui.Frame();
  }
  // Accepted with a disc image: the switch happens, and without a setup
  // wizard to continue in it is rolled back at once.
  ui.VerifiedRom();
  std::strcpy(ui.m->settings.bios_path, "/bios/old.bin");
  std::strcpy(ui.m->bios_candidate_path, "/bios/retail.bin");
  ui.m->bios_confirm_open = 1;
  ui.Frame();
  ui.Frame();
  ASSERT_TRUE(ui.Click(kSwitchDialog, "Generate & rebuild\xE2\x80\xA6"));
  EXPECT_FALSE(ui.m->bios_confirm_open);
  EXPECT_FALSE(ui.m->setup_job_running);
  EXPECT_STREQ(ui.m->settings.bios_path, "/bios/old.bin");
  // After the rollback the old path is back in use, and the model no longer marks a previous BIOS
  // as kept.
  EXPECT_FALSE(ui.m->bios_previous_kept);
}

TEST_F(SetupDialogs, FmvDialogsStartTheirJobs) {
  struct Case {
    const char* dialog;
    const char* accept;
    uint8_t LauncherModel::*flag;
    const char* needs_disc;
  } cases[] = {{"Optimize FMV Playback?", "Start training", &LauncherModel::pgo_confirm_open,
                "Select a disc image before optimizing FMV."},
               {"Apply FMV Timing Opt?", "Generate & rebuild", &LauncherModel::fmv_timing_confirm_open,
                "Select a disc image before applying FMV timing."}};
  // One function serves both jobs and would report failure if it ran. The messages expected below
  // come from the check for a disc image instead.
  ui.m->pgo_job = ui.m->fmv_timing_job = [](const char*, char*, int, char*, int, LauncherJobProgressFn, void*) {
    return 0;
  };
  for (const Case& c : cases) {
    // Only the path is emptied; the other marks of a verified disc stay. Both jobs must therefore
    // look at the path itself.
    ui.m->rom_path[0] = '\0';
    (*ui.m).*c.flag = 1;
    ui.Frame();
    ui.Frame();
    ASSERT_TRUE(HeadlessLauncher::Shown(c.dialog)) << c.dialog;
    ASSERT_TRUE(ui.Click(c.dialog, "Cancel"));
    EXPECT_FALSE((*ui.m).*c.flag) << c.dialog;
    (*ui.m).*c.flag = 1;
    ui.Frame();
    ui.Frame();
    ASSERT_TRUE(ui.Click(c.dialog, c.accept)) << c.dialog;
    // Accepting closes the dialog even though the job cannot start; the reason is left in
    // `setup_error_text`.
    EXPECT_FALSE((*ui.m).*c.flag) << c.dialog;
    EXPECT_STREQ(ui.m->setup_error_text, c.needs_disc) << c.dialog;
    ui.Frame();
    EXPECT_FALSE(HeadlessLauncher::DialogOpen(c.dialog)) << c.dialog;
  }
}

}  // namespace
