// The mesh builder: round trip through the loader, sharing of equal
// textures and materials, every refusal and message, and failed
// allocations in builder and loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "tests/mods/mesh_test_util.h"

using namespace mesh_test;

// ---------------------------------------------------------------- failing allocations
// Global operator new of this test program: when armed, the Nth allocation
// from now throws.
namespace {
// Shared between the replaced operator new and the FailAfter guard: -1 means disarmed, and n means
// n more allocations succeed before one throws. The throwing call leaves it at -1, so a single
// arming causes a single failure and later allocations work again.
int g_fail_countdown = -1;
}

// Replaced for the whole program, so allocations inside the builder and the loader count too, as
// do those made by the test code while armed.
void* operator new(size_t n) {
  // The range test comes first so that a disarmed counter is not decremented. The post-decrement
  // compares the old value: armed with 1, the first call sees 1 and passes, the second sees 0,
  // throws and leaves -1.
  if (g_fail_countdown >= 0 && g_fail_countdown-- == 0) throw std::bad_alloc();
  // malloc(0) may return null, which would look like exhaustion here; asking for one byte keeps a
  // zero-size new valid.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the throwing form so that both share the one countdown; an armed failure shows up
// here as nullptr.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
// The deletes have to be replaced along with new, since memory from malloc must go back through
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Arms the countdown for one scope. The destructor disarms it even when the scope made fewer
// allocations than n, so a leftover count cannot fail an unrelated allocation later.
struct FailAfter {
  explicit FailAfter(int n) { g_fail_countdown = n; }
  ~FailAfter() { g_fail_countdown = -1; }
};

const HostMeshVertex kTri[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};

// Material, one display list with one triangle, one root limb.
BuilderPtr minimal_builder() {
  // The order matters: a triangle needs an existing material and a begun display list. Tests that
  // extend this builder rely on material 0, list 0 and limb 0 being taken, so the next limb gets
  // index 1.
  BuilderPtr b(host_mesh_builder_create());
  host_mesh_builder_add_material(b.get(), 0, -1, nullptr, nullptr);
  host_mesh_builder_begin_display_list(b.get(), "q");
  host_mesh_builder_add_triangle(b.get(), 0, kTri);
  host_mesh_builder_add_limb(b.get(), -1, 0, 0, 0, 0, 0, 0, 0);
  return b;
}

// Returns null when finish succeeds, else its message. The "unset" start value exposes a failure
// that reports no message.
const char* finish_message(HostMeshBuilder* b) {
  void* blob = nullptr;
  size_t len = 0;
  const char* msg = "unset";
  int ok = host_mesh_builder_finish(b, &blob, &len, &msg);
  // The blob belongs to the caller and is released with free; after a refusal it is still null,
  // which free accepts.
  std::free(blob);
  return ok ? nullptr : msg;
}

}  // namespace

