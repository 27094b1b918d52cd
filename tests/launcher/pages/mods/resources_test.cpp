// Asking for mod feature resources through the built-in browser, over a
// fake provider that stores any path and checks it the way the mod runtime
// does (the check's verdict lands in the resource's valid and message).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/pages/mod_pages.h"
#include "launcher/model/launcher_model.h"
#include "launcher/panels/pick.h"
#include "tests/launcher/fake_pickers.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Checks how the launcher asks for the files a mod feature needs, with a provider that notes each
// answer and judges it by its ending. Prompt() starts the walk over the resources, g_picker shows
// which one is being asked for, and builtin_picker_finish answers in the user's place, which can
// open the next question at once. No frame is drawn: the tests read the browser state, the model's
// status line and the fake's list of answers.
struct FakeResource {
  std::string id, label, path, patterns, format;
  bool required = true;
  bool valid = false;
  std::string message;
};

struct FakeResources {
  std::vector<FakeResource> resources;
  // Each answer as "id=path" in order of arrival, refused ones included.
  std::vector<std::string> stored;
  bool refuse = false;
  std::string error;
};

// The result is required and has no path yet, which is what makes the walk ask for it.
FakeResource Resource(const char* id, const char* label, const char* patterns) {
  FakeResource r;
  r.id = id;
  r.label = label;
  r.patterns = patterns;
  return r;
}

FakeResources* F(void* u) { return static_cast<FakeResources*>(u); }

// The package and feature names are ignored, so one list answers for whichever feature is asked
// about.
int count(void* u, const char*, const char*) { return static_cast<int>(F(u)->resources.size()); }
int get(void* u, const char*, const char*, int i, RecompLauncherCModResource* out) {
  if (i < 0 || i >= count(u, nullptr, nullptr)) return 0;
  const FakeResource& r = F(u)->resources[static_cast<size_t>(i)];
  std::snprintf(out->id, sizeof out->id, "%s", r.id.c_str());
  std::snprintf(out->label, sizeof out->label, "%s", r.label.c_str());
  std::snprintf(out->path, sizeof out->path, "%s", r.path.c_str());
  std::snprintf(out->file_patterns, sizeof out->file_patterns, "%s", r.patterns.c_str());
  std::snprintf(out->format, sizeof out->format, "%s", r.format.c_str());
  std::snprintf(out->message, sizeof out->message, "%s", r.message.c_str());
  out->required = r.required;
  out->valid = r.valid;
  return 1;
}
// Takes any path; a path ending in ".bad" fails the size check.
int set_path(void* u, const char*, const char*, const char* id, const char* path) {
  // Noted before the refusal check. A refused path is therefore logged, but the resource keeps its
  // former path and verdict.
  F(u)->stored.push_back(std::string(id) + "=" + path);
  if (F(u)->refuse) return 0;
  for (FakeResource& r : F(u)->resources) {
    if (r.id != id) continue;
    r.path = path;
    const std::string p(path);
    // The length test comes first because size() - 4 would wrap round for a shorter path.
    // "/tmp/music.bad" fails here and "/tmp/music.pak" passes.
    r.valid = p.size() < 4 || p.compare(p.size() - 4, 4, ".bad") != 0;
    r.message = r.valid ? "Verified" : "File size does not match";
  }
  // Storing succeeded even if the check failed; the caller learns of a bad file from valid and
  // message, not from this result.
  return 1;
}
const char* error(void* u) { return F(u)->error.c_str(); }

class ModResources : public ::testing::Test {
 protected:
  void SetUp() override {
    g_picker = BuiltinPickerState{};
    env_.Set("HOLVEK_BUILTIN_FILE_PICKER", "1");
    // Callbacks not assigned below have to be null, as the member has no initialiser.
    std::memset(&provider_, 0, sizeof provider_);
    provider_.user = &fake_;
    provider_.feature_resource_count = count;
    provider_.feature_resource_get = get;
    provider_.feature_resource_set_path = set_path;
    provider_.error = error;
    m_->mod_provider = &provider_;
    // Replaces the whole list, so calling SetUp() again also forgets paths chosen before.
    fake_.resources = {Resource("music", "Music pack", "*.pak"), Resource("voices", "Voice pack", "*.vox")};
  }
  void TearDown() override { g_picker = BuiltinPickerState{}; }
  void Prompt() { prompt_missing_mod_resources(m_.get(), "pkg", "feat", 0); }
  // The title of the open browser, or "" when none is open.
  std::string Asking() const { return g_picker.open ? g_picker.title : ""; }

