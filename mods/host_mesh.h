// Meshes for mod code: one blob in, one drawn picture out.
//
// Everything revolves around the mesh blob ("N64MESHB", version 1): a
// self-contained run of little-endian bytes holding textures, materials,
// triangles grouped into named display lists, a forest of rigid limbs that
// each carry one display list, and named poses that give every limb a
// rotation.
//
//   HostMeshBuilder --host_mesh_builder_finish--> blob
//   blob --host_mesh_load--> HostMesh --host_mesh_draw--> 0xAARRGGBB pixels
//
// `host_mesh_load` checks a blob completely before anything can use it, so
// a `HostMesh` is always valid: every index inside its arrays points where
// it should, every float that matters is finite, and `limb_order` lists each
// parent before its children. The drawing side (`host_mesh_draw`) is a
// software rasteriser that only reads the mesh and writes the caller's
// buffer.
//
// The service is a plain function interface with status results and static
// message texts. It keeps no global state and takes no lock: a mesh or a
// builder belongs to one thread at a time.
//
// Blob layout (all little-endian; sections aligned to 4 and inside the blob;
// 84 to 64 MiB long; each count at most 2^20):
//
//   header 84 bytes: "N64MESHB", version, six counts (textures, materials,
//     triangles, display lists, limbs, poses), model scale, six record
//     section offsets, texel offset + size, rotation offset + size, total
//   texture 12: width u16, height u16, wrap s, wrap t, mask s, mask t,
//     first texel u32 (in words)
//   material 16: flags u32, texture i32 (-1 none), colour A rgba, colour B rgba
//   triangle 88: material u32, three vertices of 28 bytes
//     (x y z s t f32, normal 3 x i8 scaled by 127, 0, colour rgba)
//   display list 40: name[32], first triangle u32, triangle count u32
//   limb 32: parent i32 (-1 root), display list i32 (-1 none),
//     translation 3 x f32, rotation 3 x f32 (degrees)
//   pose 48: name[32], three values f32, first rotation u32 (in floats)
//   texels: u32 0xAARRGGBB words; rotations: f32 triples, one per limb
//
// The builder writes the sections in the order above with no gaps; the
// loader accepts any order, gap or overlap.
#pragma once
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- blob format
inline constexpr char kHostMeshMagic[8] = {'N', '6', '4', 'M', 'E', 'S', 'H', 'B'};
inline constexpr uint32_t kHostMeshVersion = 1;
inline constexpr size_t kHostMeshHeaderSize = 84;
inline constexpr size_t kHostMeshMaxBlobSize = 64u << 20;
inline constexpr uint32_t kHostMeshMaxCount = 1u << 20;
inline constexpr size_t kHostMeshTextureRecord = 12;
inline constexpr size_t kHostMeshMaterialRecord = 16;
inline constexpr size_t kHostMeshTriangleRecord = 88;
inline constexpr size_t kHostMeshVertexRecord = 28;
inline constexpr size_t kHostMeshDisplayListRecord = 40;
inline constexpr size_t kHostMeshLimbRecord = 32;
inline constexpr size_t kHostMeshPoseRecord = 48;
inline constexpr uint16_t kHostMeshMaxTextureSize = 1024;
inline constexpr float kHostMeshMaxCoordinate = 1000000.0f;

// Texture wrap modes.
enum : uint8_t { kHostMeshWrapRepeat = 0, kHostMeshWrapMirror = 1, kHostMeshWrapClamp = 2 };

// Material flag bits.
enum : uint32_t {
  kHostMeshTextured = 1u << 0,
  kHostMeshShade = 1u << 1,         // multiply by the interpolated vertex shade
  kHostMeshLit = 1u << 2,           // vertex shade from normal and light
  kHostMeshColorA = 1u << 3,        // multiply colour by colour A
  kHostMeshAlphaA = 1u << 4,        // multiply alpha by colour A's alpha
  kHostMeshColorB = 1u << 5,        // multiply colour by colour B
  kHostMeshAlphaB = 1u << 6,        // multiply alpha by colour B's alpha
  kHostMeshBlend = 1u << 7,         // alpha blending
  kHostMeshAlphaTest = 1u << 8,     // alpha below one half is dropped
  kHostMeshCullA = 1u << 9,         // draw only one winding
  kHostMeshCullB = 1u << 10,        // draw only the other winding
  kHostMeshBilinear = 1u << 11,
  kHostMeshNoDepthWrite = 1u << 12,
  kHostMeshNoDepthTest = 1u << 13,
  kHostMeshAdditive = 1u << 14,
  kHostMeshLerpBA = 1u << 15,       // colour B to colour A by the colour
};

// ---------------------------------------------------------------- in-memory mesh
// The in-memory vertex: the blob's vertex without the zero byte between
// normal and colour.
struct HostMeshVertex {
  float x, y, z;
  float s, t;          // texture coordinates in texels
  int8_t nx, ny, nz;   // normal scaled by 127
  uint8_t r, g, b, a;  // vertex colour
  uint8_t unused;
};
static_assert(sizeof(HostMeshVertex) == 28);

struct HostMeshTexture {
  uint16_t width, height;
  uint8_t wrap_s, wrap_t, mask_s, mask_t;
  const uint32_t* texels;  // width x height words, row by row
};

struct HostMeshMaterial {
  uint32_t flags;
  int32_t texture;      // -1 for none
  uint8_t color_a[4];   // red, green, blue, alpha
  uint8_t color_b[4];
};

struct HostMeshTriangle {
  uint32_t material;
  HostMeshVertex v[3];
};

struct HostMeshDisplayList {
  char name[32];  // always zero-terminated
  uint32_t first_triangle;
  uint32_t triangle_count;
};

