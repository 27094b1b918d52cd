// Mesh blob loader, queries and limb placement (host_mesh.h).
//
// [SECTION] Reading the blob
// [SECTION] Limb order
// [SECTION] Loading
// [SECTION] Queries
// [SECTION] Limb placement
#include "mods/host_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

// Everything a mesh owns: its copy of the blob and the arrays the public
// pointers lead into.
struct HostMeshStorage {
  std::vector<uint8_t> blob;
  std::vector<uint32_t> texels;
  std::vector<float> rotations;
  std::vector<HostMeshTexture> textures;
  std::vector<HostMeshMaterial> materials;
  std::vector<HostMeshTriangle> triangles;
  std::vector<HostMeshDisplayList> display_lists;
  std::vector<HostMeshLimb> limbs;
  std::vector<HostMeshPose> poses;
  std::vector<uint32_t> limb_order;
};

// ---------------------------------------------------------------- [SECTION] Reading the blob
namespace {

uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t rdi32(const uint8_t* p) { return int32_t(rd32(p)); }
float rdf(const uint8_t* p) {
  uint32_t u = rd32(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

struct Section {
  uint32_t offset;
  uint64_t bytes;
};

// Aligned and wholly inside the blob; 64-bit sums so offsets near 2^32
// cannot wrap.
bool section_ok(const Section& s, size_t length) {
  return s.offset % 4 == 0 && uint64_t(s.offset) + s.bytes <= length;
}

bool coordinate_ok(float v) { return std::isfinite(v) && std::fabs(v) <= kHostMeshMaxCoordinate; }

void read_name(char (&out)[32], const uint8_t* p) {
  std::memcpy(out, p, 32);
  out[31] = 0;
}

// ---------------------------------------------------------------- [SECTION] Limb order
// Each parent before its children, in the order of repeated passes over the
// limbs in index order (a pass places every limb whose parent is already
// placed, also earlier in the same pass). A root is placed in pass 1; a limb
// is placed in its parent's pass when the parent comes first in index order,
// otherwise in the next pass. Sorting by (pass, index) gives the pass order
// without running the passes, which would be quadratic for child-first
// chains.
const char* order_limbs(const HostMeshLimb* limbs, uint32_t count, std::vector<uint32_t>& order) {
  constexpr uint32_t kUnknown = 0, kCyclic = UINT32_MAX, kVisiting = UINT32_MAX - 1;
  std::vector<uint32_t> pass(count, kUnknown);
  std::vector<uint32_t> chain;
  bool any_root = false;
  for (uint32_t i = 0; i < count; i++) {
    if (limbs[i].parent < 0) any_root = true;
    if (pass[i] != kUnknown) continue;
    // Walk up to a limb whose pass is known (or to a root), then settle the
    // walked chain on the way back down.
    chain.clear();
    uint32_t at = i;
    uint32_t base = 0;  // pass of the limb above the chain's top; 0 above a root
    for (;;) {
      if (pass[at] == kVisiting || pass[at] == kCyclic) {
        base = kCyclic;
        break;
      }
      if (pass[at] != kUnknown) {
        base = pass[at];
        break;
      }
      pass[at] = kVisiting;
      chain.push_back(at);
      int32_t parent = limbs[at].parent;
      if (parent < 0) break;
      at = uint32_t(parent);
    }
    for (size_t k = chain.size(); k-- > 0;) {
      uint32_t limb = chain[k];
      if (base == kCyclic) {
        pass[limb] = kCyclic;
        continue;
      }
      int32_t parent = limbs[limb].parent;
      base = parent < 0 ? 1 : base + (uint32_t(parent) > limb ? 1 : 0);
      pass[limb] = base;
    }
  }
  order.resize(count);
  uint32_t placed = 0;
  for (uint32_t i = 0; i < count; i++)
    if (pass[i] != kCyclic) order[placed++] = i;
  if (placed != count) return "host_mesh: limb parent cycle";
  if (!any_root) return "host_mesh: no root limb";
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return pass[a] < pass[b]; });
  return nullptr;
}

// ---------------------------------------------------------------- [SECTION] Loading
struct Header {
  uint32_t counts[6];  // textures, materials, triangles, display lists, limbs, poses
  float model_scale;
  uint32_t offsets[6];
  uint32_t texel_offset, texel_size, rotation_offset, rotation_size, total_size;
};

Header read_header(const uint8_t* b) {
  Header h;
  for (int i = 0; i < 6; i++) h.counts[i] = rd32(b + 12 + 4 * i);
  h.model_scale = rdf(b + 36);
  for (int i = 0; i < 6; i++) h.offsets[i] = rd32(b + 40 + 4 * i);
  h.texel_offset = rd32(b + 64);
  h.texel_size = rd32(b + 68);
  h.rotation_offset = rd32(b + 72);
  h.rotation_size = rd32(b + 76);
  h.total_size = rd32(b + 80);
  return h;
}

constexpr size_t kRecordSizes[6] = {kHostMeshTextureRecord,     kHostMeshMaterialRecord, kHostMeshTriangleRecord,
                                    kHostMeshDisplayListRecord, kHostMeshLimbRecord,     kHostMeshPoseRecord};

const char* check_header(const Header& h, size_t length) {
  for (uint32_t c : h.counts)
    if (c > kHostMeshMaxCount) return "host_mesh: count out of range";
  if (h.total_size != length) return "host_mesh: total_size mismatch";
  if (!std::isfinite(h.model_scale) || !(h.model_scale > 0)) return "host_mesh: bad model_scale";
  for (int i = 0; i < 6; i++)
    if (!section_ok({h.offsets[i], uint64_t(h.counts[i]) * kRecordSizes[i]}, length))
      return "host_mesh: section out of bounds";
  if (h.texel_size % 4 != 0 || !section_ok({h.texel_offset, h.texel_size}, length) || h.rotation_size % 4 != 0 ||
      !section_ok({h.rotation_offset, h.rotation_size}, length))
    return "host_mesh: section out of bounds";
  if (h.counts[1] == 0 || h.counts[2] == 0 || h.counts[3] == 0 || h.counts[4] == 0) return "host_mesh: empty mesh";
  return nullptr;
}

void read_vertex(HostMeshVertex& v, const uint8_t* p) {
  v.x = rdf(p);
  v.y = rdf(p + 4);
  v.z = rdf(p + 8);
  v.s = rdf(p + 12);
  v.t = rdf(p + 16);
  v.nx = int8_t(p[20]);
  v.ny = int8_t(p[21]);
  v.nz = int8_t(p[22]);
  v.r = p[24];
  v.g = p[25];
  v.b = p[26];
  v.a = p[27];
  v.unused = 0;
}

// Reads and checks every record into `s` (arrays already sized).
const char* read_records(const Header& h, HostMeshStorage& s) {
  const uint8_t* b = s.blob.data();
  const uint32_t n_tex = h.counts[0], n_mat = h.counts[1], n_tri = h.counts[2];
  const uint32_t n_dl = h.counts[3], n_limb = h.counts[4], n_pose = h.counts[5];

  for (uint32_t i = 0; i < n_tex; i++) {
    const uint8_t* p = b + h.offsets[0] + size_t(i) * kHostMeshTextureRecord;
    HostMeshTexture& t = s.textures[i];
    t.width = rd16(p);
    t.height = rd16(p + 2);
    t.wrap_s = p[4];
    t.wrap_t = p[5];
    t.mask_s = p[6];
    t.mask_t = p[7];
    uint32_t first = rd32(p + 8);
    if (t.width < 1 || t.width > kHostMeshMaxTextureSize || t.height < 1 || t.height > kHostMeshMaxTextureSize ||
        t.wrap_s > 2 || t.wrap_t > 2 || t.mask_s > 10 || t.mask_t > 10 ||
        uint64_t(first) + uint64_t(t.width) * t.height > s.texels.size())
      return "host_mesh: invalid texture record";
    t.texels = s.texels.data() + first;
  }

  for (uint32_t i = 0; i < n_mat; i++) {
    const uint8_t* p = b + h.offsets[1] + size_t(i) * kHostMeshMaterialRecord;
    HostMeshMaterial& m = s.materials[i];
    m.flags = rd32(p);
    m.texture = rdi32(p + 4);
    std::memcpy(m.color_a, p + 8, 4);
    std::memcpy(m.color_b, p + 12, 4);
    if (m.texture < -1 || m.texture >= int64_t(n_tex) || (m.texture == -1 && (m.flags & kHostMeshTextured)))
      return "host_mesh: invalid material texture";
  }

  for (uint32_t i = 0; i < n_tri; i++) {
    const uint8_t* p = b + h.offsets[2] + size_t(i) * kHostMeshTriangleRecord;
    HostMeshTriangle& t = s.triangles[i];
    t.material = rd32(p);
    if (t.material >= n_mat) return "host_mesh: triangle material out of range";
    for (int k = 0; k < 3; k++) {
      HostMeshVertex& v = t.v[k];
      read_vertex(v, p + 4 + k * kHostMeshVertexRecord);
      if (!coordinate_ok(v.x) || !coordinate_ok(v.y) || !coordinate_ok(v.z) || !coordinate_ok(v.s) ||
          !coordinate_ok(v.t))
        return "host_mesh: non-finite vertex";
    }
  }

  for (uint32_t i = 0; i < n_dl; i++) {
    const uint8_t* p = b + h.offsets[3] + size_t(i) * kHostMeshDisplayListRecord;
    HostMeshDisplayList& d = s.display_lists[i];
    read_name(d.name, p);
    d.first_triangle = rd32(p + 32);
    d.triangle_count = rd32(p + 36);
    if (uint64_t(d.first_triangle) + d.triangle_count > n_tri) return "host_mesh: display list range out of bounds";
  }

  for (uint32_t i = 0; i < n_limb; i++) {
    const uint8_t* p = b + h.offsets[4] + size_t(i) * kHostMeshLimbRecord;
    HostMeshLimb& l = s.limbs[i];
    l.parent = rdi32(p);
    l.display_list = rdi32(p + 4);
    bool ok = l.parent >= -1 && l.parent < int64_t(n_limb) && l.parent != int64_t(i) && l.display_list >= -1 &&
              l.display_list < int64_t(n_dl);
    for (int k = 0; k < 3; k++) {
      l.translation[k] = rdf(p + 8 + 4 * k);
      l.rotation[k] = rdf(p + 20 + 4 * k);
      ok = ok && std::isfinite(l.translation[k]) && std::isfinite(l.rotation[k]);
    }
    if (!ok) return "host_mesh: invalid limb record";
  }

  if (const char* e = order_limbs(s.limbs.data(), n_limb, s.limb_order)) return e;

  for (uint32_t i = 0; i < n_pose; i++) {
    const uint8_t* p = b + h.offsets[5] + size_t(i) * kHostMeshPoseRecord;
    HostMeshPose& q = s.poses[i];
    read_name(q.name, p);
    bool ok = true;
    for (int k = 0; k < 3; k++) {
      q.values[k] = rdf(p + 32 + 4 * k);
      ok = ok && std::isfinite(q.values[k]);
    }
    uint32_t first = rd32(p + 44);
    if (!ok || first % 3 != 0 || uint64_t(first) + 3 * uint64_t(n_limb) > s.rotations.size())
      return "host_mesh: invalid pose record";
    q.rotations = s.rotations.data() + first;
    for (size_t k = 0; k < 3 * size_t(n_limb); k++)
      if (!std::isfinite(q.rotations[k])) return "host_mesh: non-finite pose rotation";
  }
  return nullptr;
}

// Extent of the rest pose: every vertex of every visible limb's display
// list, through that limb's world matrix.
void rest_bounds(HostMesh& m) {
  for (int k = 0; k < 3; k++) m.bounds_min[k] = m.bounds_max[k] = 0;
  std::vector<HostMeshLimbPlacement> placed;
  try {
    placed.resize(m.limb_count);
  } catch (const std::bad_alloc&) {
    return;
  }
  static const float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  place_limbs(&m, -1, kIdentity, nullptr, nullptr, placed.data());
  bool any = false;
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (uint32_t i = 0; i < m.limb_count; i++) {
    const HostMeshLimbPlacement& p = placed[i];
    if (!p.visible) continue;
    const HostMeshDisplayList& d = m.display_lists[p.display_list];
    for (uint32_t t = d.first_triangle; t < d.first_triangle + d.triangle_count; t++) {
      for (const HostMeshVertex& v : m.triangles[t].v) {
        for (int r = 0; r < 3; r++) {
          const float* w = p.world + 4 * r;
          float c = w[0] * v.x + w[1] * v.y + w[2] * v.z + w[3];
          if (!any || c < lo[r]) lo[r] = c;
          if (!any || c > hi[r]) hi[r] = c;
        }
        any = true;
      }
    }
  }
  if (!any) return;
  for (int k = 0; k < 3; k++) {
    m.bounds_min[k] = lo[k];
    m.bounds_max[k] = hi[k];
  }
}

}  // namespace

