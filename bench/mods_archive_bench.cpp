// Decoding 64 MiB of DEFLATE (the archive decoder and zlib's raw inflate on
// the same stream), and installing a 100 MiB package archive (read, CRC-32,
// unpack, manifest, publish; a replace of the same version each time).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mods/archive.h"
#include "mods/export.h"
#include "mods/install.h"

namespace {

namespace fs = std::filesystem;

// Game-data-like bytes: runs, repeated records and noise.
std::vector<uint8_t> sample(size_t size) {
  // The generator starts from a fixed seed and wraps in 32 bits, so every run builds the same
  // bytes and timings can be compared between runs.
  std::vector<uint8_t> out;
  out.reserve(size);
  uint32_t x = 12345;
  auto next = [&] { return x = x * 1103515245u + 12345u; };
  while (out.size() < size) {
    // Both draws use the bits from 16 up, because the low bits of a generator with a power-of-two
    // modulus repeat after short periods. The run length comes out as 16 to 2015 bytes, cut short
    // when the output is full.
    const uint32_t kind = (next() >> 16) % 4;
    const size_t n = 16 + (next() >> 16) % 2000;
    for (size_t i = 0; i < n && out.size() < size; i++) {
      if (kind == 0) out.push_back(uint8_t(next() >> 24));
      else if (kind == 1) out.push_back(uint8_t(i % 7 == 0 ? 0x20 : 'a' + (i * 5) % 26));
      else if (kind == 2) out.push_back(0);
      else out.push_back(out.size() > 300 ? out[out.size() - 300] : 1);
    }
  }
  return out;
}

struct Stream {
  std::vector<uint8_t> plain, packed;
  Stream() {
    plain = sample(64u << 20);
    z_stream s{};
    // Window bits of -15 mean a 32 KiB window and raw DEFLATE without the zlib header or checksum.
    // The inflate side must pass the same negative value.
    deflateInit2(&s, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets the single Z_FINISH call complete; the buffer is cut to the
    // bytes really written afterwards.
    packed.resize(deflateBound(&s, uLong(plain.size())));
    s.next_in = plain.data();
    s.avail_in = uInt(plain.size());
    s.next_out = packed.data();
    s.avail_out = uInt(packed.size());
    deflate(&s, Z_FINISH);
    packed.resize(s.total_out);
    deflateEnd(&s);
  }
};

const Stream& stream() {
  // Built on first use and shared by both decoders, so the packing happens once and stays outside
  // their timed loops.
  static const Stream s;
  return s;
}

void BM_Inflate64MiB_Archive(benchmark::State& state) {
  const Stream& s = stream();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    if (!Velkor::inflate_deflate(s.packed.data(), s.packed.size(), s.plain.size(), out)) state.SkipWithError("decode");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.plain.size()));
}
BENCHMARK(BM_Inflate64MiB_Archive)->Unit(benchmark::kMillisecond);

void BM_Inflate64MiB_Zlib(benchmark::State& state) {
  const Stream& s = stream();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // Sized the same way as the archive decoder's output.
    out.clear();
    // After the clear this zeroes the full 64 MiB on every pass, while the capacity is kept and
    // only the first pass allocates.
    out.resize(s.plain.size());
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(s.packed.data());
    z.avail_in = uInt(s.packed.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // Z_STREAM_END comes back only when the whole stream was decoded into the output in this one
    // call; Z_OK or an error ends the benchmark as failed.
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("decode");
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.plain.size()));
}
BENCHMARK(BM_Inflate64MiB_Zlib)->Unit(benchmark::kMillisecond);

void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it back.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void BM_Install100MiBArchive(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "cyc-install-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("temp");
    return;
  }
  // Taken only now because mkdtemp writes the final folder name into the pattern in place.
  const fs::path root = pattern;
  {
    // A package of 100 MiB in 25 files, packed by the package writer.
    const fs::path src = root / "src";
    const std::string manifest = "format_version = 1\nid = \"bench\"\nversion = \"1.0.0\"\nname = \"Bench\"\n"
                                 "[[target]]\ngame_id = \"cyclovane\"\nrom_sha256 = \"" +
                                 std::string(64, 'a') + "\"\n[[feature]]\nid = \"main\"\nname = \"Main\"\n";
    write_file(src / "manifest.toml", std::vector<uint8_t>(manifest.begin(), manifest.end()));
    const std::vector<uint8_t> chunk = sample(4u << 20);
    // 25 files of 4 MiB make the 100 MiB; all hold the same chunk. The enclosing block frees the
    // chunk and the zip buffer before timing starts.
    for (int i = 0; i < 25; i++) write_file(src / "data" / ("part" + std::to_string(i) + ".bin"), chunk);
    std::vector<uint8_t> zip;
    Velkor::zip_store_tree(src, zip);
    write_file(root / "bench.snesmod", zip);
    fs::remove_all(src);
  }
  Velkor::Runtime rt;
  rt.root = root / "mods";
  std::string id, version, error;
  for (auto _ : state) {
    // The first pass finds an empty mods folder; the later ones find the version the pass before
    // installed.
    if (!Velkor::install_archive(rt, root / "bench.snesmod", id, version, error, true)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(root / "bench.snesmod")));
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_Install100MiBArchive)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