struct HostMeshLimb {
  int32_t parent;        // -1 for a root
  int32_t display_list;  // -1 for none
  float translation[3];
  float rotation[3];     // degrees about x, y, z
};

struct HostMeshPose {
  char name[32];  // always zero-terminated
  float values[3];
  const float* rotations;  // limb count triples
};

struct HostMeshStorage;

// A validated mesh. Only `host_mesh_load` makes one, `host_mesh_free`
// releases it; the leading fields are for reading.
struct HostMesh {
  uint32_t texture_count, material_count, triangle_count;
  uint32_t display_list_count, limb_count, pose_count;
  const HostMeshTexture* textures;
  const HostMeshMaterial* materials;
  const HostMeshTriangle* triangles;
  const HostMeshDisplayList* display_lists;
  const HostMeshLimb* limbs;
  const HostMeshPose* poses;
  const uint32_t* limb_order;  // every limb once, parents before children
  float model_scale;
  float bounds_min[3], bounds_max[3];  // rest pose, (0,0,0) twice when empty
  HostMeshStorage* storage;            // private
};

// ---------------------------------------------------------------- loader and queries
// Validates and reads a blob. Returns the mesh, or null with *message (when
// given) set to a static text naming the first fault; on success *message
// becomes null.
HostMesh* host_mesh_load(const void* blob, size_t length, const char** message);
void host_mesh_free(HostMesh* mesh);

// Index of the first display list (pose) whose name equals `name` in the
// first 32 characters, or -1.
int32_t host_mesh_find_display_list(const HostMesh* mesh, const char* name);
int32_t host_mesh_find_pose(const HostMesh* mesh, const char* name);

// Smallest and largest raw vertex position over a display list's triangles
// (no limb transform). 0 for a null mesh, a bad index or an empty list.
int host_mesh_display_list_bounds(const HostMesh* mesh, int32_t display_list, float* out_min, float* out_max);

// out[4r + c] = rotation[3r + c] * scale, out[4r + 3] = translation[r] (0
// without one): a 3 x 4 row-major affine matrix. Returns `out`.
float* host_mesh_matrix_compose(float* out, const float* rotation, const float* translation, float scale);

// ---------------------------------------------------------------- limb placement
// Per-limb override: may change the limb's display list, translation and
// rotation; returns non-zero to show the limb.
using HostMeshLimbCallback = int (*)(void* user, uint32_t limb, int32_t* display_list, float* translation,
                                     float* rotation);

struct HostMeshLimbPlacement {
  float world[12];  // 3 x 4 row-major
  int32_t display_list;
  int32_t visible;
};

// Places every limb for `pose` (out of range: the limbs' own rotations)
// under `root` (3 x 4): out[i] is limb i's world matrix, display list and
// visibility. `out` holds limb_count entries.
void place_limbs(const HostMesh* mesh, int32_t pose, const float* root, HostMeshLimbCallback callback, void* user,
                 HostMeshLimbPlacement* out);

// ---------------------------------------------------------------- builder
struct HostMeshBuilder;

HostMeshBuilder* host_mesh_builder_create();
void host_mesh_builder_destroy(HostMeshBuilder* builder);

// Texture index, or -1 (size outside 1..1024, null texels). An equal texture
// (size, modes, masks, texels) gives the existing index.
int32_t host_mesh_builder_add_texture(HostMeshBuilder* builder, uint16_t width, uint16_t height, uint8_t wrap_s,
                                      uint8_t wrap_t, uint8_t mask_s, uint8_t mask_t, const uint32_t* texels);
// Material index, or -1. Colours are words 0xRRGGBBAA; null means all four
// bytes 255. Without kHostMeshTextured the texture is stored as -1, with it
// it must be an existing texture. An equal material gives the existing index.
int32_t host_mesh_builder_add_material(HostMeshBuilder* builder, uint32_t flags, int32_t texture,
                                       const uint32_t* color_a, const uint32_t* color_b);
// Starts a display list (name non-empty; names are kept to 31 characters
// and must differ within them); later triangles go into it. Its index, or -1.
int32_t host_mesh_builder_begin_display_list(HostMeshBuilder* builder, const char* name);
// 1, or 0 without a display list begun, with a bad material or without
// vertices (`v` points to three).
int host_mesh_builder_add_triangle(HostMeshBuilder* builder, uint32_t material, const HostMeshVertex* v);
// Limb index, or -1 for a display list outside -1..count-1. The parent is
// checked when the blob is finished.
int32_t host_mesh_builder_add_limb(HostMeshBuilder* builder, int32_t parent, int32_t display_list, float tx, float ty,
                                   float tz, float rx, float ry, float rz);
// Pose index, or -1 (null name or rotations, no triple, a name equal to an
// earlier one in 31 characters).
// `rotations` holds `triple_count` x, y, z triples in degrees.
int32_t host_mesh_builder_add_pose(HostMeshBuilder* builder, const char* name, const float* rotations,
                                   uint32_t triple_count, float value0, float value1, float value2);
void host_mesh_builder_set_model_scale(HostMeshBuilder* builder, float scale);
// Writes the blob (allocated with malloc; the caller frees it). 1, or 0
// with *message (when given) set to a static text.
int host_mesh_builder_finish(HostMeshBuilder* builder, void** out_blob, size_t* out_length, const char** message);

uint32_t host_mesh_builder_texture_count(const HostMeshBuilder* builder);
uint32_t host_mesh_builder_material_count(const HostMeshBuilder* builder);
uint32_t host_mesh_builder_triangle_count(const HostMeshBuilder* builder);
uint32_t host_mesh_builder_display_list_count(const HostMeshBuilder* builder);
uint32_t host_mesh_builder_limb_count(const HostMeshBuilder* builder);
