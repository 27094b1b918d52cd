// Media and peripheral settings of the launcher model (model/launcher_model.h):
// memory cards, multitap, virtual stylus, transfer paks, audio device, the
// save-RAM file, MSU-1, solar sensor, integer scale, HD pack and the game
// password.
//
// Index of this file:
// [SECTION] Memory cards
// [SECTION] Multitap and players
// [SECTION] Virtual stylus and transfer paks
// [SECTION] Audio device, MSU-1, solar sensor, integer scale, HD pack
// [SECTION] Save RAM
// [SECTION] Game password
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/util.h"
#include "launcher/formats/digest.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/util.h"

using namespace launcher_model_detail;

//-----------------------------------------------------------------------------
// [SECTION] Memory cards
//-----------------------------------------------------------------------------

namespace {

// The slot number indexes the per-slot arrays directly, so the memory card functions below test it
// here before touching them.
bool CardSlot(int slot) { return slot == 0 || slot == 1; }

}  // namespace

// Picks the best known answer in order: a probed card's real mask, 0 for a new or unreadable card,
// the profile's preview, then a fixed value per slot. Bit i of a probed mask stands for block i.
uint16_t launcher_model_memcard_blocks_used(const LauncherModel* m, int slot) {
  if (!m || !CardSlot(slot)) return 0;
  if (m->memcard_probed[slot]) return m->memcard_blocks[slot];
  // Once a probe callback exists, an unprobed slot reports 0 rather than a preview, so a card that
  // failed to probe does not appear to hold data.
  if (m->memcard_new[slot] || m->memcard_probe) return 0;
  if (m->profile && m->profile->memcard_preview && m->profile->memcard_preview(m, slot))
    return m->memcard_blocks[slot];
  return slot == 0 ? 37 : 9;
}

// Stores the path, then rebuilds what is known about the card. An empty path, a missing callback
// or a failed probe all leave the slot unprobed.
void launcher_model_set_memcard_path(LauncherModel* m, int slot, const char* path) {
  if (!m || !CardSlot(slot)) return;
  CopyText(m->settings.memcard_paths[slot], path);
  // The flags are dropped before the early returns below, otherwise a failed probe would leave the
  // previous card's state attached to the new path.
  m->memcard_new[slot] = 0;
  m->memcard_formatted[slot] = 0;
  m->memcard_probed[slot] = 0;
  if (!m->memcard_probe || !m->settings.memcard_paths[slot][0]) return;
  LauncherMemcardProbe probe{};
  if (!m->memcard_probe(m->settings.memcard_paths[slot], &probe)) return;
  uint16_t mask = 0;
  // Folds the 15 block flags into one mask. With blocks 0 and 2 in use the result is 1 | 4 = 5.
  for (int i = 0; i < 15; ++i)
    if (probe.used[i]) mask = uint16_t(mask | (1u << i));
  m->memcard_blocks[slot] = mask;
  m->memcard_formatted[slot] = probe.formatted ? 1 : 0;
  m->memcard_probed[slot] = 1;
}

// Formats the file first and selects it only when that succeeded, so a failure keeps the slot's
// current card.
void launcher_model_new_memcard(LauncherModel* m, int slot, const char* path) {
  if (!m || !CardSlot(slot) || !path || !path[0]) return;
  if (holvek_memcard_format_file(path) != 0) return;
  launcher_model_set_memcard_path(m, slot, path);
  // Must follow launcher_model_set_memcard_path, which resets this flag.
  m->memcard_new[slot] = 1;
}

void launcher_model_toggle_memcard(LauncherModel* m, int slot) {
  if (m && CardSlot(slot)) m->settings.memcard_inserted[slot] = m->settings.memcard_inserted[slot] ? 0 : 1;
}

//-----------------------------------------------------------------------------
// [SECTION] Multitap and players
//-----------------------------------------------------------------------------

bool launcher_model_multitap_available(const LauncherModel* m) {
  return m && m->player_count > 2 && ProfileIs(m, "psx");
}

bool launcher_model_multitap_enabled(const LauncherModel* m) {
  return launcher_model_multitap_available(m) && m->settings.multitap;
}

