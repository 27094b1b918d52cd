// What the host tells the launcher before it opens the window.
//
// The host zeroes one `LauncherConfig`, sets the members it knows and hands
// it to the launcher entry, which hands it on to `launcher_model_init`; the
// model copies what it needs. Flags are 32-bit integers (non-zero = on);
// texts and lists are borrowed pointers that stay valid while the launcher is
// open. A zero member always means "not offered" or "none", so a host sets
// only what its game has. This game's host fills the identity, the SNES
// platform ("SUPER NINTENDO", id "snes"), the configuration path, the display
// and output offers and, when the mod runtime started, the mod provider.
#pragma once
#include <cstdint>

struct LauncherSettings;
struct RecompLauncherCModProvider;        // the mod runtime's table (mods/)
struct RecompLauncherCNetplayCallbacks;   // launcher/config/netplay_table.h
struct LauncherTpakInfo;
struct LauncherDiscIdentity;
struct LauncherBiosProbe;

// Memory-card probe answer: the card's format flag, then one byte per block
// (non-zero = in use).
struct LauncherMemcardProbe {
  uint32_t formatted;
  uint8_t used[15];
};

// Transfer-pak cartridge information, filled by the host's probe.
struct LauncherTpakInfo {
  char title[64];
  char save_description[64];
  char cartridge_id[16];
  int32_t color_kind;  // 1..4
};

// One entry of a multi-disc game's disc table.
struct LauncherDiscEntry {
  int32_t number;            // 0 or less: slot index + 1
  const char* label;         // may be null
  const char* default_path;  // may be null
};

// Disc identity, filled by the host's identify callback (zeroed first).
struct LauncherDiscIdentity {
  char serial[16];
  char region[8];
  uint32_t header_ok;
  uint32_t verdict;  // 0 not recognised, 1 verified, 2 with warnings, 3 failed
  uint32_t track_count;
  uint32_t tracks_ok;
  char identity_key[65];
  char note[160];
  uint32_t sbi_state;  // 0 not applicable, 1 missing, 2 present
};

// BIOS probe answer (zeroed first).
struct LauncherBiosProbe {
  uint32_t ok;
  uint32_t second_flag;
  char text[160];
  uint32_t needs_rebuild;
  uint32_t built_in;
};

// Progress report of a setup job: (job, text or null, fraction 0..1, negative
// = indeterminate); returns 0.
typedef int (*LauncherJobProgressFn)(void* job, const char* text, float fraction);

typedef int (*LauncherMemcardProbeFn)(const char* card_path, LauncherMemcardProbe* out);
typedef int (*LauncherTpakProbeFn)(const char* rom_path, const char* save_path, LauncherTpakInfo* out);
typedef int (*LauncherBiosProbeFn)(void* user, const char* bios_path, const char* game_path, LauncherBiosProbe* out);
typedef int (*LauncherBiosProbeSimpleFn)(const char* bios_path, LauncherBiosProbe* out);
typedef int (*LauncherIdentifyDiscFn)(const char* game_path, LauncherDiscIdentity* out);
typedef int (*LauncherSbiConvertFn)(const char* disc_path, const char* sbi_path, char* out_path, int out_capacity,
                                    char* message, int message_capacity);
typedef int (*LauncherPrepareDiscFn)(const char* input, char* result, int result_capacity, char* message,
                                     int message_capacity);
typedef int (*LauncherJobFn)(const char* input, char* result, int result_capacity, char* message,
                             int message_capacity, LauncherJobProgressFn progress, void* job);
typedef int (*LauncherToolchainEnsureFn)(int mode, const char* zip_path, char* message, int message_capacity,
                                         LauncherJobProgressFn progress, void* job);
typedef int (*LauncherBiosPrepareFn)(const char* bios_path, char* message, int message_capacity,
                                     LauncherJobProgressFn progress, void* job);
typedef int (*LauncherToolchainProbeFn)(void);
typedef void (*LauncherSetupSingleFn)(void* user, const char* rom_line, const char* bios_line);
typedef void (*LauncherSetupDiscSetFn)(void* user, const char* const* disc_paths, int count, const char* bios_line);
typedef void (*LauncherNetplayActivateFn)(int active);

struct LauncherConfig {
  // Identity of the game and of its file.
  const char* title;
  const char* subtitle;  // this host: the region, "(%s)"
  uint32_t expected_crc32;
  int32_t check_crc32;
  const uint8_t (*expected_sha256)[32];
  int32_t expected_sha256_count;
  const char* const* expected_sha1;  // 40 hexadecimal digits each
  int32_t expected_sha1_count;
  int32_t offers_widescreen;
  int32_t player_count;
  int32_t offers_msu1;
  const char* msu1_note;
  const char* msu1_ips_patch;
  const char* save_ram_path;  // none when opened in-game
  // Bytes of battery save RAM the cartridge of the ROM at the path has (0:
  // none), or -1 when the file cannot tell; none: not known.
  int64_t (*save_ram_size)(const char* rom_path);
  const char* platform_name;  // "SUPER NINTENDO"
  const char* config_path;    // empty: "config.ini"

  // Pads and display offers.
  int32_t pad_modes_used;
  int32_t per_player_pad_modes;
  int32_t fixed_pad_mode;
  int32_t hide_player_cards;
  int32_t aspect_flags;  // bit value 2: 16:9, bit value 4: 21:9
  int32_t offers_window_sizes;
  int32_t offers_renderer_choice;
  int32_t offers_internal_resolution;
  int32_t offers_antialiasing;
  int32_t offers_texture_filter;
  int32_t offers_screen_kinds;
  int32_t offers_interp_target;
  int32_t offers_spu_hq;
  int32_t offers_skip_fmv;
  int32_t offers_perspective;
  int32_t uses_bios;
  int32_t deadzone_steps_of_five;
  const char* media_noun;  // "ROM"

