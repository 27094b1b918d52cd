// The three console descriptions of the pad profile store and the thin
// families that bind each one to the store's operations (binds/pad_binds.h).
#include <cctype>
#include <cstdio>
#include <cstring>

#include "launcher/binds/pad_binds.h"

// Holds fixed data for three consoles and forwards calls to the shared store, keeping no changing
// state of its own. Each console has a table of key names, a parallel table of default tokens and
// a seed text, and a PadBindsSpec ties the three together. The macro family for a console hands
// the address of that spec to the matching hvk_pad_binds_ operation, so path, GUID and output
// buffers pass through untouched. Two SNES helpers stand apart from the store: one turns a page
// row into a binding index, the other turns an old token into an SDL button name.
const char* const kPsxPadKeyName[24] = {
    "up",     "down",  "left",  "right",  "triangle", "circle",  "cross",   "square",
    "l1",     "l2",    "r1",    "r2",     "l3",       "r3",      "start",   "select",
    "ls_up",  "ls_down", "ls_left", "ls_right", "rs_up", "rs_down", "rs_left", "rs_right"};
// Parallel to kPsxPadKeyName, so an entry moved in one table must move in the other. Face buttons
// go by position: index 6, "cross", gets the south button "a", and index 4, "triangle", gets the
// north button "y". Up on a stick is the negative direction, so "ls_up" at index 16 is "lefty-".
const char* const kPsxPadDefaults[24] = {
    "dpup",         "dpdown",       "dpleft",     "dpright",    "y",       "b",       "a",       "x",
    "leftshoulder", "lefttrigger",  "rightshoulder", "righttrigger", "leftstick", "rightstick", "start", "back",
    "lefty-",       "lefty+",       "leftx-",     "leftx+",     "righty-", "righty+", "rightx-", "rightx+"};

// The d-pad does not come first here: "dpad_up" to "dpad_right" sit at 4 to 7, and kN64PadSpec
// names 4 as its first cardinal. Putting an entry ahead of them means changing that number as
// well.
const char* const kN64PadKeyName[18] = {
    "a",     "b",     "z",      "start",   "dpad_up",  "dpad_down",  "dpad_left",  "dpad_right",  "l",
    "r",     "c_up",  "c_down", "c_left",  "c_right",  "stick_up",   "stick_down", "stick_left",  "stick_right"};
// The C buttons share the right stick, one axis direction each, and the N64 stick takes the left
// one. For example "c_up" at index 10 pairs with "righty-" and "stick_right" at index 17 with
// "leftx+".
const char* const kN64PadDefaults[18] = {
    "a",            "b",             "lefttrigger+", "start",   "dpup",    "dpdown",  "dpleft",  "dpright", "leftshoulder",
    "rightshoulder", "righty-",      "righty+",      "rightx-", "rightx+", "lefty-",  "lefty+",  "leftx-",  "leftx+"};

// SNES buttons by position on an SDL gamepad: A east ("b"), B south ("a"),
// X north ("y"), Y west ("x").
const char* const kSnesPadKeyName[12] = {"up", "down", "left", "right", "select", "start",
                                         "a",  "b",    "x",    "y",     "l",      "r"};
// Matched to the names by index, so "a" at index 6 yields SDL's "b". Select and Start stand at 4
// and 5, ahead of the face buttons, an order that kUiToStore depends on.
const char* const kSnesPadDefaults[12] = {"dpup", "dpdown", "dpleft", "dpright", "back",         "start",
                                          "b",    "a",      "y",      "x",       "leftshoulder", "rightshoulder"};

// Besides its ";" comment lines this text carries a real section, [controller], with three
// settings; the N64 and SNES texts are comments only. It ends in a blank line, which separates it
// from whatever is written after it.
const char kPsxSeed[] =
    "; Thessel input mapping. PSX buttons are active when any listed\n"
    "; source is pressed. Per-device overrides live in [mapping.<guid>].\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "\n"
    "[controller]\n"
    "enabled = true\n"
    "device = 0\n"
    "deadzone = 3277\n"
    "\n";
