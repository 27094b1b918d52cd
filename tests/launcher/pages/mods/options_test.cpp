// The mod option editors in a headless Dear ImGui context, over a fake
// provider that keeps one feature's options and logs what is stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/pages/mod_options.h"
#include "launcher/model/launcher_model.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/ui_harness.h"

namespace {

struct FakeOptions {
  std::vector<RecompLauncherCModChoice> choices;
  std::vector<std::string> stored;  // "option=value" per feature_set_option call
  bool refuse = false;
  std::string error;
};

int fake_choice_get(void* user, const char*, const char*, const char*, int index, RecompLauncherCModChoice* out) {
  auto* f = static_cast<FakeOptions*>(user);
  if (index < 0 || index >= static_cast<int>(f->choices.size())) return 0;
  *out = f->choices[static_cast<size_t>(index)];
  return 1;
}

int fake_set_option(void* user, const char*, const char*, const char* option_id, const char* value) {
  auto* f = static_cast<FakeOptions*>(user);
  // Logged before the answer is given, so a refused value is in stored too.
  f->stored.push_back(std::string(option_id) + "=" + value);
  return f->refuse ? 0 : 1;
}

const char* fake_error(void* user) { return static_cast<FakeOptions*>(user)->error.c_str(); }

RecompLauncherCModChoice choice(const char* value, const char* label) {
  RecompLauncherCModChoice c;
  std::memset(&c, 0, sizeof c);
  std::snprintf(c.value, sizeof c.value, "%s", value);
  std::snprintf(c.label, sizeof c.label, "%s", label);
  return c;
}

// type picks the editor: in these tests 0 is a tick box, 1 a choice list, 2 a number and 3 free
// text. Fields not set here, such as read_only, are zero.
RecompLauncherCModOption option(const char* id, int type, const char* value) {
  RecompLauncherCModOption o;
  std::memset(&o, 0, sizeof o);
  std::snprintf(o.id, sizeof o.id, "%s", id);
  std::snprintf(o.label, sizeof o.label, "Label %s", id);
  std::snprintf(o.value, sizeof o.value, "%s", value);
  o.type = type;
  return o;
}

RecompLauncherCModOption integer(const char* value, int64_t min, int64_t max, int64_t step) {
  RecompLauncherCModOption o = option("n", 2, value);
  o.min = min;
  o.max = max;
  o.step = step;
  return o;
}

class ModOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&provider_, 0, sizeof provider_);
    provider_.user = &fake_;
    provider_.feature_choice_get = fake_choice_get;
    provider_.feature_set_option = fake_set_option;
    provider_.error = fake_error;
    m_->mod_provider = &provider_;
    std::memset(&feature_, 0, sizeof feature_);
    std::snprintf(feature_.package_id, sizeof feature_.package_id, "pkg");
    std::snprintf(feature_.id, sizeof feature_.id, "feat");
  }
  // Draws `o` as the provider's current option; a stored value becomes the
  // option's value as the provider would report it next frame.
  void Frame() {
    // fake_set_option only logs and does not touch o_; a test that wants another value drawn
    // assigns o_ itself.
    ui_.Frame([&] { draw_mod_feature_option(m_.get(), feature_, o_); });
  }
  void Settle() {
    for (int i = 0; i < 3; ++i) Frame();
  }
  bool Click(const char* label) {
    return ui_.Click(label, [&] { draw_mod_feature_option(m_.get(), feature_, o_); });
  }
  void Key(ImGuiKey key) { ui_.Key(key, [&] { draw_mod_feature_option(m_.get(), feature_, o_); }); }

  UiHarness ui_;
  FakeOptions fake_;
  RecompLauncherCModProvider provider_;
  RecompLauncherCModFeature feature_;
  RecompLauncherCModOption o_ = option("x", 0, "");
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(ModOptions, IntegerCommitsClampedOntoTheStepGridWhenLeft) {
  // The grid starts at min, not at 0, and values off it go down: from -7 in steps of 5 it is -7,
  // -2, 3, so 6 becomes 3. 250 is clamped to 100, which lies on the grid, and -5 to 0.
  struct Case {
    int64_t min, max, step;
    const char* typed;
    const char* stored;
  } cases[] = {
      {0, 100, 10, "47", "n=40"},
      {0, 100, 10, "250", "n=100"},
      {0, 100, 10, "-5", "n=0"},
      {-7, 7, 5, "6", "n=3"},
      {5, 20, 0, "9", "n=9"},  // no step: every whole number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fake_.stored.clear();
    o_ = integer("1", c.min, c.max, c.step);
    Settle();
    ASSERT_TRUE(Click("##integer"));
    // The typed characters replace the old text: were they appended, "1" and "47" would give 147
    // and store 100, not 40.
    ImGui::GetIO().AddInputCharactersUTF8(c.typed);
    Frame();
    EXPECT_TRUE(fake_.stored.empty()) << "typing alone commits nothing";
    Key(ImGuiKey_Enter);
    ASSERT_EQ(fake_.stored.size(), 1u);
    EXPECT_EQ(fake_.stored[0], c.stored);
  }
}

