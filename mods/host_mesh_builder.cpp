// Mesh blob writer (host_mesh.h): a mesh assembled piece by piece and
// written in the blob layout, sections in order and without gaps.
//
// [SECTION] Builder record
// [SECTION] Adding pieces
// [SECTION] Writing the blob
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "mods/host_mesh.h"

namespace {

// Four bytes of sizes, four of wrap settings and a texel index make the 12 bytes that finish
// writes for each texture. first_texel counts 32-bit texels in the shared texel array, not bytes:
// after one 32x32 texture the next one starts at 1024.
struct BuilderTexture {
  uint16_t width, height;
  uint8_t wrap_s, wrap_t, mask_s, mask_t;
  uint32_t first_texel;
};

struct BuilderMaterial {
  // A texture of -1 means none. add_material stores that whenever the textured flag is clear, so
  // the defaulted comparison does not tell two untextured materials apart by a texture argument
  // that has no effect.
  uint32_t flags;
  int32_t texture;
  uint8_t color_a[4], color_b[4];
  bool operator==(const BuilderMaterial&) const = default;
};

struct BuilderPose {
  char name[32];
  float values[3];
  // Counts floats, not triples, into the shared rotation array. In a mesh of 20 limbs the second
  // pose starts at 60.
  uint32_t first_rotation;
  // Kept only so that finish can compare it with the final number of limbs; it is not written to
  // the blob.
  uint32_t triple_count;
};

}  // namespace

// ---------------------------------------------------------------- [SECTION] Builder record
struct HostMeshBuilder {
  // Records refer to each other by index, and the add functions only append, so an index handed
  // out stays valid until the builder is destroyed.
  std::vector<BuilderTexture> textures;
  std::vector<uint32_t> texels;
  std::vector<BuilderMaterial> materials;
  std::vector<HostMeshTriangle> triangles;
  std::vector<HostMeshDisplayList> display_lists;
  std::vector<HostMeshLimb> limbs;
  std::vector<BuilderPose> poses;
  std::vector<float> rotations;
  // Once set, this is the index of the newest display list, so each list's triangles lie in one
  // unbroken run and a first index with a count describes them.
  int32_t filling = -1;  // display list being filled
  float model_scale = 1.0f;
  bool out_of_memory = false;

  // Runs `grow`; a failed allocation sets the sticky flag and leaves the
  // builder as it was (each `grow` changes at most one array or undoes).
  template <class F>
  bool guard(F&& grow) {
    // The flag is never cleared. A caller may ignore a single -1 or 0 from an add function,
    // because finish refuses the builder afterwards.
    try {
      grow();
      return true;
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
      return false;
    }
  }
};

