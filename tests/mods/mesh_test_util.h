// Small helpers shared by the mesh tests: vertices, blobs built with the
// builder, little-endian pokes into a blob, and loading with ownership.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "mods/host_mesh.h"

namespace mesh_test {

inline HostMeshVertex V(float x, float y, float z, float s = 0, float t = 0, uint32_t rgba = 0xFFFFFFFF,
                        int8_t nx = 0, int8_t ny = 0, int8_t nz = -127) {
  HostMeshVertex v{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.s = s;
  v.t = t;
  v.nx = nx;
  v.ny = ny;
  v.nz = nz;
  v.r = uint8_t(rgba >> 24);
  v.g = uint8_t(rgba >> 16);
  v.b = uint8_t(rgba >> 8);
  v.a = uint8_t(rgba);
  return v;
}

using Blob = std::vector<uint8_t>;

struct MeshDeleter {
  void operator()(HostMesh* m) const { host_mesh_free(m); }
};
using MeshPtr = std::unique_ptr<HostMesh, MeshDeleter>;

struct BuilderDeleter {
  void operator()(HostMeshBuilder* b) const { host_mesh_builder_destroy(b); }
};
using BuilderPtr = std::unique_ptr<HostMeshBuilder, BuilderDeleter>;

// Finishes a builder into a blob; fails the test on a refusal.
inline Blob finish(HostMeshBuilder* b) {
  void* data = nullptr;
  size_t len = 0;
  const char* msg = nullptr;
  if (!host_mesh_builder_finish(b, &data, &len, &msg)) {
    ADD_FAILURE() << "builder refused: " << (msg ? msg : "(no message)");
    return {};
  }
  Blob blob(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + len);
  std::free(data);
  return blob;
}

inline MeshPtr load(const Blob& blob, const char** msg = nullptr) {
  return MeshPtr(host_mesh_load(blob.data(), blob.size(), msg));
}

inline MeshPtr load_ok(const Blob& blob) {
  const char* msg = "unset";
  MeshPtr m = load(blob, &msg);
  EXPECT_TRUE(m) << msg;
  EXPECT_EQ(msg, nullptr);
  return m;
}

inline uint32_t get32(const Blob& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
inline void put32(Blob& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}
inline void putf(Blob& b, size_t at, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  put32(b, at, u);
}

// Header field offsets.
enum : size_t {
  kVersion = 8,
  kTextureCount = 12,
  kMaterialCount = 16,
  kTriangleCount = 20,
  kDisplayListCount = 24,
  kLimbCount = 28,
  kPoseCount = 32,
  kModelScale = 36,
  kTextureOffset = 40,
  kMaterialOffset = 44,
  kTriangleOffset = 48,
  kDisplayListOffset = 52,
  kLimbOffset = 56,
  kPoseOffset = 60,
  kTexelOffset = 64,
  kTexelSize = 68,
  kRotationOffset = 72,
  kRotationSize = 76,
  kTotalSize = 80,
};

// Byte offset of record `i` of the section whose offset field is `field`.
inline size_t record(const Blob& b, size_t field, size_t record_size, size_t i) {
  return get32(b, field) + record_size * i;
}

// Adds two triangles (0,1,2) and (0,2,3) of a quad, corners in order.
inline void add_quad(HostMeshBuilder* b, uint32_t material, const HostMeshVertex& a, const HostMeshVertex& c1,
                     const HostMeshVertex& c2, const HostMeshVertex& c3) {
  const HostMeshVertex t0[3] = {a, c1, c2}, t1[3] = {a, c2, c3};
  ASSERT_TRUE(host_mesh_builder_add_triangle(b, material, t0));
  ASSERT_TRUE(host_mesh_builder_add_triangle(b, material, t1));
}

}  // namespace mesh_test
