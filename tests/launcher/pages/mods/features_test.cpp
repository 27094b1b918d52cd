// The mod features page drawn headless over a fake provider: the list's
// order and groups, the search, "Disable all" with its undo, the resource
// walk after switching a feature on, and the detail pane's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "launcher/pages/mod_options.h"
#include "launcher/pages/mod_pages.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/pick.h"
#include "tests/launcher/fake_pickers.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

// N is deduced from the destination array, so a call can't pass a wrong size; a longer string is
// cut at N - 1 characters and still terminated.
template <size_t N>
void put(char (&dst)[N], const std::string& s) {
  std::snprintf(dst, N, "%s", s.c_str());
}

// SetUp fills these by position, as in {"zeta.pack", "boost", "Boost", "Racing", 1, 0, 0, {}}, so
// reordering the fields changes what those rows mean.
struct Feature {
  std::string package, id, name, group;
  int enabled = 0, hidden = 0, maturity = 0;
  std::vector<RecompLauncherCModResource> resources;
};

struct FakeFeatures {
  std::vector<Feature> features;
  // Entries read like "off hud" or "path music=/tmp/m.pak", in call order. The package is left
  // out, so two features with the same id log alike.
  std::vector<std::string> calls;
  std::string fail_disable;  // feature_enable(…, 0) fails for this id
  std::string error;
};

FakeFeatures* F(void* u) { return static_cast<FakeFeatures*>(u); }
// Both keys must match, because two packages in SetUp carry a feature with the id "boost". Null
// when there is none; enable and resource_set dereference the result, so they must be given a
// listed feature.
Feature* find(void* u, const char* pkg, const char* id) {
  for (Feature& f : F(u)->features)
    if (f.package == pkg && f.id == id) return &f;
  return nullptr;
}
int feature_count(void* u) { return static_cast<int>(F(u)->features.size()); }
int feature_get(void* u, int i, RecompLauncherCModFeature* out) {
  if (i < 0 || i >= feature_count(u)) return 0;
  const Feature& f = F(u)->features[static_cast<size_t>(i)];
  put(out->package_id, f.package);
  put(out->package_name, f.package);
  put(out->id, f.id);
  put(out->name, f.name);
  put(out->group, f.group);
  out->enabled = f.enabled;
  out->hidden = f.hidden;
  out->maturity = f.maturity;
  return 1;
}
int option_get(void*, const char*, const char*, int, RecompLauncherCModOption*) { return 0; }
int set_option(void*, const char*, const char*, const char*, const char*) { return 1; }
int enable(void* u, const char* pkg, const char* id, int on) {
  // Logged before the outcome is decided, so a refused switch shows up in calls as well.
  F(u)->calls.push_back(std::string(on ? "on " : "off ") + id);
  if (!on && F(u)->fail_disable == id) return 0;
  find(u, pkg, id)->enabled = on;
  return 1;
}
const char* error(void* u) { return F(u)->error.c_str(); }
// Findings: zeta.pack's boost is made for another ROM, alpha.pack's hud
// lacks a file.
int diagnostic_count(void*, const char* pkg, const char* id) {
  return (std::strcmp(pkg, "zeta.pack") == 0 && std::strcmp(id, "boost") == 0) ||
                 (std::strcmp(pkg, "alpha.pack") == 0 && std::strcmp(id, "hud") == 0)
             ? 1
             : 0;
}
// The index and feature id are ignored and the package alone picks the text, so this relies on
// diagnostic_count to have said that there is a finding.
int diagnostic_get(void*, const char* pkg, const char*, int, RecompLauncherCModDiagnostic* out) {
  out->severity = 2;
  const bool target = std::strcmp(pkg, "zeta.pack") == 0;
  put(out->subject, target ? "target:cyclovane-usa" : "resource:track");
  put(out->message, target ? "This feature does not support the selected stock ROM. It is made for another ROM."
                           : "Required: select a file");
  return 1;
}
int resource_count(void* u, const char* pkg, const char* id) {
  Feature* f = find(u, pkg, id);
  return f ? static_cast<int>(f->resources.size()) : 0;
}
int resource_get(void* u, const char* pkg, const char* id, int i, RecompLauncherCModResource* out) {
  Feature* f = find(u, pkg, id);
  if (!f || i < 0 || i >= static_cast<int>(f->resources.size())) return 0;
  *out = f->resources[static_cast<size_t>(i)];
  return 1;
}
// Stores the path in the fake's own resource and marks it valid, so a later resource_get reports
// the choice. The path is not checked against the disk, and an id with no match is still logged
// and returns 1.
int resource_set(void* u, const char* pkg, const char* id, const char* rid, const char* path) {
  F(u)->calls.push_back(std::string("path ") + rid + "=" + path);
  for (RecompLauncherCModResource& r : find(u, pkg, id)->resources)
    if (std::strcmp(r.id, rid) == 0) {
      put(r.path, path);
      r.valid = 1;
    }
  return 1;
}

