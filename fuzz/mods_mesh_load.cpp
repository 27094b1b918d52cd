// Fuzzes the mesh blob loader. A blob that loads must keep the loader's
// promises (limb order a permutation with parents first, pointers inside
// the mesh); small meshes are then queried, placed and drawn into a small
// target, so the rasteriser sees arbitrary valid meshes too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mods/host_mesh.h"
#include "mods/host_mesh_draw.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void project(void*, float x, float y, float z, float* ox, float* oy) {
  *ox = 16 + 16 * x / z;
  *oy = 16 + 16 * y / z;
}

int show_all(void* user, uint32_t limb, int32_t* display_list, float*, float*) {
  *display_list += int32_t(reinterpret_cast<uintptr_t>(user)) * int32_t(limb % 3) - 1;
  return 1;
}


void exercise(const uint8_t* data, size_t size) {
  const char* msg = nullptr;
  HostMesh* m = host_mesh_load(data, size, &msg);
  if (!m) {
    check(msg != nullptr);
    return;
  }
  check(msg == nullptr);

  std::vector<uint8_t> seen(m->limb_count, 0);
  for (uint32_t k = 0; k < m->limb_count; k++) {
    const uint32_t i = m->limb_order[k];
    check(i < m->limb_count && !seen[i]);
    const int32_t parent = m->limbs[i].parent;
    check(parent < 0 || seen[parent]);
    seen[i] = 1;
  }
  for (uint32_t i = 0; i < m->display_list_count; i++) {
    float lo[3], hi[3];
    host_mesh_display_list_bounds(m, int32_t(i), lo, hi);
    check(host_mesh_find_display_list(m, m->display_lists[i].name) <= int32_t(i));
  }
  if (m->pose_count) check(host_mesh_find_pose(m, m->poses[0].name) == 0);

  if (m->triangle_count <= 256 && m->limb_count <= 64) {
    uint32_t pixels[32 * 32];
    std::memset(pixels, 0, sizeof pixels);
    HostMeshDrawStats stats;
    HostMeshDrawParams p;
    host_mesh_draw_params_init(&p);
    p.mesh = m;
    p.project = project;
    p.pixels = pixels;
    p.stride = 32 * 4;
    p.width = p.height = 32;
    p.root_matrix[11] = 4;
    p.pose = int32_t(size % 3) - 1;
    p.supersample = int32_t(size % 5);
    p.diffuse = 0.5f;
    p.cutout_on_empty = int32_t(size & 1);
    p.stats = &stats;
    HostMeshInstance inst[2] = {{0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3}, 0.5f},
                                {int32_t(m->display_list_count), {}, 1}};
    p.instances = inst;
    p.instance_count = 2;
    if (size & 2) {
      p.limb_callback = show_all;
      p.limb_user = reinterpret_cast<void*>(uintptr_t(size & 4 ? 1 : 0));
    }
    const int written = host_mesh_draw(&p);
    check(written == stats.pixels_written && written <= 32 * 32);
    if (written) check(stats.min_x >= 0 && stats.max_x < 32 && stats.min_y >= 0 && stats.max_y < 32);
    float origin[3];
    check(host_mesh_limb_origin(&p, 0, origin) == 1);
  }
  host_mesh_free(m);
}

}  // namespace

// The input as it is, then (so that mutations reach past the size check)
// with its total size field set to its length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  exercise(data, size);
  if (size >= kHostMeshHeaderSize && size <= kHostMeshMaxBlobSize) {
    std::vector<uint8_t> fixed(data, data + size);
    for (int i = 0; i < 4; i++) fixed[80 + i] = uint8_t(size >> (8 * i));
    exercise(fixed.data(), fixed.size());
  }
  return 0;
}
