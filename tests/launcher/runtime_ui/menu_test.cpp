// The runtime menu model: sections, navigation by input action, value
// changes by item type, text entry, status and toast.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "tests/launcher/runtime_ui_menu.h"

namespace {

// Checks the menu as plain state: a test puts it in a known position, sends input actions or
// calls, and compares the menu's fields with what the host recorded. Fixture supplies a menu of
// eight items over a MenuHost, which keeps values and texts by item address and counts the
// callbacks it gets. The menu and the host must therefore see the same item objects. The later
// tests build menus from standard item flags instead and check the items that come out.
struct UiDeleter {
  void operator()(RecompRuntimeUi* ui) const { recomp_runtime_ui_destroy(ui); }
};
using UiPtr = std::unique_ptr<RecompRuntimeUi, UiDeleter>;

const char* const kModeLabels[] = {"Off", "Low", "High"};
// These values differ from their indices, so a choice that stored the index instead of the listed
// value would fail the table below.
const int32_t kRates[] = {10, 20, 40};

// Three sections: "Display" (toggle, choice, range), "Settings" (an item
// without a section and one naming it), "Tools" (action, text).
RecompRuntimeUiItem make_item(const char* key, const char* section, int type, int min = 0, int max = 0,
                              int step = 0) {
  // The type codes are 0 toggle, 1 range, 2 choice, 3 action and 4 text. Fields not set here stay
  // zero or null, so a choice needs its labels or values filled in afterwards.
  RecompRuntimeUiItem it{};
  it.key = key;
  it.section = section;
  it.label = key;
  it.type = type;
  it.min = min;
  it.max = max;
  it.step = step;
  return it;
}

// A menu with its host and items, wired together by address. The host's map keys and the menu both
// point into the items array, so a copied or moved Fixture would still refer to the old one.
struct Fixture {
  RecompRuntimeUiItem items[8];
  MenuHost host;
  // Declared last, so it is destroyed first. Destroying an open menu reports the close to the
  // host, which must still be alive then.
  UiPtr ui;
  Fixture() {
    items[0] = make_item("display.fullscreen", "Display", 0);
    items[1] = make_item("display.mode", "Display", 2, 0, 2);
    // A step of 0 acts as 1: from 50, right gives 51.
    items[2] = make_item("display.volume", "Display", 1, 0, 100, 0);
    items[3] = make_item("misc.plain", nullptr, 0);
    items[4] = make_item("tools.reset", "Tools", 3);
    // Placed after a "Tools" item on purpose, so that grouping has to collect "Settings" items
    // that are not next to each other.
    items[5] = make_item("misc.named", "Settings", 0);
    items[6] = make_item("tools.name", "Tools", 4);
    items[7] = make_item("misc.empty", "", 2, 0, 0);
    items[7].choice_values = kRates;
    // The three listed values define this choice, although its min and max are both 0.
    items[7].choice_count = 3;
    // There are labels but no choice count, so this choice steps through min to max, here 0 to 2.
    items[1].choice_labels = kModeLabels;
    // Each item starts with a readable value of 0. A test that needs an unreadable one erases the
    // entry.
    for (auto& it : items) host.values[&it] = 0;
    RecompRuntimeUiDesc d = host.desc(items, 8);
    ui.reset(recomp_runtime_ui_create(&d));
  }
  // Enters the section and selects the item by key.
  void select(const char* key) {
    // The selection is an index within a section, not within the items array, so both loops are
    // needed to turn a key into a section and a position.
    for (uint64_t s = 0; s < ui->section_count; ++s)
      for (uint64_t i = 0; i < recomp_runtime_ui_section_item_count(ui.get(), s); ++i)
        if (std::strcmp(recomp_runtime_ui_section_item(ui.get(), s, i)->key, key) == 0) {
          // Opening resets the menu to the section list, so it has to come before entering a
          // section. It also leaves a 1 in the host's open events.
          recomp_runtime_ui_open(ui.get());
          recomp_runtime_ui_enter_section(ui.get(), s);
          ui->selected_item = i;
          return;
        }
    // FAIL returns from this helper alone; the calling test is marked as failed but runs on.
    FAIL() << key;
  }
  // Reading through this inserts a 0 when the item has no entry, so a test for a missing value
  // must use count on the map instead.
  int& value(int i) { return host.values[&items[i]]; }
};

TEST(RuntimeUiModel, CreationGroupsSectionsInItemOrder) {
  Fixture f;
  ASSERT_TRUE(f.ui);
  ASSERT_EQ(f.ui->section_count, 3u);
  EXPECT_STREQ(f.ui->section_names[0], "Display");
  EXPECT_STREQ(f.ui->section_names[1], "Settings");
  EXPECT_STREQ(f.ui->section_names[2], "Tools");
  // No section, "" and "Settings" all land in "Settings", in item order.
  ASSERT_EQ(recomp_runtime_ui_section_item_count(f.ui.get(), 1), 3u);
  // Comparing addresses shows that the menu hands back the caller's own items and not copies.
  EXPECT_EQ(recomp_runtime_ui_section_item(f.ui.get(), 1, 0), &f.items[3]);
  EXPECT_EQ(recomp_runtime_ui_section_item(f.ui.get(), 1, 1), &f.items[5]);
  EXPECT_EQ(recomp_runtime_ui_section_item(f.ui.get(), 1, 2), &f.items[7]);
  EXPECT_EQ(recomp_runtime_ui_section_item(f.ui.get(), 1, 3), nullptr);
  EXPECT_EQ(recomp_runtime_ui_section_item_count(f.ui.get(), 3), 0u);
  EXPECT_FLOAT_EQ(f.ui->backdrop_alpha, 10.0f / 17.0f);
  EXPECT_FLOAT_EQ(f.ui->opacity, 1.0f);

  // Creation returns null when there is nothing to build from: a count of 0, a count without
  // items, or no description at all.
  RecompRuntimeUiDesc empty = f.host.desc(f.items, 0);
  EXPECT_EQ(recomp_runtime_ui_create(&empty), nullptr);
  empty = f.host.desc(nullptr, 3);
  EXPECT_EQ(recomp_runtime_ui_create(&empty), nullptr);
  EXPECT_EQ(recomp_runtime_ui_create(nullptr), nullptr);
}

// Each call here has to accept a null menu. Queries answer false, 0 or null, and the calls without
// a result just return.
TEST(RuntimeUiModel, NullMenuDoesNothing) {
  EXPECT_FALSE(recomp_runtime_ui_is_open(nullptr));
  EXPECT_EQ(recomp_runtime_ui_handle_input(nullptr, 0, 1, 0), 0);
  EXPECT_EQ(recomp_runtime_ui_section_item(nullptr, 0, 0), nullptr);
  EXPECT_EQ(recomp_runtime_ui_commit_text(nullptr, nullptr, "x"), 0);
  EXPECT_FALSE(recomp_runtime_ui_toast_visible(nullptr));
  int v = 5;
  EXPECT_FALSE(recomp_runtime_ui_current_value(nullptr, nullptr, &v));
  recomp_runtime_ui_open(nullptr);
  recomp_runtime_ui_set_status(nullptr, "x");
  recomp_runtime_ui_destroy(nullptr);
}

// One navigation step: the menu's state before, the input, and the state and
// result after. Sections: 0 Display (3 items), 1 Settings (3), 2 Tools (2).
struct NavCase {
  const char* name;
  int open, in_section;
  uint64_t section, item;
  // Actions are 0 menu, 1 back, 2 up, 3 down, 4 left, 5 right and 6 accept; other numbers are
  // unknown. A release has pressed 0.
  int action, pressed, repeat;
  // The expected return value of the input call. An open menu takes all input, even releases and
  // unknown actions, while a closed one takes just the press that opens it.
  int consumed;
  int open_after, in_section_after;
  uint64_t section_after, item_after;
  int open_event;  // -1 none
};

// Up and down act on repeats and wrap around, so up from 0 of three goes to 2. Menu, back and
// accept need a fresh press. Closing leaves the selected item as it was, 2 in "items menu closes",
// and the next opening sets it to 0 but keeps the section.
TEST(RuntimeUiModel, NavigationTable) {
  const NavCase cases[] = {
      // Closed menu: only a fresh press of "menu" opens it.
      {"closed menu press opens", 0, 0, 2, 1, 0, 1, 0, 1, 1, 0, 2, 0, 1},
      {"closed menu repeat", 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, -1},
      {"closed menu release", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
      {"closed back", 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, -1},
      {"closed up", 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, -1},
      {"closed down", 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0, -1},
      {"closed left", 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, -1},
      {"closed right", 0, 0, 0, 0, 5, 1, 0, 0, 0, 0, 0, 0, -1},
      {"closed accept", 0, 0, 0, 0, 6, 1, 0, 0, 0, 0, 0, 0, -1},
      // Section list.
      {"list release consumed", 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, -1},
      {"list menu closes", 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0},
      {"list menu repeat", 1, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1, 0, -1},
      {"list back closes", 1, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0},
      {"list back repeat", 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, -1},
      {"list up wraps", 1, 0, 0, 0, 2, 1, 0, 1, 1, 0, 2, 0, -1},
      {"list up", 1, 0, 2, 0, 2, 1, 1, 1, 1, 0, 1, 0, -1},
      {"list down", 1, 0, 0, 0, 3, 1, 0, 1, 1, 0, 1, 0, -1},
      {"list down wraps", 1, 0, 2, 0, 3, 1, 0, 1, 1, 0, 0, 0, -1},
      {"list left", 1, 0, 1, 0, 4, 1, 0, 1, 1, 0, 1, 0, -1},
      {"list right", 1, 0, 1, 0, 5, 1, 0, 1, 1, 0, 1, 0, -1},
      {"list accept enters", 1, 0, 2, 0, 6, 1, 0, 1, 1, 1, 2, 0, -1},
      {"list accept repeat", 1, 0, 2, 0, 6, 1, 1, 1, 1, 0, 2, 0, -1},
      {"list unknown action", 1, 0, 1, 0, 7, 1, 0, 1, 1, 0, 1, 0, -1},
      // Item list of section 1 ("Settings", three items).
      {"items release", 1, 1, 1, 2, 3, 0, 0, 1, 1, 1, 1, 2, -1},
      {"items menu closes", 1, 1, 1, 2, 0, 1, 0, 1, 0, 0, 1, 2, 0},
      {"items back leaves", 1, 1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 0, -1},
      {"items back repeat", 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, -1},
      {"items up wraps", 1, 1, 1, 0, 2, 1, 0, 1, 1, 1, 1, 2, -1},
      {"items up repeat", 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, -1},
      {"items down", 1, 1, 1, 1, 3, 1, 0, 1, 1, 1, 1, 2, -1},
      {"items down wraps", 1, 1, 1, 2, 3, 1, 0, 1, 1, 1, 1, 0, -1},
      {"items accept stays", 1, 1, 1, 1, 6, 1, 0, 1, 1, 1, 1, 1, -1},
      {"items negative action", 1, 1, 1, 1, -1, 1, 0, 1, 1, 1, 1, 1, -1},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // The fields are written directly instead of calling open, so no open event is recorded before
    // the input under test.
    f.ui->open = c.open;
    f.ui->in_section = c.in_section;
    f.ui->current_section = c.section;
    f.ui->selected_item = c.item;
    EXPECT_EQ(recomp_runtime_ui_handle_input(f.ui.get(), c.action, c.pressed, c.repeat), c.consumed);
    EXPECT_EQ(f.ui->open, c.open_after);
    EXPECT_EQ(f.ui->in_section, c.in_section_after);
    EXPECT_EQ(f.ui->current_section, c.section_after);
    EXPECT_EQ(f.ui->selected_item, c.item_after);
    // A negative value stands for no event. Otherwise the list must hold exactly that one event,
    // so a second notice would fail too.
    if (c.open_event < 0)
      EXPECT_TRUE(f.host.open_events.empty());
    else
      EXPECT_EQ(f.host.open_events, std::vector<int>{c.open_event});
  }
}

// Left and right on the current item, by type.
struct AdjustCase {
  const char* name;
  // The index also picks the type: 0 is a toggle, 1 a choice over min to max, 2 a range and 7 a
  // choice from listed values.
  int item;  // index into Fixture::items
  int before;
  int action;  // 4 left, 5 right, 6 accept
  int repeat;
  int after;
  const char* status;
};

// Choices wrap and ranges clamp. In the last row 300 steps left to 299 and is then clamped to 100;
// clamping first would give 99. The unlisted 30 moves right to 20, as if it stood at the first
// entry, 10. A toggle takes any nonzero value as on, so 7 becomes 0 in either direction.
TEST(RuntimeUiModel, AdjustByTypeTable) {
  const AdjustCase cases[] = {
      {"toggle on", 0, 0, 5, 0, 1, "Saved"},
      {"toggle off by accept", 0, 1, 6, 0, 0, "Saved"},
      {"toggle left", 0, 7, 4, 0, 0, "Saved"},
      {"toggle ignores repeat accept", 0, 0, 6, 1, 0, ""},
      {"choice 0..2 right wraps", 1, 2, 5, 0, 0, "Saved"},
      {"choice 0..2 left", 1, 2, 4, 0, 1, "Saved"},
      {"choice 0..2 repeat still moves", 1, 0, 5, 1, 1, "Saved"},
      {"choice values not listed", 7, 30, 5, 0, 20, "Saved"},
      {"choice values left wraps", 7, 10, 4, 0, 40, "Saved"},
      {"choice values right", 7, 20, 5, 0, 40, "Saved"},
      {"range step 0 at max", 2, 100, 5, 0, 100, ""},
      {"range step 0 up", 2, 50, 5, 0, 51, "Saved"},
      {"range down clamps", 2, 0, 4, 0, 0, ""},
      {"range clamps value above", 2, 300, 4, 0, 100, "Saved"},
  };
  for (const AdjustCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.select(f.items[c.item].key);
    f.value(c.item) = c.before;
    recomp_runtime_ui_handle_input(f.ui.get(), c.action, 1, c.repeat);
    EXPECT_EQ(f.value(c.item), c.after);
    EXPECT_STREQ(f.ui->status_text, c.status);
    // A range already at its limit gives no status, because nothing changed. A saved change shows
    // for 90 frames.
    EXPECT_EQ(f.ui->status_frames, c.status[0] ? 90 : 0);
    // One input may notify the host at most once, and not at all when the value stays the same.
    EXPECT_EQ(f.host.changed, c.status[0] ? 1 : 0);
  }
}

// A change needs an enabled item, a readable value and a host that accepts the new one. Each step
// below takes away one of these, and the change count stays 0 throughout.
TEST(RuntimeUiModel, AdjustNeedsEnabledItemAndCallbacks) {
  Fixture f;
  f.select("display.fullscreen");
  f.host.disabled = &f.items[0];
  recomp_runtime_ui_handle_input(f.ui.get(), 5, 1, 0);
  EXPECT_EQ(f.value(0), 0);

  f.host.disabled = nullptr;
  f.host.store = false;  // the host refuses: no status, no change notice
  recomp_runtime_ui_handle_input(f.ui.get(), 5, 1, 0);
  EXPECT_EQ(f.ui->status_frames, 0);
  EXPECT_EQ(f.host.changed, 0);

  f.host.store = true;
  f.host.values.erase(&f.items[0]);  // value cannot be read
  recomp_runtime_ui_handle_input(f.ui.get(), 5, 1, 0);
  // The entry must still be missing: a failed read must not be treated as 0 and written back as 1.
  EXPECT_EQ(f.host.values.count(&f.items[0]), 0u);

  // An item index past the section's end changes nothing.
  f.ui->selected_item = 9;
  // Called directly, so the index of 9 in a section of three items reaches the adjustment without
  // any navigation step correcting it.
  recomp_runtime_ui_adjust_current(f.ui.get(), 1, 1, 0);
  EXPECT_EQ(f.host.changed, 0);
}

TEST(RuntimeUiModel, ActionsRunOnFreshAcceptOnly) {
  Fixture f;
  f.select("tools.reset");
  recomp_runtime_ui_handle_input(f.ui.get(), 5, 1, 0);  // right is no activation
  recomp_runtime_ui_handle_input(f.ui.get(), 6, 1, 1);  // repeat
  EXPECT_EQ(f.host.actions, 0);
  recomp_runtime_ui_handle_input(f.ui.get(), 6, 1, 0);
  EXPECT_EQ(f.host.actions, 1);
  EXPECT_STREQ(f.ui->status_text, "Done");
  EXPECT_EQ(f.ui->status_frames, 90);

  // Clears the 90 frames left by the first action; otherwise the zero check below could not tell
  // whether the failed action set a status.
  recomp_runtime_ui_set_status(f.ui.get(), nullptr);
  f.host.action_result = false;
  recomp_runtime_ui_handle_input(f.ui.get(), 6, 1, 0);
  // The action did run a second time. Its result decides only whether a status appears.
  EXPECT_EQ(f.host.actions, 2);
  EXPECT_EQ(f.ui->status_frames, 0);
}

TEST(RuntimeUiModel, TextEntryAndCommit) {
  Fixture f;
  f.select("tools.name");
  f.host.texts[&f.items[6]] = std::string(200, 'n');
  // Selecting a text item is not enough; a fresh accept starts the editing.
  EXPECT_FALSE(recomp_runtime_ui_wants_text_input(f.ui.get()));
  recomp_runtime_ui_handle_input(f.ui.get(), 6, 1, 0);
  EXPECT_TRUE(recomp_runtime_ui_wants_text_input(f.ui.get()));
  // The 200 letters are cut to 127, which leaves room for the terminator in 128 bytes.
  EXPECT_EQ(std::strlen(f.ui->edit_buffer), 127u);

  EXPECT_EQ(recomp_runtime_ui_commit_text(f.ui.get(), &f.items[6], "Ada"), 1);
  EXPECT_EQ(f.host.texts[&f.items[6]], "Ada");
  EXPECT_STREQ(f.ui->status_text, "Saved");
  EXPECT_EQ(f.host.changed, 1);
  f.host.store = false;
  // When the host refuses the text, commit returns 0 and sends no change notice, so the count
  // stays at 1.
  EXPECT_EQ(recomp_runtime_ui_commit_text(f.ui.get(), &f.items[6], "Bob"), 0);
  EXPECT_EQ(f.host.changed, 1);

  // Closing ends text input; a get-text that answers zero leaves "".
  recomp_runtime_ui_handle_input(f.ui.get(), 0, 1, 0);
  EXPECT_FALSE(recomp_runtime_ui_wants_text_input(f.ui.get()));
  EXPECT_EQ(f.ui->text_editing, 0);
  // Filled with letters and left unterminated, so a call that failed to write the empty string
  // would be noticed.
  char buf[4] = {'x', 'x', 'x', 'x'};
  recomp_runtime_ui_current_text(f.ui.get(), &f.items[0], buf, sizeof buf);
  EXPECT_STREQ(buf, "");
  // Four bytes are just enough for "Ada" and its terminator.
  recomp_runtime_ui_current_text(f.ui.get(), &f.items[6], buf, sizeof buf);
  EXPECT_STREQ(buf, "Ada");
}

TEST(RuntimeUiModel, StatusToastBackdropAndLifecycle) {
  Fixture f;
  // Sixty letters are cut to 47 plus the terminator. A status set by this call lasts 180 frames,
  // twice as long as the "Saved" and "Done" ones.
  recomp_runtime_ui_set_status(f.ui.get(), std::string(60, 's').c_str());
  EXPECT_EQ(std::strlen(f.ui->status_text), 47u);
  EXPECT_EQ(f.ui->status_frames, 180);
  recomp_runtime_ui_set_status(f.ui.get(), "");
  EXPECT_EQ(f.ui->status_frames, 0);

  EXPECT_FALSE(recomp_runtime_ui_toast_visible(f.ui.get()));
  // Either part alone is enough to show a toast. The message is cut to 319 characters and the
  // title to 95; the toast is hidden once both are empty.
  recomp_runtime_ui_set_toast(f.ui.get(), nullptr, std::string(400, 'b').c_str());
  EXPECT_TRUE(recomp_runtime_ui_toast_visible(f.ui.get()));
  EXPECT_EQ(std::strlen(f.ui->toast_message), 319u);
  recomp_runtime_ui_set_toast(f.ui.get(), std::string(100, 't').c_str(), nullptr);
  EXPECT_EQ(std::strlen(f.ui->toast_title), 95u);
  recomp_runtime_ui_set_toast(f.ui.get(), "", "");
  EXPECT_FALSE(recomp_runtime_ui_toast_visible(f.ui.get()));

  // Both values are clamped to the range 0 to 1, so 1.5 becomes 1 and -2 becomes 0.
  recomp_runtime_ui_set_backdrop(f.ui.get(), 1.5f, -2.0f);
  EXPECT_EQ(f.ui->backdrop_alpha, 1.0f);
  EXPECT_EQ(f.ui->opacity, 0.0f);

  // open twice tells the host once; destroy of an open menu tells it closed.
  recomp_runtime_ui_open(f.ui.get());
  // Set by hand to show that opening an already open menu still returns it to the section list,
  // though without a second notice.
  f.ui->in_section = 1;
  recomp_runtime_ui_open(f.ui.get());
  EXPECT_EQ(f.ui->in_section, 0);
  recomp_runtime_ui_enter_section(f.ui.get(), 7);  // bad index: ignored
  EXPECT_EQ(f.ui->in_section, 0);
  // Destroys the menu while it is open and the host still exists, which adds the final 0 to the
  // events.
  f.ui.reset();
  EXPECT_EQ(f.host.open_events, (std::vector<int>{1, 0}));
}

}  // namespace

namespace {

// Everything but the flags stays zero, so limits and extra items keep their defaults unless a test
// sets them.
RecompRuntimeUiStandardDesc standard_desc(uint64_t flags) {
  RecompRuntimeUiStandardDesc d{};
  d.item_flags = flags;
  return d;
}

TEST(RuntimeUiStandard, NothingToShowCreatesNoMenu) {
  EXPECT_EQ(recomp_runtime_ui_create_standard(nullptr), nullptr);
  RecompRuntimeUiStandardDesc d = standard_desc(0);
  EXPECT_EQ(recomp_runtime_ui_create_standard(&d), nullptr);
  d.extra_count = 3;  // a count without items is nothing either
  EXPECT_EQ(recomp_runtime_ui_create_standard(&d), nullptr);
}

TEST(RuntimeUiStandard, FullscreenAndVolume) {
  RecompRuntimeUiStandardDesc d = standard_desc(RECOMP_RUNTIME_UI_ITEM_FULLSCREEN | RECOMP_RUNTIME_UI_ITEM_VOLUME);
  d.layout_flags = 1;
  UiPtr ui(recomp_runtime_ui_create_standard(&d));
  ASSERT_TRUE(ui);
  EXPECT_EQ(ui->layout_flags, 1u);
  ASSERT_EQ(ui->desc.item_count, 2u);
  ASSERT_EQ(ui->section_count, 2u);
  EXPECT_STREQ(ui->section_names[0], "Display");
  EXPECT_STREQ(ui->section_names[1], "Audio");
  const RecompRuntimeUiItem& full = ui->desc.items[0];
  EXPECT_STREQ(full.key, "display.fullscreen");
  // The standard fullscreen item is a choice of three modes with values 0 to 2, unlike the plain
  // toggle of the same key in Fixture.
  EXPECT_EQ(full.type, 2);
  EXPECT_EQ(full.max, 2);
  ASSERT_EQ(full.choice_count, 3u);
  EXPECT_STREQ(full.choice_labels[2], "Exclusive");
  const RecompRuntimeUiItem& vol = ui->desc.items[1];
  EXPECT_STREQ(vol.key, "audio.volume");
  EXPECT_EQ(vol.type, 1);
  EXPECT_EQ(vol.min, 0);
  EXPECT_EQ(vol.max, 100);
  EXPECT_EQ(vol.step, 5);
  EXPECT_STREQ(vol.help, "Set the in-game mixer volume.");
}

TEST(RuntimeUiStandard, OrderViewModesScalesAndExtras) {
  RecompRuntimeUiItem extra = make_item("host.cheats", "Cheats", 0);
  // Sets all 64 bits. The bits that have no item add nothing, as the exact count below shows.
  RecompRuntimeUiStandardDesc d = standard_desc(~uint64_t(0));
  // Bit 2 stands for view value 2. Native, value 0, is offered even though its bit is not set, so
  // the choice lists 0 and 2.
  d.view_mode_flags = 0x4;  // adaptive only
  d.max_resolution_scale = 4;
  d.extra_items = &extra;
  d.extra_count = 1;
  UiPtr ui(recomp_runtime_ui_create_standard(&d));
  ASSERT_TRUE(ui);
  const char* const keys[] = {
      "display.fullscreen",       "display.window_scale",      "display.view_mode",     "display.widescreen_hud",
      "graphics.integer_scale",   "graphics.linear_filter",    "graphics.texture_filter", "graphics.fmv_filter",
      "graphics.resolution_scale", "graphics.color_correction", "graphics.lcd_ghosting", "audio.enabled",
      "audio.volume",             "system.resume",             "system.save_state",     "system.load_state",
      "system.reset",             "host.cheats"};
  // The count is asserted first, because the loop below would otherwise index past the end of a
  // shorter list.
  ASSERT_EQ(ui->desc.item_count, std::size(keys));
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_STREQ(ui->desc.items[i].key, keys[i]) << i;
  const RecompRuntimeUiItem& view = ui->desc.items[2];
  ASSERT_EQ(view.choice_count, 2u);
  EXPECT_STREQ(view.choice_labels[0], "Native");
  EXPECT_STREQ(view.choice_labels[1], "Adaptive");
  EXPECT_EQ(view.choice_values[0], 0);
  EXPECT_EQ(view.choice_values[1], 2);
  EXPECT_EQ(ui->desc.items[1].max, 8);  // window scale defaults to 8
  EXPECT_EQ(ui->desc.items[8].max, 4);
  EXPECT_EQ(ui->desc.items[7].choice_count, 4u);
  // The extra item's "Cheats" section comes on top of the four that the standard items fill.
  EXPECT_EQ(ui->section_count, 5u);

  // The adaptive view from native moves to value 2, skipping the missing 1.
  MenuHost host;
  // The key is the address of the item inside the created menu, because that is the pointer the
  // menu passes to the host.
  host.values[&view] = 0;
  // The callbacks are put into the menu's own description after creation, and the input below
  // already uses them.
  ui->desc.user = &host;
  ui->desc.get_value = MenuHost::get;
  ui->desc.set_value = MenuHost::set;
  recomp_runtime_ui_open(ui.get());
  recomp_runtime_ui_enter_section(ui.get(), 0);
  // View mode is the third item of the first section, so its position there is 2.
  ui->selected_item = 2;
  recomp_runtime_ui_handle_input(ui.get(), 5, 1, 0);
  EXPECT_EQ(host.values[&view], 2);
}

}  // namespace
