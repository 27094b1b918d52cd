// Media and peripheral settings of the launcher model: memory cards, transfer
// paks, multitap, solar sensor, the game password record, and the save-RAM
// import and clear, which never lose a save (failures forced through the
// model's file writer).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/util.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- memory cards

int g_probe_calls = 0;
// Answers in place of a real card reader: a path containing "bad" fails, and any other path
// reports blocks 0, 3 and 14 in use. Block 3 gets 7 instead of 1 so that the test can tell whether
// a nonzero byte becomes exactly one bit.
int ProbeCard(const char* path, LauncherMemcardProbe* out) {
  ++g_probe_calls;
  if (strstr(path, "bad")) return 0;
  out->formatted = 1;
  out->used[0] = 1;
  out->used[3] = 7;
  out->used[14] = 1;
  return 1;
}

// Walks one model through three states: no probe installed, a probe installed, and the probe
// removed again. The steps build on each other, because the paths and flags of one step are the
// starting point of the next.
TEST(LauncherModelMedia, MemoryCards) {
  auto m = MakeModel("psx");
  // Without a probe the two slots report the fixed masks 37 and 9, while slot 2, one past the end,
  // reports 0.
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 37);
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 1), 9);
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 2), 0);
  // Slot 2 does not exist, so these three calls are made just to show that they return. The toggle
  // of slot 1 that follows must still work.
  launcher_model_set_memcard_path(m.get(), 2, "card.mcd");
  launcher_model_toggle_memcard(m.get(), 2);
  launcher_model_new_memcard(m.get(), 2, "card.mcd");
  launcher_model_toggle_memcard(m.get(), 1);
  EXPECT_EQ(m->settings.memcard_inserted[1], 1);

  // Installing the probe does not run it. Slot 0 changes from 37 to 0 because fixed masks are not
  // used once a probe exists and nothing has been read yet.
  m->memcard_probe = ProbeCard;
  g_probe_calls = 0;
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 0);  // a probe exists, slot not probed
  launcher_model_set_memcard_path(m.get(), 0, "good.mcd");
  EXPECT_EQ(g_probe_calls, 1);
  EXPECT_STREQ(m->settings.memcard_paths[0], "good.mcd");
  // Bit n stands for block n, so the mask is 1 + 8 + 16384 = 16393. The 7 stored for block 3
  // counts as a plain "used".
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), (1 << 0) | (1 << 3) | (1 << 14));
  EXPECT_EQ(m->memcard_formatted[0], 1);
  // A failed probe has to wipe what the good card left behind. Otherwise the slot would go on
  // showing the formatted flag and the three used blocks of good.mcd.
  launcher_model_set_memcard_path(m.get(), 0, "bad.mcd");
  EXPECT_EQ(m->memcard_probed[0], 0);
  EXPECT_EQ(m->memcard_formatted[0], 0);
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 0), 0);
  // Null is stored as an empty path. The two counted probes are those of good.mcd and bad.mcd, and
  // the empty path is also what the failed creation below must leave in place.
  launcher_model_set_memcard_path(m.get(), 1, nullptr);
  EXPECT_EQ(g_probe_calls, 2);  // an empty path is not probed

  // Creating a card: a failed write changes nothing; a new card is marked
  // newly created and shows no used blocks.
  TempDir dir;
  // The directory "missing" is never made, so the card file cannot be created there.
  launcher_model_new_memcard(m.get(), 1, (dir / "missing/new.mcd").c_str());
  EXPECT_STREQ(m->settings.memcard_paths[1], "");
  EXPECT_EQ(m->memcard_new[1], 0);
  // With no probe, slot 1 would report its fixed mask 9 again, as it did at the start. The
  // expected 0 therefore shows that a newly created card takes precedence over the fixed mask.
  m->memcard_probe = nullptr;
  launcher_model_new_memcard(m.get(), 1, (dir / "new.mcd").c_str());
  EXPECT_EQ(m->settings.memcard_paths[1], dir / "new.mcd");
  EXPECT_EQ(m->memcard_new[1], 1);
  EXPECT_EQ(launcher_model_memcard_blocks_used(m.get(), 1), 0);
  // 131072 bytes are 16 blocks of 8192, the full size of a PlayStation memory card.
  EXPECT_EQ(ReadFileText(dir / "new.mcd").size(), 131072u);
}