RecompLauncherCModResource resource(const char* id, const char* label, const char* format, const char* path) {
  RecompLauncherCModResource r;
  std::memset(&r, 0, sizeof r);
  put(r.id, id);
  put(r.label, label);
  put(r.format, format);
  put(r.path, path);
  r.required = 1;
  return r;
}

class ModFeatures : public ::testing::Test {
 protected:
  void SetUp() override {
    // g_picker is global and outlives the fixture; a picker left open by an earlier test would
    // make Page draw it instead of the features page.
    g_picker = BuiltinPickerState{};
    env_.Set("HOLVEK_BUILTIN_FILE_PICKER", "1");
    // Slots not assigned below stay null and flags stay 0: the diagnostic callbacks, for one, are
    // absent until a test installs them.
    std::memset(&provider_, 0, sizeof provider_);
    provider_.user = &fake_;
    provider_.feature_count = feature_count;
    provider_.feature_get = feature_get;
    provider_.feature_option_get = option_get;
    provider_.feature_enable = enable;
    provider_.feature_set_option = set_option;
    provider_.feature_resource_count = resource_count;
    provider_.feature_resource_get = resource_get;
    provider_.feature_resource_set_path = resource_set;
    provider_.error = error;
    provider_.archive_extension = ".snesmod";
    m_->mod_provider = &provider_;
    // Sorted neither by group nor by name, so the order tests have work to do. Tests address these
    // by position, 0 zeta's boost, 1 hud, 2 beta's boost, 3 trace, and mod_selected_feature holds
    // the same index.
    fake_.features = {
        {"zeta.pack", "boost", "Boost", "Racing", 1, 0, 0, {}},
        {"alpha.pack", "hud", "Big HUD", "", 0, 0, 0, {}},
        {"beta.pack", "boost", "Boost", "Racing", 0, 0, 1, {}},
        {"alpha.pack", "trace", "Tracer", "Audio", 1, 0, 2, {}},
    };
  }
  void TearDown() override { g_picker = BuiltinPickerState{}; }
  void Page() {
    if (g_picker.open)
      draw_builtin_rom_picker_contents(m_.get(), ui_.theme, false);
    else
      draw_mod_features(m_.get(), ui_.theme);
  }
  void Draw() {
    for (int i = 0; i < 4; ++i) ui_.Frame([&] { Page(); });
  }
  bool Click(const char* label, int nth = -1) { return ui_.Click(label, [&] { Page(); }, nth); }
  // The feature rows of the last frame, in drawing order.
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    // A feature row is recognised by the line break in its label: name above, package below.
    // Headings and buttons have none and drop out.
    for (const LauncherLoggedItem& item : launcher_item_log_last_frame())
      if (item.label.find('\n') != std::string::npos) rows.push_back(item.label.substr(0, item.label.find('\n')) +
                                                                        "/" + item.label.substr(item.label.find('\n') + 1));
    return rows;
  }

  EnvGuard env_;
  UiHarness ui_;
  FakeFeatures fake_;
  RecompLauncherCModProvider provider_;
  // Declared last and so destroyed first: the model holds a pointer to provider_, which in turn
  // points to fake_, and neither may go before it.
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

// The two features named Boost share a group too, so the package decides: beta.pack before
// zeta.pack, the reverse of the fake's order.
TEST_F(ModFeatures, GroupsSortWithTheEmptyGroupFirstAndEqualNamesByPackage) {
  Draw();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Big HUD/alpha.pack", "Tracer/alpha.pack", "Boost/beta.pack",
                                              "Boost/zeta.pack"}));
  // "General" is the heading of the empty group. Sorted by its text it would come after Audio, so
  // the y checks show that the empty group itself leads.
  const LauncherLoggedItem* general = UiHarness::Item("General");
  const LauncherLoggedItem* audio = UiHarness::Item("Audio");
  const LauncherLoggedItem* racing = UiHarness::Item("Racing");
  ASSERT_TRUE(general && audio && racing);
  EXPECT_LT(general->y, audio->y);
  EXPECT_LT(audio->y, racing->y);

  // Pure order: equal features keep their order either way.
  ModFeatureListItem a, b;
  std::memset(&a.feature, 0, sizeof a.feature);
  std::memset(&b.feature, 0, sizeof b.feature);
  EXPECT_FALSE(mod_feature_less(a, b));
  EXPECT_FALSE(mod_feature_less(b, a));
  put(b.feature.id, "x");
  EXPECT_TRUE(mod_feature_less(a, b));
}

