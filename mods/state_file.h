// The selection file state.toml in the mods directory.
//
// It keeps the user's choice between runs: per package the selected version,
// per feature its enabled state, option values and resource files, and the
// files chosen for shared resources. The reader is forgiving (whatever it
// does not understand is skipped; it never fails once the file is open). The
// writer replaces the file atomically: state.toml.tmp is written and synced,
// then renamed over state.toml; on any failure the old file stays.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "mods/mod_runtime_model.h"

namespace Velkor {

// Adds what `text` selects to rt.selections and rt.shared_resources.
void read_state_text(Runtime& rt, std::string_view text);
// Why `text` is damaged, empty when it is not: bytes that are no UTF-8 text
// (a NUL byte, a broken sequence), or a line that is neither blank, a
// comment, a table header ("[...]") nor a key = value line.
std::string state_text_damage(std::string_view text);
// Reads <root>/state.toml. A missing file leaves the selection as it is and
// succeeds; one that exists but cannot be read fails with "cannot read mod
// state". A damaged file is still read for what it holds, and a copy of it
// is kept as state.toml.bad (state.toml.bad.2 and on when an earlier copy
// holds other bytes) before anything can replace it; stderr says so.
bool read_state_file(Runtime& rt, std::string* error = nullptr);

// The text `save_state` writes (while a temporary selection is active: the
// selection from before it, with the current resource paths).
std::string state_text(const Runtime& rt);
// Writes <root>/state.toml. Messages: "cannot write mod state", "cannot
// finish writing mod state", "cannot publish mod state: <system text>".
bool save_state(const Runtime& rt, std::string* error = nullptr);

// Test seam: the rename that publishes state.toml (null: ::rename). It sets
// errno on failure, as ::rename does.
using StateRenameFn = int (*)(const char* from, const char* to);
void set_state_rename_function(StateRenameFn fn);

}  // namespace Velkor