// ---------------------------------------------------------------- transfer paks

int g_tpak_calls = 0;
// Holds the pointer exactly as the model passed it, so the test can tell null from an empty
// string. The text is not copied and is readable only while its owner keeps it.
const char* g_tpak_save = nullptr;
// Counts the calls, refuses ROM paths containing "bad" and otherwise fills in the title. The save
// pointer is recorded before the refusal, so it is up to date after a failed probe too.
int ProbePak(const char* rom, const char* save, LauncherTpakInfo* info) {
  ++g_tpak_calls;
  g_tpak_save = save;
  if (strstr(rom, "bad")) return 0;
  strcpy(info->title, "POCKET");
  return 1;
}

// The first part fixes how many ports exist, from the player count, the configured port count and
// the profile. The second part follows the three states of a port (0 automatic, 1 on, -1 off) and
// the moments at which the ROM is probed.
TEST(LauncherModelMedia, TransferPaks) {
  auto m = MakeModel("n64");
  m->player_count = 4;
  m->tpak_ports = 2;
  EXPECT_EQ(launcher_model_pak_ports(m.get()), 4);  // the n64 profile is not limited by the port count
  auto limited = MakeModel("snes");
  limited->player_count = 8;
  limited->tpak_ports = 3;
  // The smaller of 8 players and 3 configured ports wins here, whereas the n64 model above kept 4
  // ports although 2 were configured.
  EXPECT_EQ(launcher_model_pak_ports(limited.get()), 3);
  auto none = MakeModel(nullptr);
  none->player_count = 8;
  none->tpak_ports = 9;
  // Without a profile, 8 players and 9 configured ports are still cut to 4, which is also the
  // number of ports the settings can store.
  EXPECT_EQ(launcher_model_pak_ports(none.get()), 4);
  auto psx = MakeModel("psx");
  psx->player_count = 8;
  psx->tpak_ports = 4;
  // The psx profile has a tighter cap: 8 players and 4 configured ports give 2.
  EXPECT_EQ(launcher_model_pak_ports(psx.get()), 2);

  // Valid ports of this model are 0 to 3. Ports 5 and 4 both yield 4, so the result is not the
  // port that was passed in; it equals the model's port count.
  EXPECT_EQ(launcher_model_toggle_tpak(m.get(), 5), 4);
  EXPECT_EQ(launcher_model_toggle_tpak(m.get(), 4), 4);
  EXPECT_FALSE(launcher_model_tpak_enabled(m.get(), 5));

  // Automatic ports: on exactly when a ROM is set.
  EXPECT_FALSE(launcher_model_tpak_enabled(m.get(), 0));
  // Toggling reverses what the port effectively does and stores that as an explicit choice. Port 0
  // was automatic and off for lack of a ROM, so it becomes 1; port 1 was automatic and on through
  // its ROM, so it becomes -1.
  launcher_model_toggle_tpak(m.get(), 0);
  EXPECT_EQ(m->settings.tpak_on[0], 1);
  strcpy(m->settings.tpak_rom_path[1], "game.gb");
  EXPECT_TRUE(launcher_model_tpak_enabled(m.get(), 1));
  launcher_model_toggle_tpak(m.get(), 1);
  EXPECT_EQ(m->settings.tpak_on[1], -1);
  EXPECT_FALSE(launcher_model_tpak_enabled(m.get(), 1));

  m->tpak_probe = ProbePak;
  g_tpak_calls = 0;
  // Choosing a ROM switches the port on and probes it at once. No save is set yet, and the probe
  // must then receive null, not an empty string.
  launcher_model_set_tpak_rom(m.get(), 2, "pocket.gb");
  EXPECT_EQ(m->settings.tpak_on[2], 1);
  EXPECT_EQ(m->tpak_info_valid[2], 1);
  EXPECT_STREQ(m->tpak_info[2].title, "POCKET");
  EXPECT_EQ(g_tpak_save, nullptr);
  // A new save path probes the same port again, because a ROM is already set there.
  launcher_model_set_tpak_save(m.get(), 2, "pocket.sav");
  EXPECT_STREQ(g_tpak_save, "pocket.sav");
  // A refused ROM must clear the valid flag and the title, or the port would still be shown as
  // "POCKET".
  launcher_model_set_tpak_rom(m.get(), 2, "bad.gb");
  EXPECT_EQ(m->tpak_info_valid[2], 0);
  EXPECT_STREQ(m->tpak_info[2].title, "");
  launcher_model_set_tpak_save(m.get(), 3, "only.sav");  // no ROM: no probe
  // The three probes are the first ROM, its save and the bad ROM.
  EXPECT_EQ(g_tpak_calls, 3);
  launcher_model_clear_tpak(m.get(), 2);
  EXPECT_STREQ(m->settings.tpak_rom_path[2], "");
  EXPECT_STREQ(m->settings.tpak_save_path[2], "");
  // Clearing returns the port to automatic, not to an explicit off, so a ROM set later can switch
  // it on.
  EXPECT_EQ(m->settings.tpak_on[2], 0);
  // Ports 7 and -1 lie outside the arrays and the calls have to return without touching them. A
  // null model has no ports, hence the 0.
  launcher_model_set_tpak_rom(m.get(), 7, "x.gb");
  launcher_model_clear_tpak(m.get(), -1);
  EXPECT_EQ(launcher_model_toggle_tpak(nullptr, 0), 0);
}

