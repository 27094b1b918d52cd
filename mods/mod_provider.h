// The operations behind the launcher's provider table
// (mods/recomp_launcher_mods.h), for other parts of the mod runtime that act
// as the launcher would (adopting a peer's mod set). Each takes the table's
// `user` pointer first and ignores it.
#pragma once

namespace Velkor {

// Switches one feature of a selected package; 1 on success.
int provider_feature_enable(void* user, const char* package_id, const char* feature_id, int enabled);
// Sets one option value after checking it; 1 on success, else the reason is
// the last error.
int provider_feature_set_option(void* user, const char* package_id, const char* feature_id, const char* option_id,
                                const char* value);

}  // namespace Velkor
