// The per-controller gamepad profile store ("input.ini" by default).
//
// Consoles whose games keep gamepad bindings per physical controller share
// one store: the [mapping] section holds the default tokens, [gamepads] and
// [mapping.<guid>] sections remember up to 16 controllers with their name,
// dead zone and tokens. A `PadBindsSpec` describes one console's bindings;
// every operation opens (or reloads) the store for that description and path
// first and rewrites the file on every change (put in place whole: a failed
// write keeps the old file and prints one "[launcher] " line, the change
// stays in memory).
//
// A binding token is lower-case text of at most 47 characters: an SDL
// gamepad button name ("a", "dpup", "leftshoulder", ...) or an SDL gamepad
// axis name followed by "+" or "-". An empty token is written as "none".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct PadBindsSpec {
  const char* const* key_names;       // lower case, in binding order
  const char* const* default_tokens;
  int32_t count;           // at most 24
  int32_t cardinal_count;  // d-pad entries that are repaired (4)
  int32_t default_deadzone;
  int32_t key_width;       // 0 or less: the longest key name, at least 11
  const char* header_text;
  const char* const* legacy_probes;  // null-terminated, or null
  int32_t first_cardinal;
};

// The three consoles: PlayStation (24 buttons and stick directions), N64
// (18 inputs) and SNES (12 buttons; this game keeps its pad order in
// config.ini, so the launcher never opens a SNES store).
extern const PadBindsSpec kPsxPadSpec;
extern const PadBindsSpec kN64PadSpec;
extern const PadBindsSpec kSnesPadSpec;
extern const char* const kPsxPadKeyName[24];
extern const char* const kPsxPadDefaults[24];
extern const char* const kN64PadKeyName[18];
extern const char* const kN64PadDefaults[18];
extern const char* const kSnesPadKeyName[12];
extern const char* const kSnesPadDefaults[12];
extern const char kPsxSeed[];
extern const char kN64Seed[];
extern const char kSnesSeed[];

// The store operations. Every one but the sibling path names the console
// description and the file (null: "input.ini"); a description has one store,
// at most four descriptions have one at a time (a fifth prints
// "[pad_binds] no free store ..." and the operation does nothing). A GUID
// that could not be written back (empty, or holding blanks, control
// characters, "[", "]" or "=", or beginning with "#" or ";") is never
// remembered; a name holding a line break is not taken and blanks at either
// end of a name are dropped.
int hvk_pad_binds_init(const PadBindsSpec* spec, const char* path);
int hvk_pad_binds_deadzone(const PadBindsSpec* spec, const char* path, const char* guid);
void hvk_pad_binds_delete(const PadBindsSpec* spec, const char* path, const char* guid);
int hvk_pad_binds_known_at(const PadBindsSpec* spec, const char* path, int index, char* guid, int guid_size,
                           char* name, int name_size);
int hvk_pad_binds_known_count(const PadBindsSpec* spec, const char* path);
void hvk_pad_binds_label(const PadBindsSpec* spec, const char* path, const char* guid, int key, char* out,
                         int size);
void hvk_pad_binds_name(const PadBindsSpec* spec, const char* path, const char* guid, char* out, int size);
int hvk_pad_binds_name_is_custom(const PadBindsSpec* spec, const char* path, const char* guid);
void hvk_pad_binds_remember(const PadBindsSpec* spec, const char* path, const char* guid, const char* name,
                            int deadzone);
void hvk_pad_binds_rename(const PadBindsSpec* spec, const char* path, const char* guid, const char* name);
void hvk_pad_binds_reset(const PadBindsSpec* spec, const char* path, const char* guid);
void hvk_pad_binds_save_profile(const PadBindsSpec* spec, const char* path, const char* guid, const char* name,
                                int custom, int deadzone);
// kind 1: SDL gamepad button `number`; kind 2: SDL gamepad axis `number`,
// "-" for a negative direction, else "+"; any other kind clears the binding.
void hvk_pad_binds_set(const PadBindsSpec* spec, const char* path, const char* guid, int key, int kind,
                       int number, int direction);
void hvk_pad_binds_sibling_path(const char* path, const char* file_name, char* out, int size);