// ---------------------------------------------------------------- players, stylus, solar

int RoomSize(void*, RecompLauncherCBool lan) { return lan ? 12 : 1; }

// Ties the multitap switch to the number of visible players and to the player being configured,
// then checks the limits on the size of an online room.
TEST(LauncherModelMedia, MultitapAndPlayerCounts) {
  auto m = MakeModel("psx");
  m->player_count = 8;
  EXPECT_TRUE(launcher_model_multitap_available(m.get()));
  EXPECT_EQ(launcher_model_visible_player_count(m.get()), 2);
  // Player numbers start at 0, so 6 is valid among 8 visible players. Switching the multitap off
  // leaves 2 players, and the selection has to fall back to 1, the last of them, or the page would
  // configure a hidden player.
  m->config_player = 6;
  launcher_model_toggle_multitap(m.get());
  EXPECT_TRUE(launcher_model_multitap_enabled(m.get()));
  EXPECT_EQ(launcher_model_visible_player_count(m.get()), 8);
  EXPECT_EQ(m->config_player, 6);
  launcher_model_toggle_multitap(m.get());
  EXPECT_EQ(m->config_player, 1);

  // The multitap is off again at this point, so the analog option does not depend on it. A fixed
  // pad mode withdraws the option.
  EXPECT_TRUE(launcher_model_multitap_analog_available(m.get()));
  launcher_model_toggle_multitap_analog(m.get());
  EXPECT_TRUE(launcher_model_multitap_analog_enabled(m.get()));
  m->pad_modes_used = 1;
  m->fixed_pad_mode = 2;
  EXPECT_FALSE(launcher_model_multitap_analog_available(m.get()));

  auto snes = MakeModel();
  snes->player_count = 4;
  EXPECT_FALSE(launcher_model_multitap_available(snes.get()));
  // The toggle is ignored where no multitap is available, and all 4 players are visible without
  // one.
  launcher_model_toggle_multitap(snes.get());
  EXPECT_EQ(snes->settings.multitap, 0);
  EXPECT_EQ(launcher_model_visible_player_count(snes.get()), 4);
  snes->player_count = 0;
  // A player count of 0 still shows one player.
  EXPECT_EQ(launcher_model_visible_player_count(snes.get()), 1);

  // The player count is still 0 and there is no callback table, yet a room holds at least 2.
  EXPECT_EQ(launcher_model_netplay_room_max_players(snes.get(), 0), 2);
  RecompLauncherCNetplayCallbacks table{};
  table.largest_room = RoomSize;
  // The model stores just the address of the table, so the table has to stay alive during the
  // calls below.
  snes->netplay = &table;
  snes->player_count = 12;
  EXPECT_EQ(launcher_model_netplay_room_max_players(snes.get(), 1), 8);  // not offered: the player count
  snes->netplay_offered = 1;
  snes->player_count = 3;
  // RoomSize answers 12 for a LAN room, which is cut to 8. For the other kind it answers 1, and
  // the player count of 3 is used instead.
  EXPECT_EQ(launcher_model_netplay_room_max_players(snes.get(), 1), 8);
  EXPECT_EQ(launcher_model_netplay_room_max_players(snes.get(), 0), 3);
}

