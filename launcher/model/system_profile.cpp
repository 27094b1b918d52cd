// The console profiles (model/system_profile.h): one constant record per console.
#include "launcher/model/system_profile.h"

namespace {

// Builds the launcher's console records as compile-time constants. The button, panel and
// file-pattern tables go by address to Profile(), which fills the members common to the consoles;
// a function for each kind of console then sets what differs, and the results land in
// kSystemProfiles. The records hold pointers into these tables, not copies, so the tables must
// keep static storage. Buttons and patterns carry a length beside the pointer, while panel lists
// end in a null entry instead.
constexpr SystemButton kSnesButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},      {"B", 5},
    {"X", 6},  {"Y", 7},    {"L", 8},    {"R", 9},     {"Start", 10}, {"Select", 11},
};

// This table is full: 24 is the most the header allows and the cap ProfileButtonLimit applies.
// Each stick takes four entries, one per direction, so 16 real buttons and two sticks give indexes
// 0 to 23.
constexpr SystemButton kPsxButtons[] = {
    {"Up", 0},           {"Down", 1},           {"Left", 2},          {"Right", 3},
    {"Triangle", 4},     {"Circle", 5},         {"Cross", 6},         {"Square", 7},
    {"L1", 8},           {"L2", 9},             {"R1", 10},           {"R2", 11},
    {"L3", 12},          {"R3", 13},            {"Start", 14},        {"Select", 15},
    {"Left Stick Up", 16},  {"Left Stick Down", 17},  {"Left Stick Left", 18},  {"Left Stick Right", 19},
    {"Right Stick Up", 20}, {"Right Stick Down", 21}, {"Right Stick Left", 22}, {"Right Stick Right", 23},
};

constexpr SystemButton kN64Buttons[] = {
    {"A", 0},       {"B", 1},         {"Z", 2},         {"Start", 3},       {"D-Pad Up", 4},   {"D-Pad Down", 5},
    {"D-Pad Left", 6}, {"D-Pad Right", 7}, {"L", 8},      {"R", 9},           {"C-Up", 10},      {"C-Down", 11},
    {"C-Left", 12}, {"C-Right", 13},  {"Stick Up", 14}, {"Stick Down", 15}, {"Stick Left", 16}, {"Stick Right", 17},
};

constexpr SystemButton kNesButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"Start", 6}, {"Select", 7},
};

constexpr SystemButton kGenesisButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},  {"B", 5},
    {"C", 6},  {"Start", 7}, {"X", 8},   {"Y", 9},     {"Z", 10}, {"Mode", 11},
};

constexpr SystemButton kGbaButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},
    {"B", 5},  {"L", 6},    {"R", 7},    {"Start", 8}, {"Select", 9},
};

constexpr SystemButton kGbButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"Start", 6}, {"Select", 7},
};

constexpr SystemButton kNdsButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},      {"B", 5},
    {"X", 6},  {"Y", 7},    {"L", 8},    {"R", 9},     {"Start", 10}, {"Select", 11},
};

// The counts fit the order of kGenesisButtons: 8 reaches from Up to Start at index 7, and 12 also
// takes in X, Y, Z and Mode. Moving entries in that table would change what a count of 8 covers.
constexpr SystemPadMode kGenesisPadModes[] = {
    {1, "3-Button", 8},
    {2, "6-Button", 12},
};

constexpr int32_t kSnesBindOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Values are indexes into kN64Buttons, not positions: D-pad, then A, B, Z, Start, the stick, the C
// buttons, and L and R last. Each of the 18 buttons appears once.
constexpr int32_t kN64BindOrder[] = {4, 5, 6, 7, 0, 1, 2, 3, 14, 15, 16, 17, 10, 11, 12, 13, 8, 9};

const char* const kGbaScreenKinds[] = {"Raw", "Unlit", "Frontlit", "Backlit", "Classic"};
const char* const kGbScreenKinds[] = {"DMG",           "Game Boy Pocket",  "Game Boy Light",
                                      "Black & White", "Amber (Phosphor)", "Super Game Boy",
                                      "Super Game Boy (No Border)"};