  EnvGuard env_;
  FakeResources fake_;
  RecompLauncherCModProvider provider_;
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(ModResources, WalkAsksForEachMissingRequiredResourceInTurn) {
  Prompt();
  ASSERT_EQ(Asking(), "Music pack");
  EXPECT_EQ(g_picker.patterns, std::vector<std::string>{"*.pak"});
  // Stores the path and goes straight on to the next missing resource, so the browser is open
  // again when this returns.
  builtin_picker_finish("/tmp/music.pak");
  EXPECT_STREQ(m_->mod_status, "Music pack verified. Changes apply on PLAY.");
  ASSERT_EQ(Asking(), "Voice pack");
  builtin_picker_finish("/tmp/voices.vox");
  EXPECT_EQ(Asking(), "");
  EXPECT_STREQ(m_->mod_status, "Voice pack verified. Changes apply on PLAY.");
  EXPECT_EQ(fake_.stored, (std::vector<std::string>{"music=/tmp/music.pak", "voices=/tmp/voices.vox"}));
}

TEST_F(ModResources, WalkSkipsChosenAndOptionalResources) {
  fake_.resources[0].path = "/old/music.bad";  // chosen, though failing its check: not asked again
  // Goes in at the front, so index 0 is now Extras and the music pack has moved to 1. The walk
  // passes over both and stops at the voice pack.
  fake_.resources.insert(fake_.resources.begin(), Resource("extra", "Extras", ""));
  fake_.resources[0].required = false;
  Prompt();
  EXPECT_EQ(Asking(), "Voice pack");
}

TEST_F(ModResources, WalkEndsAtACancelARefusalOrAFailedCheck) {
  struct Case {
    const char* name;
    const char* path;  // null: cancelled
    bool refuse;
    const char* error;
    const char* status;
  } cases[] = {
      {"cancelled", nullptr, false, "", "Music pack not selected. Select it under Files before PLAY."},
      {"refused with a text", "/tmp/music.pak", true, "Not a music pack", "Not a music pack"},
      {"refused without a text", "/tmp/music.pak", true, "", "The mod operation failed."},
      {"stored but failing its check", "/tmp/music.bad", false, "", "Music pack: File size does not match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture. Without this, the path stored by an earlier case would make the
    // music pack count as chosen, and the walk would ask for the voice pack first.
    SetUp();
    fake_.refuse = c.refuse;
    fake_.error = c.error;
    // Keeps a message from the case before from passing as this one's.
    m_->mod_status[0] = '\0';
    Prompt();
    ASSERT_EQ(Asking(), "Music pack");
    builtin_picker_finish(c.path);
    EXPECT_STREQ(m_->mod_status, c.status);
    EXPECT_EQ(Asking(), "") << "the voice pack is not asked for";
  }
}

TEST_F(ModResources, FoldersPatternsAndCompletions) {
  struct Case {
    const char* format;
    PickKind kind;
  } cases[] = {{"folder", PickKind::Folder}, {"directory", PickKind::Folder}, {"Folder", PickKind::OpenFile},
               {"", PickKind::OpenFile}};
  // The format is compared with case: "folder" and "directory" open a folder pick, while "Folder"
  // falls back to a file pick like an empty format.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    g_picker = BuiltinPickerState{};
    RecompLauncherCModResource r;
    std::memset(&r, 0, sizeof r);
    std::snprintf(r.id, sizeof r.id, "music");
    std::snprintf(r.label, sizeof r.label, "Music pack");
    std::snprintf(r.format, sizeof r.format, "%s", c.format);
    int calls = 0;
    bool ok = true;
    // The callback holds references to this round's locals, so the pick must be finished before
    // the round ends.
    pick_mod_feature_resource(m_.get(), "pkg", "feat", r, [&](const char* path, bool good) {
      ++calls;
      ok = good;
      EXPECT_EQ(path, nullptr);
    });
    ASSERT_TRUE(g_picker.open);
    EXPECT_EQ(g_picker.kind, c.kind);
    builtin_picker_finish(nullptr);
    // A cancel is reported too, exactly once, with a null path and false.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);
  }
  // Splits at commas only. Empty pieces are dropped, but the spaces before "*.zip" are kept.
  EXPECT_EQ(mod_resource_patterns(",*.pak,,  *.zip,*.ogg"), (std::vector<std::string>{"*.pak", "  *.zip", "*.ogg"}));
  EXPECT_TRUE(mod_resource_patterns("").empty());

  // Without the provider's set_path nothing is asked and nothing called.
  g_picker = BuiltinPickerState{};
  provider_.feature_resource_set_path = nullptr;
  RecompLauncherCModResource r;
  std::memset(&r, 0, sizeof r);
  bool called = false;
  pick_mod_feature_resource(m_.get(), "pkg", "feat", r, [&](const char*, bool) { called = true; });
  // Both resources are still missing here, so only the absent callback can keep the walk from
  // opening the browser.
  Prompt();
  EXPECT_FALSE(g_picker.open);
  EXPECT_FALSE(called);
}

}  // namespace
