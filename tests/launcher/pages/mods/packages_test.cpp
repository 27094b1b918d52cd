// The mod packages page drawn headless over a fake provider: the list and
// its selection, the search, version rollback, removal, installing through
// the built-in browser, package mode, and the author line's links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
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

// Drives the packages page frame by frame against an in-memory provider, whose callbacks reach a
// FakeMods through the user pointer and note requests as text. The fixture hooks the callbacks
// into a model and draws either the built-in browser or the page, depending on g_picker.open.
// Tests click items by label, then compare the noted calls with the model's selection and status.
// The callbacks that request a change leave the package list alone, so a removed package stays
// listed and keeps its index. The author line test at the end calls its function directly, without
// drawing.
template <size_t N>
void put(char (&dst)[N], const std::string& s) {
  std::snprintf(dst, N, "%s", s.c_str());
}

// SetUp fills this by position, so a new member placed before options would shift the values
// there. feature_on comes last and is left to its default.
struct FakePackage {
  std::string id, name, author;
  std::vector<std::string> versions;  // the first is selected
  bool removable = false;
  bool enabled = false;
  bool hidden_only = false;  // its one feature is hidden
  std::vector<RecompLauncherCModOption> options;
  bool feature_on = false;  // its one feature is switched on
};

struct FakeMods {
  std::vector<FakePackage> packages;
  // Requests in order of arrival, such as "select beta.pack 1.5.0". It keeps growing over frames,
  // so tests clear it just before the click they want to check.
  std::vector<std::string> calls;
  std::string error;
  // While true, the callbacks that go through logged() still note the request but return 0, and
  // the page then takes its message from error.
  bool refuse = false;
};

FakeMods* F(void* u) { return static_cast<FakeMods*>(u); }

int package_count(void* u) { return static_cast<int>(F(u)->packages.size()); }
// Returns 0 for an index outside the list and leaves out untouched.
int package_get(void* u, int i, RecompLauncherCModPackage* out) {
  if (i < 0 || i >= package_count(u)) return 0;
  const FakePackage& p = F(u)->packages[static_cast<size_t>(i)];
  put(out->id, p.id);
  put(out->name, p.name);
  put(out->author, p.author);
  // A package without versions reports an empty text, since versions[0] would not exist.
  put(out->version, p.versions.empty() ? "" : p.versions[0]);
  out->removable = p.removable;
  out->enabled = p.enabled;
  out->option_count = static_cast<int>(p.options.size());
  return 1;
}
// The pointer goes into the packages vector, so it holds only until that vector is changed. An
// unknown id gives null, which the callers turn into a count or result of 0.
const FakePackage* find(void* u, const char* id) {
  for (const FakePackage& p : F(u)->packages)
    if (p.id == id) return &p;
  return nullptr;
}
// The one query that is logged: Detail() finds the shown package through it.
int version_count(void* u, const char* id) {
  F(u)->calls.push_back(std::string("versions ") + id);
  const FakePackage* p = find(u, id);
  return p ? static_cast<int>(p->versions.size()) : 0;
}
int version_get(void* u, const char* id, int i, RecompLauncherCModVersion* out) {
  const FakePackage* p = find(u, id);
  if (!p || i < 0 || i >= static_cast<int>(p->versions.size())) return 0;
  put(out->version, p->versions[static_cast<size_t>(i)]);
  // Index 0 always counts as selected. select_version does not reorder the list, so Beta still
  // shows 2.0.0 after the rollback to 1.5.0 was requested.
  out->selected = i == 0;
  return 1;
}
// Notes the call before looking at refuse, so a refused request can be found in the log as well.
int logged(void* u, const std::string& call) {
  F(u)->calls.push_back(call);
  return F(u)->refuse ? 0 : 1;
}
int select_version(void* u, const char* id, const char* v) { return logged(u, std::string("select ") + id + " " + v); }
int remove_version(void* u, const char* id, const char* v) { return logged(u, std::string("remove ") + id + " " + v); }
int install(void* u, const char* path) { return logged(u, std::string("install ") + path); }
int enable(void* u, const char* id, int on) { return logged(u, std::string("enable ") + id + " " + std::to_string(on)); }
int option_get(void* u, const char* id, int i, RecompLauncherCModOption* out) {
  const FakePackage* p = find(u, id);
  if (!p || i < 0 || i >= static_cast<int>(p->options.size())) return 0;
  *out = p->options[static_cast<size_t>(i)];
  return 1;
}
int set_option(void* u, const char* id, const char* opt, const char* v) {
  return logged(u, std::string("set ") + id + " " + opt + "=" + v);
}
// The pointer belongs to the FakeMods string and is good until that string changes. An empty text
// makes the page use its own fallback message.
const char* error(void* u) { return F(u)->error.c_str(); }
// Features: one per package, hidden for hidden_only packages.
int feature_count(void* u) { return package_count(u); }
// Feature i belongs to package i, because both counts come from the same list.
int feature_get(void* u, int i, RecompLauncherCModFeature* out) {
  if (i < 0 || i >= package_count(u)) return 0;
  const FakePackage& p = F(u)->packages[static_cast<size_t>(i)];
  put(out->package_id, p.id);
  put(out->package_version, p.versions.empty() ? "" : p.versions[0]);
  put(out->id, "main");
  // For Gamma this gives "Gamma Boost", the name the removal question is expected to quote.
  put(out->name, p.name + " Boost");
  out->hidden = p.hidden_only;
  out->enabled = p.feature_on ? 1 : 0;
  return 1;
}
// Offers no options, but the pointer must still be set: without it the page goes into package
// mode.
int feature_option_get(void*, const char*, const char*, int, RecompLauncherCModOption*) { return 0; }
// Logs the package and feature with a slash between them, as in "feature gamma.pack/main 0".
int feature_enable(void* u, const char* id, const char* feature, int on) {
  return logged(u, std::string("feature ") + id + "/" + feature + " " + std::to_string(on));
}
int feature_set_option(void*, const char*, const char*, const char*, const char*) { return 1; }