TEST_F(ModFeatures, SearchSelectionAndForcedOpenHeadings) {
  // A query is matched as one piece of text, ignoring case: "boost racing" finds both Racing
  // features, while the same words swapped find none. Maturity is searchable by word, 1 as
  // "experimental" and 2 as "developer".
  struct Case {
    const char* query;
    std::vector<std::string> rows;
  } cases[] = {
      {"zeta", {"Boost/zeta.pack"}},
      {"developer", {"Tracer/alpha.pack"}},  // maturity 2 only
      {"experimental", {"Boost/beta.pack"}},
      {"boost racing", {"Boost/beta.pack", "Boost/zeta.pack"}},  // id, blank, group: one piece
      {"racing boost", {}},
  };
  for (const Case& c : cases) {
    put(m_->mod_search, c.query);
    Draw();
    EXPECT_EQ(Rows(), c.rows) << c.query;
  }

  put(m_->mod_search, "");
  Draw();
  ASSERT_TRUE(Click("Boost\nbeta.pack"));
  EXPECT_EQ(m_->mod_selected_feature, 2);
  put(m_->mod_search, "hud");
  Draw();
  EXPECT_EQ(m_->mod_selected_feature, 2) << "a feature the search hides stays selected";

  // Collapsing while searching has no effect; without a search it does.
  put(m_->mod_search, "boost");
  Draw();
  ASSERT_TRUE(Click("Racing"));
  EXPECT_EQ(Rows().size(), 2u);
  put(m_->mod_search, "");
  Draw();
  // The click made during the search was not remembered. Had it been, this one would reopen Racing
  // and four rows would show instead of two.
  ASSERT_TRUE(Click("Racing"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Big HUD/alpha.pack", "Tracer/alpha.pack"}));
}

TEST_F(ModFeatures, DisableAllSparesConcealedFeaturesAndUndoesAFailure) {
  fake_.features[3].hidden = 1;  // "trace": enabled and concealed
  provider_.conceal_hidden_features = 1;
  fake_.features[1].enabled = 1;
  Draw();
  ASSERT_TRUE(Click("Disable all"));
  // Calls follow the provider's order, boost before hud, though the page lists hud first. beta's
  // boost is already off and gets no call; trace is skipped because hidden and
  // conceal_hidden_features are both set.
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"off boost", "off hud"}));
  EXPECT_EQ(fake_.features[3].enabled, 1);
  EXPECT_STREQ(m_->mod_status, "All mod features disabled. Changes apply on PLAY.");
  EXPECT_TRUE(launcher_mod_status_is_success(m_.get())) << "news, not a warning";

  // boost and hud on again; the third enabled one (beta's boost) fails: the
  // two switched off come back on, last first.
  fake_.features[0].enabled = fake_.features[1].enabled = fake_.features[2].enabled = 1;
  fake_.features[2].id = "boost2";
  fake_.fail_disable = "boost2";
  // The undo puts the first two back on and the refused one was never off, so the second pass
  // starts from the same state without a reset. With no text from the provider, the generic
  // message appears.
  for (const char* err : {"Locked by the lobby", ""}) {
    fake_.calls.clear();
    fake_.error = err;
    ASSERT_TRUE(Click("Disable all"));
    EXPECT_EQ(fake_.calls,
              (std::vector<std::string>{"off boost", "off hud", "off boost2", "on hud", "on boost"}));
    EXPECT_STREQ(m_->mod_status, err[0] ? err : "The mod operation failed.");
    EXPECT_FALSE(launcher_mod_status_is_success(m_.get()));
    EXPECT_EQ(fake_.features[0].enabled, 1);
    EXPECT_EQ(fake_.features[1].enabled, 1);
  }
}