// Clamps the player count to 1..8, then holds the psx profile to 2 while the multitap is off. With
// a count of 5 it gives 2 when off and 5 when on; a count of 0 gives 1.
int launcher_model_visible_player_count(const LauncherModel* m) {
  if (!m) return 0;
  int count = Clamp(m->player_count, 1, 8);
  if (ProfileIs(m, "psx") && !m->settings.multitap && count > 2) count = 2;
  return count;
}

void launcher_model_toggle_multitap(LauncherModel* m) {
  if (!launcher_model_multitap_available(m)) return;
  m->settings.multitap = m->settings.multitap ? 0 : 1;
  // Mirrors launcher_model_visible_player_count. Availability already guarantees more than 2
  // players here, so the off case is plainly 2.
  const int visible = m->settings.multitap ? (m->player_count > 8 ? 8 : m->player_count) : 2;
  // Keeps the player being configured among the visible ones. Turning the multitap off while index
  // 4 is selected moves the selection to index 1.
  if (m->config_player >= visible) m->config_player = visible - 1;
}

// A netplay callback's answer wins when it is above 1, capped at 8. Otherwise the game's player
// count decides, with a floor of 2, so a one-player game still yields a room for 2.
int launcher_model_netplay_room_max_players(const LauncherModel* m, int lan) {
  if (!m) return 0;
  if (m->netplay_offered && m->netplay && m->netplay->largest_room) {
    const int largest = m->netplay->largest_room(m->netplay->user, lan ? 1 : 0);
    if (largest > 1) return largest > 8 ? 8 : largest;
  }
  return m->player_count >= 2 ? (m->player_count > 8 ? 8 : m->player_count) : 2;
}

// The option is withheld when pad modes are in use, are not set per player, and the fixed mode is
// 2. The multitap switch itself is not consulted, so the option can be changed while the multitap
// is off.
bool launcher_model_multitap_analog_available(const LauncherModel* m) {
  if (!m || m->player_count <= 2 || !ProfileIs(m, "psx")) return false;
  const bool shared_analog = m->pad_modes_used && !m->per_player_pad_modes && m->fixed_pad_mode == 2;
  return !shared_analog;
}

bool launcher_model_multitap_analog_enabled(const LauncherModel* m) {
  return launcher_model_multitap_analog_available(m) && m->settings.multitap_analog;
}

void launcher_model_toggle_multitap_analog(LauncherModel* m) {
  if (launcher_model_multitap_analog_available(m)) m->settings.multitap_analog = m->settings.multitap_analog ? 0 : 1;
}

//-----------------------------------------------------------------------------
// [SECTION] Virtual stylus and transfer paks
//-----------------------------------------------------------------------------

bool launcher_model_virtual_stylus_available(const LauncherModel* m) { return m && m->virtual_stylus_offered; }

// The setting is on for zero and above, so an untouched 0 counts as enabled.
bool launcher_model_virtual_stylus_enabled(const LauncherModel* m) {
  return m && m->virtual_stylus_offered && m->settings.virtual_stylus >= 0;
}

void launcher_model_toggle_virtual_stylus(LauncherModel* m) {
  // Off is stored as -1 rather than 0, because 0 reads as enabled. Starting from 0, two toggles
  // give -1 and then 1.
  if (m && m->virtual_stylus_offered) m->settings.virtual_stylus = m->settings.virtual_stylus < 0 ? 1 : -1;
}

// Ports follow the visible players, then the model's own port limit unless the profile lifts it,
// and finally a cap of 4. With 8 players outside psx and tpak_ports at 2 the result is 2, or 4
// when the profile lifts the limit.
int launcher_model_pak_ports(const LauncherModel* m) {
  if (!m) return 0;
  int ports = Clamp(m->player_count, 1, 8);
  if (ProfileIs(m, "psx") && !m->settings.multitap && ports > 2) ports = 2;
  if (!m->profile || !m->profile->tpak_ports_unlimited) ports = ports < m->tpak_ports ? ports : m->tpak_ports;
  // The lower bound turns a negative tpak_ports into no ports at all.
  return Clamp(ports, 0, 4);
}