// One comment line contains a dash outside ASCII, so saving this source in another encoding can
// change the bytes of the text.
const char kN64Seed[] =
    "; mervale input mapping. An N64 input is active when its listed source is\n"
    "; pressed. Per-device overrides live in [mapping.<guid>], keyed by SDL\n"
    "; joystick GUID so each controller keeps its own layout.\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "; Keyboard binds are NOT here — they stay in the runners' own input.cfg.\n"
    "\n";
// The spec holds only a pointer to this array, as with the other seeds, so the text has to stay in
// static storage.
const char kSnesSeed[] =
    "; velkor input mapping. A SNES button is active when any listed\n"
    "; source is pressed. Per-device overrides live in [mapping.<guid>],\n"
    "; keyed by SDL joystick GUID so each controller keeps its own layout.\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "\n";

namespace {

// A PlayStation file without stick lines predates them: it is rewritten
// with their defaults.
const char* const kPsxProbes[] = {"ls_", "rs_", nullptr};

// SNES controller page rows (Up, Down, Left, Right, A, B, X, Y, L, R, Start,
// Select) to store indices.
const int kUiToStore[12] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};

// Old pad tokens and the SDL gamepad button names they stand for.
const char* const kLegacyToken[19][2] = {
    {"dpadup", "dpup"},          {"dpaddown", "dpdown"},      {"dpadleft", "dpleft"}, {"dpadright", "dpright"},
    {"a", "a"},                  {"b", "b"},                  {"x", "x"},             {"y", "y"},
    {"back", "back"},            {"start", "start"},          {"guide", "guide"},     {"l1", "leftshoulder"},
    {"lb", "leftshoulder"},      {"r1", "rightshoulder"},     {"rb", "rightshoulder"}, {"l2", "lefttrigger"},
    {"r2", "righttrigger"},      {"l3", "leftstick"},         {"r3", "rightstick"}};

}  // namespace

// The values are matched to the PadBindsSpec fields by position, so a field added in the middle of
// the struct shifts all three specs. The count must equal the length of both tables. A key width
// of 9 leaves one blank after the longest names, such as "triangle" with 8 letters.
const PadBindsSpec kPsxPadSpec = {kPsxPadKeyName, kPsxPadDefaults, 24, 4, 10, 9, kPsxSeed, kPsxProbes, 0};
// With a key width of 0 the longest name decides: "stick_right" has 11 letters, which is also the
// minimum. The null probe list means that any file text counts as current.
const PadBindsSpec kN64PadSpec = {kN64PadKeyName, kN64PadDefaults, 18, 4, 15, 0, kN64Seed, nullptr, 4};
// The longest name, "select", has 6 letters, so the width falls back to the minimum of 11. The
// d-pad fills indices 0 to 3, hence the first cardinal of 0.
const PadBindsSpec kSnesPadSpec = {kSnesPadKeyName, kSnesPadDefaults, 12, 4, 10, 0, kSnesSeed, nullptr, 0};