// A package made for another ROM is no conflict: its finding reads so, with
// no resource line naming the game id; a resource's finding keeps its line.
TEST_F(ModFeatures, FindingsOfAnotherRomNameNoResource) {
  provider_.diagnostic_count = diagnostic_count;
  provider_.diagnostic_get = diagnostic_get;
  const struct {
    int feature;
    const char* message;
    const char* subject;  // null: none shown
  } cases[] = {
      {0, "This feature does not support the selected stock ROM. It is made for another ROM.", nullptr},
      {1, "Required: select a file", "Resource: resource:track"},
  };
  for (const auto& c : cases) {
    m_->mod_selected_feature = c.feature;
    Draw();
    EXPECT_NE(UiHarness::Item(c.message), nullptr) << c.message;
    if (c.subject) {
      EXPECT_NE(UiHarness::Item(c.subject), nullptr) << c.subject;
    }
    EXPECT_EQ(UiHarness::ItemStarting("Resource: target:"), nullptr);
  }
}

TEST_F(ModFeatures, SwitchingOnAsksForMissingFilesInTurn) {
  fake_.features[1].resources = {resource("music", "Music pack", "", ""), resource("voice", "Voice pack", "", "")};
  Draw();
  ASSERT_TRUE(Click("##enabled", 0));  // Big HUD's, first in the list
  ASSERT_TRUE(g_picker.open);
  EXPECT_STREQ(g_picker.title, "Music pack");
  // Finishing the first picker opens the one for the next missing file within the same call; no
  // frame is drawn between these lines.
  builtin_picker_finish("/tmp/m.pak");
  ASSERT_TRUE(g_picker.open);
  EXPECT_STREQ(g_picker.title, "Voice pack");
  // Null stands for a cancelled pick. It ends the walk, and the status names the file still to be
  // chosen.
  builtin_picker_finish(nullptr);
  EXPECT_STREQ(m_->mod_status, "Voice pack not selected. Select it under Files before PLAY.");
  EXPECT_FALSE(g_picker.open);
}

TEST_F(ModFeatures, FilesBlockButtonsByKindAndPath) {
  // The format "folder" or "directory" makes a folder button, while the file entry has no format;
  // a stored path turns "Select" into "Change". valid is 0 in all three, so the wording goes by
  // the path.
  fake_.features[1].resources = {resource("data", "Data folder", "folder", "/tmp/data"),
                                 resource("rom", "Patch file", "", "/tmp/p.ips"),
                                 resource("new", "New folder", "directory", "")};
  m_->mod_selected_feature = 1;
  Draw();
  EXPECT_NE(UiHarness::Item("Change folder"), nullptr);
  EXPECT_NE(UiHarness::Item("Change file"), nullptr);
  EXPECT_NE(UiHarness::Item("Select folder"), nullptr);
  ASSERT_NE(launcher_item_log_find_nth("Open folder", 0), nullptr);
  EXPECT_EQ(launcher_item_log_find_nth("Open folder", 1), nullptr) << "only the folder with a path";
}

// "Open folder" hands the desktop's opener (a fake xdg-open on a PATH of its
// own, which logs its argument) the folder as a file URL; a folder that is
// gone is reported instead.
TEST_F(ModFeatures, OpenFolderHandsTheOpenerAFileUrl) {
  TempDir dir;
  const std::string folder = dir / "music";
  const std::string fakes = dir / "fakes";
  const std::string opened = dir / "opened.txt";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(fakes);
  // The script writes its first argument and a line break, hence the trailing "\n" in the
  // comparison below.
  WriteFileText(fakes + "/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n");
  std::filesystem::permissions(fakes + "/xdg-open", std::filesystem::perms::owner_all);
  // Replaces PATH outright, so a real xdg-open can't be found there. The script still runs, as
  // /bin/sh is given in full and echo is built into the shell.
  env_.Set("PATH", fakes.c_str());
  fake_.features[1].resources = {resource("music", "Music folder", "folder", folder.c_str())};
  m_->mod_selected_feature = 1;
  Draw();
  ASSERT_TRUE(Click("Open folder"));
  EXPECT_STREQ(m_->mod_status, "Music folder opened.");
  // The opener runs detached: wait for its line.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadFileText(opened).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReadFileText(opened), "file://" + folder + "\n");

  // The resource keeps its path while the folder is gone. remove succeeds because the folder is
  // empty.
  std::filesystem::remove(folder);
  ASSERT_TRUE(Click("Open folder"));
  EXPECT_STREQ(m_->mod_status, "Could not open folder: The selected folder does not exist.");
}

TEST_F(ModFeatures, EmptyListTexts) {
  fake_.features.clear();
  // An index past the end of the list: with no features left, the page must bring it back to 0.
  m_->mod_selected_feature = 5;
  Draw();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(m_->mod_selected_feature, 0);
  provider_.feature_enable = nullptr;  // not a features provider: nothing drawn
  Draw();
  EXPECT_EQ(UiHarness::Item("Disable all"), nullptr);
}

}  // namespace