// Groups small settings that share a pattern: a toggle has no effect until its feature is offered,
// and text and numbers are brought into range when they are stored.
TEST(LauncherModelMedia, StylusAudioDeviceMsu1SolarAndPacks) {
  auto m = MakeModel();
  launcher_model_toggle_virtual_stylus(m.get());
  EXPECT_EQ(m->settings.virtual_stylus, 0);
  EXPECT_FALSE(launcher_model_virtual_stylus_enabled(m.get()));
  // A stored 0 means no explicit choice, which counts as enabled once the stylus is offered. The
  // first toggle therefore stores -1 (off) and the second 1 (on), and 0 does not come back.
  m->virtual_stylus_offered = 1;
  EXPECT_TRUE(launcher_model_virtual_stylus_enabled(m.get()));
  launcher_model_toggle_virtual_stylus(m.get());
  EXPECT_EQ(m->settings.virtual_stylus, -1);
  launcher_model_toggle_virtual_stylus(m.get());
  EXPECT_EQ(m->settings.virtual_stylus, 1);

  EXPECT_STREQ(launcher_model_audio_device_label(m.get()), "(system default)");
  // Long names are cut, not refused: 200 characters become 127.
  launcher_model_set_audio_device(m.get(), std::string(200, 'd').c_str());
  EXPECT_EQ(strlen(launcher_model_audio_device_label(m.get())), 127u);
  launcher_model_set_audio_device(m.get(), nullptr);
  EXPECT_STREQ(m->settings.audio_device, "");

  launcher_model_toggle_msu1(m.get());
  EXPECT_EQ(m->settings.Msu1Enabled, 0);
  m->msu1_offered = 1;
  launcher_model_toggle_msu1(m.get());
  EXPECT_EQ(m->settings.Msu1Enabled, 1);
  launcher_model_set_msu1_dir(m.get(), "msu");
  EXPECT_STREQ(m->settings.Msu1Dir, "msu");

  launcher_model_set_solar_zip(m.get(), "12345");
  EXPECT_STREQ(m->settings.solar_zip, "");  // not offered
  m->solar_offered = 1;
  // Blanks are stripped before the text is cut. The 17 digits keep their first 15; cutting first
  // would have spent two places on the leading space and tab.
  launcher_model_set_solar_zip(m.get(), " \t12345678901234567\t ");
  EXPECT_STREQ(m->settings.solar_zip, "123456789012345");
  // The country is trimmed as well and then cut to 7 characters, so "Deutschland" becomes
  // "Deutsch".
  launcher_model_set_solar_country(m.get(), "  Deutschland ");
  EXPECT_STREQ(m->settings.solar_country, "Deutsch");
  launcher_model_set_solar_country(m.get(), nullptr);
  EXPECT_STREQ(m->settings.solar_country, "");
  launcher_model_set_solar_source(m.get(), 5);
  EXPECT_EQ(m->settings.solar_source, 1);
  launcher_model_set_solar_source(m.get(), 0);
  EXPECT_EQ(m->settings.solar_source, 0);
  // Numbers beyond the limits move to the nearest one: step 11 becomes 8, and full sun takes 300
  // for 50 and 1200 for 5000.
  launcher_model_set_solar_manual_step(m.get(), 11);
  EXPECT_EQ(m->settings.solar_manual_step, 8);
  launcher_model_set_solar_full_sun(m.get(), 50);
  EXPECT_EQ(m->settings.solar_full_sun, 300);
  launcher_model_set_solar_full_sun(m.get(), 5000);
  EXPECT_EQ(m->settings.solar_full_sun, 1200);

  launcher_model_toggle_integer_scale(m.get());
  launcher_model_toggle_hdpack(m.get());
  // Both settings are 0 or 1, so a sum of 0 means both are off and the sum of 2 below means both
  // are on.
  EXPECT_EQ(m->settings.integer_scale + m->settings.hdpack_enabled, 0);
  m->integer_scale_offered = 1;
  m->hdpack_offered = 1;
  launcher_model_toggle_integer_scale(m.get());
  launcher_model_toggle_hdpack(m.get());
  EXPECT_EQ(m->settings.integer_scale + m->settings.hdpack_enabled, 2);
  launcher_model_set_hdpack_dir(m.get(), "packs");
  EXPECT_STREQ(m->settings.hdpack_dir, "packs");
}