namespace {

// The valid range moves with the player count and the multitap setting, so a port accepted earlier
// can be refused later while its stored settings remain.
bool PakPort(const LauncherModel* m, int port) { return port >= 0 && port < launcher_model_pak_ports(m); }

// Clears the port's cartridge info and probes the cartridge again when a ROM
// is set.
void ProbePak(LauncherModel* m, int port) {
  // Clearing first means that a missing ROM or a failed probe leaves no details of the previous
  // cartridge. Callers have already validated the port.
  memset(&m->tpak_info[port], 0, sizeof m->tpak_info[port]);
  m->tpak_info_valid[port] = 0;
  const char* rom = m->settings.tpak_rom_path[port];
  if (!m->tpak_probe || !rom[0]) return;
  const char* save = m->settings.tpak_save_path[port];
  // The probe fills a local copy, so anything it wrote before failing never reaches the model.
  LauncherTpakInfo info{};
  // An empty save path is passed as null, which lets the callback tell "no save chosen" from a
  // path.
  if (m->tpak_probe(rom, save[0] ? save : nullptr, &info)) {
    m->tpak_info[port] = info;
    m->tpak_info_valid[port] = 1;
  }
}

}  // namespace

void launcher_model_set_tpak_rom(LauncherModel* m, int port, const char* path) {
  if (!m || !PakPort(m, port)) return;
  CopyText(m->settings.tpak_rom_path[port], path);
  // Choosing a ROM switches the pak on even if it was explicitly off. An empty path leaves the
  // switch as it was.
  if (m->settings.tpak_rom_path[port][0]) m->settings.tpak_on[port] = 1;
  ProbePak(m, port);
}

void launcher_model_set_tpak_save(LauncherModel* m, int port, const char* path) {
  if (!m || !PakPort(m, port)) return;
  CopyText(m->settings.tpak_save_path[port], path);
  // The probe also takes the save path, so a new save can change the cartridge info and needs a
  // fresh probe.
  ProbePak(m, port);
}

void launcher_model_clear_tpak(LauncherModel* m, int port) {
  if (!m || !PakPort(m, port)) return;
  m->settings.tpak_rom_path[port][0] = '\0';
  m->settings.tpak_save_path[port][0] = '\0';
  // Zero is the undecided state. With the ROM path now empty it reads as disabled.
  m->settings.tpak_on[port] = 0;
  memset(&m->tpak_info[port], 0, sizeof m->tpak_info[port]);
  m->tpak_info_valid[port] = 0;
}

// The stored switch has three states: 1 or more is on, negative is off, and 0 follows the ROM
// path, so it is on exactly when a ROM is set.
int launcher_model_tpak_enabled(const LauncherModel* m, int port) {
  if (!m || !PakPort(m, port)) return 0;
  const int state = m->settings.tpak_on[port];
  if (state >= 1) return 1;
  if (state == 0) return m->settings.tpak_rom_path[port][0] ? 1 : 0;
  return 0;
}

int launcher_model_toggle_tpak(LauncherModel* m, int port) {
  if (!m) return 0;
  if (!PakPort(m, port)) return 4;
  // Toggles the effective state, not the stored number. A port at 0 with a ROM counts as on and
  // becomes -1; at 0 without a ROM it becomes 1. Neither result is 0, so the choice no longer
  // depends on the ROM path.
  m->settings.tpak_on[port] = launcher_model_tpak_enabled(m, port) ? -1 : 1;
  return m->settings.tpak_on[port];
}

//-----------------------------------------------------------------------------
// [SECTION] Audio device, MSU-1, solar sensor, integer scale, HD pack
//-----------------------------------------------------------------------------

void launcher_model_set_audio_device(LauncherModel* m, const char* name) {
  if (m) CopyText(m->settings.audio_device, name);
}

// An empty name stands for the system default. Otherwise the returned pointer refers to the
// model's own buffer, so its text changes with the next launcher_model_set_audio_device.
const char* launcher_model_audio_device_label(const LauncherModel* m) {
  if (!m) return "";
  return m->settings.audio_device[0] ? m->settings.audio_device : "(system default)";
}

void launcher_model_toggle_msu1(LauncherModel* m) {
  if (m && m->msu1_offered) m->settings.Msu1Enabled = m->settings.Msu1Enabled ? 0 : 1;
}

void launcher_model_set_msu1_dir(LauncherModel* m, const char* path) {
  if (m) CopyText(m->settings.Msu1Dir, path);
}

