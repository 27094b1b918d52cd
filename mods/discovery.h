// Installed-package discovery: the package tree under the mods directory.
//
//   <root>/packages/<id>/<version>/manifest.toml
//
// `scan` rebuilds `packages` from that tree (directory names must match the
// manifest's id and version; links are followed; stray files are skipped) and
// adds the engine-owned coverage package. It is all or nothing: the first bad
// manifest or mismatched directory fails it.
#pragma once
#include <string>

#include "mods/mod_runtime_model.h"

namespace Velkor {

// The built-in coverage-capture package, targeting the runtime's game and ROM.
Package coverage_package(const Runtime& rt);

// Rebuilds rt.packages from rt.root; creates <root>/packages when missing.
bool scan(Runtime& rt, std::string* error = nullptr);

}  // namespace Velkor
