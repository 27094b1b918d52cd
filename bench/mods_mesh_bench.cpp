// Mesh service loads: reading a 50 000-triangle blob, drawing it at 640 x 480
// with and without supersampling, and ordering a child-first chain of
// 100 000 limbs (the worst case for the limb order).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "mods/host_mesh.h"
#include "mods/host_mesh_draw.h"

namespace {

// Takes over the builder: the blob is copied into the vector before the library's buffer is freed,
// and the builder is destroyed last, so callers must not touch b afterwards. A failed finish
// aborts the whole run.
std::vector<uint8_t> finish(HostMeshBuilder* b) {
  void* data = nullptr;
  size_t len = 0;
  if (!host_mesh_builder_finish(b, &data, &len, nullptr)) std::abort();
  std::vector<uint8_t> blob(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + len);
  std::free(data);
  host_mesh_builder_destroy(b);
  return blob;
}

HostMeshVertex vertex(float x, float y, float z, float s, float t) {
  HostMeshVertex v{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.s = s;
  v.t = t;
  // The normal points along negative z, back toward the viewer, since project() divides by a
  // positive depth.
  v.nz = -127;
  v.r = v.g = v.b = v.a = 255;
  return v;
}

// A 125 x 200 grid of quads (50 000 triangles), a rippled sheet in front of
// the camera, textured (bilinear) and lit.
const std::vector<uint8_t>& sheet_blob() {
  // Built once on first use and shared by the load and draw benchmarks, so building stays out of
  // their timed loops.
  static const std::vector<uint8_t> blob = [] {
    HostMeshBuilder* b = host_mesh_builder_create();
    std::vector<uint32_t> texels(64 * 64);
    // The unsigned multiply wraps and scatters the low 24 bits into varied colours; the top byte
    // is forced to 0xFF.
    for (int i = 0; i < 64 * 64; i++) texels[i] = 0xFF000000u | uint32_t((i * 2654435761u) & 0xFFFFFF);
    const int32_t tex = host_mesh_builder_add_texture(b, 64, 64, 0, 1, 0, 0, texels.data());
    const int32_t mat =
        host_mesh_builder_add_material(b, kHostMeshTextured | kHostMeshBilinear | kHostMeshLit, tex, nullptr, nullptr);
    host_mesh_builder_begin_display_list(b, "sheet");
    const int cols = 200, rows = 125;
    // Grid corners run from 0 to cols and 0 to rows inclusive, so x spans -2 to 2 and y -1.5 to
    // 1.5. Neighbouring quads compute identical shared corners, leaving no gaps.
    auto at = [&](int i, int j) {
      const float x = -2.0f + 4.0f * float(i) / cols, y = -1.5f + 3.0f * float(j) / rows;
      return vertex(x, y, 0.1f * std::sin(x * 5) * std::cos(y * 4), float(i), float(j));
    };
    for (int j = 0; j < rows; j++)
      for (int i = 0; i < cols; i++) {
        // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and wind the same way.
        const HostMeshVertex t0[3] = {at(i, j), at(i + 1, j), at(i + 1, j + 1)};
        const HostMeshVertex t1[3] = {at(i, j), at(i + 1, j + 1), at(i, j + 1)};
        host_mesh_builder_add_triangle(b, uint32_t(mat), t0);
        host_mesh_builder_add_triangle(b, uint32_t(mat), t1);
      }
    host_mesh_builder_add_limb(b, -1, 0, 0, 0, 0, 0, 0, 0);
    return finish(b);
  }();
  return blob;
}

void BM_MeshLoad50kTriangles(benchmark::State& state) {
  const std::vector<uint8_t>& blob = sheet_blob();
  for (auto _ : state) {
    HostMesh* m = host_mesh_load(blob.data(), blob.size(), nullptr);
    // The count is 200 * 125 * 2; change it together with the grid size.
    if (!m || m->triangle_count != 50000) std::abort();
    host_mesh_free(m);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}
BENCHMARK(BM_MeshLoad50kTriangles)->Unit(benchmark::kMillisecond);

// Perspective divide centred on (320, 240). At depth 2.8 the sheet's edge x = 2 lands near 320 +
// 800 / 2.8 = 606.
void project(void*, float x, float y, float z, float* ox, float* oy) {
  *ox = 320 + 400 * x / z;
  *oy = 240 + 400 * y / z;
}

void BM_MeshDraw640x480(benchmark::State& state) {
  const std::vector<uint8_t>& blob = sheet_blob();
  HostMesh* m = host_mesh_load(blob.data(), blob.size(), nullptr);
  std::vector<uint32_t> pixels(640 * 480);
  HostMeshDrawParams p;
  // Defaults go in first, because the assignments below override only some of the fields.
  host_mesh_draw_params_init(&p);
  p.mesh = m;
  p.root_matrix[11] = 2.8f;  // the sheet fills most of the target
  p.project = project;
  p.pixels = pixels.data();
  p.stride = 640 * 4;
  p.width = 640;
  p.height = 480;
  p.supersample = int32_t(state.range(0));
  p.ambient = 0.3f;
  p.diffuse = 0.7f;
  int written = 0;
  for (auto _ : state) {
    written = host_mesh_draw(&p);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["pixels"] = written;
  host_mesh_free(m);
}
BENCHMARK(BM_MeshDraw640x480)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MeshLoadChildFirstChain100k(benchmark::State& state) {
  // Static because the library may call this function several times while settling on an iteration
  // count.
  static const std::vector<uint8_t> blob = [] {
    HostMeshBuilder* b = host_mesh_builder_create();
    host_mesh_builder_add_material(b, 0, -1, nullptr, nullptr);
    host_mesh_builder_begin_display_list(b, "link");
    const HostMeshVertex t[3] = {vertex(0, 0, 1, 0, 0), vertex(1, 0, 1, 0, 0), vertex(0, 1, 1, 0, 0)};
    host_mesh_builder_add_triangle(b, 0, t);
    const int n = 100000;
    // Limb i names i + 1 as its parent and limb 99999 is the root, so each child is stored before
    // its parent.
    for (int i = 0; i < n; i++) host_mesh_builder_add_limb(b, i + 1 < n ? i + 1 : -1, 0, 0.001f, 0, 0, 0, 0, 1);
    return finish(b);
  }();
  for (auto _ : state) {
    HostMesh* m = host_mesh_load(blob.data(), blob.size(), nullptr);
    // The root, stored last, must come first in the computed order; 99999 is n - 1 and has to
    // follow any change to n.
    if (!m || m->limb_order[0] != 99999) std::abort();
    host_mesh_free(m);
  }
}
BENCHMARK(BM_MeshLoadChildFirstChain100k)->Unit(benchmark::kMillisecond);

}  // namespace
