// The per-controller gamepad profile store ("input.ini" by default).
//
// Consoles whose games keep gamepad bindings per physical controller share
// one store: the [mapping] section holds the default tokens, [gamepads] and
// [mapping.<guid>] sections remember up to 16 controllers with their name,
// dead zone and tokens. A `PadBindsSpec` describes one console's bindings;
// every operation opens (or reloads) the store for that description and path
// first and rewrites the file on every change.
#pragma once
#include <cstdint>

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

extern const PadBindsSpec kPsxPadSpec;
extern const PadBindsSpec kN64PadSpec;
extern const PadBindsSpec kSnesPadSpec;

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
void hvk_pad_binds_set(const PadBindsSpec* spec, const char* path, const char* guid, int key, int kind,
                       int number, int direction);
void hvk_pad_binds_sibling_path(const char* path, const char* file_name, char* out, int size);

// The PlayStation and N64 wrappers pass their spec and the other arguments on.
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
int hvk_n64_pad_binds_init(const char* path);
void hvk_n64_pad_binds_set(const char* path, const char* guid, int key, int kind, int number, int direction);
void hvk_n64_pad_binds_reset(const char* path, const char* guid);
void hvk_n64_pad_binds_remember(const char* path, const char* guid, const char* name, int deadzone);
void hvk_n64_pad_binds_save_profile(const char* path, const char* guid, const char* name, int custom,
                                    int deadzone);
void hvk_n64_pad_binds_rename(const char* path, const char* guid, const char* name);
void hvk_n64_pad_binds_delete(const char* path, const char* guid);
int hvk_n64_pad_binds_name_is_custom(const char* path, const char* guid);
void hvk_n64_pad_binds_source(const char* path, const char* guid, int key, char* out, int size);
void hvk_n64_pad_binds_path(const char* base_path, char* out, int size);
