// Disc slots, disc identity and the BIOS of the launcher model, on disc
// configurations made up here (this game's host declares none). Disc files
// live in a scratch folder that is also the working directory, so the setup
// files the BIOS operations write stay there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/model/files.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"

namespace {

namespace fs = std::filesystem;

// Changes two things that belong to the whole process, the working directory and APPIMAGE, so
// these tests cannot run on parallel threads of one process.
class Discs : public testing::Test {
 protected:
  void SetUp() override {
    // Read before the chdir below, because TearDown has no other way to know where to return.
    old_cwd_ = fs::current_path();
    fs::create_directory(temp_ / "bin");
    ASSERT_EQ(chdir(temp_.path().c_str()), 0);
    // The program file itself is never created; the path just has to name a folder inside the
    // scratch area, so files meant for the executable's directory land in bin.
    setenv("APPIMAGE", (temp_ / "bin/prog").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("APPIMAGE");
    // temp_ is a member and is destroyed after TearDown, so the process has left the scratch
    // folder by the time it goes away.
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  }
  // The file has to exist for the readiness, autofill and SBI checks, but its content is a
  // placeholder and not a real image or cue sheet. The returned path is the scratch folder plus
  // the name.
  std::string File(const std::string& name) {
    const std::string path = temp_.path() + "/" + name;
    WriteFileText(path, "disc image");
    return path;
  }
  std::string Path(const std::string& name) { return temp_.path() + "/" + name; }
  // A disc model with the given table.
  std::unique_ptr<LauncherModel> Model(const LauncherDiscEntry* discs, int count) {
    auto m = MakeModel("psx");
    // The model keeps this pointer and not a copy, so the caller's table, and any string its
    // entries point into, must outlive the model. The tests declare the table first for that
    // reason.
    m->discs = discs;
    m->disc_count = count;
    m->disc_selected = 0;
    m->subtitle = "";
    return m;
  }
  TempDir temp_;
  std::string old_cwd_;
};

// A slot with number 0 takes its index plus one, and a null or empty label becomes "Disc" and that
// number: slot 1 has {0, ""}, so it gives 1 + 1 = 2 and "Disc 2". Slot 3 names both itself and
// keeps 9 and "Bonus disc". The suggested name is what follows the last slash or backslash of the
// default path. Slots 4 and -1 lie outside the table and give empty texts and 0.
TEST_F(Discs, LabelsNumbersAndPaths) {
  const LauncherDiscEntry table[4] = {
      {0, nullptr, "/defaults/Game (Disc 1).cue"},
      {0, "", "C:\\games\\Game (Disc 2).cue"},
      {0, nullptr, "/d/three.cue"},
      {9, "Bonus disc", "/d/bonus.cue"},
  };
  auto m = Model(table, 4);
  struct Case {
    int slot;
    const char* label;
    int number;
    const char* suggested;
  } cases[] = {{0, "Disc 1", 1, "Game (Disc 1).cue"},
               {1, "Disc 2", 2, "Game (Disc 2).cue"},
               {2, "Disc 3", 3, "three.cue"},
               {3, "Bonus disc", 9, "bonus.cue"},
               {4, "", 0, ""},
               {-1, "", 0, ""}};
  for (const Case& c : cases) {
    EXPECT_STREQ(launcher_model_disc_label(m.get(), c.slot), c.label) << c.slot;
    EXPECT_EQ(launcher_model_disc_number(m.get(), c.slot), c.number) << c.slot;
    EXPECT_STREQ(launcher_model_disc_suggested_name(m.get(), c.slot), c.suggested) << c.slot;
  }
  // The chosen path wins over the default; missing files are not ready.
  EXPECT_STREQ(launcher_model_disc_path(m.get(), 2), "/d/three.cue");
  const std::string three = File("three.cue");
  // Written straight into the array, without launcher_model_set_disc_path, so that the path lookup
  // is tested without the setter's effects on the game file.
  strcpy(m->disc_paths[2], three.c_str());
  EXPECT_STREQ(launcher_model_disc_path(m.get(), 2), three.c_str());
  EXPECT_TRUE(launcher_model_disc_ready(m.get(), 2));
  // Slot 0 still has its default path, but nothing exists there, so a path alone does not make a
  // slot ready.
  EXPECT_FALSE(launcher_model_disc_ready(m.get(), 0));
  EXPECT_EQ(launcher_model_discs_ready_count(m.get()), 1);

  // An index past the table is read as the last slot, here 7 becomes 3 of four slots. Without a
  // model or without slots there is nothing to select and the answer is -1.
  m->disc_selected = 7;
  EXPECT_EQ(launcher_model_disc_selected(m.get()), 3);
  EXPECT_EQ(launcher_model_disc_selected(nullptr), -1);
  EXPECT_EQ(launcher_model_disc_count(nullptr), 0);
  EXPECT_STREQ(launcher_model_disc_label(nullptr, 0), "");
  auto none = Model(nullptr, 0);
  EXPECT_EQ(launcher_model_disc_selected(none.get()), -1);
}

// Autofill takes the name of a disc that is present, swaps the disc number in it and fills the
// slots whose sibling file exists. Its return value is the number of slots filled, not the number
// ready.
TEST_F(Discs, AutofillFindsSiblingDiscs) {
  const LauncherDiscEntry table[3] = {{0, nullptr, "a.cue"}, {0, nullptr, "b.cue"}, {0, nullptr, "c.cue"}};
  auto m = Model(table, 3);
  EXPECT_EQ(launcher_model_autofill_sibling_discs(m.get()), 0);  // no source yet

  // "Disc 10" keeps its number: a digit follows the token for disc 1.
  const std::string one = File("Disc 10 Saga (Disc 1).cue");
  const std::string two = File("Disc 10 Saga (Disc 2).cue");
  launcher_model_set_disc_path(m.get(), 0, one.c_str());
  // One slot is filled because just the (Disc 2) file exists beside the source; the ready count
  // below is 2 since it includes the source itself.
  EXPECT_EQ(launcher_model_autofill_sibling_discs(m.get()), 1);
  EXPECT_STREQ(m->disc_paths[1], two.c_str());
  EXPECT_STREQ(m->disc_paths[2], "");  // disc 3 does not exist
  EXPECT_EQ(launcher_model_discs_ready_count(m.get()), 2);

  // Words and separators as written, in any letter case; "cd" without a
  // separator.
  auto cd = Model(table, 3);
  launcher_model_set_disc_path(cd.get(), 0, File("game_CD1.bin").c_str());
  // Created before the autofill call, which looks for files on disk. From "game_CD1.bin" it must
  // reach both numbers 2 and 3, hence the count of 2.
  const std::string cd2 = File("game_CD2.bin"), cd3 = File("game_CD3.bin");
  EXPECT_EQ(launcher_model_autofill_sibling_discs(cd.get()), 2);
  EXPECT_STREQ(cd->disc_paths[1], cd2.c_str());
  EXPECT_STREQ(cd->disc_paths[2], cd3.c_str());

  // The source may be a later disc.
  auto later = Model(table, 3);
  launcher_model_set_disc_path(later.get(), 1, File("Quest disc 2.iso").c_str());
  const std::string q1 = File("Quest disc 1.iso");
  // The number in the source name belongs to its slot: slot 1 holds "disc 2", so slot 0 is looked
  // up as "disc 1". No "disc 3" file exists, so the count is 1.
  EXPECT_EQ(launcher_model_autofill_sibling_discs(later.get()), 1);
  EXPECT_STREQ(later->disc_paths[0], q1.c_str());

  auto single = Model(table, 1);
  launcher_model_set_disc_path(single.get(), 0, one.c_str());
  // A (Disc 2) file does lie beside this source, but a table of one slot has no place for it.
  EXPECT_EQ(launcher_model_autofill_sibling_discs(single.get()), 0);
}

// Choosing a game file and choosing a slot affect each other. A file whose stem matches a slot
// selects that slot; a file that matches none is stored in the slot already selected. In the other
// direction, the selected slot's path becomes rom_path.
TEST_F(Discs, GameFileSelectsItsSlot) {
  const std::string cue2 = File("Game (Disc 2).cue");
  const std::string bin2 = File("Game (Disc 2).bin");
  const std::string cue1 = File("Game (Disc 1).cue");
  const LauncherDiscEntry table[2] = {{0, nullptr, "/nowhere/one.cue"}, {0, nullptr, cue2.c_str()}};
  auto m = Model(table, 2);

  // The .bin of slot 2's .cue: slot 2 by stem, its path unchanged.
  launcher_model_set_rom(m.get(), bin2.c_str());
  // disc_selected is a zero-based index while settings.disc_number is the number of the disc, so
  // index 1 goes with number 2.
  EXPECT_EQ(m->disc_selected, 1);
  EXPECT_STREQ(m->disc_paths[1], "");
  EXPECT_EQ(m->settings.disc_number, 2);

  // An unknown file becomes the selected slot's choice.
  launcher_model_select_disc(m.get(), 0);
  EXPECT_STREQ(m->rom_path, "/nowhere/one.cue");
  // The stem "game (disc 1)" equals neither "one" nor "game (disc 2)", so the path goes into slot
  // 0, which the line above selected.
  launcher_model_set_rom(m.get(), cue1.c_str());
  EXPECT_EQ(m->disc_selected, 0);
  EXPECT_STREQ(m->disc_paths[0], cue1.c_str());
  EXPECT_EQ(m->settings.disc_number, 1);

  // Selecting a slot loads its path; a new path for the selected slot too.
  launcher_model_select_disc(m.get(), 1);
  EXPECT_STREQ(m->rom_path, cue2.c_str());
  launcher_model_set_disc_path(m.get(), 1, bin2.c_str());
  EXPECT_STREQ(m->rom_path, bin2.c_str());
  // An empty path drops the slot's own choice, and the lookup falls back to the default in the
  // table.
  launcher_model_set_disc_path(m.get(), 0, "");
  EXPECT_STREQ(m->rom_path, bin2.c_str());  // not the selected slot
  EXPECT_STREQ(launcher_model_disc_path(m.get(), 0), "/nowhere/one.cue");
}

// The converter: (disc, sbi, out, out capacity, message, capacity).
std::vector<std::string> g_sbi_calls;
// Zero makes FakeSbi refuse with a message, other values make it succeed. The value outlives a
// test, so a test sets it before it matters.
int g_sbi_answer = 1;
// Records the pair of paths before it decides, so refused conversions count as calls too. On
// success the answer is the disc path with ".patched.cue" added, which lets the test see which
// disc was passed in.
int FakeSbi(const char* disc, const char* sbi, char* out, int out_capacity, char* message, int capacity) {
  g_sbi_calls.push_back(std::string(disc) + "|" + sbi);
  if (!g_sbi_answer) {
    snprintf(message, size_t(capacity), "%s", "SBI does not match this disc.");
    return 0;
  }
  snprintf(out, size_t(out_capacity), "%s.patched.cue", disc);
  return 1;
}

// An .sbi path given to a disc slot is not stored as the disc. It is handed to the converter
// together with the slot's present disc, and the converter's output path becomes the slot's path.
// When a step fails, the slot keeps what it had and setup_error_text says why.
TEST_F(Discs, SbiFilesGoThroughTheConverter) {
  const LauncherDiscEntry table[2] = {{0, nullptr, "/nowhere/one.cue"}, {0, nullptr, "/nowhere/two.cue"}};
  const char* kNeedsDisc = "Select a supported disc first, then select its matching SBI file.";
  auto m = Model(table, 2);
  g_sbi_calls.clear();
  m->sbi_convert = FakeSbi;
  // The upper-case extension must be recognised as well. The slot has just a default path with no
  // file behind it, so the converter must not be reached.
  launcher_model_set_disc_path(m.get(), 1, "/x/TWO.SBI");  // no disc file yet
  EXPECT_STREQ(m->setup_error_text, kNeedsDisc);
  EXPECT_STREQ(m->disc_paths[1], "");
  EXPECT_TRUE(g_sbi_calls.empty());

  const std::string two = File("two.cue");
  launcher_model_set_disc_path(m.get(), 1, two.c_str());
  // With a disc present but no converter set, the outcome is the same text as for a missing disc.
  m->sbi_convert = nullptr;
  launcher_model_set_disc_path(m.get(), 1, "/x/two.sbi");
  EXPECT_STREQ(m->setup_error_text, kNeedsDisc);
  EXPECT_STREQ(m->disc_paths[1], two.c_str());

  m->sbi_convert = FakeSbi;
  g_sbi_answer = 0;
  launcher_model_set_disc_path(m.get(), 1, "/x/two.sbi");
  // The converter's own message is passed on word for word.
  EXPECT_STREQ(m->setup_error_text, "SBI does not match this disc.");
  EXPECT_STREQ(m->disc_paths[1], two.c_str());

  g_sbi_answer = 1;
  launcher_model_set_disc_path(m.get(), 1, "/x/two.sbi");
  // Success has to clear the message left by the refusal, or the setup view would go on showing
  // it.
  EXPECT_STREQ(m->setup_error_text, "");
  EXPECT_EQ(std::string(m->disc_paths[1]), two + ".patched.cue");
  // Just the refusal and the success reached the converter; the attempts without a disc and
  // without a converter stopped earlier.
  ASSERT_EQ(g_sbi_calls.size(), 2u);
  EXPECT_EQ(g_sbi_calls[1], two + "|/x/two.sbi");

  auto no_table = Model(nullptr, 0);
  // A slot count without a table: the model must not look up a table entry here, and with no disc
  // chosen it ends at the same message.
  no_table->disc_count = 1;
  no_table->sbi_convert = FakeSbi;
  launcher_model_set_disc_path(no_table.get(), 0, "/x/one.sbi");
  EXPECT_STREQ(no_table->setup_error_text, kNeedsDisc);
}

// The host's identity answer, written without terminators to show the cuts.
int g_identify_verdict = 1;
// Fills the character arrays to their last byte, so the model has to set the terminators itself.
// Without them, reading serial as a string would run on into the memory behind it instead of
// stopping at 15 characters.
int FakeIdentify(const char*, LauncherDiscIdentity* out) {
  memset(out->serial, 'S', sizeof out->serial);
  memset(out->region, 'R', sizeof out->region);
  memset(out->identity_key, 'K', sizeof out->identity_key);
  memset(out->note, 'N', sizeof out->note);
  // Deliberately not 0 or 1: the model is expected to reduce the flag to 1.
  out->header_ok = 7;
  out->verdict = uint32_t(g_identify_verdict);
  out->track_count = 3;
  out->tracks_ok = 1;
  out->sbi_state = 2;
  return 1;
}

TEST_F(Discs, IdentityFromTheHostOrTheFallback) {
  const std::string disc = File("game.cue");
  auto m = Model(nullptr, 0);
  m->identify_disc = FakeIdentify;
  launcher_model_set_rom(m.get(), disc.c_str());
  // A reference into the model, so it shows the stored identity and not the host's answer.
  const LauncherDiscIdentity& id = m->disc_identity;
  EXPECT_EQ(std::string(id.serial), std::string(15, 'S'));
  EXPECT_EQ(std::string(id.region), std::string(7, 'R'));
  EXPECT_EQ(std::string(id.identity_key), std::string(64, 'K'));
  EXPECT_EQ(std::string(id.note), std::string(159, 'N'));
  EXPECT_EQ(id.header_ok, 1u);
  EXPECT_EQ(id.track_count, 3u);
  EXPECT_EQ(id.sbi_state, 2u);
  EXPECT_EQ(m->disc_verdict, 1);
  // On a disc profile two conditions are needed: an accepted disc, already the case here with
  // verdict 1, and online play being offered.
  EXPECT_FALSE(launcher_model_netplay_disc_ok(m.get()));  // online play not offered
  m->netplay_offered = 1;
  EXPECT_TRUE(launcher_model_netplay_disc_ok(m.get()));

  // Without the host's answer: the built-in serial and the subtitle, or
  // "NTSC-U" without one.
  struct Case {
    // The region field keeps 7 characters, so the 8 characters of "(Europe)" lose their closing
    // bracket.
    const char* subtitle;
    const char* region;
  } cases[] = {{"", "NTSC-U"}, {nullptr, "NTSC-U"}, {"(Europe)", "(Europe"}};
  for (const Case& c : cases) {
    auto f = Model(nullptr, 0);
    f->subtitle = c.subtitle;
    launcher_model_set_rom(f.get(), disc.c_str());
    EXPECT_EQ(strlen(f->disc_identity.serial), 10u);
    EXPECT_STREQ(f->disc_identity.region, c.region);
    EXPECT_EQ(f->disc_identity.header_ok, 1u);
    EXPECT_EQ(f->disc_verdict, 1);
    // Clearing the game file must also clear the identity, or the old disc would still count as
    // accepted.
    launcher_model_set_rom(f.get(), "");
    EXPECT_STREQ(f->disc_identity.serial, "");
    EXPECT_EQ(f->disc_verdict, 0);
  }

  // A cartridge profile keeps no disc identity.
  auto cart = MakeModel("snes");
  cart->identify_disc = FakeIdentify;
  // The identify callback is set and the file exists, yet the verdict stays 0. For such a profile
  // the online check then depends on the offer alone.
  launcher_model_set_rom(cart.get(), disc.c_str());
  EXPECT_EQ(cart->disc_verdict, 0);
  EXPECT_FALSE(launcher_model_netplay_disc_ok(cart.get()));
  cart->netplay_offered = 1;
  EXPECT_TRUE(launcher_model_netplay_disc_ok(cart.get()));
}

//-----------------------------------------------------------------------------
// BIOS
//-----------------------------------------------------------------------------

// The probe's answer for the next calls, and what it was asked.
struct ProbeScript {
  int answer = 1;
  LauncherBiosProbe probe{};
  int calls = 0;
  std::string bios, game;
} g_probe;

int FullProbe(void* user, const char* bios, const char* game, LauncherBiosProbe* out) {
  // The user pointer registered with the probe must come back unchanged.
  EXPECT_EQ(user, &g_probe);
  ++g_probe.calls;
  g_probe.bios = bios;
  g_probe.game = game;
  *out = g_probe.probe;
  return g_probe.answer;
}

// This form gets neither a user pointer nor the game file, so it goes through the global and
// leaves game empty.
int SimpleProbe(const char* bios, LauncherBiosProbe* out) {
  ++g_probe.calls;
  g_probe.bios = bios;
  *out = g_probe.probe;
  return g_probe.answer;
}

// Builds one probe answer. Fields not named start at zero, and a text longer than the field is cut
// by snprintf. The return value of the probe is separate: ProbeScript::answer can be 0 while ok is
// 1.
LauncherBiosProbe Probe(int ok, const char* text, int needs_rebuild = 0, int built_in = 0, int second = 0) {
  LauncherBiosProbe p{};
  p.ok = uint32_t(ok);
  snprintf(p.text, sizeof p.text, "%s", text);
  p.needs_rebuild = uint32_t(needs_rebuild);
  p.built_in = uint32_t(built_in);
  p.second_flag = uint32_t(second);
  return p;
}

// Builds on Discs so that a bios.cfg written to the working directory or beside the executable
// stays in the scratch folder.
class Bios : public Discs {
 protected:
  std::unique_ptr<LauncherModel> BiosModel(int probe_kind) {
    auto m = MakeModel("psx");
    m->uses_bios = 1;
    if (probe_kind == 1) {
      m->bios_probe = FullProbe;
      m->bios_probe_user = &g_probe;
    } else if (probe_kind == 2) {
      m->bios_probe_simple = SimpleProbe;
    }
    // Starts the call counter at zero for each model, which the exact call counts in Requests rely
    // on.
    g_probe = ProbeScript{};
    return m;
  }
};

// The rows fix which input wins. A zero answer fails whatever the probe filled in, even ok = 1. A
// built-in report makes the BIOS usable although ok is 0. With an empty path, a rebuild request is
// dropped, and a silent probe gives the OpenBIOS text unless a built-in BIOS is named. Otherwise
// the probe's text is shown as it is.
TEST_F(Bios, StatusEvaluation) {
  const std::string bios = File("scph.bin");
  struct Case {
    const char* what;
    int probe_kind;  // 0 none, 1 full, 2 simple
    const char* path;
    int answer;
    LauncherBiosProbe probe;
    const char* builtin_label;
    bool ok, needs_rebuild, builtin, warning;
    const char* text;
  } cases[] = {
      {"no probe, no path", 0, "", 1, {}, nullptr, true, false, false, false, "Using OpenBIOS."},
      {"no probe, missing file", 0, "/nowhere/scph.bin", 1, {}, nullptr, false, false, false, false,
       "BIOS file not found."},
      {"no probe, file there", 0, bios.c_str(), 1, {}, nullptr, true, false, false, false, ""},
      {"zero answer", 1, bios.c_str(), 0, Probe(1, "fine"), nullptr, false, false, false, false,
       "BIOS verification failed."},
      {"usable, with a warning", 1, bios.c_str(), 1, Probe(1, "Region differs", 0, 0, 1), nullptr, true, false,
       false, true, "Region differs"},
      {"retail, needs a rebuild", 2, bios.c_str(), 1, Probe(1, "Not compiled in", 1), nullptr, true, true, false,
       false, "Not compiled in"},
      {"built in though not ok", 1, bios.c_str(), 1, Probe(0, "", 0, 1), nullptr, true, false, true, false, ""},
      {"refused", 2, bios.c_str(), 1, Probe(0, "Bad dump"), nullptr, false, false, false, false, "Bad dump"},
      {"empty path, quiet probe", 1, "", 1, Probe(1, "", 1), nullptr, true, false, false, false, "Using OpenBIOS."},
      {"empty path, built-in named", 2, "", 1, Probe(1, ""), "SCPH-1001", true, false, false, false, ""},
      {"empty path, probe's text", 1, "", 1, Probe(0, "", 0, 1), nullptr, true, false, true, false,
       "Using OpenBIOS."},
      {"empty path, refused", 1, "", 1, Probe(0, "No OpenBIOS here"), nullptr, false, false, false, false,
       "No OpenBIOS here"},
  };
  for (const Case& c : cases) {
    auto m = BiosModel(c.probe_kind);
    g_probe.answer = c.answer;
    g_probe.probe = c.probe;
    m->bios_name = c.builtin_label;
    // Set directly, since launcher_model_request_bios_path would judge the path first and might
    // not take it.
    strcpy(m->settings.bios_path, c.path);
    // Starts as an error so that each row proves the refresh clears it, including the rows that
    // end as not usable.
    m->bios_error = 1;
    launcher_model_refresh_bios_status(m.get());
    EXPECT_EQ(bool(m->bios_ok), c.ok) << c.what;
    EXPECT_EQ(bool(m->bios_needs_rebuild), c.needs_rebuild) << c.what;
    EXPECT_EQ(bool(m->bios_builtin), c.builtin) << c.what;
    EXPECT_EQ(bool(m->bios_warning), c.warning) << c.what;
    EXPECT_FALSE(m->bios_error) << c.what;
    EXPECT_STREQ(m->bios_status_text, c.text) << c.what;
  }

  // The full probe is asked with the game file, or "" without one.
  auto m = BiosModel(1);
  strcpy(m->settings.bios_path, bios.c_str());
  launcher_model_refresh_bios_status(m.get());
  EXPECT_EQ(g_probe.game, "");
  // The game path is passed on once a game file counts as selected; the first refresh, before this
  // flag, asked with an empty string.
  m->rom_selected = 1;
  strcpy(m->rom_path, "/games/game.cue");
  launcher_model_refresh_bios_status(m.get());
  EXPECT_EQ(g_probe.bios, bios);
  EXPECT_EQ(g_probe.game, "/games/game.cue");

  // A system without a BIOS is always fine.
  auto none = MakeModel("snes");
  launcher_model_refresh_bios_status(none.get());
  EXPECT_TRUE(none->bios_ok);
}

// One probe call means the path was judged and not taken. Two mean it was judged, taken and then
// evaluated again for the status. Asking for the path already set costs no call and leaves the
// status alone.
TEST_F(Bios, Requests) {
  const std::string current = File("current.bin");
  const std::string retail = File("retail.bin");
  const char* kRetailText =
      "This retail BIOS is not compiled into the current build. Generate & rebuild to add it (or Use OpenBIOS).";
  struct Case {
    const char* what;
    const char* request;
    int answer;
    LauncherBiosProbe probe;
    bool wizard_open;
    // Expected: the BIOS path afterwards, the candidate, flags, text.
    const char* path;
    const char* candidate;
    bool confirm, error, kept;
    const char* text;
    int probe_calls;
  } cases[] = {
      {"the same path again", current.c_str(), 1, Probe(1, "x"), false, current.c_str(), "", false, false, false,
       "", 0},
      {"usable", retail.c_str(), 1, Probe(1, "OK"), false, retail.c_str(), "", false, false, false, "OK", 2},
      {"refused, path kept", retail.c_str(), 1, Probe(0, "Bad dump"), false, current.c_str(), "", false, true,
       false, "Bad dump", 1},
      {"refused without a text", retail.c_str(), 1, Probe(0, ""), false, current.c_str(), "", false, true, false,
       "That file is not a usable BIOS.", 1},
      {"needs a rebuild: confirmation", retail.c_str(), 1, Probe(1, "", 1), false, current.c_str(), retail.c_str(),
       true, false, false, kRetailText, 1},
      {"zero answer counts as a rebuild", retail.c_str(), 0, Probe(1, "ignored"), false, current.c_str(),
       retail.c_str(), true, false, false, "BIOS verification failed.", 1},
      {"needs a rebuild in the wizard", retail.c_str(), 1, Probe(1, "", 1), true, retail.c_str(), retail.c_str(),
       false, false, true, kRetailText, 2},
      {"OpenBIOS always taken", "", 0, Probe(0, ""), false, "", "", false, false, false, "BIOS verification failed.",
       2},
  };
  for (const Case& c : cases) {
    auto m = BiosModel(1);
    strcpy(m->settings.bios_path, current.c_str());
    // With the wizard open, a BIOS that needs a rebuild is taken at once and the former path is
    // kept for going back. With it closed, the same answer just stores a candidate and opens the
    // confirmation.
    m->setup_wizard_open = c.wizard_open;
    g_probe.answer = c.answer;
    g_probe.probe = c.probe;
    launcher_model_request_bios_path(m.get(), c.request);
    EXPECT_STREQ(m->settings.bios_path, c.path) << c.what;
    EXPECT_STREQ(m->bios_candidate_path, c.candidate) << c.what;
    EXPECT_EQ(bool(m->bios_confirm_open), c.confirm) << c.what;
    EXPECT_EQ(bool(m->bios_error), c.error) << c.what;
    EXPECT_EQ(bool(m->bios_previous_kept), c.kept) << c.what;
    if (c.kept) {
      EXPECT_STREQ(m->bios_previous_path, current.c_str()) << c.what;
    }
    EXPECT_STREQ(m->bios_status_text, c.text) << c.what;
    EXPECT_EQ(g_probe.calls, c.probe_calls) << c.what;
  }

  // "" when no BIOS is set does nothing; without probes the path is taken
  // as it is, made absolute, and bios.cfg remembers it.
  auto m = BiosModel(0);
  // Current and requested path are both empty, so this counts as the same path: the status text
  // stays empty instead of naming OpenBIOS.
  launcher_model_request_bios_path(m.get(), "");
  EXPECT_STREQ(m->bios_status_text, "");
  launcher_model_request_bios_path(m.get(), "retail.bin");
  // Compared in canonical form because the relative name is resolved against the working
  // directory, which is the scratch folder where File put retail.bin.
  EXPECT_STREQ(m->settings.bios_path, fs::canonical(retail).c_str());
  EXPECT_TRUE(m->bios_ok);
  EXPECT_EQ(ReadFileText("bios.cfg"), std::string(fs::canonical(retail)) + "\n");
  launcher_model_bios_play_prompt(m.get());
  // Must undo all that the request left behind: the path, the open prompt and the remembered file.
  launcher_model_bios_play_use_openbios(m.get());
  EXPECT_FALSE(m->bios_play_prompt_open);
  EXPECT_STREQ(m->settings.bios_path, "");
  EXPECT_STREQ(m->bios_status_text, "Using OpenBIOS.");
  EXPECT_FALSE(fs::exists("bios.cfg"));
}

TEST_F(Bios, CancelReopensAnInterruptedWizard) {
  const std::string retail = File("retail.bin");
  auto m = BiosModel(1);
  g_probe.probe = Probe(1, "", 1);
  launcher_model_request_bios_path(m.get(), retail.c_str());
  ASSERT_TRUE(m->bios_confirm_open);
  // Set by hand to stand for a wizard that was closed in favour of the confirmation.
  m->bios_wizard_interrupted = 1;
  // Changed before the cancel, because cancelling evaluates the status again and asks the probe
  // with the empty path.
  g_probe.probe = Probe(1, "");
  launcher_model_bios_confirm_cancel(m.get());
  EXPECT_FALSE(m->bios_confirm_open);
  EXPECT_STREQ(m->bios_candidate_path, "");
  EXPECT_TRUE(m->setup_wizard_open);
  // The flag is used up by one cancel; left set, it would reopen the wizard on the next one too.
  EXPECT_FALSE(m->bios_wizard_interrupted);
  EXPECT_STREQ(m->settings.bios_path, "");
  EXPECT_STREQ(m->bios_status_text, "Using OpenBIOS.");
  EXPECT_FALSE(fs::exists("bios.cfg"));  // cancelling writes nothing

  // Without an interruption the wizard stays closed.
  m->setup_wizard_open = 0;
  g_probe.probe = Probe(1, "", 1);
  launcher_model_request_bios_path(m.get(), retail.c_str());
  ASSERT_TRUE(m->bios_confirm_open);
  launcher_model_bios_confirm_cancel(m.get());
  EXPECT_FALSE(m->setup_wizard_open);
}

TEST(BiosTexts, PrepareTextsFromTheConfiguration) {
  auto m = MakeModel("psx");
  EXPECT_STREQ(launcher_model_bios_prepare_title(nullptr), "Prepare this BIOS");
  EXPECT_STREQ(launcher_model_bios_prepare_button(m.get()), "Prepare BIOS");
  // rfind with position 0 can match at the start alone, so this compares the beginning of the note
  // and leaves its remainder free.
  EXPECT_EQ(std::string(launcher_model_bios_prepare_note(m.get())).rfind("This BIOS is not part of the build yet.", 0),
            0u);
  LauncherConfig config{};
  config.bios_prepare_title = "Compile BIOS";
  // An empty text in the configuration counts as absent, so the built-in button text stays.
  config.bios_prepare_button = "";
  m->config = &config;
  EXPECT_STREQ(launcher_model_bios_prepare_title(m.get()), "Compile BIOS");
  EXPECT_STREQ(launcher_model_bios_prepare_button(m.get()), "Prepare BIOS");
  EXPECT_FALSE(launcher_model_bios_prepare_available(m.get()));
  // A prepare function alone is not enough; the setup wizard must be offered too. The lambda
  // captures nothing, so it converts to a plain function pointer.
  m->bios_prepare_fn = [](const char*, char*, int, LauncherJobProgressFn, void*) { return 1; };
  EXPECT_FALSE(launcher_model_bios_prepare_available(m.get()));
  m->setup_wizard_offered = 1;
  EXPECT_TRUE(launcher_model_bios_prepare_available(m.get()));
}

}  // namespace