HostMesh* host_mesh_load(const void* blob, size_t length, const char** message) {
  auto fail = [&](const char* text) -> HostMesh* {
    if (message) *message = text;
    return nullptr;
  };
  if (!blob || length < kHostMeshHeaderSize || length > kHostMeshMaxBlobSize)
    return fail("host_mesh: blob missing or implausible size");

  HostMesh* mesh = new (std::nothrow) HostMesh{};
  HostMeshStorage* s = mesh ? new (std::nothrow) HostMeshStorage : nullptr;
  if (!s) {
    delete mesh;
    return fail("host_mesh: out of memory");
  }
  mesh->storage = s;
  auto reject = [&](const char* text) {
    host_mesh_free(mesh);
    return fail(text);
  };
  try {
    s->blob.assign(static_cast<const uint8_t*>(blob), static_cast<const uint8_t*>(blob) + length);
  } catch (const std::bad_alloc&) {
    return reject("host_mesh: out of memory");
  }
  const uint8_t* b = s->blob.data();
  if (std::memcmp(b, kHostMeshMagic, 8) != 0) return reject("host_mesh: bad magic");
  if (rd32(b + 8) != kHostMeshVersion) return reject("host_mesh: unsupported version");
  Header h = read_header(b);
  if (const char* e = check_header(h, length)) return reject(e);

  try {
    s->textures.resize(h.counts[0]);
    s->materials.resize(h.counts[1]);
    s->triangles.resize(h.counts[2]);
    s->display_lists.resize(h.counts[3]);
    s->limbs.resize(h.counts[4]);
    s->poses.resize(h.counts[5]);
    s->limb_order.reserve(h.counts[4]);
    s->texels.resize(h.texel_size / 4);
    s->rotations.resize(h.rotation_size / 12 * 3);
  } catch (const std::bad_alloc&) {
    return reject("host_mesh: out of memory");
  }
  for (size_t i = 0; i < s->texels.size(); i++) s->texels[i] = rd32(b + h.texel_offset + 4 * i);
  for (size_t i = 0; i < s->rotations.size(); i++) s->rotations[i] = rdf(b + h.rotation_offset + 4 * i);

  const char* fault;
  try {
    fault = read_records(h, *s);  // the limb order takes scratch memory
  } catch (const std::bad_alloc&) {
    fault = "host_mesh: out of memory";
  }
  if (fault) return reject(fault);

  mesh->texture_count = h.counts[0];
  mesh->material_count = h.counts[1];
  mesh->triangle_count = h.counts[2];
  mesh->display_list_count = h.counts[3];
  mesh->limb_count = h.counts[4];
  mesh->pose_count = h.counts[5];
  mesh->textures = s->textures.data();
  mesh->materials = s->materials.data();
  mesh->triangles = s->triangles.data();
  mesh->display_lists = s->display_lists.data();
  mesh->limbs = s->limbs.data();
  mesh->poses = s->poses.data();
  mesh->limb_order = s->limb_order.data();
  mesh->model_scale = h.model_scale;
  rest_bounds(*mesh);
  if (message) *message = nullptr;
  return mesh;
}