// Uses distinct values nearly everywhere, so that swapped fields or a wrong offset change at least
// one comparison.
TEST(MeshBuilder, RoundTripKeepsEveryCountNameAndValue) {
  BuilderPtr b(host_mesh_builder_create());
  const uint32_t tex0[6] = {0x80112233, 0xFF445566, 0x00778899, 0x01AABBCC, 0xFEDDEEFF, 0x12345678};
  const uint32_t tex1[1] = {0xFFFFFFFF};
  ASSERT_EQ(host_mesh_builder_add_texture(b.get(), 3, 2, 1, 2, 2, 0, tex0), 0);
  ASSERT_EQ(host_mesh_builder_add_texture(b.get(), 1, 1, 0, 0, 10, 10, tex1), 1);
  const uint32_t ca = 0x10203040, cb = 0x50607080;
  // The upper sixteen flag bits are set as well, to show that they pass through builder and loader
  // unchanged.
  ASSERT_EQ(host_mesh_builder_add_material(b.get(), kHostMeshTextured | kHostMeshBlend | 0xFFFF0000u, 1, &ca, &cb),
            0);
  // Texture 7 does not exist, yet the call succeeds because the textured flag is absent and the
  // index is dropped.
  ASSERT_EQ(host_mesh_builder_add_material(b.get(), kHostMeshLit, 7, nullptr, &cb), 1);
  // Longer than a stored name may be: the 40 characters come back as 31 below.
  const std::string long_name(40, 'n');
  ASSERT_EQ(host_mesh_builder_begin_display_list(b.get(), long_name.c_str()), 0);
  const HostMeshVertex t0[3] = {V(-1.5f, 2, 3, 0.25f, -4, 0x01020304, -127, 0, 127),
                                V(1e6f, -1e6f, 0.5f, 1000, 2, 0xFFFEFDFC, 5, -6, 7), V(0, 0, 9, 0, 0, 0)};
  ASSERT_TRUE(host_mesh_builder_add_triangle(b.get(), 0, t0));
  ASSERT_TRUE(host_mesh_builder_add_triangle(b.get(), 1, kTri));
  ASSERT_EQ(host_mesh_builder_begin_display_list(b.get(), "second"), 1);
  ASSERT_TRUE(host_mesh_builder_add_triangle(b.get(), 1, kTri));
  ASSERT_EQ(host_mesh_builder_begin_display_list(b.get(), "empty"), 2);
  // Names limb 2 as parent before that limb exists. Adding accepts this, because parents are
  // checked against the final limb count in finish.
  ASSERT_EQ(host_mesh_builder_add_limb(b.get(), 2, 1, 1, 2, 3, 4, 5, 6), 0);
  ASSERT_EQ(host_mesh_builder_add_limb(b.get(), -1, 0, 0, 0, 0, 0, 0, 0), 1);
  ASSERT_EQ(host_mesh_builder_add_limb(b.get(), 1, -1, -7, 8, -9, 10, 11, 12), 2);
  // Three angles for each of the three limbs, so nine floats per pose.
  const float r1[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, r2[9] = {-1, -2, -3, -4, -5, -6, -7, -8, -9};
  ASSERT_EQ(host_mesh_builder_add_pose(b.get(), "walk", r1, 3, 0.5f, 1.5f, 2.5f), 0);
  ASSERT_EQ(host_mesh_builder_add_pose(b.get(), "run", r2, 3, -1, 0, 1), 1);
  host_mesh_builder_set_model_scale(b.get(), 2.5f);
  EXPECT_EQ(host_mesh_builder_texture_count(b.get()), 2u);
  EXPECT_EQ(host_mesh_builder_material_count(b.get()), 2u);
  EXPECT_EQ(host_mesh_builder_triangle_count(b.get()), 3u);
  EXPECT_EQ(host_mesh_builder_display_list_count(b.get()), 3u);
  EXPECT_EQ(host_mesh_builder_limb_count(b.get()), 3u);

  Blob blob = finish(b.get());
  // Sections in order, no gaps: header, 2 x 12, 2 x 16, 3 x 88, 3 x 40,
  // 3 x 32, 2 x 48, 7 texels, 18 rotation floats.
  EXPECT_EQ(blob.size(), 84u + 24 + 32 + 264 + 120 + 96 + 96 + 28 + 72);
  // Materials start right after the 84-byte header and two 12-byte texture records, at 108.
  EXPECT_EQ(get32(blob, kMaterialOffset), 84u + 24);
  MeshPtr m = load_ok(blob);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->model_scale, 2.5f);
  ASSERT_EQ(m->texture_count, 2u);
  EXPECT_EQ(m->textures[0].width, 3);
  EXPECT_EQ(m->textures[0].height, 2);
  EXPECT_EQ(m->textures[0].wrap_s, 1);
  EXPECT_EQ(m->textures[0].wrap_t, 2);
  EXPECT_EQ(m->textures[0].mask_s, 2);
  EXPECT_EQ(m->textures[0].mask_t, 0);
  for (int i = 0; i < 6; i++) EXPECT_EQ(m->textures[0].texels[i], tex0[i]);
  EXPECT_EQ(m->textures[1].mask_t, 10);
  EXPECT_EQ(m->textures[1].texels[0], 0xFFFFFFFFu);

  ASSERT_EQ(m->material_count, 2u);
  EXPECT_EQ(m->materials[0].flags, kHostMeshTextured | kHostMeshBlend | 0xFFFF0000u);
  EXPECT_EQ(m->materials[0].texture, 1);
  // Colours go in as 0xRRGGBBAA and are stored as bytes in the order r, g, b, a, so 0x10203040
  // reads 10 20 30 40 on a host of either byte order.
  const uint8_t want_a[4] = {0x10, 0x20, 0x30, 0x40}, want_b[4] = {0x50, 0x60, 0x70, 0x80};
  EXPECT_EQ(std::memcmp(m->materials[0].color_a, want_a, 4), 0);
  EXPECT_EQ(std::memcmp(m->materials[0].color_b, want_b, 4), 0);
  EXPECT_EQ(m->materials[1].texture, -1);  // not textured: stored as none
  // A null colour pointer stands for opaque white.
  const uint8_t white[4] = {255, 255, 255, 255};
  EXPECT_EQ(std::memcmp(m->materials[1].color_a, white, 4), 0);

  ASSERT_EQ(m->triangle_count, 3u);
  EXPECT_EQ(m->triangles[1].material, 1u);
  for (int k = 0; k < 3; k++) {
    const HostMeshVertex &got = m->triangles[0].v[k], &want = t0[k];
    // Exact comparison is right even for the floats, since they are stored and read back without
    // arithmetic.
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
    EXPECT_EQ(got.s, want.s);
    EXPECT_EQ(got.t, want.t);
    EXPECT_EQ(got.nx, want.nx);
    EXPECT_EQ(got.ny, want.ny);
    EXPECT_EQ(got.nz, want.nz);
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, want.a);
  }

  ASSERT_EQ(m->display_list_count, 3u);
  EXPECT_EQ(std::string(m->display_lists[0].name), std::string(31, 'n'));
  EXPECT_EQ(m->display_lists[0].triangle_count, 2u);
  EXPECT_STREQ(m->display_lists[1].name, "second");
  // A list's first triangle is the sum of the counts before it: 0, then 2, then 2 + 1 = 3. The
  // empty last list therefore starts at the triangle count itself.
  EXPECT_EQ(m->display_lists[1].first_triangle, 2u);
  EXPECT_EQ(m->display_lists[2].first_triangle, 3u);
  EXPECT_EQ(m->display_lists[2].triangle_count, 0u);

  ASSERT_EQ(m->limb_count, 3u);
  EXPECT_EQ(m->limbs[0].parent, 2);
  EXPECT_EQ(m->limbs[0].display_list, 1);
  EXPECT_EQ(m->limbs[2].translation[2], -9.0f);
  EXPECT_EQ(m->limbs[2].rotation[2], 12.0f);
  // Limb 0 hangs on 2 and 2 hangs on 1, so storage order would visit children before their
  // parents; limb_order puts each parent first.
  EXPECT_EQ(m->limb_order[0], 1u);  // root, then 2, then 0
  EXPECT_EQ(m->limb_order[1], 2u);
  EXPECT_EQ(m->limb_order[2], 0u);

  ASSERT_EQ(m->pose_count, 2u);
  EXPECT_STREQ(m->poses[1].name, "run");
  EXPECT_EQ(m->poses[0].values[1], 1.5f);
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(m->poses[0].rotations[i], r1[i]);
    EXPECT_EQ(m->poses[1].rotations[i], r2[i]);
  }
}

