// The program as it can be copied: the executable and the shared libraries
// the build puts beside it (SDL3), which it finds there by its run path. A
// test that runs the real program runs such a copy in a folder of its own,
// so the files the program keeps beside itself (rom.cfg, keybinds.ini)
// never land in the build folder, which other tests watch.
#pragma once
#include <filesystem>
#include <string>

// Copies `program` and the shared libraries beside it into `to` (which must
// exist) as `to`/cyclovane; throws std::filesystem::filesystem_error when a
// copy fails.
inline void CopyProgramFolder(const std::filesystem::path& program, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  fs::copy_file(program, to / "cyclovane");
  for (const auto& e : fs::directory_iterator(program.parent_path()))
    if (e.path().filename().string().find(".so") != std::string::npos && e.is_regular_file())
      fs::copy_file(e.path(), to / e.path().filename());
}
