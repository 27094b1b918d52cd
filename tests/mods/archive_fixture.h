// Fixture archives of the archive tests, written once per test process by
// tests/mods/archive_fixtures.py into a private temporary folder that is
// removed when the process ends.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace archive_test {

// The folder holding the fixture archives (the script has run when this
// returns; a failure of the script fails the calling test).
const std::filesystem::path& fixture_dir();
std::vector<uint8_t> fixture_bytes(const std::string& name);

// A fresh, empty folder under the process's temporary folder.
std::filesystem::path scratch_dir(const std::string& tag);

std::vector<uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void write_text(const std::filesystem::path& path, const std::string& text);

}  // namespace archive_test