// ---------------------------------------------------------------- game password

const std::string kGoldenRecord = std::string("VYXPASS\0", 8) + std::string("\x01", 1) +
                                  std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x01\x02\x03\x04", 12) + "\x56";

// The record is 22 bytes: an 8-byte magic ending in a zero byte, the version at 8, twelve digits
// stored as the values 1 to 8 at 9 to 20, and a check byte at 21. Comparing with fixed bytes
// protects the format of files already on disk.
TEST(LauncherModelMedia, PasswordRecordIsWrittenAsGoldenBytes) {
  TempDir dir;
  const std::string path = dir / "save.bin";
  auto m = MakeModel();
  // The model keeps a bare pointer to the path, so the string has to outlive its use. The same
  // holds for the other password tests.
  m->password_record_path = path.c_str();
  m->password_record_offset = 4096;
  // Blanks, tabs, line ends and hyphens are skipped when the digits are read, and the text shown
  // afterwards is regrouped in fours.
  launcher_model_password_commit(m.get(), " 1234-5678\t-1234\n");
  const std::string bytes = ReadFileText(path);
  // 4096 + 22 = 4118: the file reaches as far as the record needs, and the gap in front of it is
  // filled with zero bytes.
  ASSERT_EQ(bytes.size(), 4118u);
  EXPECT_EQ(bytes.substr(4096), kGoldenRecord);
  EXPECT_EQ(bytes.substr(0, 4096), std::string(4096, '\0'));
  EXPECT_STREQ(m->password_text, "1234-5678-1234");

  // A file shorter than the configured size grows; content before is kept.
  const std::string small = dir / "small.bin";
  WriteFileText(small, "HEAD");
  m->password_record_path = small.c_str();
  // At offset 0 the record takes the place of the four bytes of "HEAD". A configured size of 0
  // stands for 2048, so the 4-byte file grows to that length.
  m->password_record_offset = 0;
  m->password_record_size = 0;
  launcher_model_password_commit(m.get(), "123456781234");
  const std::string grown = ReadFileText(small);
  EXPECT_EQ(grown.size(), 2048u);
  EXPECT_EQ(grown.substr(0, 22), kGoldenRecord);
}

// A valid password is stored first so that there is a file and a shown text to preserve. The
// rejected ones have 11 or 13 digits, a 9 or a 0, an underscore as separator, or no text at all.
TEST(LauncherModelMedia, RejectedPasswordsLeaveTheFileByteIdentical) {
  TempDir dir;
  const std::string path = dir / "save.bin";
  auto m = MakeModel();
  m->password_record_path = path.c_str();
  launcher_model_password_commit(m.get(), "8888-8888-8888");
  const std::string before = ReadFileText(path);
  ASSERT_EQ(before.size(), 2048u);
  const char* rejected[] = {"1234-5678-123",  "1234-5678-1239", "1234-5678-12345", "1234-5678-1230",
                            "1234_5678_1234", "",               nullptr};
  for (const char* text : rejected) {
    launcher_model_password_commit(m.get(), text);
    EXPECT_EQ(ReadFileText(path), before) << (text ? text : "(null)");
  }
  EXPECT_STREQ(m->password_text, "8888-8888-8888");
}

// Damages one byte of the good record at a time. Each variant must be treated as no password
// instead of showing digits from a record that cannot be relied on.
TEST(LauncherModelMedia, BadRecordsShowAnEmptyPassword) {
  TempDir dir;
  const std::string path = dir / "save.bin";
  auto m = MakeModel();
  m->password_record_path = path.c_str();
  struct {
    const char* name;
    size_t at;
    char value;
  } cases[] = {{"check byte off by one", 21, 0x57}, {"version 2", 8, 2}, {"digit 0", 12, 0}, {"magic", 0, 'W'}};
  // The offsets follow the record layout: 21 is the check byte, 8 the version, 12 the fourth digit
  // (9 + 3) and 0 the first magic byte.
  for (auto c : cases) {
    std::string record = kGoldenRecord;
    record[c.at] = c.value;
    WriteFileText(path, record);
    // Old text is planted before each reload, so an empty result proves that the reload cleared
    // it.
    strcpy(m->password_text, "stale");
    launcher_model_password_reload(m.get());
    EXPECT_STREQ(m->password_text, "") << c.name;
  }
  // 21 bytes hold everything except the check byte.
  WriteFileText(path, kGoldenRecord.substr(0, 21));  // short
  launcher_model_password_reload(m.get());
  EXPECT_STREQ(m->password_text, "");
  WriteFileText(path, kGoldenRecord);
  launcher_model_password_reload(m.get());
  EXPECT_STREQ(m->password_text, "1234-5678-1234");
}