void host_mesh_free(HostMesh* mesh) {
  if (!mesh) return;
  delete mesh->storage;
  delete mesh;
}

// ---------------------------------------------------------------- [SECTION] Queries
namespace {

template <class Record>
int32_t find_named(const Record* records, uint32_t count, const char* name) {
  if (!records || !name) return -1;
  for (uint32_t i = 0; i < count; i++)
    if (std::strncmp(records[i].name, name, 32) == 0) return int32_t(i);
  return -1;
}

}  // namespace

int32_t host_mesh_find_display_list(const HostMesh* mesh, const char* name) {
  return mesh ? find_named(mesh->display_lists, mesh->display_list_count, name) : -1;
}

int32_t host_mesh_find_pose(const HostMesh* mesh, const char* name) {
  return mesh ? find_named(mesh->poses, mesh->pose_count, name) : -1;
}

int host_mesh_display_list_bounds(const HostMesh* mesh, int32_t display_list, float* out_min, float* out_max) {
  if (!mesh || display_list < 0 || uint32_t(display_list) >= mesh->display_list_count) return 0;
  const HostMeshDisplayList& d = mesh->display_lists[display_list];
  if (d.triangle_count == 0) return 0;
  float lo[3], hi[3];
  const HostMeshVertex& v0 = mesh->triangles[d.first_triangle].v[0];
  lo[0] = hi[0] = v0.x;
  lo[1] = hi[1] = v0.y;
  lo[2] = hi[2] = v0.z;
  for (uint32_t t = d.first_triangle; t < d.first_triangle + d.triangle_count; t++) {
    for (const HostMeshVertex& v : mesh->triangles[t].v) {
      const float p[3] = {v.x, v.y, v.z};
      for (int k = 0; k < 3; k++) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
      }
    }
  }
  if (out_min) std::memcpy(out_min, lo, sizeof lo);
  if (out_max) std::memcpy(out_max, hi, sizeof hi);
  return 1;
}