// The store's file as text, for tests and fuzzing: one remembered
// controller, the whole table, the reader and the writer.
constexpr int kPadBindsMaxKeys = 24;
constexpr int kPadBindsMaxMaps = 16;
struct PadBindsMap {
  char guid[40];
  char name[64];
  int32_t name_custom;
  int32_t deadzone;
  char mapping[kPadBindsMaxKeys][48];
  int32_t in_use;
};
struct PadBindsTable {
  char default_mapping[kPadBindsMaxKeys][48];
  PadBindsMap maps[kPadBindsMaxMaps];
};
// The table the file's text gives (nothing healed).
void pad_binds_read_text(const PadBindsSpec* spec, const char* text, size_t size, PadBindsTable* table);
// Repairs swapped or doubled d-pad directions of every mapping; true when a
// token changed.
bool pad_binds_heal(const PadBindsSpec* spec, PadBindsTable* table);
// True when the description has no probes or some line begins (after
// blanks) with one of them.
bool pad_binds_text_current(const PadBindsSpec* spec, const char* text, size_t size);
// The file the table is written as, keeping the lines of `existing` (the
// file's present text) that lie outside the store's sections.
std::string pad_binds_file_text(const PadBindsSpec* spec, const PadBindsTable* table, const char* existing,
                                size_t size);

// The per-console families: each member passes its spec and the rest on.
int hvk_psx_pad_binds_init(const char* path);
void hvk_psx_pad_binds_label(const char* path, const char* guid, int key, char* out, int size);
void hvk_psx_pad_binds_set(const char* path, const char* guid, int key, int kind, int number, int direction);
void hvk_psx_pad_binds_reset(const char* path, const char* guid);
void hvk_psx_pad_binds_remember(const char* path, const char* guid, const char* name, int deadzone);
void hvk_psx_pad_binds_save_profile(const char* path, const char* guid, const char* name, int custom,
                                    int deadzone);
void hvk_psx_pad_binds_rename(const char* path, const char* guid, const char* name);
void hvk_psx_pad_binds_delete(const char* path, const char* guid);
int hvk_psx_pad_binds_known_count(const char* path);
int hvk_psx_pad_binds_known_at(const char* path, int index, char* guid, int guid_size, char* name,
                               int name_size);
void hvk_psx_pad_binds_name(const char* path, const char* guid, char* out, int size);
int hvk_psx_pad_binds_name_is_custom(const char* path, const char* guid);
int hvk_psx_pad_binds_deadzone(const char* path, const char* guid);

int hvk_snes_pad_binds_init(const char* path);
void hvk_snes_pad_binds_label(const char* path, const char* guid, int key, char* out, int size);
void hvk_snes_pad_binds_set(const char* path, const char* guid, int key, int kind, int number, int direction);
void hvk_snes_pad_binds_reset(const char* path, const char* guid);
void hvk_snes_pad_binds_remember(const char* path, const char* guid, const char* name, int deadzone);
void hvk_snes_pad_binds_save_profile(const char* path, const char* guid, const char* name, int custom,
                                     int deadzone);
void hvk_snes_pad_binds_rename(const char* path, const char* guid, const char* name);
void hvk_snes_pad_binds_delete(const char* path, const char* guid);
int hvk_snes_pad_binds_known_count(const char* path);
int hvk_snes_pad_binds_known_at(const char* path, int index, char* guid, int guid_size, char* name,
                                int name_size);
void hvk_snes_pad_binds_name(const char* path, const char* guid, char* out, int size);
int hvk_snes_pad_binds_name_is_custom(const char* path, const char* guid);
int hvk_snes_pad_binds_deadzone(const char* path, const char* guid);
// The store index of a row of the SNES controller page (Up, Down, Left,
// Right, A, B, X, Y, L, R, Start, Select); -1 outside 0..11.
int hvk_snes_pad_binds_index_from_ui(int row);
// The SDL gamepad button name of an old pad token ("LB", "l1", "DPadUp",
// ...; case ignored), or null.
const char* hvk_snes_pad_binds_legacy_token(const char* token);

int hvk_n64_pad_binds_init(const char* path);
void hvk_n64_pad_binds_source(const char* path, const char* guid, int key, char* out, int size);
void hvk_n64_pad_binds_set(const char* path, const char* guid, int key, int kind, int number, int direction);
void hvk_n64_pad_binds_reset(const char* path, const char* guid);
void hvk_n64_pad_binds_remember(const char* path, const char* guid, const char* name, int deadzone);
void hvk_n64_pad_binds_save_profile(const char* path, const char* guid, const char* name, int custom,
                                    int deadzone);
void hvk_n64_pad_binds_rename(const char* path, const char* guid, const char* name);
void hvk_n64_pad_binds_delete(const char* path, const char* guid);
int hvk_n64_pad_binds_known_count(const char* path);
int hvk_n64_pad_binds_known_at(const char* path, int index, char* guid, int guid_size, char* name,
                               int name_size);
void hvk_n64_pad_binds_name(const char* path, const char* guid, char* out, int size);
int hvk_n64_pad_binds_name_is_custom(const char* path, const char* guid);
int hvk_n64_pad_binds_deadzone(const char* path, const char* guid);
// input.ini beside the N64 bind file (input.cfg).
void hvk_n64_pad_binds_path(const char* base_path, char* out, int size);
