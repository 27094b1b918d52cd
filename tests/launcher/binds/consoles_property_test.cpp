// Random binding operations on each console profile: after every operation
// the stores are loaded again from their files, and the labels the model
// shows must stay as they were (what the launcher shows is what the files
// hold). Fixed seeds, printed with any failure.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "launcher/binds/launcher_binds.h"
#include "launcher/model/launcher_model.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"

namespace {

// The array sizes have to follow those of the model, because Snapshot copies as many bytes as
// these fields hold.
struct Labels {
  char key[8][24][32];
  char alt[8][24][32];
  char pad[8][24][32];
  char camera[12][32];
  uint8_t zapper_mouse, zapper_crosshair;
};

// A copy is needed because the reload writes into the same model and would overwrite the labels to
// compare with.
Labels Snapshot(const LauncherModel& m) {
  Labels l;
  memcpy(l.key, m.key_labels, sizeof l.key);
  memcpy(l.alt, m.key_alt_labels, sizeof l.alt);
  memcpy(l.pad, m.pad_labels, sizeof l.pad);
  memcpy(l.camera, m.camera_labels, sizeof l.camera);
  l.zapper_mouse = m.zapper_mouse;
  l.zapper_crosshair = m.zapper_crosshair;
  return l;
}

// The first label that differs, or "".
std::string FirstDifference(const Labels& a, const Labels& b) {
  for (int p = 0; p < 8; ++p)
    for (int i = 0; i < 24; ++i) {
      const std::string where = "player " + std::to_string(p + 1) + " button " + std::to_string(i) + ": ";
      // Compared as strings and not as raw memory: a short label written over a longer one can
      // leave old bytes after its terminator.
      if (strcmp(a.key[p][i], b.key[p][i]) != 0) return where + "key " + a.key[p][i] + " / " + b.key[p][i];
      if (strcmp(a.alt[p][i], b.alt[p][i]) != 0) return where + "alt " + a.alt[p][i] + " / " + b.alt[p][i];
      if (strcmp(a.pad[p][i], b.pad[p][i]) != 0) return where + "pad " + a.pad[p][i] + " / " + b.pad[p][i];
    }
  for (int i = 0; i < 12; ++i)
    if (strcmp(a.camera[i], b.camera[i]) != 0)
      return "camera " + std::to_string(i) + ": " + a.camera[i] + " / " + b.camera[i];
  if (a.zapper_mouse != b.zapper_mouse || a.zapper_crosshair != b.zapper_crosshair) return "light gun";
  return "";
}

// With just two real GUIDs among eight players, several players often share one controller and its
// profile.
const char* const kGuids[] = {"", "030000005e0400008e02000010010000", "0300000079000000110000001234abcd"};

class ConsoleBindsProperty : public testing::TestWithParam<const char*> {};

// Every choice comes from one generator, so a seed replays its whole sequence. Adding, removing or
// reordering a pick changes all later steps of every seed. The function returns void because
// ASSERT_EQ requires it.
void RunOperations(const std::string& profile, uint32_t seed) {
  SCOPED_TRACE(profile + " seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Key codes: unbound, named keys, codes SDL has no name for, mouse
  // buttons, and codes past every table.
  auto code = [&]() {
    // Cases 3 to 5 share the default, so half of the codes come from 4 to 231; the other three
    // kinds get a sixth each.
    switch (pick(0, 5)) {
      case 0: return 0;
      case 1: return pick(513, 517);
      case 2: return pick(0, 600);
      default: return pick(4, 231);
    }
  };

  TempDir dir;
  const std::string config = dir / "config.ini";
  const char* bind_name = profile == "n64" ? "input.cfg" : profile == "genesis" ? "settings.ini"
                          : profile == "gb"  ? "runtime_prefs.ini"
                                             : "keybinds.ini";
  const std::string bind = dir / bind_name;
  // gb and genesis start from a file that already holds an unrelated setting. The other profiles
  // have their file removed again below, so their first load finds none.
  WriteFileText(bind, profile == "gb" ? "volume=80\n" : profile == "genesis" ? "[video]\nscale = 2\n" : "");
  if (profile == "nes" || profile == "psx" || profile == "n64") std::filesystem::remove(bind);
  auto m = MakeModel(profile.c_str());
  m->player_count = 8;
  // Without this the light gun toggles leave the model alone, and operation 7 would exercise
  // nothing.
  m->zapper_offered = 1;
  launcher_binds_load(m.get(), config.c_str(), bind.c_str());

  for (int step = 0; step < 250; ++step) {
    // The ranges reach one step past both ends: players 1 to 8 and buttons 0 to 23 are valid, so
    // 0, 9, -1 and 24 must be ignored without the labels and files drifting apart.
    const int player = pick(0, 9);
    const int button = pick(-1, 24);
    const int op = pick(0, 13);
    std::string what = "step " + std::to_string(step) + " op " + std::to_string(op);
    switch (op) {
      case 0:
      case 1: launcher_binds_set_button(m.get(), player, button, code()); break;
      case 2: launcher_binds_set_button_slot(m.get(), player, button, pick(0, 2), code()); break;
      case 3: {
        const int kind = pick(0, 3);
        // SDL's gamepad axes end at 5, so 6 is one too many; button numbers run from -1 to past
        // the last named button for the same reason.
        const int number = kind == 2 ? pick(0, 6) : pick(-1, 22), direction = pick(-1, 1);
        what += " pad " + std::to_string(player) + "/" + std::to_string(button) + " kind " + std::to_string(kind) +
                " number " + std::to_string(number) + " direction " + std::to_string(direction);
        launcher_binds_set_pad_button(m.get(), player, button, kind, number, direction);
        break;
      }
      case 4: launcher_binds_reset_player(m.get(), player); break;
      case 5: launcher_binds_set_field(m.get(), player, button, pick(0, 1), pick(0, 8), pick(-2, 300)); break;
      case 6: launcher_binds_set_camera(m.get(), pick(-1, 12), code()); break;
      case 7:
        if (pick(0, 1)) launcher_model_toggle_zapper_mouse(m.get());
        else launcher_model_toggle_zapper_crosshair(m.get());
        break;
      case 8: {
        // Players count from 0 in this model call, unlike in the launcher_binds calls.
        const int p = pick(0, 7);
        if (pick(0, 2) == 0) launcher_model_set_source(m.get(), p, 1, 0, nullptr, nullptr);
        else launcher_model_set_source(m.get(), p, 2, pick(0, 3), pick(0, 1) ? "Gamepad" : "Pad", kGuids[pick(0, 2)]);
        // The source changes in the model only, while pad labels can belong to the chosen
        // controller. They must be read again before the snapshot, or the reload would show a
        // difference no store caused.
        launcher_binds_refresh(m.get());
        break;
      }
      case 9:
        // Both calls are made on every profile, since each one acts only on its own.
        launcher_binds_save_psx_gamepad(m.get(), player);
        launcher_binds_save_n64_gamepad(m.get(), player);
        break;
      case 10:
        launcher_binds_rename_psx_gamepad(m.get(), player, "Renamed");
        launcher_binds_rename_n64_gamepad(m.get(), player, "Renamed");
        break;
      case 11:
        launcher_binds_delete_psx_gamepad(m.get(), player);
        launcher_binds_delete_n64_gamepad(m.get(), player);
        // A delete can move several players back to the keyboard, so the labels of all of them are
        // read again.
        launcher_binds_refresh(m.get());
        break;
      case 12: launcher_binds_reset_camera(m.get()); break;
      case 13: launcher_binds_save_psx_keyboard(m.get(), player); break;
    }
    const Labels before = Snapshot(*m);
    // The same model is loaded again, so sources and GUIDs stay and only what comes from the files
    // can change a label.
    launcher_binds_load(m.get(), config.c_str(), bind.c_str());
    const std::string difference = FirstDifference(before, Snapshot(*m));
    ASSERT_EQ(difference, "") << what;
  }
}

TEST_P(ConsoleBindsProperty, LabelsAgreeWithTheFilesAfterEveryOperation) {
  // ASSERT_EQ leaves only RunOperations, so the loop has to check for a fatal failure itself to
  // stop at the first bad seed. Four seeds of 250 steps make 1000 operations per profile.
  for (uint32_t seed = 1; seed <= 4 && !HasFatalFailure(); ++seed) RunOperations(GetParam(), seed);
}

// The name function puts the profile into the test name in place of an index, which works because
// the names are plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Profiles, ConsoleBindsProperty, testing::Values("psx", "n64", "nes", "genesis", "gb"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