TEST_F(ModOptions, IntegerStepButtonsCommitAtOnce) {
  o_ = integer("9", 1, 10, 4);
  Settle();
  ASSERT_TRUE(Click("+"));
  ASSERT_EQ(fake_.stored.size(), 1u);
  EXPECT_EQ(fake_.stored[0], "n=9");  // 13, clamped to 10, down onto 1, 5, 9
  fake_.stored.clear();
  // From 9 down by 4 is 5, which is within 1 to 10 and on the grid, so nothing is adjusted.
  ASSERT_TRUE(Click("-"));
  ASSERT_EQ(fake_.stored.size(), 1u);
  EXPECT_EQ(fake_.stored[0], "n=5");
}

TEST(ModIntegerValue, StoredTextsAndCommits) {
  // A text that is not wholly a number fitting in 64 bits shows min: "12abc" gives 3, not 12, and
  // the twenty-digit value gives 3, not 100. A readable one out of range is clamped, as 500 to
  // 100.
  struct Case {
    const char* value;
    int64_t min, max, shown;
  } cases[] = {
      {"42", 0, 100, 42}, {"12abc", 3, 100, 3}, {"", 3, 100, 3},    {"99999999999999999999", 3, 100, 3},
      {"500", 0, 100, 100}, {"-9", -5, 5, -5}, {"4", 10, 0, 10},  // crossed bounds: min wins
  };
  for (const Case& c : cases) {
    RecompLauncherCModOption o = integer(c.value, c.min, c.max, 1);
    EXPECT_EQ(mod_integer_value(o), c.shown) << c.value;
  }
  // The grid walk never overflows across the whole signed range.
  RecompLauncherCModOption wide = integer("0", INT64_MIN, INT64_MAX, 4);
  // The distance from INT64_MIN to INT64_MAX is 2^64 - 1, too large for a signed 64-bit integer.
  // Divided by the step of 4 it leaves 3 over, hence INT64_MAX - 3.
  EXPECT_EQ(mod_integer_commit_value(wide, INT64_MAX), INT64_MAX - 3);
  EXPECT_EQ(mod_integer_commit_value(wide, INT64_MIN), INT64_MIN);
}

TEST_F(ModOptions, BooleanTicksOnlyForLowerCaseTrue) {
  o_ = option("b", 0, "True");
  Settle();
  const LauncherLoggedItem* box = UiHarness::Item("Label b");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->checked);
  // "True" counts as unticked, so the click switches the option on and stores the lower-case
  // spelling.
  ASSERT_TRUE(Click("Label b"));
  ASSERT_EQ(fake_.stored.size(), 1u);
  EXPECT_EQ(fake_.stored[0], "b=true");
}

