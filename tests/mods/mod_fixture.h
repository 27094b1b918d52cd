// Shared pieces of the mod runtime tests: a private temporary folder, small
// file helpers and a minimal valid manifest to build cases on.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "mods/mod_runtime_model.h"
#include "base/sha256.h"

namespace modtest {

namespace fs = std::filesystem;

inline const std::string kRomSha = std::string(64, 'a');
inline constexpr const char* kGame = "cyclovane";

// A folder of its own under the system's temporary folder, removed at the end.
class TempDir {
 public:
  // Without a folder of its own (a full disk) the test stops with the
  // reason rather than write relative to the working folder.
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "cyc-mods-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mods tests: no scratch folder");
      std::abort();
    }
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  fs::path path_;
};

inline void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string sha256_hex(const std::string& bytes) {
  uint8_t digest[32];
  sha256_compute(bytes.data(), bytes.size(), digest);
  return Velkor::hex32(digest);
}

// Package keys, one target of the test game and one feature "main".
inline std::string manifest(const std::string& id = "demo", const std::string& version = "1.0.0") {
  return "format_version = 1\nid = \"" + id + "\"\nversion = \"" + version +
         "\"\nname = \"Demo\"\n\n[[target]]\ngame_id = \"cyclovane\"\nrom_sha256 = \"" + kRomSha +
         "\"\n\n[[feature]]\nid = \"main\"\nname = \"Main\"\n";
}

// Installs a manifest as <root>/packages/<id>/<version>/manifest.toml.
inline fs::path install(const fs::path& root, const std::string& id, const std::string& version,
                        const std::string& text) {
  fs::path dir = root / "packages" / id / version;
  write_text(dir / "manifest.toml", text);
  return dir;
}

// A fresh runtime for the test game.
inline Velkor::Runtime runtime(const fs::path& root = {}) {
  Velkor::Runtime rt;
  rt.root = root;
  rt.game_id = kGame;
  rt.rom_sha256 = kRomSha;
  return rt;
}

}  // namespace modtest
