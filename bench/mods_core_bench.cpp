// The mod runtime's start-up and launcher paths: discovery of an installed
// package tree, and validation of a selection with a ROM resource, once
// with the ROM hashed on every pass and once with its digest memoised.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include "mods/discovery.h"
#include "mods/validation.h"
#include "base/sha256.h"

using namespace Velkor;
namespace fs = std::filesystem;

namespace {

// The same string goes into each manifest's target and into the runtime's ROM hash, so the
// packages match the running game without a ROM being hashed for it.
const std::string kRomSha(64, 'a');

fs::path make_temp_dir() {
  std::string pattern = (fs::temp_directory_path() / "cyc-mods-bench-XXXXXX").string();
  return mkdtemp(pattern.data());
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A manifest of `features` features; feature 0 carries the ROM resource when
// `rom_sha` is given, every feature a small file resource and an option.
std::string manifest(const std::string& id, int features, const std::string& rom_sha = "") {
  std::string t;
  // The views may point at temporaries such as a joined id, since they are appended before the
  // calling statement ends.
  auto add = [&t](std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) t.append(part);
  };
  add({"format_version = 1\nid = \"", id, "\"\nversion = \"1.0.0\"\nname = \"Bench\"\n",
       "[[target]]\ngame_id = \"cyclovane\"\nrom_sha256 = \"", kRomSha, "\"\n"});
  for (int f = 0; f < features; f++) {
    std::string fid = std::string("f").append(std::to_string(f));
    // Enabled by default, so the features count as on without the benchmark selecting them one by
    // one.
    add({"[[feature]]\nid = \"", fid, "\"\nname = \"Feature\"\ndefault_enabled = true\n"});
    add({"[[option]]\nfeature = \"", fid, "\"\nid = \"level\"\nlabel = \"Level\"\ntype = \"integer\"\n",
         "default = 4\nmin = 0\nmax = 8\nstep = 2\n"});
    add({"[[resource]]\nfeature = \"", fid, "\"\nid = \"data\"\nlabel = \"Data\"\n"});
    // At most one ROM resource per manifest, on f0, which then has two resources while the other
    // features have one.
    if (f == 0 && !rom_sha.empty())
      add({"[[external_rom]]\nfeature = \"f0\"\nid = \"rom\"\nlabel = \"ROM\"\nnormalized_sha256 = \"", rom_sha,
           "\"\n"});
  }
  return t;
}

void BM_Scan200Packages(benchmark::State& st) {
  fs::path root = make_temp_dir();
  for (int i = 0; i < 200; i++) {
    std::string id = std::string("pkg").append(std::to_string(i));
    // Each package sits under its id and then its version, the layout the scan is pointed at
    // through the runtime's root.
    write(root / "packages" / id / "1.0.0" / "manifest.toml", manifest(id, 3));
  }
  Runtime rt;
  rt.root = root;
  rt.game_id = "cyclovane";
  rt.rom_sha256 = kRomSha;
  for (auto _ : st) {
    std::string error;
    if (!scan(rt, &error)) st.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(rt.packages.size());
  }
  st.counters["packages"] = double(rt.packages.size());
  fs::remove_all(root);
}
BENCHMARK(BM_Scan200Packages)->Unit(benchmark::kMillisecond);

// 5 packages of 10 enabled features (50 in all); a 4 MiB ROM resource on one.
void validate_bench(benchmark::State& st, bool rehash) {
  fs::path root = make_temp_dir();
  std::string rom(4 << 20, '\0');
  // The first term repeats every 256 bytes; the second shifts the pattern by one in each 4 KiB
  // block. Byte 0 is 0, while byte 4096 is 1.
  for (size_t i = 0; i < rom.size(); i++) rom[i] = char(i * 131 + (i >> 12));
  uint8_t digest[32];
  // The digest must be of exactly the bytes written to rom.sfc, as pkg0's manifest names it and
  // validation compares the file against it.
  sha256_compute(rom.data(), rom.size(), digest);
  const fs::path rom_path = root / "rom.sfc";
  write(rom_path, rom);
  write(root / "data.bin", "data");
  Runtime rt;
  rt.root = root;
  rt.game_id = "cyclovane";
  rt.rom_sha256 = kRomSha;
  for (int i = 0; i < 5; i++) {
    std::string id = std::string("pkg").append(std::to_string(i));
    write(root / "packages" / id / "1.0.0" / "manifest.toml", manifest(id, 10, i == 0 ? hex32(digest) : ""));
  }
  std::string error;
  if (!scan(rt, &error)) st.SkipWithError(error.c_str());
  // Needs the scan's result, since it walks the packages found. The resource with id "rom" is
  // given the ROM file; all others share the one small data file.
  for (auto& [id, versions] : rt.packages)
    for (auto& [version, p] : versions)
      for (const Resource& r : p.resources)
        rt.selections[id].features[r.feature].resources[r.id] = r.id == "rom" ? rom_path.string() : (root / "data.bin").string();
  auto stamp = fs::last_write_time(rom_path);
  int flip = 0;
  for (auto _ : st) {
    if (rehash) {
      st.PauseTiming();
      // The increment binds before the mask, so the offset runs 1, 0, 1, 0 and the file's time
      // differs from the pass before, the first included. That makes a digest remembered for the
      // old time stale, though the bytes never change. The clock is stopped so that setting the
      // time isn't measured.
      fs::last_write_time(rom_path, stamp + std::chrono::seconds(++flip & 1));
      st.ResumeTiming();
    }
    Validation v = validate(rt);
    if (!v.ok) st.SkipWithError("selection did not validate");
    benchmark::DoNotOptimize(v.plugins.size());
  }
  fs::remove_all(root);
}

void BM_Validate50FeaturesRomHashed(benchmark::State& st) { validate_bench(st, true); }
// The scratch folder is new for each run, so the first pass still meets a ROM path not seen
// before; the later passes are the ones that gain from the remembered digest.
void BM_Validate50FeaturesRomMemoised(benchmark::State& st) { validate_bench(st, false); }
BENCHMARK(BM_Validate50FeaturesRomHashed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Validate50FeaturesRomMemoised)->Unit(benchmark::kMicrosecond);

}  // namespace