TEST(MeshBuilder, RestBoundsOfATranslatedRoot) {
  BuilderPtr b(host_mesh_builder_create());
  host_mesh_builder_add_material(b.get(), 0, -1, nullptr, nullptr);
  host_mesh_builder_begin_display_list(b.get(), "q");
  // Spans (-1, -4, -6) to (3, 5, 2); moved by the root's (1, 2, 3) that becomes (0, -2, -3) to (4,
  // 7, 5).
  const HostMeshVertex t[3] = {V(-1, 0, 2), V(3, -4, 0), V(0, 5, -6)};
  host_mesh_builder_add_triangle(b.get(), 0, t);
  host_mesh_builder_add_limb(b.get(), -1, 0, 1, 2, 3, 0, 0, 0);
  host_mesh_builder_add_limb(b.get(), 0, -1, 100, 100, 100, 0, 0, 0);  // no list: not counted
  MeshPtr m = load_ok(finish(b.get()));
  ASSERT_TRUE(m);
  float lo[3], hi[3];
  ASSERT_TRUE(host_mesh_display_list_bounds(m.get(), 0, lo, hi));
  const float shift[3] = {1, 2, 3};
  for (int k = 0; k < 3; k++) {
    // The root has no rotation, so the mesh bounds are the list bounds plus its translation.
    EXPECT_EQ(m->bounds_min[k], lo[k] + shift[k]) << k;
    EXPECT_EQ(m->bounds_max[k], hi[k] + shift[k]) << k;
  }

  // Only empty lists visible: both bounds are the origin.
  BuilderPtr e(host_mesh_builder_create());
  host_mesh_builder_add_material(e.get(), 0, -1, nullptr, nullptr);
  host_mesh_builder_begin_display_list(e.get(), "q");
  host_mesh_builder_add_triangle(e.get(), 0, t);
  host_mesh_builder_begin_display_list(e.get(), "none");
  // Draws list 1, the empty one. The triangle in list 0 is drawn by no limb, and the limb's own
  // position (5, 5, 5) adds no point either.
  host_mesh_builder_add_limb(e.get(), -1, 1, 5, 5, 5, 0, 0, 0);
  MeshPtr em = load_ok(finish(e.get()));
  ASSERT_TRUE(em);
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(em->bounds_min[k], 0);
    EXPECT_EQ(em->bounds_max[k], 0);
  }
}

