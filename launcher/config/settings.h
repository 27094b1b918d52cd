// The settings block the host and the launcher exchange.
//
// The host fills a `LauncherSettings`, the launcher edits its own copy inside
// the model and hands it back when the window closes. The 26 rows of
// `kSettings` are the members kept in config.ini (read and written only for
// the platform "SUPER NINTENDO"); their members carry the config.ini key
// names, apart from the per-player arrays, which carry the names the pages
// use. Everything else is launcher-only state or belongs to other consoles'
// profiles. The host's settings table (host/vyx_config.h) names a row here
// as the launcher's member for its setting; the seed and commit go through
// that table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "launcher/config/ini.h"
#include "launcher/config/netplay_table.h"

struct LauncherConfig;

struct LauncherSettings {
  int32_t OutputMethod;  // 0 SDL renderer, 1 SDL software, 2 OpenGL
  int32_t WindowScale;
  int32_t Fullscreen;  // 0 windowed, 1 borderless, 2 exclusive
  int32_t IgnoreAspectRatio;
  int32_t LinearFiltering;
  int32_t widescreen;
  int32_t EnableAudio;
  int32_t AudioFreq;
  int32_t Volume;  // 0..100
  int32_t player_source[8];    // 0 none, 1 keyboard, 2 gamepad (SourceP1, SourceP2)
  int32_t player_deadzone[8];  // percent (Deadzone, DeadzoneP2)
  int32_t SkipLauncher;
  int32_t Msu1Enabled;
  char Msu1Dir[512];
  int32_t pad_mode[8];
  int32_t DisplayAspect;
  int32_t window_width;  // 960, 1280, 1600 or 1920
  int32_t renderer_index;
  int32_t supersampling;  // 1..4
  int32_t antialiasing;   // 0, 2, 4, 8
  int32_t texture_filter;  // 0 nearest, 1 bilinear
  int32_t screen_kind;
  int32_t frame_interp;
  int32_t interp_fps;  // 0 = display refresh
  int32_t spu_hq;
  int32_t skip_fmv;
  int32_t turbo_loads;
  int32_t language;
  char memcard_paths[2][512];
  int32_t memcard_inserted[2];
  char audio_device[128];  // empty = system default
  char tpak_rom_path[4][512];
  char tpak_save_path[4][512];
  int32_t tpak_on[4];  // 1 on, -1 off, 0 automatic
  int32_t mouse_pointer;
  float mouse_sensitivity;  // 0.01..0.5
  int32_t mouse_invert_x;
  int32_t mouse_invert_y;
  int32_t mouse_binds[3];  // pad button per mouse button, -1 none
  int32_t integer_scale;
  int32_t hdpack_enabled;
  char hdpack_dir[512];
  int32_t widescreen_cells;  // 1..16, 0 = 8
  int32_t adaptive_view;
  char console_nickname[64];  // the online-play name
  // Online-play state, cleared at every init.
  RecompLauncherCNetplaySessionBlock netplay_session;
  char pad_guid[8][40];  // controller GUID text (GuidP1, GuidP2)
  float gyro_sensitivity;  // 0.25..4
  int32_t sharp_scaling;
  int32_t affine_filter;
  char solar_zip[16];
  char solar_country[8];
  int32_t solar_source;  // 0 live, 1 fixed
  int32_t solar_manual_step;  // 0..8
  int32_t solar_full_sun;  // W/m², 300..1200
  int32_t display_layout;
  int32_t geometry_correction;
  int32_t perspective_texturing;
  int32_t multitap;
  int32_t multitap_analog;
  int32_t key_bindings[8][24];
  int32_t pad_bindings[8][24];
  int32_t player_count;
  int32_t assist_keys[8];
  int32_t assist_pads[8];
  int32_t RewindDepth;
  int32_t RewindInterval;
  char Shader[512];
  int32_t fmv_filter;  // 1 nearest, 2 bilinear, 3 sharp, 4 bicubic
  int32_t VSync;       // 1 on, 2 off, 3 adaptive
  int32_t rom_patch_enabled;
  char rom_patch_path[512];
  char rom_patch_source[512];
  char rom_patch_sha1[41];
  char rom_patch_crc32[9];  // "%08x"
  int32_t RewindEnabled;
  int32_t disc_number;  // 1-based
  char bios_path[512];  // empty: the open replacement BIOS
  int32_t virtual_stylus;  // 1 on, -1 off
  int32_t FrameBlend;
  int32_t RunAhead;  // 0..4
  char Renderer[64];
  int32_t gamepad_slot[8];  // device index + 1, 0 none
  int32_t scanlines;
  int32_t scanline_strength_pct;  // percent
  int32_t display_size;  // index into the online-play list
  int32_t internal_resolution;
  int32_t zapper_mouse;      // 1 on, -1 off
  int32_t zapper_crosshair;  // 1 on, -1 off
  int32_t render_pipeline;
  int32_t render_thread;
  int32_t present_thread;
  int32_t frame_generation;
  int32_t dynamic_resolution;
  int32_t dynamic_resolution_floor;  // 1, 720, 1080 or 1440
};

// Value types of the config.ini rows.
enum LauncherSettingType : int32_t {
  kSettingInt = 0,          // decimal, accepted within min..max
  kSettingBool = 1,         // "true"/"false" or 0/1
  kSettingText = 2,         // taken when shorter than the capacity
  kSettingOutputMethod = 3, // "SDL", "SDL-Software", "OpenGL"
  kSettingVSync = 4,        // "1"/"true", "0"/"false", "adaptive" -> 1, 2, 3
  kSettingAspect = 5,       // "4:3"/"CRT"/"0", "8:7"/"SquarePixels"/"1", "1:1"/"SquareFrame"/"2"
};

// One persisted row: where it lives in config.ini, the member it fills, and
// the `LauncherConfig` flag that gates it (kSettingAlways: no gate).
struct LauncherSettingRow {
  const char* section;
  const char* key;
  size_t offset;    // of the member in LauncherSettings
  int32_t capacity; // bytes
  size_t gate;      // offset of an int32 flag in LauncherConfig, or kSettingAlways
  LauncherSettingType type;
  int32_t min;
  int32_t max;
};

inline constexpr size_t kSettingAlways = static_cast<size_t>(-1);
inline constexpr int kSettingsCount = 26;
extern const LauncherSettingRow kSettings[kSettingsCount];

// True for a configuration of the platform "SUPER NINTENDO" (any case): the
// only one whose rows the launcher reads and writes.
bool launcher_settings_supported(const LauncherConfig* config);
// Reads the rows from the configuration's file ("config.ini" when it names
// none) into `settings`, for the platform "SUPER NINTENDO" only; gated-off
// rows are skipped, out-of-range values ignored.
void launcher_settings_load(LauncherSettings* settings, const LauncherConfig* config);
// The lines of each gated row whose value differs from `baseline` and lies
// within its range, plus [GamepadMap] EnableGamepad1/2 when a source changed.
std::vector<LauncherIniEdit> launcher_settings_changes(const LauncherSettings* settings,
                                                       const LauncherSettings* baseline, const LauncherConfig* config);
// Writes those lines into the configuration's file in one atomic rewrite.
void launcher_settings_save(const LauncherSettings* settings, const LauncherSettings* baseline,
                            const LauncherConfig* config);