// Hotkey masks over launcher_hotkey_name's indexes: 0 to 10 (fullscreen to
// toggle renderer), 14 rewind, 15 save states menu.
constexpr uint32_t kHotkeysBasic = 0x7ffu;
constexpr uint32_t kHotkeyRewind = 1u << 14;
constexpr uint32_t kHotkeySaveStates = 1u << 15;

// Panel id lists, null-terminated.
const char* const kDashGameController[] = {"game", "controller", nullptr};
const char* const kDashPsx[] = {"game", "controller", "save", nullptr};
const char* const kDashN64[] = {"game", "controller", "tpak", nullptr};
const char* const kDashNds[] = {"game", "controller", "identity", nullptr};
// The settings lists that name "hotkeys" belong to the profiles that set a hotkey_mask; the
// remaining profiles leave the mask at zero. Keep the two in step when adding the panel to a
// console.
const char* const kSetVideoAudioHotkeys[] = {"video", "audio", "hotkeys", nullptr};
const char* const kSetPsx[] = {"video", "audio", "input", "system", "hotkeys", nullptr};
const char* const kSetVideoAudio[] = {"video", "audio", nullptr};
const char* const kSetNes[] = {"video", "audio", "system", nullptr};
const char* const kSetGba[] = {"video", "audio", "system", "solar", "hotkeys", nullptr};
const char* const kSetNds[] = {"video", "audio", "input", nullptr};
const char* const kControllerPanels[] = {"controller_config", nullptr};

const char* const kSnesPatterns[] = {"*.sfc", "*.smc", "*.fig", "*.swc"};
// "*.bin" is also in the Genesis and Game Boy Advance lists, so an extension alone does not tell
// the console.
const char* const kPsxPatterns[] = {"*.cue", "*.bin", "*.car", "*.sbi", "*.chd"};
const char* const kN64Patterns[] = {"*.z64", "*.n64", "*.v64"};
const char* const kNesPatterns[] = {"*.nes"};
const char* const kGenesisPatterns[] = {"*.bin", "*.md", "*.gen", "*.smd"};
const char* const kGbaPatterns[] = {"*.gba", "*.agb", "*.bin"};
const char* const kGbPatterns[] = {"*.gb", "*.gbc", "*.sgb"};
const char* const kNdsPatterns[] = {"*.nds", "*.srl"};

// Takes the array by reference so that N is deduced from its type. A pointer does not compile
// here, which keeps a wrong length from slipping in, and the int32_t result matches the count
// members without a cast.
template <typename T, int N>
constexpr int32_t Count(const T (&)[N]) {
  return N;
}

// The members every profile sets; the rest stay zero.
constexpr SystemProfile Profile(const char* id, const char* platform, const char* media, const SystemButton* buttons,
                      int32_t button_count, int32_t max_players, const char* const* dashboard,
                      const char* const* settings, const char* const* patterns, int32_t pattern_count,
                      const char* filter_label) {
  // The empty braces zero the whole record, so a member no function sets reads as a null pointer
  // or 0. Constant evaluation also depends on this, since an unset member could not be copied out.
  SystemProfile p{};
  p.id = id;
  p.platform_name = platform;
  p.id2 = id;
  p.media_noun = media;
  p.buttons = buttons;
  p.button_count = button_count;
  p.max_players = max_players;
  p.dashboard_panels = dashboard;
  p.settings_panels = settings;
  p.controller_panels = kControllerPanels;
  p.file_patterns = patterns;
  p.file_pattern_count = pattern_count;
  p.file_filter_label = filter_label;
  // Decided by the first letter of the noun alone: "Disc" gives 1, "ROM" or null gives 0. Another
  // noun starting with a capital D would count as a disc too.
  p.media_kind = media && media[0] == 'D' ? 1 : 0;
  return p;
}