TEST(MeshBuilder, EqualTexturesAndMaterialsAreShared) {
  BuilderPtr b = minimal_builder();
  const uint32_t texels[4] = {1, 2, 3, 4}, other[4] = {1, 2, 3, 5};
  EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 2, 2, 0, 0, 0, 0, texels), 0);
  EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 2, 2, 0, 0, 0, 0, texels), 0);
  EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 2, 2, 0, 0, 0, 0, other), 1);
  // Same size and texels but another wrap mode, so it is a separate texture.
  EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 2, 2, 1, 0, 0, 0, texels), 2);
  // The same four texels as a 4 x 1 image: the dimensions are part of the comparison, not just the
  // texel data.
  EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 4, 1, 0, 0, 0, 0, texels), 3);
  EXPECT_EQ(host_mesh_builder_texture_count(b.get()), 4u);

  // Material 0 is (0, -1, white, white); a texture index without the
  // textured flag is dropped, so this equals it.
  const uint32_t white = 0xFFFFFFFF, red = 0xFF0000FF;
  // An explicit white also equals the null colour that material 0 was made with.
  EXPECT_EQ(host_mesh_builder_add_material(b.get(), 0, 3, &white, nullptr), 0);
  EXPECT_EQ(host_mesh_builder_add_material(b.get(), 0, -1, &red, nullptr), 1);
  // Red as the second colour differs from red as the first, so the two colours are compared
  // separately.
  EXPECT_EQ(host_mesh_builder_add_material(b.get(), 0, -1, nullptr, &red), 2);
  EXPECT_EQ(host_mesh_builder_add_material(b.get(), kHostMeshTextured, 1, nullptr, nullptr), 3);
  EXPECT_EQ(host_mesh_builder_add_material(b.get(), kHostMeshTextured, 1, nullptr, nullptr), 3);

  Blob blob = finish(b.get());
  EXPECT_EQ(get32(blob, kTexelSize), 4u * (4 + 4 + 4 + 4));  // the shared texture stored once
  MeshPtr m = load_ok(blob);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->material_count, 4u);
  EXPECT_EQ(m->materials[1].color_a[0], 0xFF);
  EXPECT_EQ(m->materials[1].color_a[1], 0x00);
  EXPECT_EQ(m->materials[1].color_a[3], 0xFF);
}