RecompLauncherCModOption bool_option(const char* id, const char* label, const char* group, const char* value) {
  RecompLauncherCModOption o;
  // Fields not set below, the description among them, must read as zero or empty text rather than
  // stack leftovers.
  std::memset(&o, 0, sizeof o);
  put(o.id, id);
  put(o.label, label);
  put(o.group, group);
  put(o.value, value);
  return o;
}

class ModPackages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The browser state is global, so one left open by another test would make Page() draw the
    // browser instead of the packages.
    g_picker = BuiltinPickerState{};
    // Makes the install button open g_picker, which a test can inspect and fill in.
    env_.Set("HOLVEK_BUILTIN_FILE_PICKER", "1");
    // The member has no initialiser. Clearing it makes each callback not assigned below null, and
    // conceal_hidden_features starts at 0.
    std::memset(&provider_, 0, sizeof provider_);
    provider_.user = &mods_;
    provider_.package_count = package_count;
    provider_.package_get = package_get;
    provider_.version_count = version_count;
    provider_.version_get = version_get;
    provider_.select = select_version;
    provider_.remove = remove_version;
    provider_.install = install;
    provider_.enable = enable;
    provider_.option_get = option_get;
    provider_.set_option = set_option;
    provider_.error = error;
    // The page handles features only while all five feature callbacks are set; the package mode
    // test clears one of them.
    provider_.feature_count = feature_count;
    provider_.feature_get = feature_get;
    provider_.feature_option_get = feature_option_get;
    provider_.feature_enable = feature_enable;
    provider_.feature_set_option = feature_set_option;
    provider_.archive_extension = ".snesmod";
    provider_.archive_description = "Mod package (.snesmod)";
    // The model keeps the address, so a test can change provider_ later and the next frames see
    // it.
    m_->mod_provider = &provider_;
    // Tests rely on these positions: Alpha at 0 is the only one that cannot be removed, and Beta
    // at 1 the only one with a second version.
    mods_.packages = {
        {"alpha.pack", "Alpha", "Ana", {"1.0.0"}, false, false, false, {}},
        {"beta.pack", "Beta", "BOB Smith", {"2.0.0", "1.5.0"}, true, false, false, {}},
        {"gamma.pack", "Gamma", "", {"0.1.0"}, true, false, false, {}},
        {"delta.pack", "Delta", "", {"3.0.0"}, true, false, false, {}},
    };
  }
  void TearDown() override { g_picker = BuiltinPickerState{}; }
  // Decides anew in each frame, so a click that opens or closes the browser changes what the next
  // frame draws.
  void Page() {
    if (g_picker.open)
      draw_builtin_rom_picker_contents(m_.get(), ui_.theme, false);
    else
      draw_mod_packages(m_.get(), ui_.theme);
  }
  // Several frames, because a change made while drawing one frame may show only in a later one,
  // and item lookups read the last.
  void Draw() {
    for (int i = 0; i < 4; ++i) ui_.Frame([&] { Page(); });
  }
  // nth tells apart items with the same label: with the removal question open, Click("Remove", 1)
  // presses the popup's button.
  bool Click(const char* label, int nth = -1) { return ui_.Click(label, [&] { Page(); }, nth); }
  // The package the detail pane showed in the last frame (it asks for that
  // package's versions).
  std::string Detail() {
    // Throws away what was logged before, so a test has to check its calls before it asks for
    // Detail().
    mods_.calls.clear();
    ui_.Frame([&] { Page(); });
    // "versions " is nine characters long, so "versions beta.pack" yields "beta.pack".
    for (const std::string& c : mods_.calls)
      if (c.rfind("versions ", 0) == 0) return c.substr(9);
    return "";
  }
  // Compares the whole label, name and version on two lines. In package mode the version must
  // therefore include the "  [disabled]" mark.
  bool Row(const char* name, const char* version) {
    return UiHarness::Item((std::string(name) + "\n" + version).c_str()) != nullptr;
  }

  EnvGuard env_;
  TempDir dir_;
  UiHarness ui_;
  FakeMods mods_;
  RecompLauncherCModProvider provider_;
  // Declared last and so destroyed first, while the provider and the packages it points to still
  // exist.
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(ModPackages, RowsSelectionAndSearch) {
  Draw();
  EXPECT_TRUE(Row("Alpha", "1.0.0"));
  EXPECT_EQ(UiHarness::Item("Enabled"), nullptr) << "features mode switches features, not packages";
  EXPECT_EQ(Detail(), "alpha.pack");
  ASSERT_TRUE(Click("Beta\n2.0.0"));
  EXPECT_EQ(m_->mod_selected_package, 1);

  struct Case {
    const char* query;
    std::vector<const char*> rows;
  } cases[] = {
      {"bob", {"Beta"}},                   // author in capitals
      {"alpha alpha", {"Alpha"}},          // across the name's end and the id's start
      {"alpha ana", {}},                   // two words are one piece
      {"PACK", {"Alpha", "Beta", "Gamma", "Delta"}},
      {"", {"Alpha", "Beta", "Gamma", "Delta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // Writes the search text straight into the model instead of typing it; the frames drawn next
    // apply it.
    put(m_->mod_search, c.query);
    Draw();
    int rows = 0;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
      bool want = false;
      for (const char* r : c.rows) want = want || std::strcmp(r, name) == 0;
      // Matches the name and the line break only, so the version under it does not matter.
      const bool shown = UiHarness::ItemStarting((std::string(name) + "\n").c_str()) != nullptr;
      EXPECT_EQ(shown, want) << name;
      rows += shown;
    }
    EXPECT_EQ(rows, static_cast<int>(c.rows.size()));
    // The selection is kept, hidden by the search or not.
    EXPECT_EQ(Detail(), "beta.pack");
  }
}

TEST_F(ModPackages, ConcealedPackagesAreLeftOutAndTheSelectionMoves) {
  mods_.packages[0].hidden_only = true;
  // Both parts are needed: a package whose feature is hidden is left out only while the provider
  // asks for concealment.
  provider_.conceal_hidden_features = 1;
  m_->mod_selected_package = 0;
  Draw();
  EXPECT_FALSE(Row("Alpha", "1.0.0"));
  // Index 0 is no longer shown, so the selection moves on to the next listed package, Beta.
  EXPECT_EQ(m_->mod_selected_package, 1);
  EXPECT_EQ(Detail(), "beta.pack");
  provider_.conceal_hidden_features = 0;
  Draw();
  EXPECT_TRUE(Row("Alpha", "1.0.0"));
}

TEST_F(ModPackages, VersionRollbackAndRemoval) {
  Draw();
  EXPECT_EQ(UiHarness::Item("##mod_version"), nullptr) << "one installed version: no combo";
  EXPECT_EQ(UiHarness::Item("Remove"), nullptr) << "not removable";
  ASSERT_TRUE(Click("Beta\n2.0.0"));
  ASSERT_NE(UiHarness::Item("##mod_version"), nullptr);
  // The entry "1.5.0" can be clicked only after the combo has been opened.
  ASSERT_TRUE(Click("##mod_version"));
  mods_.calls.clear();
  ASSERT_TRUE(Click("1.5.0"));
  EXPECT_NE(std::find(mods_.calls.begin(), mods_.calls.end(), "select beta.pack 1.5.0"), mods_.calls.end());

  // Removing index 3 selects 2; removing index 0 would keep 0.
  ASSERT_TRUE(Click("Delta\n3.0.0"));
  // The page's own button just asks. Cancel has to leave index 3 selected and request nothing.
  ASSERT_TRUE(Click("Remove"));
  ASSERT_TRUE(Click("Cancel"));
  EXPECT_EQ(m_->mod_selected_package, 3);
  ASSERT_TRUE(Click("Remove"));
  mods_.calls.clear();
  ASSERT_TRUE(Click("Remove", 1));  // the popup's
  EXPECT_NE(std::find(mods_.calls.begin(), mods_.calls.end(), "remove delta.pack 3.0.0"), mods_.calls.end());
  // The fake still lists four packages, so this 2 is worked out as 3 - 1 and does not come from a
  // list that became shorter.
  EXPECT_EQ(m_->mod_selected_package, 2);

  // A package whose feature is on: the question says so, and the feature is
  // switched off before the removal.
  mods_.packages[2].feature_on = true;
  ASSERT_TRUE(Click("Gamma\n0.1.0"));
  ASSERT_TRUE(Click("Remove"));
  EXPECT_NE(UiHarness::Item("Its features that are on (Gamma Boost) are switched off first."), nullptr);
  // Cleared with the question already open, so both calls looked for below come from the
  // confirming click.
  mods_.calls.clear();
  ASSERT_TRUE(Click("Remove", 1));
  const auto off = std::find(mods_.calls.begin(), mods_.calls.end(), "feature gamma.pack/main 0");
  const auto removed = std::find(mods_.calls.begin(), mods_.calls.end(), "remove gamma.pack 0.1.0");
  // The end checks matter: if the removal were missing, off < end() would still hold. Both
  // iterators stay good because nothing is logged between the two searches.
  EXPECT_TRUE(off != mods_.calls.end() && removed != mods_.calls.end() && off < removed);
  EXPECT_EQ(m_->mod_selected_package, 1);
  // With the feature off again, the refused removals below involve the removal call alone and no
  // refused feature switch.
  mods_.packages[2].feature_on = false;
  ASSERT_TRUE(Click("Gamma\n0.1.0"));

  // A refused removal shows the provider's text, or the fallback.
  mods_.refuse = true;
  for (const char* err : {"Package in use", ""}) {
    mods_.error = err;
    ASSERT_TRUE(Click("Remove"));
    ASSERT_TRUE(Click("Remove", 1));
    EXPECT_STREQ(m_->mod_status, err[0] ? err : "The mod operation failed.");
    // The selection stays on Gamma, which also lets the second round click Remove without
    // selecting it again.
    EXPECT_EQ(m_->mod_selected_package, 2);
  }
}

TEST_F(ModPackages, InstallThroughTheBuiltInBrowser) {
  const std::string archive = dir_ / "new.snesmod";
  // The fake install only logs the path and does not open the file, so its content is a token.
  WriteFileText(archive, "PK");
  Draw();
  ASSERT_TRUE(Click("Install .snesmod"));
  ASSERT_TRUE(g_picker.open);
  Draw();
  // An active Dear ImGui text field works on its own copy and writes that back, so the field loses
  // focus and a frame passes before the selection is set from outside.
  UiHarness::Unfocus();
  Draw();
  put(g_picker.selection, archive);
  Draw();
  mods_.calls.clear();
  ASSERT_TRUE(Click("Use selected file"));
  Draw();
  // The packages page is not drawn while the browser is open, so no "versions" entry can come
  // before the install. The empty check keeps calls[0] from being read when nothing was logged.
  ASSERT_EQ(mods_.calls.empty() ? "" : mods_.calls[0], "install " + archive);
  EXPECT_STREQ(m_->mod_status, "Package installed. Changes apply when you press PLAY.");
  EXPECT_TRUE(launcher_mod_status_is_success(m_.get())) << "news, not a warning";
  EXPECT_EQ(m_->mod_selected_package, 0) << "a new package is not selected by itself";

  // A failed install names the file and says so, as a warning.
  mods_.refuse = true;
  mods_.error = "archive has no root manifest.toml";
  ASSERT_TRUE(Click("Install .snesmod"));
  Draw();
  UiHarness::Unfocus();
  Draw();
  put(g_picker.selection, archive);
  Draw();
  ASSERT_TRUE(Click("Use selected file"));
  Draw();
  // The message is built from the file name without its folder and the provider's error text.
  EXPECT_STREQ(m_->mod_status, "new.snesmod: install failed: archive has no root manifest.toml");
  EXPECT_FALSE(launcher_mod_status_is_success(m_.get()));
}

TEST_F(ModPackages, PackageModeSwitchesAndConfiguresPackages) {
  provider_.feature_option_get = nullptr;  // one of the five missing
  mods_.packages[0].options = {bool_option("o1", "Loose switch", "", "false"),
                               bool_option("o2", "Turbo", "Speed", "True"),
                               bool_option("o3", "Brakes", "Speed", "true")};
  Draw();
  // Package mode adds the state to the row's second line; Alpha starts switched off.
  EXPECT_TRUE(Row("Alpha", "1.0.0  [disabled]"));
  ASSERT_NE(UiHarness::Item("Enabled"), nullptr);
  mods_.calls.clear();
  ASSERT_TRUE(Click("Enabled"));
  // The package is off, so the click asks for 1. The fake only logs this and Alpha stays disabled.
  EXPECT_NE(std::find(mods_.calls.begin(), mods_.calls.end(), "enable alpha.pack 1"), mods_.calls.end());

  EXPECT_FALSE(UiHarness::Item("Turbo")->checked) << "\"True\" is not \"true\"";
  EXPECT_TRUE(UiHarness::Item("Brakes")->checked);
  mods_.calls.clear();
  ASSERT_TRUE(Click("Turbo"));
  // "True" counts as off, so the click requests "true" and not "false".
  EXPECT_NE(std::find(mods_.calls.begin(), mods_.calls.end(), "set alpha.pack o2=true"), mods_.calls.end());

  // The search sees an option's label, description and group.
  put(m_->mod_search, "speed");
  Draw();
  // Only the group "Speed" contains the search text, and this option has no group, so it goes
  // while Turbo stays.
  EXPECT_EQ(UiHarness::Item("Loose switch"), nullptr);
  EXPECT_NE(UiHarness::Item("Turbo"), nullptr);
}

TEST_F(ModPackages, WithoutPackagesNothingIsListed) {
  mods_.packages.clear();
  Draw();
  EXPECT_EQ(UiHarness::ItemStarting("Alpha"), nullptr);
  EXPECT_NE(UiHarness::Item("Install .snesmod"), nullptr);
  // An empty list still offers installing, but a provider that cannot describe packages gets no
  // install button.
  provider_.package_get = nullptr;
  Draw();
  EXPECT_EQ(UiHarness::Item("Install .snesmod"), nullptr);
}

TEST(ModAuthorLine, LinksCoverTheirNamesInLineOrder) {
  RecompLauncherCModAuthorLink links[3];
  std::memset(links, 0, sizeof links);
  put(links[0].text, "Bo");
  put(links[0].url, "https://example.test/bo");
  put(links[1].text, "Ana");
  put(links[1].url, "https://example.test/ana");
  put(links[2].text, "and");  // no url: never a link
  // The links are given as Bo, Ana, yet the pieces follow the line: "Ana", " and ", "Bo". The
  // entry without a url stays inside the plain text with its spaces.
  auto pieces = mod_author_pieces("Ana and Bo", links, 3);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].text, "Ana");
  EXPECT_EQ(pieces[0].url, "https://example.test/ana");
  EXPECT_EQ(pieces[1].text, " and ");
  EXPECT_EQ(pieces[1].url, "");
  EXPECT_EQ(pieces[2].text, "Bo");
  EXPECT_EQ(pieces[2].url, "https://example.test/bo");

  // A count of 0 means the array is ignored and the whole line is one plain piece.
  pieces = mod_author_pieces("Ana and Bo", links, 0);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].text, "Ana and Bo");
  EXPECT_TRUE(pieces[0].url.empty());
  EXPECT_TRUE(mod_author_pieces("", links, 3).empty());
  // A name that occurs twice is a link both times.
  pieces = mod_author_pieces("Bo, Bo", links, 1);
  // "Bo, Bo" splits into "Bo", ", " and "Bo", so the second link is at index 2.
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[2].url, "https://example.test/bo");
}

}  // namespace