// The controller page's grids, listed column by column.
constexpr int32_t kSnesBindLayout[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// With 6 rows, the first column is the D-pad, A and B; the second Z, Start and the stick; the
// third the C buttons, L and R. The length must equal columns times rows as set in N64(), here 3 *
// 6 = 18.
constexpr int32_t kN64BindLayout[18] = {4, 5, 6, 7, 0, 1, 2, 3, 14, 15, 16, 17, 10, 11, 12, 13, 8, 9};

constexpr SystemProfile Snes() {
  SystemProfile p = Profile("snes", "SUPER NINTENDO", "ROM", kSnesButtons, Count(kSnesButtons), 2,
                            kDashGameController, kSetVideoAudioHotkeys, kSnesPatterns, Count(kSnesPatterns),
                            "SNES ROM (.sfc .smc .fig .swc)");
  p.gamepad_bind_order = kSnesBindOrder;
  p.gamepad_bind_order_len = Count(kSnesBindOrder);
  p.save_kind = 1;
  // Gives 0x7ff | 0x4000 | 0x8000 = 0xc7ff: bits 0 to 10, 14 and 15, with 11 to 13 left clear.
  p.hotkey_mask = kHotkeysBasic | kHotkeyRewind | kHotkeySaveStates;
  p.bind_slots = 1;
  p.pad_bindable = 1;
  p.bind_layout = kSnesBindLayout;
  p.bind_layout_cols = 3;
  p.bind_layout_rows = 4;
  return p;
}

constexpr SystemProfile Psx() {
  SystemProfile p = Profile("psx", "PLAYSTATION", "Disc", kPsxButtons, Count(kPsxButtons), 8, kDashPsx, kSetPsx,
                            kPsxPatterns, Count(kPsxPatterns), "PlayStation disc (.cue .bin .car .sbi .chd)");
  // The array is defined further down, but its header declaration is enough because only its
  // address is taken here. The 24 on the next line must follow that array's size.
  p.gamepad_bind_order = kPsxGamepadBindOrder;
  p.gamepad_bind_order_len = 24;
  p.widescreen_cells = 1;
  p.save_kind = 2;
  p.memcard_slots = 2;
  p.bind_slots = 2;
  // Picked bit by bit because this console offers only part of the basic set: 0, 4, 7, 8 and 9,
  // then 14, 15 and 17.
  p.hotkey_mask = 1u << 0 | 1u << 4 | 1u << 7 | 1u << 8 | 1u << 9 | kHotkeyRewind | kHotkeySaveStates | 1u << 17;
  return p;
}

constexpr SystemProfile N64() {
  SystemProfile p = Profile("n64", "NINTENDO 64", "ROM", kN64Buttons, Count(kN64Buttons), 4, kDashN64,
                            kSetVideoAudio, kN64Patterns, Count(kN64Patterns), "N64 ROM (.z64 .n64 .v64)");
  p.gamepad_bind_order = kN64BindOrder;
  p.gamepad_bind_order_len = Count(kN64BindOrder);
  p.tpak_ports_unlimited = 1;
  p.bind_slots = 1;
  p.pad_bindable = 1;
  p.bind_layout = kN64BindLayout;
  p.bind_layout_cols = 3;
  p.bind_layout_rows = 6;
  return p;
}

constexpr SystemProfile Nes() {
  SystemProfile p = Profile("nes", "NINTENDO ENTERTAINMENT SYSTEM", "ROM", kNesButtons, Count(kNesButtons), 4,
                            kDashGameController, kSetNes, kNesPatterns, Count(kNesPatterns), "NES ROM (.nes)");
  // No other profile names its renderers, so both labels are null for the other consoles.
  p.renderer_labels[0] = "Accelerated";
  p.renderer_labels[1] = "Software";
  p.fixed_audio_rate = 1;
  return p;
}

constexpr SystemProfile Genesis() {
  SystemProfile p = Profile("genesis", "SEGA GENESIS", "ROM", kGenesisButtons, Count(kGenesisButtons), 4,
                            kDashGameController, kSetVideoAudio, kGenesisPatterns, Count(kGenesisPatterns),
                            "Genesis ROM (.bin .md .gen .smd)");
  p.pad_modes = kGenesisPadModes;
  p.pad_mode_count = Count(kGenesisPadModes);
  p.widescreen_cells = 1;
  return p;
}

// Serves both "gb" and "gbc", which differ in id and platform name only. A change here to the
// screen kinds, file patterns or panels reaches both records.
constexpr SystemProfile Gb(const char* id, const char* platform) {
  SystemProfile p = Profile(id, platform, "ROM", kGbButtons, Count(kGbButtons), 1, kDashGameController,
                            kSetVideoAudio, kGbPatterns, Count(kGbPatterns), "Game Boy ROM (.gb .gbc .sgb)");
  p.screen_kinds = kGbScreenKinds;
  p.screen_kind_count = Count(kGbScreenKinds);
  return p;
}

constexpr SystemProfile Gba() {
  SystemProfile p = Profile("gba", "GAME BOY ADVANCE", "ROM", kGbaButtons, Count(kGbaButtons), 1,
                            kDashGameController, kSetGba, kGbaPatterns, Count(kGbaPatterns),
                            "Game Boy Advance ROM (.gba .agb .bin)");
  p.screen_kinds = kGbaScreenKinds;
  p.screen_kind_count = Count(kGbaScreenKinds);
  // 0x3f0 is 0x400 - 0x10, which sets bits 4 to 9; with bits 0 and 2 the mask is 0x3f5.
  p.hotkey_mask = 1u << 0 | 1u << 2 | 0x3f0u;  // 0, 2 and 4 to 9
  return p;
}

constexpr SystemProfile Nds() {
  SystemProfile p = Profile("nds", "NINTENDO DS", "ROM", kNdsButtons, Count(kNdsButtons), 1, kDashNds, kSetNds,
                            kNdsPatterns, Count(kNdsPatterns), "Nintendo DS ROM (.nds .srl)");
  p.fixed_audio_rate = 1;
  return p;
}

// Master System and Virtual Boy borrow the SNES button table and take no files.
constexpr SystemProfile NoFiles(const char* id, const char* platform) {
  // The null pattern table goes with a count of 0, so a loop bounded by the count does not touch
  // it. The filter label is null as well.
  SystemProfile p = Profile(id, platform, "ROM", kSnesButtons, Count(kSnesButtons), 2, kDashGameController,
                            kSetVideoAudioHotkeys, nullptr, 0, nullptr);
  p.hotkey_mask = kHotkeysBasic;
  return p;
}

}  // namespace

// Indexes into kPsxButtons: D-pad, left stick, Cross, Circle, Square, Triangle, right stick, the
// shoulder buttons, Start, Select, L3 and R3. Having constinit makes the build fail if the table
// ever needed run-time initialization.
constinit const int32_t kPsxGamepadBindOrder[24] = {0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4,
                                          20, 21, 22, 23, 8, 9, 10, 11, 14, 15, 12, 13};

// A const array at namespace scope would be private to its source file; the extern declaration in
// the header is what lets others link to it.
const char* const kScreenKindNames[4] = {"Raw", "CRT", "Composite", "Trinitron"};

// The order is the one the header promises, so a new console needs its place there and a higher
// kSystemProfileCount. Too many entries fail to compile, but too few leave zeroed records at the
// end, with a null id.
constinit const SystemProfile kSystemProfiles[kSystemProfileCount] = {
    Snes(), Psx(), N64(), Nes(), Genesis(), Gb("gb", "GAME BOY"), Gb("gbc", "GAME BOY COLOR"), Gba(), Nds(),
    NoFiles("smsgg", "MASTER SYSTEM"), NoFiles("vb", "VIRTUAL BOY"),
};
