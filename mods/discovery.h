// Installed-package discovery: the package tree under the mods directory.
//
//   <root>/packages/<id>/<version>/manifest.toml
//
// `scan` rebuilds `packages` from that tree (directory names must match the
// manifest's id and version; stray files are skipped) and adds the
// engine-owned coverage package. It is all or nothing: the first bad
// manifest, mismatched directory or symbolic link fails it.
//
// Symbolic links are never followed inside the package tree: a link at
// packages/, at a package or version folder or at a manifest could lead the
// installer to write, and the export to read, outside the mods folder, so
// each is refused with a message naming the link.
#pragma once
#include <string>

#include "mods/mod_runtime_model.h"

namespace Velkor {

// The built-in coverage-capture package, targeting the runtime's game and ROM.
Package coverage_package(const Runtime& rt);

// Rebuilds rt.packages from rt.root; creates <root>/packages when missing.
// A link in the tree fails it with "package folder is a symbolic link: " or
// "package file is a symbolic link: " and the link's path.
bool scan(Runtime& rt, std::string* error = nullptr);

// True when `path` itself (not what it leads to) is a symbolic link.
bool is_link(const std::filesystem::path& path);

}  // namespace Velkor