TEST(MeshBuilder, RefusedCalls) {
  BuilderPtr b(host_mesh_builder_create());
  const uint32_t texels[4] = {};
  EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 0, 1, 0, 0, 0, 0, texels), -1);
  // One past the largest accepted height, with a valid width, so the height alone causes the
  // refusal.
  EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 1, 1025, 0, 0, 0, 0, texels), -1);
  EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 1, 1, 0, 0, 0, 0, nullptr), -1);
  // The three textures above were refused, so the builder holds none and even index 0 is out of
  // range.
  EXPECT_EQ(host_mesh_builder_add_material(b.get(), kHostMeshTextured, 0, nullptr, nullptr), -1);
  EXPECT_EQ(host_mesh_builder_add_material(b.get(), kHostMeshTextured, -1, nullptr, nullptr), -1);
  EXPECT_EQ(host_mesh_builder_add_material(b.get(), 0, -1, nullptr, nullptr), 0);
  // Material 0 exists by now, which leaves the absent display list as the reason.
  EXPECT_EQ(host_mesh_builder_add_triangle(b.get(), 0, kTri), 0);  // no list begun
  EXPECT_EQ(host_mesh_builder_begin_display_list(b.get(), ""), -1);
  EXPECT_EQ(host_mesh_builder_begin_display_list(b.get(), nullptr), -1);
  const std::string n32(32, 'a');
  EXPECT_EQ(host_mesh_builder_begin_display_list(b.get(), (n32 + "x").c_str()), 0);
  EXPECT_EQ(host_mesh_builder_begin_display_list(b.get(), (n32 + "y").c_str()), -1);  // same first 32
  EXPECT_EQ(host_mesh_builder_add_triangle(b.get(), 1, kTri), 0);
  EXPECT_EQ(host_mesh_builder_add_triangle(b.get(), 0, nullptr), 0);
  // One list exists, so index 1 is just past the end; -1 would mean a limb that draws nothing, and
  // -2 is no valid index.
  EXPECT_EQ(host_mesh_builder_add_limb(b.get(), -1, 1, 0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(host_mesh_builder_add_limb(b.get(), -1, -2, 0, 0, 0, 0, 0, 0), -1);
  const float r[3] = {0, 0, 0};
  EXPECT_EQ(host_mesh_builder_add_pose(b.get(), nullptr, r, 1, 0, 0, 0), -1);
  EXPECT_EQ(host_mesh_builder_add_pose(b.get(), "p", nullptr, 1, 0, 0, 0), -1);
  EXPECT_EQ(host_mesh_builder_add_pose(b.get(), "p", r, 0, 0, 0, 0), -1);
  // Accepted although the builder has no limbs: the triple count is compared with the limb count
  // in finish. The repeated name below is then refused.
  EXPECT_EQ(host_mesh_builder_add_pose(b.get(), "p", r, 1, 0, 0, 0), 0);
  EXPECT_EQ(host_mesh_builder_add_pose(b.get(), "p", r, 1, 0, 0, 0), -1);
  host_mesh_builder_set_model_scale(b.get(), 0);
  host_mesh_builder_set_model_scale(b.get(), -2);
  // None of the refused triangles left a partial entry behind.
  EXPECT_EQ(host_mesh_builder_triangle_count(b.get()), 0u);

  // A null builder answers -1, 0 or nothing.
  EXPECT_EQ(host_mesh_builder_add_texture(nullptr, 1, 1, 0, 0, 0, 0, texels), -1);
  EXPECT_EQ(host_mesh_builder_add_material(nullptr, 0, -1, nullptr, nullptr), -1);
  EXPECT_EQ(host_mesh_builder_begin_display_list(nullptr, "a"), -1);
  EXPECT_EQ(host_mesh_builder_add_triangle(nullptr, 0, kTri), 0);
  EXPECT_EQ(host_mesh_builder_add_limb(nullptr, -1, -1, 0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(host_mesh_builder_add_pose(nullptr, "p", r, 1, 0, 0, 0), -1);
  host_mesh_builder_set_model_scale(nullptr, 1);
  EXPECT_EQ(host_mesh_builder_limb_count(nullptr), 0u);
  host_mesh_builder_destroy(nullptr);
}

TEST(MeshBuilder, ScaleKeptOnlyAboveZero) {
  BuilderPtr b = minimal_builder();
  // A scale of zero or less is ignored, so the default of 1 remains.
  host_mesh_builder_set_model_scale(b.get(), -1);
  EXPECT_EQ(load_ok(finish(b.get()))->model_scale, 1.0f);
  // finish leaves the builder usable: it can be changed and finished again.
  host_mesh_builder_set_model_scale(b.get(), 0.25f);
  EXPECT_EQ(load_ok(finish(b.get()))->model_scale, 0.25f);
}

TEST(MeshBuilder, FinishMessages) {
  void* blob = nullptr;
  size_t len = 0;
  const char* msg = nullptr;
  EXPECT_EQ(host_mesh_builder_finish(nullptr, &blob, &len, &msg), 0);
  EXPECT_STREQ(msg, "builder: bad arguments");
  BuilderPtr ok = minimal_builder();
  EXPECT_EQ(host_mesh_builder_finish(ok.get(), nullptr, &len, &msg), 0);
  EXPECT_STREQ(msg, "builder: bad arguments");
  EXPECT_EQ(host_mesh_builder_finish(ok.get(), &blob, nullptr, nullptr), 0);  // silent without a message out
  // The two refusals above were about the arguments and left no error in the builder.
  EXPECT_EQ(finish_message(ok.get()), nullptr);

  // One row per refusal. The build functions capture nothing, so they convert to plain function
  // pointers.
  struct Case {
    const char* what;
    bool on_minimal;  // start from a builder that finishes, else from an empty one
    void (*build)(HostMeshBuilder*);
    const char* message;
  };
  const Case cases[] = {
      {"nothing", false, [](HostMeshBuilder*) {}, "builder: empty mesh"},
      {"a triangle but no limb", false,
       [](HostMeshBuilder* b) {
         host_mesh_builder_add_material(b, 0, -1, nullptr, nullptr);
         host_mesh_builder_begin_display_list(b, "q");
         host_mesh_builder_add_triangle(b, 0, kTri);
       },
       "builder: empty mesh"},
      {"a limb and a list but no triangle", false,
       [](HostMeshBuilder* b) {
         // All the other parts are present, so the message comes from the triangle count alone.
         host_mesh_builder_add_material(b, 0, -1, nullptr, nullptr);
         host_mesh_builder_begin_display_list(b, "q");
         host_mesh_builder_add_limb(b, -1, 0, 0, 0, 0, 0, 0, 0);
       },
       "builder: empty mesh"},
      {"parent past the limbs", true, [](HostMeshBuilder* b) { host_mesh_builder_add_limb(b, 2, -1, 0, 0, 0, 0, 0, 0); },
       "builder: limb parent out of range"},
      {"its own parent", true, [](HostMeshBuilder* b) { host_mesh_builder_add_limb(b, 1, -1, 0, 0, 0, 0, 0, 0); },
       "builder: limb parent out of range"},
      {"parent -2", true, [](HostMeshBuilder* b) { host_mesh_builder_add_limb(b, -2, -1, 0, 0, 0, 0, 0, 0); },
       "builder: limb parent out of range"},
      {"pose with fewer triples than limbs", true,
       [](HostMeshBuilder* b) {
         // Makes two limbs, while the pose below brings angles for one.
         host_mesh_builder_add_limb(b, 0, -1, 0, 0, 0, 0, 0, 0);
         const float r[3] = {};
         host_mesh_builder_add_pose(b, "p", r, 1, 0, 0, 0);
       },
       "builder: pose limb count mismatch"},
      {"a failed allocation on the way", true,
       [](HostMeshBuilder* b) {
         // The guard ends with this function, so finish runs with normal allocation and fails
         // because the builder remembers the earlier failure.
         FailAfter fail(0);
         EXPECT_EQ(host_mesh_builder_add_limb(b, -1, -1, 0, 0, 0, 0, 0, 0), -1);
       },
       "builder: out of memory during construction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuilderPtr b = c.on_minimal ? minimal_builder() : BuilderPtr(host_mesh_builder_create());
    c.build(b.get());
    const char* got = finish_message(b.get());
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, c.message);
  }

  // A cycle is the loader's to find.
  BuilderPtr cyc = minimal_builder();
  // Limb 1 names 2 and limb 2 names 1. Both are in range and neither is its own parent, so finish
  // accepts them although neither leads to the root.
  host_mesh_builder_add_limb(cyc.get(), 2, -1, 0, 0, 0, 0, 0, 0);
  host_mesh_builder_add_limb(cyc.get(), 1, -1, 0, 0, 0, 0, 0, 0);
  Blob blob2 = finish(cyc.get());
  const char* lm = nullptr;
  EXPECT_FALSE(load(blob2, &lm));
  EXPECT_STREQ(lm, "host_mesh: limb parent cycle");
}

TEST(MeshBuilder, FailedAllocationKeepsWhatTheBuilderHad) {
  BuilderPtr b = minimal_builder();
  const uint32_t texels[4] = {1, 2, 3, 4};
  {
    // Fails the first allocation of the call. The inner scope disarms the countdown before the
    // count is checked.
    FailAfter fail(0);
    EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 2, 2, 0, 0, 0, 0, texels), -1);
  }
  EXPECT_EQ(host_mesh_builder_texture_count(b.get()), 0u);
  {
    FailAfter fail(1);  // the texel pool, after the record slot
    EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 2, 2, 0, 0, 0, 0, texels), -1);
  }
  // The slot for the record was already allocated this time, yet the texture must not be counted
  // without its texels.
  EXPECT_EQ(host_mesh_builder_texture_count(b.get()), 0u);
  // The same call works once memory is available and gets index 0, so the failed attempts used up
  // no index.
  EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 2, 2, 0, 0, 0, 0, texels), 0);
  // The later success does not clear the recorded failure: finish still refuses, so a caller that
  // ignored a -1 cannot get an incomplete mesh.
  EXPECT_STREQ(finish_message(b.get()), "builder: out of memory during construction");
}