namespace {

// The word is read from its top byte down: 0x11223344 gives 0x11, 0x22, 0x33, 0x44. A null word
// gives 255 in all four bytes.
void rgba_bytes(const uint32_t* word, uint8_t* out) {
  uint32_t w = word ? *word : 0xFFFFFFFFu;
  out[0] = uint8_t(w >> 24);
  out[1] = uint8_t(w >> 16);
  out[2] = uint8_t(w >> 8);
  out[3] = uint8_t(w);
}

// Names are stored cut to 31 characters, so two names that agree that far
// would be stored alike: the second counts as used.
bool name_used(const char* name, const char* (*name_of)(const void*, size_t), const void* records, size_t count) {
  // name_of hides the record type, so one search serves both display lists and poses.
  for (size_t i = 0; i < count; i++)
    if (std::strncmp(name_of(records, i), name, 31) == 0) return true;
  return false;
}

void store_name(char (&out)[32], const char* name) {
  // Clearing first puts zeros after a short name, so the 32 bytes copied to the blob are fully
  // defined. With at most 31 characters copied, the last byte stays zero as the terminator.
  std::memset(out, 0, 32);
  std::strncpy(out, name, 31);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Adding pieces
HostMeshBuilder* host_mesh_builder_create() { return new (std::nothrow) HostMeshBuilder; }

void host_mesh_builder_destroy(HostMeshBuilder* builder) { delete builder; }

// Returns the index of an identical texture if there is one, otherwise appends the texels and a
// record. The texels are copied, so the caller's array is not needed after the call.
int32_t host_mesh_builder_add_texture(HostMeshBuilder* b, uint16_t width, uint16_t height, uint8_t wrap_s,
                                      uint8_t wrap_t, uint8_t mask_s, uint8_t mask_t, const uint32_t* texels) {
  if (!b || !texels || width < 1 || width > kHostMeshMaxTextureSize || height < 1 ||
      height > kHostMeshMaxTextureSize)
    return -1;
  const size_t n = size_t(width) * height;
  for (size_t i = 0; i < b->textures.size(); i++) {
    const BuilderTexture& t = b->textures[i];
    // The sizes are compared first: only when they match does the stored texture have n texels,
    // which keeps memcmp within its range.
    if (t.width == width && t.height == height && t.wrap_s == wrap_s && t.wrap_t == wrap_t && t.mask_s == mask_s &&
        t.mask_t == mask_t && std::memcmp(b->texels.data() + t.first_texel, texels, n * 4) == 0)
      return int32_t(i);
  }
  const size_t first = b->texels.size();
  // Room for the record is reserved before the texels are added. The push_back below then cannot
  // fail and leave texels that no record refers to. If the insert fails, only spare capacity has
  // changed.
  if (!b->guard([&] { b->textures.reserve(b->textures.size() + 1); }) ||
      !b->guard([&] { b->texels.insert(b->texels.end(), texels, texels + n); }))
    return -1;
  b->textures.push_back({width, height, wrap_s, wrap_t, mask_s, mask_t, uint32_t(first)});
  return int32_t(b->textures.size() - 1);
}

int32_t host_mesh_builder_add_material(HostMeshBuilder* b, uint32_t flags, int32_t texture, const uint32_t* color_a,
                                       const uint32_t* color_b) {
  if (!b) return -1;
  BuilderMaterial m{flags, -1, {}, {}};
  // The texture has to be added before the material that uses it. Without the textured flag the
  // argument is ignored, whatever its value.
  if (flags & kHostMeshTextured) {
    if (texture < 0 || size_t(texture) >= b->textures.size()) return -1;
    m.texture = texture;
  }
  rgba_bytes(color_a, m.color_a);
  rgba_bytes(color_b, m.color_b);
  for (size_t i = 0; i < b->materials.size(); i++)
    if (b->materials[i] == m) return int32_t(i);
  if (!b->guard([&] { b->materials.push_back(m); })) return -1;
  return int32_t(b->materials.size() - 1);
}

// Starts a new list and makes it the one that receives triangles; an earlier list cannot be
// resumed. Empty or already used names give -1 and leave the current list as it was.
int32_t host_mesh_builder_begin_display_list(HostMeshBuilder* b, const char* name) {
  if (!b || !name || !*name) return -1;
  auto name_of = [](const void* r, size_t i) -> const char* {
    return static_cast<const HostMeshDisplayList*>(r)[i].name;
  };
  if (name_used(name, name_of, b->display_lists.data(), b->display_lists.size())) return -1;
  HostMeshDisplayList d{};
  store_name(d.name, name);
  d.first_triangle = uint32_t(b->triangles.size());
  if (!b->guard([&] { b->display_lists.push_back(d); })) return -1;
  b->filling = int32_t(b->display_lists.size() - 1);
  return b->filling;
}

int host_mesh_builder_add_triangle(HostMeshBuilder* b, uint32_t material, const HostMeshVertex* v) {
  // A triangle needs a list already begun and a material already added. v must point to the three
  // vertices of the triangle.
  if (!b || b->filling < 0 || material >= b->materials.size() || !v) return 0;
  HostMeshTriangle t;
  t.material = material;
  std::memcpy(t.v, v, sizeof t.v);
  if (!b->guard([&] { b->triangles.push_back(t); })) return 0;
  // Counted only after the triangle is stored, so a failed allocation leaves the list's count
  // matching its triangles.
  b->display_lists[b->filling].triangle_count++;
  return 1;
}

int32_t host_mesh_builder_add_limb(HostMeshBuilder* b, int32_t parent, int32_t display_list, float tx, float ty,
                                   float tz, float rx, float ry, float rz) {
  // A display_list of -1 is accepted; any other value must name a list already begun. The size is
  // cast to a signed type because a plain comparison with size_t would turn -1 into a huge number.
  // The parent is not tested here: it may be a limb added later, and finish checks it against the
  // final count.
  if (!b || display_list < -1 || display_list >= int64_t(b->display_lists.size())) return -1;
  HostMeshLimb l{parent, display_list, {tx, ty, tz}, {rx, ry, rz}};
  if (!b->guard([&] { b->limbs.push_back(l); })) return -1;
  return int32_t(b->limbs.size() - 1);
}

int32_t host_mesh_builder_add_pose(HostMeshBuilder* b, const char* name, const float* rotations,
                                   uint32_t triple_count, float value0, float value1, float value2) {
  if (!b || !name || !rotations || triple_count == 0) return -1;
  auto name_of = [](const void* r, size_t i) -> const char* { return static_cast<const BuilderPose*>(r)[i].name; };
  if (name_used(name, name_of, b->poses.data(), b->poses.size())) return -1;
  BuilderPose p{};
  store_name(p.name, name);
  p.values[0] = value0;
  p.values[1] = value1;
  p.values[2] = value2;
  p.first_rotation = uint32_t(b->rotations.size());
  p.triple_count = triple_count;
  // As with textures, the record's room comes first, so stored rotations always end up with a pose
  // that refers to them.
  if (!b->guard([&] { b->poses.reserve(b->poses.size() + 1); }) ||
      !b->guard([&] { b->rotations.insert(b->rotations.end(), rotations, rotations + 3 * size_t(triple_count)); }))
    return -1;
  b->poses.push_back(p);
  return int32_t(b->poses.size() - 1);
}

void host_mesh_builder_set_model_scale(HostMeshBuilder* b, float scale) {
  // Zero, negative and NaN scales fail the comparison and leave the earlier value, 1 at the start.
  if (b && scale > 0) b->model_scale = scale;
}

uint32_t host_mesh_builder_texture_count(const HostMeshBuilder* b) { return b ? uint32_t(b->textures.size()) : 0; }
uint32_t host_mesh_builder_material_count(const HostMeshBuilder* b) { return b ? uint32_t(b->materials.size()) : 0; }
uint32_t host_mesh_builder_triangle_count(const HostMeshBuilder* b) { return b ? uint32_t(b->triangles.size()) : 0; }
uint32_t host_mesh_builder_display_list_count(const HostMeshBuilder* b) {
  return b ? uint32_t(b->display_lists.size()) : 0;
}
uint32_t host_mesh_builder_limb_count(const HostMeshBuilder* b) { return b ? uint32_t(b->limbs.size()) : 0; }

// ---------------------------------------------------------------- [SECTION] Writing the blob
namespace {

// Appends little-endian fields to a buffer of known final size; `at`
// counts every byte asked for, those past the end are dropped.
struct Writer {
  uint8_t* p;
  // Size of the buffer at p. Since `at` goes on counting past it, finish can compare the two and
  // notice a layout that does not fit.
  size_t cap;
  size_t at = 0;
  void u8(uint8_t v) {
    if (at < cap) p[at] = v;
    at++;
  }
  void u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    // Lowest byte first by shifting, so 0x11223344 is written as 44 33 22 11 whatever the byte
    // order of the host.
    for (int i = 0; i < 4; i++) u8(uint8_t(v >> (8 * i)));
  }
  void i32(int32_t v) { u32(uint32_t(v)); }
  void f32(float v) {
    uint32_t u;
    // Copies the bit pattern of the float; a cast would convert its value to an integer instead.
    std::memcpy(&u, &v, 4);
    u32(u);
  }
  void bytes(const void* src, size_t n) {
    for (size_t i = 0; i < n; i++) u8(static_cast<const uint8_t*>(src)[i]);
  }
};

}  // namespace

// Checks the whole mesh, lays out the sections, then writes them in one pass. The builder is only
// read, so it can be extended and finished again. On failure the two outputs are left untouched
// and message, if given, points to a string literal that needs no freeing.
int host_mesh_builder_finish(HostMeshBuilder* b, void** out_blob, size_t* out_length, const char** message) {
  if (message) *message = nullptr;
  auto fail = [&](const char* text) {
    if (message) *message = text;
    return 0;
  };
  if (!b || !out_blob || !out_length) return fail("builder: bad arguments");
  if (b->out_of_memory) return fail("builder: out of memory during construction");
  if (b->triangles.empty() || b->display_lists.empty() || b->limbs.empty() || b->materials.empty())
    return fail("builder: empty mesh");
  const size_t n_limb = b->limbs.size();
  for (size_t i = 0; i < n_limb; i++) {
    const int32_t parent = b->limbs[i].parent;
    // -1 marks a limb without a parent. Parents may come after their children, but a limb cannot
    // be its own parent.
    if (parent < -1 || parent >= int64_t(n_limb) || parent == int64_t(i))
      return fail("builder: limb parent out of range");
  }
  for (const BuilderPose& p : b->poses)
    if (p.triple_count != n_limb) return fail("builder: pose limb count mismatch");

  // Sections in blob order, each right after the one before.
  const size_t counts[6] = {b->textures.size(), b->materials.size(),     b->triangles.size(),
                            b->display_lists.size(), b->limbs.size(), b->poses.size()};
  // These sizes must equal what the loops below write per record. A triangle, for example, takes 4
  // bytes for its material and 3 x 28 for its vertices, 88 in all.
  const size_t records[6] = {kHostMeshTextureRecord,     kHostMeshMaterialRecord, kHostMeshTriangleRecord,
                             kHostMeshDisplayListRecord, kHostMeshLimbRecord,     kHostMeshPoseRecord};
  size_t offsets[6];
  size_t at = kHostMeshHeaderSize;
  for (int i = 0; i < 6; i++) {
    offsets[i] = at;
    at += counts[i] * records[i];
  }
  const size_t texel_offset = at, texel_size = b->texels.size() * 4;
  at += texel_size;
  const size_t rotation_offset = at, rotation_size = b->rotations.size() * 4;
  at += rotation_size;
  const size_t total = at;

  // On success the caller owns this memory. It comes from malloc, so it has to be released with
  // free and not with delete.
  uint8_t* blob = static_cast<uint8_t*>(std::malloc(total));
  if (!blob) return fail("builder: out of memory");
  Writer w{blob, total};
  // The header writes add up to 84 bytes: 8 magic, 4 version, 24 counts, 4 scale, 24 offsets, 16
  // for the texel and rotation ranges and 4 for the total. The size check at the end holds only if
  // kHostMeshHeaderSize agrees.
  w.bytes(kHostMeshMagic, 8);
  w.u32(kHostMeshVersion);
  for (size_t c : counts) w.u32(uint32_t(c));
  w.f32(b->model_scale);
  for (size_t o : offsets) w.u32(uint32_t(o));
  w.u32(uint32_t(texel_offset));
  w.u32(uint32_t(texel_size));
  w.u32(uint32_t(rotation_offset));
  w.u32(uint32_t(rotation_size));
  w.u32(uint32_t(total));

  for (const BuilderTexture& t : b->textures) {
    w.u16(t.width);
    w.u16(t.height);
    w.u8(t.wrap_s);
    w.u8(t.wrap_t);
    w.u8(t.mask_s);
    w.u8(t.mask_t);
    w.u32(t.first_texel);
  }
  for (const BuilderMaterial& m : b->materials) {
    w.u32(m.flags);
    w.i32(m.texture);
    w.bytes(m.color_a, 4);
    w.bytes(m.color_b, 4);
  }
  for (const HostMeshTriangle& t : b->triangles) {
    w.u32(t.material);
    for (const HostMeshVertex& v : t.v) {
      for (float f : {v.x, v.y, v.z, v.s, v.t}) w.f32(f);
      w.u8(uint8_t(v.nx));
      w.u8(uint8_t(v.ny));
      w.u8(uint8_t(v.nz));
      // Fills the three normal bytes up to four, which makes a vertex 20 + 4 + 4 = 28 bytes.
      w.u8(0);
      for (uint8_t c : {v.r, v.g, v.b, v.a}) w.u8(c);
    }
  }
  for (const HostMeshDisplayList& d : b->display_lists) {
    w.bytes(d.name, 32);
    w.u32(d.first_triangle);
    w.u32(d.triangle_count);
  }
  for (const HostMeshLimb& l : b->limbs) {
    w.i32(l.parent);
    w.i32(l.display_list);
    for (float f : l.translation) w.f32(f);
    for (float f : l.rotation) w.f32(f);
  }
  for (const BuilderPose& p : b->poses) {
    w.bytes(p.name, 32);
    for (float f : p.values) w.f32(f);
    w.u32(p.first_rotation);
  }
  for (uint32_t t : b->texels) w.u32(t);
  for (float f : b->rotations) w.f32(f);

  // Catches a record size or header size that no longer matches the writes above. It compares the
  // total only, so two errors that cancel out would pass.
  if (w.at != total) {
    std::free(blob);
    return fail("builder: size");
  }
  *out_blob = blob;
  *out_length = total;
  return 1;
}
