// Start-up and the commit before launch: the two steps that turn the mods
// directory and the user's choice into the plan the game starts with.
//
//   mod_runtime_initialize  fresh record -> identity -> scan -> state.toml
//                           -> validate -> declare the content variants
//   mod_runtime_commit      ROM check -> validate -> save state.toml ->
//                           committed copy -> VELKOR_MSU1 -> declare variants
//
// The identity is open when no ROM digest is configured: start-up then
// succeeds, the target check compares the game id only, and every commit
// that is given a ROM takes that ROM's digest as the target.
#pragma once
#include <filesystem>
#include <string>

#include "mods/mod_runtime_model.h"

namespace Velkor {

inline constexpr const char* kOpenIdentityNotice =
    "mods: no expected ROM digest configured; mods target the ROM that is loaded";
inline constexpr const char* kMsu1Variable = "VELKOR_MSU1";
inline constexpr const char* kMsu1PackIdentity = "snes.msu1.pack";

// Resets state() and fills it from `root`. On failure the message is in
// last_error and, when given, in *error.
bool mod_runtime_initialize(const std::filesystem::path& root, const std::string& game_id,
                            const std::string& rom_sha256, std::string* error = nullptr);
// True before start-up (nothing to do). ROM path empty: no ROM test.
bool mod_runtime_commit(const std::string& rom_path, std::string* error = nullptr);
// Replaces the host's mod-declared content variants with those of every
// selected package, enabled or not.
void publish_variants(Runtime& rt);

}  // namespace Velkor