float* host_mesh_matrix_compose(float* out, const float* rotation, const float* translation, float scale) {
  for (int r = 0; r < 3; r++) {
    for (int c = 0; c < 3; c++) out[4 * r + c] = rotation[3 * r + c] * scale;
    out[4 * r + 3] = translation ? translation[r] : 0.0f;
  }
  return out;
}

// ---------------------------------------------------------------- [SECTION] Limb placement
namespace {

constexpr float kDegToRad = 0.017453292f;

// translation x Rz x Ry x Rx as a 3 x 4 matrix.
void local_matrix(const float* t, const float* r, float* out) {
  float cx = std::cos(r[0] * kDegToRad), sx = std::sin(r[0] * kDegToRad);
  float cy = std::cos(r[1] * kDegToRad), sy = std::sin(r[1] * kDegToRad);
  float cz = std::cos(r[2] * kDegToRad), sz = std::sin(r[2] * kDegToRad);
  // Rz * Ry
  const float zy[9] = {cz * cy, -sz, cz * sy, sz * cy, cz, sz * sy, -sy, 0, cy};
  // (Rz * Ry) * Rx
  for (int row = 0; row < 3; row++) {
    const float* a = zy + 3 * row;
    out[4 * row + 0] = a[0];
    out[4 * row + 1] = a[1] * cx + a[2] * sx;
    out[4 * row + 2] = -a[1] * sx + a[2] * cx;
    out[4 * row + 3] = t[row];
  }
}

// out = a x b, both 3 x 4 with an implied last row 0 0 0 1.
void multiply(const float* a, const float* b, float* out) {
  for (int r = 0; r < 3; r++) {
    const float* ar = a + 4 * r;
    for (int c = 0; c < 4; c++) {
      float v = ar[0] * b[c] + ar[1] * b[4 + c] + ar[2] * b[8 + c];
      if (c == 3) v += ar[3];
      out[4 * r + c] = v;
    }
  }
}

}  // namespace