// One family of thirteen per console; the N64 label member is called
// "source".
#define HVK_PAD_FAMILY(prefix, label, spec)                                                                   \
  int prefix##init(const char* path) { return hvk_pad_binds_init(&spec, path); }                             \
  void prefix##label(const char* path, const char* guid, int key, char* out, int size) {                     \
    hvk_pad_binds_label(&spec, path, guid, key, out, size);                                                   \
  }                                                                                                           \
  void prefix##set(const char* path, const char* guid, int key, int kind, int number, int direction) {       \
    hvk_pad_binds_set(&spec, path, guid, key, kind, number, direction);                                       \
  }                                                                                                           \
  void prefix##reset(const char* path, const char* guid) { hvk_pad_binds_reset(&spec, path, guid); }         \
  void prefix##remember(const char* path, const char* guid, const char* name, int deadzone) {                \
    hvk_pad_binds_remember(&spec, path, guid, name, deadzone);                                                \
  }                                                                                                           \
  void prefix##save_profile(const char* path, const char* guid, const char* name, int custom, int deadzone) { \
    hvk_pad_binds_save_profile(&spec, path, guid, name, custom, deadzone);                                    \
  }                                                                                                           \
  void prefix##rename(const char* path, const char* guid, const char* name) {                                \
    hvk_pad_binds_rename(&spec, path, guid, name);                                                            \
  }                                                                                                           \
  void prefix##delete(const char* path, const char* guid) { hvk_pad_binds_delete(&spec, path, guid); }       \
  int prefix##known_count(const char* path) { return hvk_pad_binds_known_count(&spec, path); }               \
  int prefix##known_at(const char* path, int index, char* guid, int guid_size, char* name, int name_size) {  \
    return hvk_pad_binds_known_at(&spec, path, index, guid, guid_size, name, name_size);                      \
  }                                                                                                           \
  void prefix##name(const char* path, const char* guid, char* out, int size) {                               \
    hvk_pad_binds_name(&spec, path, guid, out, size);                                                         \
  }                                                                                                           \
  int prefix##name_is_custom(const char* path, const char* guid) {                                           \
    return hvk_pad_binds_name_is_custom(&spec, path, guid);                                                   \
  }                                                                                                           \
  int prefix##deadzone(const char* path, const char* guid) { return hvk_pad_binds_deadzone(&spec, path, guid); }

// The prefix is pasted in front of each member name, so its trailing underscore is needed. The
// second argument only names the label member; hvk_pad_binds_label inside the macro is a single
// token and is not replaced by it. A new store operation needs a member in the macro and a
// declaration per console in the header.
HVK_PAD_FAMILY(hvk_psx_pad_binds_, label, kPsxPadSpec)
HVK_PAD_FAMILY(hvk_snes_pad_binds_, label, kSnesPadSpec)
HVK_PAD_FAMILY(hvk_n64_pad_binds_, source, kN64PadSpec)

#undef HVK_PAD_FAMILY

void hvk_n64_pad_binds_path(const char* base_path, char* out, int size) {
  // Only builds the path; no store is opened here. The result is in the form the other N64 members
  // take as their path.
  hvk_pad_binds_sibling_path(base_path, "input.ini", out, size);
}

// The page lists A to R before Start and Select while the store has those two at 5 and 4. Row 4
// (A) therefore gives 6, row 10 (Start) gives 5 and row 11 (Select) gives 4. The range test runs
// before the table is read, so a negative row gives -1 too.
int hvk_snes_pad_binds_index_from_ui(int row) { return row >= 0 && row < 12 ? kUiToStore[row] : -1; }

// Lower-cases the token into a local buffer and looks for an exact match in the first column of
// kLegacyToken. "LB" becomes "lb" and gives "leftshoulder". The result points at a string literal,
// so the caller neither frees it nor has to copy it.
const char* hvk_snes_pad_binds_legacy_token(const char* token) {
  // The limit of 23 characters leaves room for the terminator in the 24-byte buffer below. A null,
  // empty or longer token gives null before anything is copied.
  if (!token || !token[0] || strlen(token) > 23) return nullptr;
  char lower[24];
  size_t i = 0;
  // The cast is needed because tolower is undefined for the negative values a plain char can hold.
  for (; token[i]; ++i) lower[i] = char(tolower(static_cast<unsigned char>(token[i])));
  lower[i] = 0;
  for (const auto& pair : kLegacyToken)
    if (strcmp(lower, pair[0]) == 0) return pair[1];
  // Names that are already current but not listed as old ones, such as "dpup" or "leftshoulder",
  // also end here, so null does not prove that a token is unusable.
  return nullptr;
}