  // Lists, probes and input offers.
  const char* const* language_names;
  int32_t language_count;
  LauncherMemcardProbeFn memcard_probe;
  const char* const* aspect_choices;
  int32_t aspect_choice_count;
  const char* const* renderer_labels;
  int32_t renderer_count;
  const char* const* renderer_ids;
  const char* renderer_note;
  int32_t tpak_ports;
  LauncherTpakProbeFn tpak_probe;
  int32_t offers_mouse;
  int32_t offers_integer_scale;
  int32_t offers_hdpack;

  // Passwords, peripherals and online play.
  const char* password_text_path;
  const char* password_label;
  const char* password_record_path;
  const char* password_label2;
  int32_t password_record_size;
  int32_t password_record_offset;
  int32_t offers_light_gun;
  int32_t offers_solar;
  int32_t offers_adaptive_view;
  int32_t offers_netplay;
  const RecompLauncherCNetplayCallbacks* netplay;

  const char* rom_sidecar;  // empty: "rom.cfg"
  const RecompLauncherCModProvider* mod_provider;
  int32_t offers_gyro;
  int32_t offers_scaling_filter;
  int32_t offers_affine_filter;
  const char* const* layout_names;
  int32_t layout_count;

  int32_t offers_rewind;
  int32_t offers_vsync;
  const char* aspect_label;  // the aspect row's title
  const char* aspect_help;   // and its note
  const LauncherSettings* default_settings;  // may be null
  int32_t host_bindings;
  int32_t assist_binding_count;  // 0..8
  int32_t offers_shaders;
  int32_t offers_fmv_filter;
  const int32_t* default_assist_keys;  // 8 each, may be null
  const int32_t* default_assist_pads;
  int32_t player_count_min;
  int32_t player_count_max;

  int32_t offers_rom_patch;
  const char* rom_patch_cache_dir;
  const char* patched_rom_sha1;
  const LauncherDiscEntry* discs;
  int32_t disc_count;
  int32_t offers_virtual_stylus;
  int32_t offers_frame_blend;
  int32_t offers_run_ahead;
  int32_t offers_display_aspect;
  int32_t in_game;
  int32_t in_game_launcher_available;
  int32_t offers_scanlines;
  const char* const* display_sizes;  // the online-play list
  int32_t display_size_count;

  const char* const* resolution_labels;
  const int32_t* resolution_values;  // 1 = native
  int32_t resolution_count;
  const char* resolution_note;
  int32_t offers_render_pipeline;
  LauncherNetplayActivateFn netplay_activate;
  int32_t assist_pad_slot;  // 1-based, 0 none

  // Disc, BIOS and setup flows (none of them set by this game's host).
  const char* bios_builtin_label;
  LauncherBiosProbeFn bios_probe;
  void* bios_probe_user;
  LauncherBiosProbeSimpleFn bios_probe_simple;
  LauncherIdentifyDiscFn identify_disc;
  LauncherSbiConvertFn sbi_convert;
  int32_t setup_wizard;
  int32_t build_step_required;
  int32_t rebuild_after_prepare;
  int32_t restart_after_build;
  int32_t toolchain_required;
  LauncherPrepareDiscFn prepare_disc;
  LauncherJobFn prepare_disc_progress;
  LauncherJobFn rebuild;
  LauncherJobFn pgo_optimize;
  LauncherJobFn fmv_timing_optimize;
  LauncherBiosPrepareFn bios_prepare;
  LauncherToolchainProbeFn toolchain_probe;
  // The launcher only calls it; a host that downloads the toolchain checks
  // what it downloaded (digest or signature) before running any of it.
  LauncherToolchainEnsureFn toolchain_ensure;
  const char* prepare_progress_text;
  const char* disc_ready_text;
  const char* rebuild_progress_text;
  const char* build_complete_text;
  const char* pgo_progress_text;
  const char* pgo_complete_text;
  const char* fmv_timing_progress_text;
  const char* fmv_timing_complete_text;
  const char* bios_prepare_title;
  const char* bios_prepare_progress_text;
  const char* bios_ready_text;
  const char* bios_prepare_note;
  const char* bios_prepare_button;
  const char* prepare_title;
  const char* prepare_help;
  const char* prepare_label;
  int32_t prepare_uses_game_file;
  int32_t host_keeps_setup;
  LauncherSetupSingleFn setup_single;
  LauncherSetupDiscSetFn setup_disc_set;
  void* setup_user;

  // What the launcher entry and the pages read besides.
  const char* platform_id;  // short system id: chooses the theme ("snes")
  const char* keybinds_path;
  const char* icon_path;
  const char* box_art_path;
  const char* credits_text;
  const char* identity_note;
  const char* rom_patch_note;
  const char* const* game_patterns;
  int32_t game_pattern_count;
  const char* game_filter_label;
  const char* const* bios_patterns;
  int32_t bios_pattern_count;
  const char* bios_filter_label;
  const char* const* assist_names;
  int32_t assist_count;
  const char* assist_note;
  int32_t offers_assist_tools;
  int32_t offers_assist_bindings;
  int32_t offers_identity;
  int32_t bindings_hidden;
  int32_t aspect_experimental;
  const char* const* audio_devices;
  int32_t audio_device_count;
  int32_t fast_forward_min;
  int32_t fast_forward_max;
};