// The plain text form takes free text without the digit rules. Reading stops at the first line end
// and drops a carriage return before it; writing adds a single newline.
TEST(LauncherModelMedia, PasswordTextFile) {
  TempDir dir;
  const std::string path = dir / "password.txt";
  auto m = MakeModel();
  m->password_text_path = path.c_str();
  WriteFileText(path, "ABCD-EFGH\r\nsecond line\n");
  launcher_model_password_reload(m.get());
  EXPECT_STREQ(m->password_text, "ABCD-EFGH");
  launcher_model_password_commit(m.get(), "NEW PASS");
  EXPECT_EQ(ReadFileText(path), "NEW PASS\n");
  EXPECT_STREQ(m->password_text, "NEW PASS");
  // Null empties the stored password here, whereas the record form rejects it and keeps the old
  // one.
  launcher_model_password_commit(m.get(), nullptr);
  EXPECT_EQ(ReadFileText(path), "\n");
  EXPECT_STREQ(m->password_text, "");
}

// ---------------------------------------------------------------- save RAM

// Forces the writer to fail for one path suffix after writing part of the
// temporary file, as a full disk would.
std::string g_fail_suffix;
// Matching the end of the path picks one target: ".srm" hits game.srm but not game.srm.bak, and
// ".bak" hits just the backup. The length is compared first so that the start position cannot wrap
// below zero. Other paths go to the real atomic writer.
bool FailingWriter(const char* path, const void* data, size_t size) {
  const std::string p = path;
  if (p.size() >= g_fail_suffix.size() && p.compare(p.size() - g_fail_suffix.size(), g_fail_suffix.size(),
                                                     g_fail_suffix) == 0) {
    WriteFileText(p + ".tmp", std::string(static_cast<const char*>(data), size / 2));
    fs::remove(p + ".tmp");
    // Set last, because the file calls above may change errno themselves.
    errno = ENOSPC;
    return false;
  }
  return WriteFileAtomically(path, data, size);
}

// The writer is shared by all models, so a forced failure left in place would spoil later tests.
// The destructor removes it even when an assertion leaves the block early.
struct WriterGuard {
  explicit WriterGuard(const char* suffix) {
    g_fail_suffix = suffix;
    launcher_model_set_file_writer(FailingWriter);
  }
  ~WriterGuard() { launcher_model_set_file_writer(nullptr); }
};

// Gives each case its own directory and a model bound to a save path in it. The order of the
// members matters: dir must exist before the paths built from it, and model is destroyed before
// save, into which its sram_path points.
struct SramFiles {
  TempDir dir;
  std::string save = dir / "game.srm";
  std::string bak = dir / "game.srm.bak";
  std::string source = dir / "import.srm";
  std::unique_ptr<LauncherModel> model = MakeModel();
  SramFiles() { model->sram_path = save.c_str(); }
};

// The sizes, 16401 and 24581 bytes, are not multiples of 8192, so a copy made in blocks must also
// carry over the short tail.
TEST(LauncherModelMedia, SramImportKeepsABackup) {
  SramFiles f;
  const std::string old_save(8192 * 2 + 17, 'o');
  const std::string incoming(8192 * 3 + 5, 'n');
  WriteFileText(f.save, old_save);
  WriteFileText(f.source, incoming);
  launcher_model_import_sram(f.model.get(), f.source.c_str());
  EXPECT_EQ(ReadFileText(f.save), incoming);
  EXPECT_EQ(ReadFileText(f.bak), old_save);
  EXPECT_FALSE(fs::exists(f.save + ".tmp"));
}