TEST_F(ModOptions, ChoicePreviewAndPick) {
  fake_.choices = {choice("lo", "Low"), choice("hi", ""), choice("mid", "Medium")};
  o_ = option("c", 1, "hi");
  o_.choice_count = 3;
  // Adapts the fake to the reader that mod_choice_preview takes, with the ids fixed, so previews
  // can be checked without drawing.
  auto reader = [&](int i, RecompLauncherCModChoice* out) {
    return fake_choice_get(&fake_, "pkg", "feat", "c", i, out);
  };
  struct Case {
    const char* value;
    const char* preview;
  } cases[] = {{"lo", "Low"}, {"hi", "hi"}, {"gone", "gone"}, {"", ""}};
  // A value with a labelled choice shows the label. "hi" has no label and "gone" no choice, and
  // both show the value itself.
  for (const Case& c : cases) {
    char preview[128];
    mod_choice_preview(o_, c.value, reader, preview);
    EXPECT_STREQ(preview, c.preview) << c.value;
  }
  Settle();
  // The first click opens the list, and its entries can be clicked after that. What is stored is
  // the value "mid", not the label.
  ASSERT_TRUE(Click("##choice"));
  ASSERT_TRUE(Click("Medium"));
  ASSERT_EQ(fake_.stored.size(), 1u);
  EXPECT_EQ(fake_.stored[0], "c=mid");
}

TEST_F(ModOptions, TextCommitsOnlyWhenTheFieldIsLeft) {
  o_ = option("t", 3, "abc");
  Settle();
  ASSERT_TRUE(Click("##text"));
  ImGui::GetIO().AddInputCharactersUTF8("de");
  Settle();
  EXPECT_TRUE(fake_.stored.empty());
  UiHarness::Unfocus();
  Settle();
  ASSERT_EQ(fake_.stored.size(), 1u);
  // rfind with position 0 tests for a prefix. Together the two checks ask that the old text is
  // kept and the typed text added to it.
  EXPECT_EQ(fake_.stored[0].rfind("t=abc", 0), 0u) << fake_.stored[0];
  EXPECT_NE(fake_.stored[0].find("de"), std::string::npos) << fake_.stored[0];
}

TEST_F(ModOptions, ReadOnlyIsGreyedAndNeverStored) {
  o_ = option("b", 0, "false");
  o_.read_only = 1;
  std::snprintf(o_.description, sizeof o_.description, "Explains the switch");
  Settle();
  const LauncherLoggedItem* box = UiHarness::Item("Label b");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->disabled);
  // The result is ignored: what counts is that nothing is stored, whether or not a greyed box
  // takes the click.
  Click("Label b");
  EXPECT_TRUE(fake_.stored.empty());
  // Hovering a greyed row opens no tooltip window.
  bool tooltip = false;
  // Dear ImGui keeps closed windows in this list, so the flag alone would also match an old
  // tooltip; Active limits it to one in use.
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->Active) tooltip = true;
  EXPECT_FALSE(tooltip);

  o_.read_only = 0;
  Settle();
  Click("Label b");
  tooltip = false;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->Active) tooltip = true;
  EXPECT_TRUE(tooltip) << "the same row editable shows its description";
}

TEST_F(ModOptions, RefusedStoreShowsTheProviderTextOrTheFallback) {
  fake_.refuse = true;
  struct Case {
    const char* error;
    const char* status;
  } cases[] = {{"Option locked", "Option locked"}, {"", "The mod operation failed."}};
  for (const Case& c : cases) {
    fake_.error = c.error;
    // Cleared so that a message from the previous pass can't satisfy the check.
    m_->mod_status[0] = '\0';
    o_ = option("b", 0, "false");
    Settle();
    ASSERT_TRUE(Click("Label b"));
    EXPECT_STREQ(m_->mod_status, c.status);
  }
  // There is nothing to call for the store, yet the error text is still fetched through
  // provider_.error and shown.
  provider_.feature_set_option = nullptr;  // a missing slot counts as a failure
  fake_.error = "Option locked";
  m_->mod_status[0] = '\0';
  ASSERT_TRUE(Click("Label b"));
  EXPECT_STREQ(m_->mod_status, "Option locked");
}

}  // namespace