namespace {

// Blanks and tabs trimmed from both ends, then cut to capacity - 1.
void CopyTrimmed(char* out, size_t capacity, const char* text) {
  if (!text) {
    out[0] = '\0';
    return;
  }
  while (*text == ' ' || *text == '\t') ++text;
  size_t n = strlen(text);
  while (n && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  // The cut comes after trimming, so a shortened text can still end in a blank: "ab cd" with
  // capacity 4 becomes "ab ".
  if (n > capacity - 1) n = capacity - 1;
  memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

void launcher_model_set_solar_zip(LauncherModel* m, const char* text) {
  if (m && m->solar_offered) CopyTrimmed(m->settings.solar_zip, sizeof m->settings.solar_zip, text);
}

void launcher_model_set_solar_country(LauncherModel* m, const char* text) {
  if (m && m->solar_offered) CopyTrimmed(m->settings.solar_country, sizeof m->settings.solar_country, text);
}

void launcher_model_set_solar_source(LauncherModel* m, int source) {
  // Any source other than 0 is stored as 1, so the setting holds just these two values.
  if (m && m->solar_offered) m->settings.solar_source = source == 0 ? 0 : 1;
}

void launcher_model_set_solar_manual_step(LauncherModel* m, int step) {
  // Out-of-range steps are pulled to the nearest end: -3 becomes 0 and 12 becomes 8.
  if (m && m->solar_offered) m->settings.solar_manual_step = Clamp(step, 0, 8);
}

void launcher_model_set_solar_full_sun(LauncherModel* m, int watts) {
  if (m && m->solar_offered) m->settings.solar_full_sun = Clamp(watts, 300, 1200);
}

void launcher_model_toggle_integer_scale(LauncherModel* m) {
  if (m && m->integer_scale_offered) m->settings.integer_scale = m->settings.integer_scale ? 0 : 1;
}

void launcher_model_toggle_hdpack(LauncherModel* m) {
  if (m && m->hdpack_offered) m->settings.hdpack_enabled = m->settings.hdpack_enabled ? 0 : 1;
}

void launcher_model_set_hdpack_dir(LauncherModel* m, const char* path) {
  if (m) CopyText(m->settings.hdpack_dir, path);
}

//-----------------------------------------------------------------------------
// [SECTION] Save RAM
//-----------------------------------------------------------------------------
//
// A save is never left torn or lost: every file is put in place whole
// through the writer (the shared atomic writer: "<path>.tmp", flushed and
// synced, renamed), the old save is kept as "<save>.bak" before anything
// replaces or deletes it, and a save whose backup did not complete is left
// as it was. Every failure prints one "[launcher] " line.

namespace {

// Shared by the save RAM functions and the plain-text password. A replacement should set errno
// when it fails, because the failure messages print it.
LauncherFileWriter g_writer = WriteFileAtomically;

// The file's bytes (malloc'ed) or null; `exists` tells a missing file from
// one that could not be read.
uint8_t* ReadFile(const char* path, size_t* size, bool* exists) {
  *exists = access(path, F_OK) == 0;
  return *exists ? ReadWholeFile(path, size) : nullptr;
}

// Writes the bytes the caller has already read, replacing any earlier .bak, so one previous save
// is kept. Callers must stop when this returns false.
bool Backup(const char* save_path, const uint8_t* data, size_t size) {
  const std::string bak = std::string(save_path) + ".bak";
  if (g_writer(bak.c_str(), data, size)) return true;
  fprintf(stderr, "[launcher] could not back up %s to %s (%s); the save is left as it was\n", save_path,
          bak.c_str(), strerror(errno));
  return false;
}

// The save is off limits while a game is running, as well as when no path is set.
bool SramReachable(const LauncherModel* m) { return m && m->sram_path && m->sram_path[0] && !m->in_game; }

}  // namespace

// Returns the previous writer so that a caller can put it back later; null selects the default
// one. The binary password record is written through stdio and does not pass through this hook.
LauncherFileWriter launcher_model_set_file_writer(LauncherFileWriter writer) {
  const LauncherFileWriter previous = g_writer;
  g_writer = writer ? writer : WriteFileAtomically;
  return previous;
}

namespace {

const char* FilePart(const char* path) {
  const char* name = path;
  // Accepts both kinds of slash, whatever the platform, and keeps the text after the last one. A
  // path ending in a slash yields an empty name.
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

// The attribute lets the compiler check the arguments against the format string. Text longer than
// the status buffer is cut by vsnprintf.
__attribute__((format(printf, 3, 4))) void SramStatus(LauncherModel* m, bool refused, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vsnprintf(m->sram_status, sizeof m->sram_status, format, ap);
  va_end(ap);
  m->sram_status_refused = refused ? 1 : 0;
}

// Why `data` cannot be this cartridge's save RAM, or null when it can; the
// reason is written into `why`.
const char* ImportRefusal(const LauncherModel* m, const char* source, const uint8_t* data, size_t size, char* why,
                          size_t why_size) {
  const char* name = FilePart(source);
  // A save state, bare or in its guard envelope, is no battery save.
  const bool state = (size >= 4 && memcmp(data, "SLTR", 4) == 0) ||
                     (size >= 8 && memcmp(data, "RSGUARD", 7) == 0 && data[7] == 0x01);
  // Tested before the ROM is consulted, so a save state is refused even when no cartridge is
  // available to compare sizes with.
  if (state) {
    snprintf(why, why_size, "%s is a save state, not a battery save", name);
    return why;
  }
  if (size == 0) {
    snprintf(why, why_size, "%s is empty", name);
    return why;
  }
  if (!m->rom_selected || !m->rom_path[0] || !m->sram_size_of) return nullptr;  // no cartridge to measure by
  // A negative answer means the size is unknown and the file is accepted, zero means the cartridge
  // keeps no save, and a positive size must match exactly. With 8192 expected, a file of 8191
  // bytes is refused.
  const int64_t expected = m->sram_size_of(m->rom_path);
  if (expected < 0) return nullptr;
  if (expected == 0) {
    snprintf(why, why_size, "the chosen ROM's cartridge has no battery save");
    return why;
  }
  if (uint64_t(expected) != size) {
    snprintf(why, why_size, "%s is %zu bytes, and the chosen ROM's battery save is %lld bytes", name, size,
             static_cast<long long>(expected));
    return why;
  }
  return nullptr;
}

}  // namespace

// Applies the same rules as launcher_model_import_sram without writing anything, so a choice can
// be checked beforehand. The reason stays empty on success, and also when the model or path is
// missing.
bool launcher_model_sram_import_check(const LauncherModel* m, const char* path, char* why, size_t size) {
  char scratch[256];
  // ImportRefusal needs somewhere to write, so a caller who wants no reason gets a local buffer.
  if (!why || size == 0) {
    why = scratch;
    size = sizeof scratch;
  }
  why[0] = 0;
  if (!m || !path || !path[0]) return false;
  size_t n = 0;
  bool exists = false;
  uint8_t* data = ReadFile(path, &n, &exists);
  if (!data) {
    snprintf(why, size, "%s cannot be read", FilePart(path));
    return false;
  }
  const bool ok = ImportRefusal(m, path, data, n, why, size) == nullptr;
  free(data);
  return ok;
}

// Works in a fixed order: read the source, judge it, back up the old save, then replace it. Each
// failure ends the import before the next step and leaves a status message.
void launcher_model_import_sram(LauncherModel* m, const char* source) {
  if (!SramReachable(m) || !source || !source[0]) return;
  const char* save = m->sram_path;
  size_t source_size = 0;
  bool source_exists = false;
  // The source is held in memory before anything is written. Importing the save's own .bak
  // therefore works: the backup overwrites that file, but its former bytes are already here.
  uint8_t* data = ReadFile(source, &source_size, &source_exists);
  if (!data) {
    fprintf(stderr, "[launcher] could not read %s; the save is left as it was\n", source);
    SramStatus(m, true, "Not imported: %s cannot be read. The save is left as it was.", FilePart(source));
    return;
  }
  char why[256];
  if (ImportRefusal(m, source, data, source_size, why, sizeof why)) {
    fprintf(stderr, "[launcher] %s; the save is left as it was\n", why);
    SramStatus(m, true, "Not imported: %s. The save is left as it was.", why);
    free(data);
    return;
  }
  size_t old_size = 0;
  bool old_exists = false;
  uint8_t* old = ReadFile(save, &old_size, &old_exists);
  // A save that exists but cannot be read stops the import, because replacing it would lose data
  // that has no copy. A missing save is fine and needs no backup.
  if (old_exists && !old) {
    fprintf(stderr, "[launcher] could not read %s to back it up; the save is left as it was\n", save);
    SramStatus(m, true, "Not imported: %s cannot be read to keep a copy. The save is left as it was.",
               FilePart(save));
    free(data);
    return;
  }
  const bool backed_up = !old || Backup(save, old, old_size);
  free(old);
  if (!backed_up) {
    SramStatus(m, true, "Not imported: the copy %s.bak could not be written. The save is left as it was.",
               FilePart(save));
  } else if (!g_writer(save, data, source_size)) {
    fprintf(stderr, "[launcher] could not write %s (%s); the save is left as it was\n", save, strerror(errno));
    SramStatus(m, true, "Not imported: %s could not be written. The save is left as it was.", FilePart(save));
  } else if (old) {
    SramStatus(m, false, "Imported %s; the save before is kept as %s.bak.", FilePart(source), FilePart(save));
  } else {
    SramStatus(m, false, "Imported %s.", FilePart(source));
  }
  free(data);
}

// Deletes the save only after its copy has been written. If the deletion fails, both the save and
// the copy remain.
void launcher_model_clear_sram(LauncherModel* m) {
  if (!SramReachable(m)) return;
  const char* save = m->sram_path;
  size_t size = 0;
  bool exists = false;
  uint8_t* old = ReadFile(save, &size, &exists);
  // With no save there is nothing to clear, and the earlier status message stays as it was.
  if (!exists) return;
  if (!old) {
    fprintf(stderr, "[launcher] could not read %s to back it up; the save is left as it was\n", save);
    SramStatus(m, true, "Not cleared: %s cannot be read to keep a copy.", FilePart(save));
    return;
  }
  const bool backed_up = Backup(save, old, size);
  free(old);
  if (!backed_up) {
    SramStatus(m, true, "Not cleared: the copy %s.bak could not be written.", FilePart(save));
  } else if (unlink(save) != 0) {
    fprintf(stderr, "[launcher] could not delete %s (%s)\n", save, strerror(errno));
    SramStatus(m, true, "Not cleared: %s could not be deleted; a copy is in %s.bak.", FilePart(save),
               FilePart(save));
  } else {
    SramStatus(m, false, "Cleared %s; the save is kept as %s.bak.", FilePart(save), FilePart(save));
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Game password
//-----------------------------------------------------------------------------
//
// The record: "VYXPASS\0", version 1, twelve digits 1..8, a check byte.

namespace {

// Made up of 8 magic bytes, the version at index 8, the digits at 9 to 20 and the check byte at
// 21.
constexpr int kRecordSize = 22;
constexpr char kRecordMagic[8] = {'V', 'Y', 'X', 'P', 'A', 'S', 'S', '\0'};

// Chains the first 11 digits through XOR and a multiplication kept to 8 bits, then XORs in the
// last. A first digit of 1 turns 0x9A into 0x9B, and 155 * 33 = 5115 leaves 251. Since 33 is odd,
// no step merges two different values, so changing any single digit changes the result.
uint8_t PasswordCheck(const uint8_t digits[12]) {
  uint8_t h = 0x9A;
  for (int i = 0; i < 11; ++i) h = uint8_t((h ^ digits[i]) * 33);
  return uint8_t(h ^ digits[11]);
}

// Twelve digits 1..8; blanks, tabs, line ends and dashes between them.
bool ParsePassword(const char* text, uint8_t digits[12]) {
  if (!text) return false;
  int n = 0;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-') continue;
    // The count test rejects a thirteenth digit before it could be stored past the end of the
    // array.
    if (c < '1' || c > '8' || n == 12) return false;
    digits[n++] = uint8_t(c - '0');
  }
  return n == 12;
}

// Negative offsets are treated as the start of the file. Reading and writing both go through here,
// so they agree on the position.
long RecordOffset(const LauncherModel* m) { return m->password_record_offset > 0 ? m->password_record_offset : 0; }

}  // namespace

// Fills the shown password from the record file when one is configured, otherwise from the first
// line of the text file.
void launcher_model_password_reload(LauncherModel* m) {
  if (!m) return;
  // Cleared up front, so a missing, short or invalid record shows as no password instead of the
  // previous one.
  m->password_text[0] = '\0';
  const char* record_path = m->password_record_path;
  if (!record_path || !record_path[0]) {
    ReadFirstLine(m->password_text_path, m->password_text, sizeof m->password_text);
    return;
  }
  FILE* f = fopen(record_path, "rb");
  if (!f) return;
  uint8_t record[kRecordSize];
  const long offset = RecordOffset(m);
  const bool got = (offset == 0 || fseek(f, offset, SEEK_SET) == 0) && fread(record, 1, kRecordSize, f) == kRecordSize;
  fclose(f);
  if (!got || memcmp(record, kRecordMagic, 8) != 0 || record[8] != 1) return;
  const uint8_t* d = record + 9;
  // The digits are checked as well as the check byte, since a matching check byte alone does not
  // prove that they lie in 1..8.
  for (int i = 0; i < 12; ++i)
    if (d[i] < 1 || d[i] > 8) return;
  if (record[21] != PasswordCheck(d)) return;
  // Groups the digits in fours with dashes, a form ParsePassword accepts, so the shown text can be
  // committed again unchanged.
  snprintf(m->password_text, sizeof m->password_text, "%u%u%u%u-%u%u%u%u-%u%u%u%u", d[0], d[1], d[2], d[3], d[4],
           d[5], d[6], d[7], d[8], d[9], d[10], d[11]);
}

// Stores a password and then reloads it, so the model shows what is really on disk. Text mode
// writes the line as given, while record mode ignores text that is not exactly twelve valid
// digits.
void launcher_model_password_commit(LauncherModel* m, const char* text) {
  if (!m) return;
  const char* record_path = m->password_record_path;
  if (!record_path || !record_path[0]) {
    const char* text_path = m->password_text_path;
    if (!text_path || !text_path[0]) return;
    std::string line = text ? text : "";
    line += '\n';
    if (!g_writer(text_path, line.data(), line.size()))
      fprintf(stderr, "[launcher] could not write %s (%s)\n", text_path, strerror(errno));
    launcher_model_password_reload(m);
    return;
  }
  uint8_t record[kRecordSize];
  if (!ParsePassword(text, record + 9)) return;
  memcpy(record, kRecordMagic, 8);
  record[8] = 1;
  record[21] = PasswordCheck(record + 9);

  // Opening with "r+b" keeps the rest of the file, as the record may sit among other data. The
  // "w+b" mode empties a file, so it is used just when the file does not exist.
  FILE* f = OpenFileForWriting(record_path, "r+b");
  if (!f && errno == ENOENT) f = OpenFileForWriting(record_path, "w+b");
  if (!f) return;
  const long offset = RecordOffset(m);
  long required = m->password_record_size > 0 ? m->password_record_size : 2048;
  // The file must reach at least the end of the record. With the default of 2048 and an offset of
  // 2040 the size becomes 2062.
  if (required < offset + kRecordSize) required = offset + kRecordSize;
  bool ok = fseek(f, 0, SEEK_END) == 0;
  long end = ok ? ftell(f) : -1;
  static const uint8_t kZeros[256] = {};
  // Appends zeros until the file has the required size; a longer file is not shortened. Growing
  // from 100 to 2048 bytes takes seven pieces of 256 and one of 156.
  while (ok && end >= 0 && end < required) {
    const long piece = required - end < 256 ? required - end : 256;
    ok = fwrite(kZeros, 1, size_t(piece), f) == size_t(piece);
    end += piece;
  }
  ok = ok && end >= 0 && fseek(f, offset, SEEK_SET) == 0 && fwrite(record, 1, kRecordSize, f) == kRecordSize;
  // Buffered bytes may not reach the file until it is closed, so a failed close counts as a failed
  // write.
  if (fclose(f) != 0) ok = false;
  if (!ok) fprintf(stderr, "[launcher] could not write the password record to %s\n", record_path);
  launcher_model_password_reload(m);
}