TEST(LauncherModelMedia, SramImportWithoutASaveCreatesItWithoutBackup) {
  SramFiles f;
  WriteFileText(f.source, "fresh");
  launcher_model_import_sram(f.model.get(), f.source.c_str());
  EXPECT_EQ(ReadFileText(f.save), "fresh");
  EXPECT_FALSE(fs::exists(f.bak));
}

// Tries each condition that must stop an import or a clear: a running game, an empty or null
// source, no save path and no model. The files are compared once at the end, since none of the
// calls may have changed them.
TEST(LauncherModelMedia, SramOperationsNeedAPathAndTheLauncherOutsideTheGame) {
  SramFiles f;
  WriteFileText(f.save, "keep");
  WriteFileText(f.source, "other");
  f.model->in_game = 1;
  launcher_model_import_sram(f.model.get(), f.source.c_str());
  launcher_model_clear_sram(f.model.get());
  f.model->in_game = 0;
  launcher_model_import_sram(f.model.get(), "");
  launcher_model_import_sram(f.model.get(), nullptr);
  f.model->sram_path = nullptr;
  launcher_model_import_sram(f.model.get(), f.source.c_str());
  launcher_model_clear_sram(f.model.get());
  EXPECT_EQ(ReadFileText(f.save), "keep");
  EXPECT_FALSE(fs::exists(f.bak));
  launcher_model_import_sram(nullptr, "x");
  launcher_model_clear_sram(nullptr);
}

// Fails the import at each of its three steps: reading the source, writing the backup and writing
// the save. The old save has to survive each time.
TEST(LauncherModelMedia, SramImportFailuresLeaveTheSaveAsItWas) {
  {
    SramFiles f;  // the source cannot be opened
    WriteFileText(f.save, "old save");
    launcher_model_import_sram(f.model.get(), (f.dir / "missing.srm").c_str());
    EXPECT_EQ(ReadFileText(f.save), "old save");
  }
  {
    SramFiles f;  // the new save cannot be written whole
    WriteFileText(f.save, "old save");
    WriteFileText(f.source, std::string(20000, 'n'));
    // The backup is written before the save, so with the failure limited to the save itself, both
    // files must hold the old content.
    WriterGuard fail(".srm");
    testing::internal::CaptureStderr();
    launcher_model_import_sram(f.model.get(), f.source.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFileText(f.save), "old save");
    EXPECT_EQ(ReadFileText(f.bak), "old save");
    EXPECT_FALSE(fs::exists(f.save + ".tmp"));
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix. One newline means that exactly one line was reported.
    EXPECT_EQ(err.rfind("[launcher] ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  {
    SramFiles f;  // the backup cannot be written: nothing is replaced
    WriteFileText(f.save, "old save");
    WriteFileText(f.source, "new save");
    // Declared after the fixture, so the forced failure ends before the fixture is destroyed.
    WriterGuard fail(".bak");
    testing::internal::CaptureStderr();
    launcher_model_import_sram(f.model.get(), f.source.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFileText(f.save), "old save");
    EXPECT_EQ(err.rfind("[launcher] ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// Clearing writes the backup first and deletes the save only if that succeeded, so one full copy
// exists at each point.
TEST(LauncherModelMedia, SramClearDeletesOnlyAfterACompleteBackup) {
  {
    SramFiles f;
    const std::string save(8192 + 3, 's');
    WriteFileText(f.save, save);
    launcher_model_clear_sram(f.model.get());
    EXPECT_FALSE(fs::exists(f.save));
    EXPECT_EQ(ReadFileText(f.bak), save);
  }
  {
    SramFiles f;
    WriteFileText(f.save, "precious");
    // An earlier backup must also survive the failed write; losing it would leave less than there
    // was before the call.
    WriteFileText(f.bak, "older backup");
    WriterGuard fail(".bak");
    testing::internal::CaptureStderr();
    launcher_model_clear_sram(f.model.get());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFileText(f.save), "precious");
    EXPECT_EQ(ReadFileText(f.bak), "older backup");
    EXPECT_EQ(err.rfind("[launcher] ", 0), 0u) << err;
  }
  {
    // With no save there is nothing to back up, and an empty backup file must not appear.
    SramFiles f;  // nothing to clear
    launcher_model_clear_sram(f.model.get());
    EXPECT_FALSE(fs::exists(f.bak));
  }
}

}  // namespace