void place_limbs(const HostMesh* mesh, int32_t pose, const float* root, HostMeshLimbCallback callback, void* user,
                 HostMeshLimbPlacement* out) {
  const HostMeshPose* p = pose >= 0 && uint32_t(pose) < mesh->pose_count ? &mesh->poses[pose] : nullptr;
  for (uint32_t k = 0; k < mesh->limb_count; k++) {
    uint32_t i = mesh->limb_order[k];
    const HostMeshLimb& limb = mesh->limbs[i];
    float translation[3] = {limb.translation[0], limb.translation[1], limb.translation[2]};
    float rotation[3];
    std::memcpy(rotation, p ? p->rotations + 3 * size_t(i) : limb.rotation, sizeof rotation);
    int32_t display_list = limb.display_list;
    bool visible;
    if (callback) {
      int show = callback(user, i, &display_list, translation, rotation);
      if (display_list < -1 || display_list >= int64_t(mesh->display_list_count)) {
        display_list = -1;
        visible = false;
      } else {
        visible = display_list != -1 && show != 0;
      }
    } else {
      visible = display_list != -1;
    }
    float local[12];
    local_matrix(translation, rotation, local);
    const float* parent = limb.parent < 0 ? root : out[limb.parent].world;
    multiply(parent, local, out[i].world);
    out[i].display_list = display_list;
    out[i].visible = visible ? 1 : 0;
  }
}
