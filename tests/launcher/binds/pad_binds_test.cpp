// The per-controller pad profile store on scratch files: files before and
// after (golden files in tests/launcher/golden/pad_binds/), the queries,
// the store limits, random operations checked against a reload, and a
// failed or interrupted write keeping a whole file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <SDL3/SDL_gamepad.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/util.h"
#include "launcher/binds/files.h"
#include "launcher/binds/pad_binds.h"
#include "tests/launcher/golden_text.h"
#include "tests/launcher/test_files.h"
#include "tests/support/kill_drill.h"

namespace {

const char kG1[] = "03000000de280000ff11000001000000";
const char kG2[] = "030000005e0400008e02000010010000";
const char kG3[] = "050000004c050000cc09000000810000";

std::string Label(const PadBindsSpec& spec, const std::string& path, const char* guid, int key) {
  char out[64] = "?";
  hvk_pad_binds_label(&spec, path.c_str(), guid, key, out, sizeof out);
  return out;
}

std::string Name(const PadBindsSpec& spec, const std::string& path, const char* guid) {
  char out[64] = "?";
  hvk_pad_binds_name(&spec, path.c_str(), guid, out, sizeof out);
  return out;
}

// ---------------------------------------------------------------- files before and after
struct FileCase {
  const char* name;           // golden pad_binds/<name>.ini; "" when the file must stay as it was
  const PadBindsSpec* spec;
  const char* before;         // null: no file
  bool rewritten_on_load;     // init alone rewrites the file
  std::function<void(const char* path)> change;  // after init; may be empty
};

TEST(PadBindsFiles, BeforeAndAfter) {
  const FileCase cases[] = {
      // A new PlayStation file: its header with [controller], no [gamepads],
      // 24 keys in nine columns.
      {"psx_new", &kPsxPadSpec, nullptr, true, {}},
      {"n64_new", &kN64PadSpec, nullptr, true, {}},
      {"snes_new", &kSnesPadSpec, nullptr, true, {}},
      // The first item of a list, lower case; "disabled" in any case is none.
      {"psx_tokens", &kPsxPadSpec,
       "[mapping]\ncross = Y, B\ncircle = DISABLED\nsquare=Disabled\nls_up = lefty-\n"
       "[mapping.03000000de280000ff11000001000000]\ntriangle = LeftShoulder,y\nl1 = none\nr1 = \n",
       false, [](const char* path) { hvk_psx_pad_binds_remember(path, kG1, "Pad", -1); }},
      // An upper-case GUID is remembered in lower case, and found again so.
      {"n64_upper_guid", &kN64PadSpec,
       "[mapping.03000000DE280000FF11000001000000]\nc_up = DPUP\ndeadzone = 400\nname_custom = 7\nname = Old\n",
       false, [](const char* path) { hvk_n64_pad_binds_remember(path, kG1, "", 20); }},
      // A doubled direction is healed and the file rewritten at once.
      {"psx_doubled_direction", &kPsxPadSpec,
       "[mapping]\nls_up = lefty-\n[mapping.03000000de280000ff11000001000000]\nup = dpdown\ndown = dpdown\n", true,
       {}},
      // Healing one entry may free the next: right = dpdown only repairs
      // once down holds dpdown again.
      {"n64_chained_heal", &kN64PadSpec, "[mapping]\ndpad_up = dpdown\ndpad_down = dpleft\n", true, {}},
      // A clean swap is a choice: nothing healed, nothing written.
      {"", &kPsxPadSpec,
       "[mapping]\nls_up = lefty-\n[mapping.03000000de280000ff11000001000000]\nup = dpdown\ndown = dpup\n", false, {}},
      // A file from before the stick bindings gains them with their defaults.
      {"psx_legacy", &kPsxPadSpec, "; mine\n[mapping]\ncross = b\n", true, {}},
      // Top comments and foreign sections survive, without blank lines and
      // ahead of the store's sections; a comment inside [mapping] does not.
      {"psx_foreign", &kPsxPadSpec,
       "; my notes\n\n# more notes\n[controller]\nenabled = false\n\n[Mapping]\n; inside mapping\ncross = x\n"
       "ls_up = lefty-\n[extra]\nk = v\n[mapping.03000000de280000ff11000001000000]\nup = dpup\n[gamepads]\n"
       "03000000de280000ff11000001000000 = Old Pad\n[tail]\nz = 1\n",
       false, [](const char* path) { hvk_psx_pad_binds_rename(path, kG1, "Mine"); }},
      // Seventeen controllers: the last is not remembered.
      {"n64_sixteen", &kN64PadSpec, nullptr, true,
       [](const char* path) {
         for (int i = 0; i < 17; ++i) {
           char guid[40];
           snprintf(guid, sizeof guid, "03000000%024x", i);
           hvk_n64_pad_binds_remember(path, guid, i % 2 ? "" : "Stick", i);
         }
       }},
      // Captured buttons and axes, a cleared binding and a reset.
      {"snes_set", &kSnesPadSpec, nullptr, true,
       [](const char* path) {
         hvk_snes_pad_binds_set(path, kG1, 6, 1, SDL_GAMEPAD_BUTTON_SOUTH, 0);
         hvk_snes_pad_binds_set(path, kG1, 10, 2, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 1);
         hvk_snes_pad_binds_set(path, kG1, 0, 2, SDL_GAMEPAD_AXIS_LEFTY, -1);
         hvk_snes_pad_binds_set(path, kG1, 1, 2, 77, -1);
         hvk_snes_pad_binds_set(path, kG1, 2, 1, 99, 0);
         hvk_snes_pad_binds_set(path, kG1, 3, 0, 1, 0);
         hvk_snes_pad_binds_set(path, kG1, 12, 1, 1, 0);
         hvk_snes_pad_binds_set(path, kG2, 4, 1, SDL_GAMEPAD_BUTTON_GUIDE, 0);
         hvk_snes_pad_binds_reset(path, kG2);
         hvk_snes_pad_binds_save_profile(path, kG3, "Arcade", 1, -1);
       }},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name[0] ? c.name : "unchanged");
    TempDir dir;
    const std::string path = dir / "input.ini";
    if (c.before) WriteFileText(path, c.before);
    ASSERT_NE(hvk_pad_binds_init(c.spec, path.c_str()), 0);
    const std::string loaded = ReadFileText(path);
    EXPECT_EQ(c.before && loaded == c.before, !c.rewritten_on_load);
    if (c.change) c.change(path.c_str());
    if (c.name[0]) {
      ExpectGoldenText(ReadFileText(path), std::string("pad_binds/") + c.name + ".ini");
    } else {
      EXPECT_EQ(ReadFileText(path), c.before);
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
}

TEST(PadBindsFiles, LegacyFileIsRewrittenOnce) {
  TempDir dir;
  const std::string path = dir / "input.ini";
  WriteFileText(path, "[mapping]\ncross = b\n");
  hvk_psx_pad_binds_init(path.c_str());
  const std::string upgraded = ReadFileText(path);
  ASSERT_NE(upgraded.find("ls_up     = lefty-\n"), std::string::npos) << upgraded;
  // Blank lines a rewrite would drop show that the next load leaves the file.
  WriteFileText(path, upgraded + "\n\n");
  hvk_psx_pad_binds_init(path.c_str());
  EXPECT_EQ(ReadFileText(path), upgraded + "\n\n");
  // The N64 description has no probes: its file is never rewritten for them.
  const std::string n64 = dir / "n64.ini";
  WriteFileText(n64, "[mapping]\na = b\n");
  hvk_n64_pad_binds_init(n64.c_str());
  EXPECT_EQ(ReadFileText(n64), "[mapping]\na = b\n");
}

// ---------------------------------------------------------------- queries
TEST(PadBindsQueries, LabelsNamesAndDeadZones) {
  TempDir dir;
  const std::string path = dir / "input.ini";
  WriteFileText(path, "[mapping]\nls_up = lefty-\ncross = none\ncircle = leftstick\n");
  hvk_psx_pad_binds_init(path.c_str());
  const char* p = path.c_str();

  // A cleared binding shows the store's default token, else the console's.
  hvk_psx_pad_binds_set(p, kG1, 5, 0, 0, 0);
  hvk_psx_pad_binds_set(p, kG1, 6, 0, 0, 0);
  EXPECT_EQ(Label(kPsxPadSpec, path, kG1, 5), "leftstick");
  EXPECT_EQ(Label(kPsxPadSpec, path, kG1, 6), "a");
  hvk_psx_pad_binds_set(p, kG1, 7, 1, SDL_GAMEPAD_BUTTON_DPAD_LEFT, 0);
  EXPECT_EQ(Label(kPsxPadSpec, path, kG1, 7), "dpleft");
  EXPECT_EQ(Label(kPsxPadSpec, path, kG2, 7), "x") << "not remembered: the defaults";
  EXPECT_EQ(Label(kPsxPadSpec, path, "", 5), "leftstick");
  for (int key : {-1, 24, 1000}) EXPECT_EQ(Label(kPsxPadSpec, path, kG1, key), "(unbound)");
  char small[4];
  hvk_psx_pad_binds_label(p, kG1, 8, small, sizeof small);
  EXPECT_STREQ(small, "lef");

  // "Gamepad" never replaces a name; a user's name survives a remember.
  hvk_psx_pad_binds_remember(p, kG2, "Gamepad", -1);
  EXPECT_EQ(Name(kPsxPadSpec, path, kG2), "");
  hvk_psx_pad_binds_remember(p, kG2, "DualSense", 40);
  hvk_psx_pad_binds_remember(p, kG2, "Gamepad", -1);
  EXPECT_EQ(Name(kPsxPadSpec, path, kG2), "DualSense");
  hvk_psx_pad_binds_rename(p, kG2, "Mine");
  hvk_psx_pad_binds_remember(p, kG2, "DualSense Edge", -1);
  EXPECT_EQ(Name(kPsxPadSpec, path, kG2), "Mine");
  EXPECT_EQ(hvk_psx_pad_binds_name_is_custom(p, kG2), 1);
  EXPECT_EQ(hvk_psx_pad_binds_name_is_custom(p, kG1), 0);
  EXPECT_EQ(hvk_psx_pad_binds_deadzone(p, kG2), 40);
  hvk_psx_pad_binds_remember(p, kG2, nullptr, 250);
  EXPECT_EQ(hvk_psx_pad_binds_deadzone(p, kG2), 100);

  // Dead zones of controllers the store does not hold.
  EXPECT_EQ(hvk_psx_pad_binds_deadzone(p, kG3), 10);
  EXPECT_EQ(hvk_psx_pad_binds_deadzone(p, ""), 10);
  const std::string n64 = dir / "n64.ini";
  hvk_n64_pad_binds_remember(n64.c_str(), kG3, "N64 pad", -1);
  EXPECT_EQ(hvk_n64_pad_binds_deadzone(n64.c_str(), kG3), 15);
  hvk_n64_pad_binds_save_profile(n64.c_str(), kG3, "", 0, -5);
  EXPECT_EQ(hvk_n64_pad_binds_deadzone(n64.c_str(), kG3), 15);
  EXPECT_EQ(Name(kN64PadSpec, n64, kG3), "N64 pad") << "an empty name keeps the stored one";

  // The list of known controllers, with a made-up name for unnamed ones.
  EXPECT_EQ(hvk_psx_pad_binds_known_count(p), 2);
  char guid[40], name[64];
  ASSERT_EQ(hvk_psx_pad_binds_known_at(p, 0, guid, sizeof guid, name, sizeof name), 1);
  EXPECT_STREQ(guid, kG1);
  EXPECT_STREQ(name, "Controller …01000000");
  ASSERT_EQ(hvk_psx_pad_binds_known_at(p, 1, nullptr, 0, name, sizeof name), 1);
  EXPECT_STREQ(name, "Mine");
  EXPECT_EQ(hvk_psx_pad_binds_known_at(p, 2, guid, sizeof guid, name, sizeof name), 0);
  hvk_psx_pad_binds_remember(p, "abc", nullptr, -1);
  ASSERT_EQ(hvk_psx_pad_binds_known_at(p, 2, guid, sizeof guid, name, sizeof name), 1);
  EXPECT_STREQ(name, "Controller");

  // Deleting forgets; a second delete writes nothing.
  hvk_psx_pad_binds_delete(p, kG1);
  EXPECT_EQ(hvk_psx_pad_binds_known_count(p), 2);
  EXPECT_EQ(ReadFileText(path).find(kG1), std::string::npos);
  struct stat before {}, after {};
  stat(p, &before);
  hvk_psx_pad_binds_delete(p, kG1);
  stat(p, &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

// Texts that would add lines or sections to the file are never taken.
TEST(PadBindsQueries, UnwritableGuidsAndNamesAreRefused) {
  TempDir dir;
  const std::string path = dir / "input.ini";
  const char* p = path.c_str();
  hvk_n64_pad_binds_init(p);
  for (const char* guid : {"", "ab]\n[mapping", "a b", "#abc", ";abc", "a=b", "a[b"}) {
    hvk_n64_pad_binds_remember(p, guid, "Pad", 10);
    hvk_n64_pad_binds_rename(p, guid, "Pad");
    hvk_n64_pad_binds_set(p, guid, 0, 1, 0, 0);
    hvk_n64_pad_binds_reset(p, guid);
    hvk_n64_pad_binds_save_profile(p, guid, "Pad", 0, 5);
  }
  EXPECT_EQ(hvk_n64_pad_binds_known_count(p), 0);
  hvk_n64_pad_binds_remember(p, kG1, "Pad\n[mapping]", -1);
  hvk_n64_pad_binds_rename(p, kG1, "Evil\r\n[gamepads]");
  hvk_n64_pad_binds_save_profile(p, kG1, "x\ny", 1, -1);
  EXPECT_EQ(Name(kN64PadSpec, path, kG1), "");
  hvk_n64_pad_binds_rename(p, kG1, " \t ");
  EXPECT_EQ(Name(kN64PadSpec, path, kG1), "");
  hvk_n64_pad_binds_rename(p, kG1, "  Spaced Pad \t");
  EXPECT_EQ(Name(kN64PadSpec, path, kG1), "Spaced Pad");
  hvk_n64_pad_binds_init(p);
  EXPECT_EQ(Name(kN64PadSpec, path, kG1), "Spaced Pad");
  EXPECT_EQ(hvk_n64_pad_binds_known_count(p), 1);
  EXPECT_EQ(hvk_n64_pad_binds_name_is_custom(p, kG1), 1);

  // In the file, sections and [gamepads] keys that name such a GUID are
  // skipped rather than turned into a controller the next save splits.
  WriteFileText(path, "[gamepads]\na]b = One\n= Two\n[mapping.a=b]\nz = b\n[mapping.ok]\nz = b\n");
  hvk_n64_pad_binds_init(p);
  EXPECT_EQ(hvk_n64_pad_binds_known_count(p), 1);
  EXPECT_EQ(Label(kN64PadSpec, path, "ok", 2), "b");
}

// A store per description, four at most: a fifth gets none and says so.
TEST(PadBindsQueries, FifthSpecGetsNoStore) {
  static const char* const keys[] = {"fire"};
  static const char* const tokens[] = {"a"};
  static const PadBindsSpec fourth = {keys, tokens, 1, 0, 5, 0, nullptr, nullptr, 0};
  static const PadBindsSpec fifth = {keys, tokens, 1, 0, 7, 0, nullptr, nullptr, 0};
  TempDir dir;
  for (const PadBindsSpec* spec : {&kPsxPadSpec, &kN64PadSpec, &kSnesPadSpec, &fourth})
    ASSERT_NE(hvk_pad_binds_init(spec, (dir / "input.ini").c_str()), 0);
  const std::string path = dir / "fifth.ini";
  testing::internal::CaptureStderr();
  EXPECT_EQ(hvk_pad_binds_init(&fifth, path.c_str()), 0);
  hvk_pad_binds_remember(&fifth, path.c_str(), kG1, "Pad", 3);
  EXPECT_EQ(hvk_pad_binds_deadzone(&fifth, path.c_str(), kG1), 7);
  EXPECT_EQ(Label(fifth, path, kG1, 0), "(unbound)");
  const std::string err = testing::internal::GetCapturedStderr();
  char expected[128];
  snprintf(expected, sizeof expected, "[pad_binds] no free store for spec %p — raise HVK_PAD_MAX_STORES\n",
           static_cast<const void*>(&fifth));
  EXPECT_EQ(err.substr(0, strlen(expected)), expected);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// ---------------------------------------------------------------- random operations
// Everything the store answers about a set of GUIDs.
std::vector<std::string> Answers(const PadBindsSpec& spec, const std::string& path,
                                 const std::vector<const char*>& guids) {
  std::vector<std::string> out;
  const int count = hvk_pad_binds_known_count(&spec, path.c_str());
  out.push_back(std::to_string(count));
  // The list itself, in order of GUID: a reload lists the named controllers
  // ([gamepads]) ahead of the others.
  std::vector<std::string> known;
  for (int i = 0; i <= count; ++i) {
    char guid[40] = "", name[64] = "";
    const int found = hvk_pad_binds_known_at(&spec, path.c_str(), i, guid, sizeof guid, name, sizeof name);
    known.push_back(std::to_string(found) + guid + "|" + name);
  }
  std::sort(known.begin(), known.end());
  out.insert(out.end(), known.begin(), known.end());
  for (const char* guid : guids) {
    out.push_back(Name(spec, path, guid));
    out.push_back(std::to_string(hvk_pad_binds_name_is_custom(&spec, path.c_str(), guid)));
    out.push_back(std::to_string(hvk_pad_binds_deadzone(&spec, path.c_str(), guid)));
    for (int key = 0; key < spec.count; ++key) out.push_back(Label(spec, path, guid, key));
  }
  return out;
}

TEST(PadBindsProperty, EveryAnswerSurvivesAReload) {
  const std::vector<const char*> guids = {kG1, kG2, kG3, "0300000000000000000000000000abcd"};
  const char* names[] = {"", "Gamepad", "DualShock 4", "Pad = two", " 8BitDo Pro 2  "};
  std::mt19937 random(113);
  for (const PadBindsSpec* spec : {&kPsxPadSpec, &kN64PadSpec, &kSnesPadSpec}) {
    TempDir dir;
    const std::string path = dir / "input.ini";
    const char* p = path.c_str();
    hvk_pad_binds_init(spec, p);
    for (int step = 0; step < 150; ++step) {
      const char* guid = guids[random() % guids.size()];
      const char* name = names[random() % 5];
      const int number = int(random() % 130) - 10;
      switch (random() % 7) {
        case 0: hvk_pad_binds_remember(spec, p, guid, name, number); break;
        case 1: hvk_pad_binds_save_profile(spec, p, guid, name, int(random() % 3), number); break;
        case 2: hvk_pad_binds_rename(spec, p, guid, name); break;
        case 3: hvk_pad_binds_delete(spec, p, guid); break;
        case 4: hvk_pad_binds_reset(spec, p, guid); break;
        default: {
          // A d-pad button captured for a d-pad entry may double another
          // direction, which the next load repairs on purpose: left out.
          const int key = int(random() % (spec->count + 2)) - 1;
          const int kind = int(random() % 4);
          int code = int(random() % 26) - 1;
          const bool cardinal = key >= spec->first_cardinal && key < spec->first_cardinal + spec->cardinal_count;
          if (cardinal && kind == 1 && code >= SDL_GAMEPAD_BUTTON_DPAD_UP && code <= SDL_GAMEPAD_BUTTON_DPAD_RIGHT)
            code = SDL_GAMEPAD_BUTTON_START;
          hvk_pad_binds_set(spec, p, guid, key, kind, code, int(random() % 3) - 1);
        }
      }
      const std::vector<std::string> before = Answers(*spec, path, guids);
      ASSERT_NE(hvk_pad_binds_init(spec, p), 0);
      const std::vector<std::string> after = Answers(*spec, path, guids);
      ASSERT_EQ(after.size(), before.size()) << "step " << step;
      for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], before[i]) << "step " << step << ", answer " << i << ", file:\n" << ReadFileText(path);
    }
  }
}

// ---------------------------------------------------------------- the descriptions
TEST(PadSpecs, TablesAndHelpers) {
  const struct {
    const PadBindsSpec* spec;
    const char* pairs;  // key=default, in order
    int cardinal_start, deadzone, width;
    bool probes;
  } specs[] = {
      {&kPsxPadSpec,
       "up=dpup down=dpdown left=dpleft right=dpright triangle=y circle=b cross=a square=x l1=leftshoulder "
       "l2=lefttrigger r1=rightshoulder r2=righttrigger l3=leftstick r3=rightstick start=start select=back "
       "ls_up=lefty- ls_down=lefty+ ls_left=leftx- ls_right=leftx+ rs_up=righty- rs_down=righty+ rs_left=rightx- "
       "rs_right=rightx+",
       0, 10, 9, true},
      {&kSnesPadSpec,
       "up=dpup down=dpdown left=dpleft right=dpright select=back start=start a=b b=a x=y y=x l=leftshoulder "
       "r=rightshoulder",
       0, 10, 0, false},
      {&kN64PadSpec,
       "a=a b=b z=lefttrigger+ start=start dpad_up=dpup dpad_down=dpdown dpad_left=dpleft dpad_right=dpright "
       "l=leftshoulder r=rightshoulder c_up=righty- c_down=righty+ c_left=rightx- c_right=rightx+ stick_up=lefty- "
       "stick_down=lefty+ stick_left=leftx- stick_right=leftx+",
       4, 15, 0, false},
  };
  for (const auto& s : specs) {
    std::string pairs;
    for (int i = 0; i < s.spec->count; ++i)
      pairs += std::string(i ? " " : "") + s.spec->key_names[i] + "=" + s.spec->default_tokens[i];
    EXPECT_EQ(pairs, s.pairs);
    EXPECT_EQ(s.spec->cardinal_count, 4);
    EXPECT_EQ(s.spec->first_cardinal, s.cardinal_start);
    EXPECT_EQ(s.spec->default_deadzone, s.deadzone);
    EXPECT_EQ(s.spec->key_width, s.width);
    EXPECT_EQ(s.spec->legacy_probes != nullptr, s.probes);
  }
  EXPECT_STREQ(kPsxPadSpec.legacy_probes[0], "ls_");
  EXPECT_STREQ(kPsxPadSpec.legacy_probes[1], "rs_");
  EXPECT_EQ(kPsxPadSpec.legacy_probes[2], nullptr);

  const struct {
    const char* in;
    const char* out;
  } legacy[] = {{"LB", "leftshoulder"}, {"l1", "leftshoulder"}, {"DPadUp", "dpup"}, {"RB", "rightshoulder"},
                {"r3", "rightstick"},   {"select", nullptr},    {"", nullptr},       {nullptr, nullptr},
                {"dpadupdpadupdpadupdpadup", nullptr}};
  for (const auto& l : legacy) {
    const char* got = hvk_snes_pad_binds_legacy_token(l.in);
    EXPECT_STREQ(got, l.out) << (l.in ? l.in : "(null)");
  }

  const int rows[][2] = {{0, 0}, {4, 6}, {9, 11}, {10, 5}, {11, 4}, {12, -1}, {-1, -1}};
  for (const auto& r : rows) EXPECT_EQ(hvk_snes_pad_binds_index_from_ui(r[0]), r[1]) << r[0];

  const struct {
    const char* base;
    const char* out;
    int size;
  } paths[] = {{"/games/n64/input.cfg", "/games/n64/input.ini", 64},
               {"input.cfg", "input.ini", 64},
               {nullptr, "input.ini", 64},
               {"/a/input.cfg", "/a/inp", 7}};
  for (const auto& t : paths) {
    char out[64] = "?";
    hvk_n64_pad_binds_path(t.base, out, t.size);
    EXPECT_STREQ(out, t.out);
  }
  char out[16] = "?";
  hvk_pad_binds_sibling_path("/a/b", nullptr, out, sizeof out);
  EXPECT_STREQ(out, "");
}

// ---------------------------------------------------------------- failed and interrupted writes
std::string g_fail_suffix;
bool FailingWriter(const char* path, const void* data, size_t size) {
  const std::string p = path;
  if (p.size() >= g_fail_suffix.size() &&
      p.compare(p.size() - g_fail_suffix.size(), g_fail_suffix.size(), g_fail_suffix) == 0) {
    errno = ENOSPC;
    return false;
  }
  return WriteFileAtomically(path, data, size);
}

TEST(PadBindsWrites, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir / "input.ini";
  hvk_psx_pad_binds_init(path.c_str());
  hvk_psx_pad_binds_remember(path.c_str(), kG1, "Pad", 20);
  const std::string old = ReadFileText(path);
  g_fail_suffix = "input.ini";
  bind_files_set_writer(FailingWriter);
  testing::internal::CaptureStderr();
  hvk_psx_pad_binds_rename(path.c_str(), kG1, "Renamed");
  const std::string err = testing::internal::GetCapturedStderr();
  bind_files_set_writer(nullptr);
  EXPECT_EQ(ReadFileText(path), old);
  EXPECT_EQ(err.rfind("[launcher] ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(Name(kPsxPadSpec, path, kG1), "Renamed") << "the change stays in memory";
  hvk_psx_pad_binds_remember(path.c_str(), kG1, nullptr, -1);
  EXPECT_NE(ReadFileText(path).find("= Renamed\n"), std::string::npos) << "and is written by the next change";

  // A path that exists but cannot be read is not replaced.
  const std::string folder = dir / "folder.ini";
  std::filesystem::create_directory(folder);
  testing::internal::CaptureStderr();
  hvk_psx_pad_binds_init(folder.c_str());
  const std::string folder_err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_NE(folder_err.find("[launcher] not replacing"), std::string::npos) << folder_err;
}

// A child renames a controller without end, alternating two names, and is
// killed at a random moment: input.ini is always one whole version.
TEST(PadBindsWrites, KilledWriterLeavesAWholeFile) {
  TempDir dir;
  const std::string path = dir / "input.ini";
  const std::string name_a(60, 'a'), name_b(60, 'b');
  WriteFileText(path, std::string(kPsxSeed) + std::string(30000, ';') + "\n");
  hvk_psx_pad_binds_init(path.c_str());
  for (int i = 0; i < 12; ++i) {
    char guid[40];
    snprintf(guid, sizeof guid, "03000000%024x", i);
    hvk_psx_pad_binds_remember(path.c_str(), guid, name_a.c_str(), i);
  }
  const char* guid = "03000000000000000000000000000005";
  hvk_psx_pad_binds_rename(path.c_str(), guid, name_a.c_str());
  const std::string a = ReadFileText(path);
  hvk_psx_pad_binds_rename(path.c_str(), guid, name_b.c_str());
  const std::string b = ReadFileText(path);
  hvk_psx_pad_binds_rename(path.c_str(), guid, name_a.c_str());
  ASSERT_EQ(ReadFileText(path), a);
  ASSERT_NE(a, b);
  std::mt19937 random(113);
  for (int round = 0; round < 8; ++round) {
    ASSERT_TRUE(KillWhileWriting(
        [&](unsigned n) {
          hvk_psx_pad_binds_rename(path.c_str(), guid, (n % 2 ? name_a : name_b).c_str());
        },
        random, 20000));
    const std::string now = ReadFileText(path);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

}  // namespace
