// Drawing a mesh in software into a caller's 32-bit pixel buffer.
//
// Everything a draw needs travels in one record, `HostMeshDrawParams`:
// set it up with `host_mesh_draw_params_init`, fill in the mesh, the target
// buffer and a projection callback, then call `host_mesh_draw`.
//
// A draw places the limbs for a pose under the root matrix (view space),
// shades and clips the vertices at the near plane, lets the projection
// callback map view-space points to target pixels, and rasterises the
// triangles (perspective-correct, with depth, texturing and a small fixed
// colour combiner) into private sample buffers, supersampled S x S per
// pixel. The samples are finally resolved and blended over what the target
// already holds, within the rectangle the mesh covers (plus a pixel's
// margin), so a small model on a big target costs only its own rectangle.
//
// The target holds pixels 0xAARRGGBB; pixel (x, y) starts at byte
// y * stride + 4x. The caller owns every buffer; a draw allocates only its
// scratch, keeps nothing between calls and only reads the mesh.
#pragma once
#include <cstdint>

#include "mods/host_mesh.h"

// Maps a view-space point (z at least the near plane) to target pixel
// coordinates.
using HostMeshProjectFn = void (*)(void* user, float x, float y, float z, float* out_x, float* out_y);

// One extra display list drawn with its own matrix (straight to view space)
// and an alpha that multiplies the tint's alpha.
struct HostMeshInstance {
  int32_t display_list;
  float matrix[12];
  float alpha;
};

inline constexpr int kHostMeshMaxInstances = 8;
inline constexpr int kHostMeshMaxSupersample = 4;

struct HostMeshDrawStats {
  int32_t limbs_drawn;
  int32_t triangles_submitted;
  int32_t triangles_rasterized;
  int32_t pixels_written;
  // Box of the written pixels; INT32_MAX / INT32_MIN when none was written.
  int32_t min_x, min_y, max_x, max_y;
};

struct HostMeshDrawParams {
  const HostMesh* mesh;
  int32_t pose;              // -1 (or out of range): the limbs' own rotations
  float root_matrix[12];     // 3 x 4 row-major, applied to every root limb
  HostMeshProjectFn project;  // required
  void* project_user;
  float near_plane;          // at least 0.001
  HostMeshLimbCallback limb_callback;
  void* limb_user;
  void* pixels;              // required
  uint64_t stride;           // bytes per row, at least 4 x width
  int32_t width, height;
  int32_t viewport_x, viewport_y, viewport_width, viewport_height;  // used when both sizes >= 1
  int32_t supersample;       // clamped to 1..4
  int32_t flip_winding;
  float light_direction[3];  // normalised before use
  float ambient;
  float diffuse;
  float tint[4];             // red, green, blue, alpha
  int32_t cutout_on_empty;   // all-zero target pixels take the result wholly or not at all
  const HostMeshInstance* instances;
  int32_t instance_count;    // at most 8 are used
  HostMeshDrawStats* stats;
};

// Zeroes the record and sets the defaults: pose -1, identity root, near
// plane 1, supersample 1, light (0, 0, -1), ambient 1, diffuse 0, tint 1.
void host_mesh_draw_params_init(HostMeshDrawParams* params);

// Draws; returns the number of target pixels written (0 for nothing drawn
// or invalid parameters, which leave target and stats untouched).
int host_mesh_draw(const HostMeshDrawParams* params);

// Where limb `limb` sits for the parameters' mesh, pose, root matrix and limb
// callback: its world translation. 1, or 0 (null record or mesh, bad index,
// no memory).
int host_mesh_limb_origin(const HostMeshDrawParams* params, uint32_t limb, float* out);