TEST(MeshLoad, FailedAllocationsReleaseEverything) {
  BuilderPtr b = minimal_builder();
  const uint32_t texels[4] = {1, 2, 3, 4};
  // The texture and the pose fill sections that a minimal mesh leaves empty, giving the loader
  // more to allocate.
  host_mesh_builder_add_texture(b.get(), 2, 2, 0, 0, 0, 0, texels);
  const float r[3] = {1, 2, 3};
  host_mesh_builder_add_pose(b.get(), "p", r, 1, 0, 0, 0);
  Blob blob = finish(b.get());
  int refused = 0;
  // Moves the failure one allocation further each round. The first n that loads equals the number
  // of allocations a load makes, because by then the failure lies past the last one.
  for (int n = 0; n < 40; n++) {
    const char* msg = nullptr;
    // Declared outside the inner scope so that the result is examined after the guard has disarmed
    // the countdown.
    HostMesh* m;
    {
      FailAfter fail(n);
      m = host_mesh_load(blob.data(), blob.size(), &msg);
    }
    if (m) {
      EXPECT_EQ(msg, nullptr);
      host_mesh_free(m);
      break;
    }
    EXPECT_STREQ(msg, "host_mesh: out of memory") << n;
    refused++;
  }
  // Guards against a loop that ends too early and tests almost nothing: at least five separate
  // failure points must have been refused.
  EXPECT_GE(refused, 5);
}
