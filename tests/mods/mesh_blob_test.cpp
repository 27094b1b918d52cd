// The mesh loader: one crafted blob per refusal, the format's edge cases,
// the limb order against the plain pass rule, queries and limb placement.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "tests/mods/mesh_test_util.h"

using namespace mesh_test;

namespace {

// A small valid mesh: a 2 x 2 texture, a textured and a plain material, two
// display lists ("body" of two triangles, "head" of one), a root limb and
// its child, and one pose.
Blob base_blob() {
  // The refusal cases count on these exact numbers: one texture of four texel words, two
  // materials, three triangles, two display lists, two limbs and one pose with six rotation
  // floats. Adding a record here can turn an index meant to be out of range, such as material 2 or
  // limb 2, into a valid one.
  BuilderPtr b(host_mesh_builder_create());
  const uint32_t texels[4] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
  EXPECT_EQ(host_mesh_builder_add_texture(b.get(), 2, 2, 0, 0, 0, 0, texels), 0);
  EXPECT_EQ(host_mesh_builder_add_material(b.get(), kHostMeshTextured, 0, nullptr, nullptr), 0);
  // The expected return values pin the record indices that the rest of the test data uses.
  // Material 1 has texture -1, which is accepted because its flags are 0; the same -1 on textured
  // material 0 is a refusal case.
  EXPECT_EQ(host_mesh_builder_add_material(b.get(), 0, -1, nullptr, nullptr), 1);
  const HostMeshVertex tri[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  // Triangles go to the display list begun last, so "body" covers triangles 0 and 1 and "head"
  // covers triangle 2.
  EXPECT_EQ(host_mesh_builder_begin_display_list(b.get(), "body"), 0);
  host_mesh_builder_add_triangle(b.get(), 0, tri);
  host_mesh_builder_add_triangle(b.get(), 1, tri);
  EXPECT_EQ(host_mesh_builder_begin_display_list(b.get(), "head"), 1);
  host_mesh_builder_add_triangle(b.get(), 1, tri);
  EXPECT_EQ(host_mesh_builder_add_limb(b.get(), -1, 0, 0, 0, 0, 0, 0, 0), 0);
  // Parent 0, display list 1, then the translation (0, 1, 0) and no rotation. The placement test
  // relies on this one unit along y.
  EXPECT_EQ(host_mesh_builder_add_limb(b.get(), 0, 1, 0, 1, 0, 0, 0, 0), 1);
  // Three angles per limb, in limb order: the root stays unturned and limb 1 gets 90 degrees about
  // z.
  const float rot[6] = {0, 0, 0, 0, 0, 90};
  EXPECT_EQ(host_mesh_builder_add_pose(b.get(), "wave", rot, 2, 1, 2, 3), 0);
  return finish(b.get());
}

// These helpers give the byte position of record i inside the blob, so a field is reached by
// adding its offset within the record: tex(b, 0) + 2 is the low byte of the first texture's
// height.
size_t tex(const Blob& b, size_t i) { return record(b, kTextureOffset, kHostMeshTextureRecord, i); }
size_t mat(const Blob& b, size_t i) { return record(b, kMaterialOffset, kHostMeshMaterialRecord, i); }
size_t tri(const Blob& b, size_t i) { return record(b, kTriangleOffset, kHostMeshTriangleRecord, i); }
size_t dl(const Blob& b, size_t i) { return record(b, kDisplayListOffset, kHostMeshDisplayListRecord, i); }
size_t limb(const Blob& b, size_t i) { return record(b, kLimbOffset, kHostMeshLimbRecord, i); }
size_t pose(const Blob& b, size_t i) { return record(b, kPoseOffset, kHostMeshPoseRecord, i); }

// NaN compares false with every number, so a range check that only looks for values that are too
// small or too large would let it through. That is why it gets cases of its own beside infinity.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// One way to spoil a valid blob: a label for the failure trace, an edit applied in place to a
// fresh base blob, and the exact message the loader must give for it.
struct Refusal {
  const char* what;
  std::function<void(Blob&)> change;
  const char* message;
};

}  // namespace

// The refusal table starts from this same blob. If it did not load by itself, a refusal there
// would say nothing about the edited field.
TEST(MeshLoad, BaseBlobLoads) {
  Blob b = base_blob();
  EXPECT_EQ(b.size(), get32(b, kTotalSize));
  MeshPtr m = load_ok(b);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->texture_count, 1u);
  EXPECT_EQ(m->limb_count, 2u);
  EXPECT_EQ(m->pose_count, 1u);
}

// Messages are compared in full, so the order of the loader's checks is pinned as well. With a
// triangle count of 0 the display list ranges are wrong too, yet "empty mesh" has to be the one
// reported.
TEST(MeshLoad, EveryRefusalHasItsMessage) {
  // Some values worked out: height bytes 1 and 4 read little-endian as 0x0401 = 1025. First texel
  // 1 leaves words 1 to 3 where a 2 x 2 texture needs four. Setting the count of "head" to 2 asks
  // for triangles 2 and 3 of three. First triangle 0xFFFFFFFF plus count 1 is 0 in 32 bits, so a
  // plain sum would look valid. A pose starting at float 3 needs floats 3 to 8 for two limbs, but
  // the section has six. In a triangle record the vertices start at byte 4 and are 28 bytes apart.
  const Refusal cases[] = {
      {"magic", [](Blob& b) { b[3] = 'X'; }, "host_mesh: bad magic"},
      {"version 2", [](Blob& b) { put32(b, kVersion, 2); }, "host_mesh: unsupported version"},
      {"version 0", [](Blob& b) { put32(b, kVersion, 0); }, "host_mesh: unsupported version"},
      {"triangle count 2^20+1", [](Blob& b) { put32(b, kTriangleCount, (1u << 20) + 1); },
       "host_mesh: count out of range"},
      {"pose count 2^32-1", [](Blob& b) { put32(b, kPoseCount, 0xFFFFFFFF); }, "host_mesh: count out of range"},
      {"one byte more than the total", [](Blob& b) { b.push_back(0); }, "host_mesh: total_size mismatch"},
      {"total one less", [](Blob& b) { put32(b, kTotalSize, uint32_t(b.size() - 1)); },
       "host_mesh: total_size mismatch"},
      {"scale 0", [](Blob& b) { putf(b, kModelScale, 0); }, "host_mesh: bad model_scale"},
      {"scale -1", [](Blob& b) { putf(b, kModelScale, -1); }, "host_mesh: bad model_scale"},
      {"scale NaN", [](Blob& b) { putf(b, kModelScale, kNaN); }, "host_mesh: bad model_scale"},
      {"scale inf", [](Blob& b) { putf(b, kModelScale, kInf); }, "host_mesh: bad model_scale"},
      {"material section unaligned", [](Blob& b) { put32(b, kMaterialOffset, get32(b, kMaterialOffset) + 2); },
       "host_mesh: section out of bounds"},
      {"limb section past the end",
       [](Blob& b) { put32(b, kLimbOffset, uint32_t(b.size() - kHostMeshLimbRecord)); },
       "host_mesh: section out of bounds"},
      {"triangle offset near 2^32 (would wrap)", [](Blob& b) { put32(b, kTriangleOffset, 0xFFFFFFF0); },
       "host_mesh: section out of bounds"},
      {"triangle count making offset + size wrap",
       [](Blob& b) {
         // Byte 84 is directly after the header, so the offset is acceptable by itself and the
         // size has to cause the refusal.
         put32(b, kTriangleOffset, 84);
         // 2^20 is the largest count that passes the count check, as the 2^20+1 case shows. The
         // section would take 92,274,688 bytes, so the bounds check has to catch it.
         put32(b, kTriangleCount, 1u << 20);  // 2^20 x 88 fits no blob here
       },
       "host_mesh: section out of bounds"},
      {"texel offset near 2^32", [](Blob& b) { put32(b, kTexelOffset, 0xFFFFFFFC); },
       "host_mesh: section out of bounds"},
      {"texel size near 2^32", [](Blob& b) { put32(b, kTexelSize, 0xFFFFFFF0); },
       "host_mesh: section out of bounds"},
      {"texel size not a multiple of 4", [](Blob& b) { put32(b, kTexelSize, get32(b, kTexelSize) - 2); },
       "host_mesh: section out of bounds"},
      {"rotation offset unaligned", [](Blob& b) { put32(b, kRotationOffset, get32(b, kRotationOffset) + 1); },
       "host_mesh: section out of bounds"},
      {"rotation size near 2^32", [](Blob& b) { put32(b, kRotationSize, 0xFFFFFFFC); },
       "host_mesh: section out of bounds"},
      {"rotation size not a multiple of 4", [](Blob& b) { put32(b, kRotationSize, 6); },
       "host_mesh: section out of bounds"},
      {"no material", [](Blob& b) { put32(b, kMaterialCount, 0); }, "host_mesh: empty mesh"},
      {"no triangle", [](Blob& b) { put32(b, kTriangleCount, 0); }, "host_mesh: empty mesh"},
      {"no display list", [](Blob& b) { put32(b, kDisplayListCount, 0); }, "host_mesh: empty mesh"},
      {"no limb", [](Blob& b) { put32(b, kLimbCount, 0); }, "host_mesh: empty mesh"},
      {"texture width 0", [](Blob& b) { b[tex(b, 0)] = 0; }, "host_mesh: invalid texture record"},
      {"texture height 1025", [](Blob& b) { b[tex(b, 0) + 2] = 1, b[tex(b, 0) + 3] = 4; },
       "host_mesh: invalid texture record"},
      {"wrap s 3", [](Blob& b) { b[tex(b, 0) + 4] = 3; }, "host_mesh: invalid texture record"},
      {"wrap t 3", [](Blob& b) { b[tex(b, 0) + 5] = 3; }, "host_mesh: invalid texture record"},
      {"mask s 11", [](Blob& b) { b[tex(b, 0) + 6] = 11; }, "host_mesh: invalid texture record"},
      {"mask t 11", [](Blob& b) { b[tex(b, 0) + 7] = 11; }, "host_mesh: invalid texture record"},
      {"2x2 texels with 3 words left", [](Blob& b) { put32(b, tex(b, 0) + 8, 1); },
       "host_mesh: invalid texture record"},
      {"first texel near 2^32", [](Blob& b) { put32(b, tex(b, 0) + 8, 0xFFFFFFFF); },
       "host_mesh: invalid texture record"},
      {"material texture -2", [](Blob& b) { put32(b, mat(b, 1) + 4, uint32_t(-2)); },
       "host_mesh: invalid material texture"},
      {"material texture = count", [](Blob& b) { put32(b, mat(b, 1) + 4, 1); },
       "host_mesh: invalid material texture"},
      {"textured without a texture", [](Blob& b) { put32(b, mat(b, 0) + 4, uint32_t(-1)); },
       "host_mesh: invalid material texture"},
      {"triangle material = count", [](Blob& b) { put32(b, tri(b, 1), 2); },
       "host_mesh: triangle material out of range"},
      {"vertex x NaN", [](Blob& b) { putf(b, tri(b, 0) + 4, kNaN); }, "host_mesh: non-finite vertex"},
      {"vertex z inf", [](Blob& b) { putf(b, tri(b, 2) + 4 + 28 * 2 + 8, -kInf); }, "host_mesh: non-finite vertex"},
      {"vertex t beyond 1e6", [](Blob& b) { putf(b, tri(b, 1) + 4 + 28 + 16, 1000001.0f); },
       "host_mesh: non-finite vertex"},
      {"display list past the triangles", [](Blob& b) { put32(b, dl(b, 1) + 36, 2); },
       "host_mesh: display list range out of bounds"},
      {"display list first + count wrapping", [](Blob& b) { put32(b, dl(b, 1) + 32, 0xFFFFFFFF); },
       "host_mesh: display list range out of bounds"},
      {"limb its own parent", [](Blob& b) { put32(b, limb(b, 1), 1); }, "host_mesh: invalid limb record"},
      {"limb parent = count", [](Blob& b) { put32(b, limb(b, 1), 2); }, "host_mesh: invalid limb record"},
      {"limb parent -2", [](Blob& b) { put32(b, limb(b, 1), uint32_t(-2)); }, "host_mesh: invalid limb record"},
      {"limb display list = count", [](Blob& b) { put32(b, limb(b, 0) + 4, 2); }, "host_mesh: invalid limb record"},
      {"limb display list -2", [](Blob& b) { put32(b, limb(b, 0) + 4, uint32_t(-2)); },
       "host_mesh: invalid limb record"},
      {"limb translation NaN", [](Blob& b) { putf(b, limb(b, 1) + 12, kNaN); }, "host_mesh: invalid limb record"},
      {"limb rotation inf", [](Blob& b) { putf(b, limb(b, 0) + 28, kInf); }, "host_mesh: invalid limb record"},
      {"two limbs parenting each other", [](Blob& b) { put32(b, limb(b, 0), 1); }, "host_mesh: limb parent cycle"},
      {"pose first rotation not a multiple of 3", [](Blob& b) { put32(b, pose(b, 0) + 44, 1); },
       "host_mesh: invalid pose record"},
      {"pose rotations past the section", [](Blob& b) { put32(b, pose(b, 0) + 44, 3); },
       "host_mesh: invalid pose record"},
      {"pose first rotation near 2^32", [](Blob& b) { put32(b, pose(b, 0) + 44, 0xFFFFFFFC); },
       "host_mesh: invalid pose record"},
      {"pose value NaN", [](Blob& b) { putf(b, pose(b, 0) + 36, kNaN); }, "host_mesh: invalid pose record"},
      {"pose rotation NaN", [](Blob& b) { putf(b, get32(b, kRotationOffset) + 20, kNaN); },
       "host_mesh: non-finite pose rotation"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so that one edit cannot leak into the next.
    Blob b = base_blob();
    c.change(b);
    // Starts as null so that the check below proves the loader set a message. That check is an
    // ASSERT: if it fails, the remaining cases do not run, whereas a wrong message lets the loop
    // go on.
    const char* msg = nullptr;
    MeshPtr m = load(b, &msg);
    EXPECT_FALSE(m);
    ASSERT_NE(msg, nullptr);
    EXPECT_STREQ(msg, c.message);
  }
}

// The message pointer is set back to null between calls, otherwise the text left by an earlier
// refusal could satisfy the next comparison.
TEST(MeshLoad, ImplausibleSizesAndTheBareHeader) {
  const char* msg = nullptr;
  EXPECT_EQ(host_mesh_load(nullptr, 100, &msg), nullptr);
  EXPECT_STREQ(msg, "host_mesh: blob missing or implausible size");
  Blob b = base_blob();
  msg = nullptr;
  // One byte less than the 84-byte header.
  EXPECT_EQ(host_mesh_load(b.data(), 83, &msg), nullptr);
  EXPECT_STREQ(msg, "host_mesh: blob missing or implausible size");
  // The size is judged before a byte is read.
  msg = nullptr;
  // The buffer is far smaller than the size claimed here, so a loader that read first would run
  // off its end.
  EXPECT_EQ(host_mesh_load(b.data(), kHostMeshMaxBlobSize + 1, &msg), nullptr);
  EXPECT_STREQ(msg, "host_mesh: blob missing or implausible size");
  // The temporary MeshPtr takes ownership, so the mesh is freed at the end of this statement.
  EXPECT_TRUE(MeshPtr(host_mesh_load(b.data(), b.size(), nullptr)));  // no message out is fine
  // Freeing null has to be a no-op. There is nothing to compare; a crash would fail the run.
  host_mesh_free(nullptr);

  // Exactly 84 bytes: a header alone can hold no mesh.
  Blob header(b.begin(), b.begin() + 84);
  // Both loops step through the header in 4-byte fields and rely on the constants from first to
  // last being neighbours there.
  for (size_t f = kTextureCount; f <= kPoseCount; f += 4) put32(header, f, 0);
  // This range also covers the two size fields, which is why they are set to 0 afterwards. An
  // empty section that starts exactly at the blob's end passes the bounds check, so the refusal
  // comes from the missing content instead.
  for (size_t f = kTextureOffset; f <= kRotationSize; f += 4) put32(header, f, 84);
  put32(header, kTexelSize, 0);
  put32(header, kRotationSize, 0);
  put32(header, kTotalSize, 84);
  msg = nullptr;
  EXPECT_FALSE(load(header, &msg));
  EXPECT_STREQ(msg, "host_mesh: empty mesh");
}

// Sections are checked one by one against the blob, not against each other, so texels may share
// bytes with the header.
TEST(MeshLoad, SectionsMayComeInAnyOrderAndOverlap) {
  Blob b = base_blob();
  // The texel section laid over the header's start: "N64M" is a texel word.
  put32(b, tex(b, 0) + 8, 0);
  put32(b, kTexelOffset, 0);
  // 16 bytes are four words, just what the 2 x 2 texture needs from texel 0.
  put32(b, kTexelSize, 16);
  MeshPtr m = load_ok(b);
  ASSERT_TRUE(m);
  // The bytes 4E 36 34 4D read as a little-endian word.
  EXPECT_EQ(m->textures[0].texels[0], 0x4D34364Eu);  // "N64M"
}

// 1024 is the largest side accepted; 1025 is among the refusals. The texture takes 1024 x 1024 x 4
// = 4,194,304 bytes.
TEST(MeshLoad, LargestTextureNeedsItsWholeTexelSection) {
  BuilderPtr b(host_mesh_builder_create());
  std::vector<uint32_t> texels(1024 * 1024, 0xFF123456);
  ASSERT_EQ(host_mesh_builder_add_texture(b.get(), 1024, 1024, 0, 0, 0, 0, texels.data()), 0);
  host_mesh_builder_add_material(b.get(), kHostMeshTextured, 0, nullptr, nullptr);
  host_mesh_builder_begin_display_list(b.get(), "q");
  const HostMeshVertex t[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  host_mesh_builder_add_triangle(b.get(), 0, t);
  host_mesh_builder_add_limb(b.get(), -1, 0, 0, 0, 0, 0, 0, 0);
  Blob blob = finish(b.get());
  EXPECT_EQ(get32(blob, kTexelSize), 4194304u);
  EXPECT_TRUE(load_ok(blob));
  // One word short but still a multiple of 4 and inside the blob, so the section check passes and
  // the texture's own check has to notice.
  put32(blob, kTexelSize, 4194300);
  const char* msg = nullptr;
  EXPECT_FALSE(load(blob, &msg));
  EXPECT_STREQ(msg, "host_mesh: invalid texture record");
}

// The space a pose needs is counted from its first rotation, not from the start of the section: 3
// + 2 limbs x 3 angles = 9 floats, or 36 bytes.
TEST(MeshLoad, PoseStartingAtTheSecondTripleNeedsNineFloats) {
  // Two limbs and two poses give 12 rotation floats; pose 0 from float 3
  // needs floats 3..8.
  BuilderPtr b(host_mesh_builder_create());
  host_mesh_builder_add_material(b.get(), 0, -1, nullptr, nullptr);
  host_mesh_builder_begin_display_list(b.get(), "q");
  const HostMeshVertex t[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  host_mesh_builder_add_triangle(b.get(), 0, t);
  host_mesh_builder_add_limb(b.get(), -1, 0, 0, 0, 0, 0, 0, 0);
  host_mesh_builder_add_limb(b.get(), 0, 0, 0, 0, 0, 0, 0, 0);
  const float r[6] = {1, 2, 3, 4, 5, 6};
  host_mesh_builder_add_pose(b.get(), "a", r, 2, 0, 0, 0);
  host_mesh_builder_add_pose(b.get(), "b", r, 2, 0, 0, 0);
  Blob blob = finish(b.get());
  put32(blob, pose(blob, 0) + 44, 3);
  // Pose 1 is moved to the front, where it needs only floats 0 to 5. That leaves pose 0 as the one
  // that decides how large the section must be.
  put32(blob, pose(blob, 1) + 44, 0);
  put32(blob, kRotationSize, 36);
  MeshPtr m = load_ok(blob);
  ASSERT_TRUE(m);
  // Float 3 of the section is the fourth value of the first pose added, which is 4.
  EXPECT_EQ(m->poses[0].rotations[0], 4.0f);
  // 32 bytes are eight floats. The size is still a multiple of 4, so the section check accepts it,
  // but pose 0 also needs float 8.
  put32(blob, kRotationSize, 32);  // two whole triples only
  const char* msg = nullptr;
  EXPECT_FALSE(load(blob, &msg));
  EXPECT_STREQ(msg, "host_mesh: invalid pose record");
}

// ---------------------------------------------------------------- limb order
namespace {

// Blob with the given parents; every limb shows display list 0.
Blob limb_blob(const std::vector<int32_t>& parents) {
  // Parents are handed on as given, including ones that come later or form a cycle, because
  // judging them is the loader's part in these tests.
  BuilderPtr b(host_mesh_builder_create());
  host_mesh_builder_add_material(b.get(), 0, -1, nullptr, nullptr);
  host_mesh_builder_begin_display_list(b.get(), "q");
  const HostMeshVertex t[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  host_mesh_builder_add_triangle(b.get(), 0, t);
  for (int32_t p : parents) host_mesh_builder_add_limb(b.get(), p, 0, 0, 0, 0, 0, 0, 0);
  return finish(b.get());
}

// The pass rule run as written: passes over the limbs in index order until
// one places nothing. Empty when not all limbs are placed.
std::vector<uint32_t> passes_order(const std::vector<int32_t>& parents) {
  // Serves as the reference for the loader's limb_order. It is slow but simple: up to one pass per
  // limb, which is fine for the 1000 limbs used here. Parents must be negative or a valid index,
  // since they are used as indices unchecked.
  std::vector<bool> placed(parents.size());
  std::vector<uint32_t> order;
  for (bool progress = true; progress && order.size() < parents.size();) {
    progress = false;
    for (size_t i = 0; i < parents.size(); i++) {
      // A limb whose parent was placed earlier in the same pass is placed at once. For parents {2,
      // -1, 1} the first pass skips limb 0, places 1 and then 2; the second pass places 0, giving
      // 1, 2, 0.
      if (placed[i] || (parents[i] >= 0 && !placed[parents[i]])) continue;
      placed[i] = true;
      order.push_back(uint32_t(i));
      progress = true;
    }
  }
  // Limbs in a cycle, or below one, never get a placed parent, so the order stays short. An empty
  // input also gives an empty result, so callers that read empty as "cycle" must pass at least one
  // limb.
  if (order.size() != parents.size()) order.clear();
  return order;
}

}  // namespace

// limb_order lists limb indices in placing order. Limb 0 hangs from limb 1, so limb 1 comes first
// despite its higher index.
TEST(MeshLimbOrder, ChildFirstGetsParentFirst) {
  MeshPtr m = load_ok(limb_blob({1, -1}));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->limb_order[0], 1u);
  EXPECT_EQ(m->limb_order[1], 0u);
}

TEST(MeshLimbOrder, CycleBesideARoot) {
  // Every limb of a rootless mesh leads up into a cycle, so the cycle is
  // what gets reported ("no root limb" cannot come first); a cycle beside
  // a root is reported the same way.
  const char* msg = nullptr;
  // Limbs 1 and 2 are each other's parent, while limb 0 is a root with limb 3 as its proper child.
  EXPECT_FALSE(load(limb_blob({-1, 2, 1, 0}), &msg));
  EXPECT_STREQ(msg, "host_mesh: limb parent cycle");
  // No root at all: 0 leads to 2, 2 to 1 and 1 back to 0.
  EXPECT_FALSE(load(limb_blob({2, 0, 1}), &msg));
  EXPECT_STREQ(msg, "host_mesh: limb parent cycle");
}

TEST(MeshLimbOrder, EqualsThePassRuleOnRandomForests) {
  // The fixed seed repeats the same number sequence on each run, so a failing round can be run
  // again.
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; round++) {
    // The first 200 rounds have 1 to 40 limbs, the last 100 have 1 to 1000. There is always at
    // least one limb, which keeps an empty reference order unambiguous.
    const int n = 1 + int(rng() % (round < 200 ? 40 : 1000));
    std::vector<int32_t> parents(n);
    const bool with_cycles = round % 5 == 4;
    if (with_cycles) {
      // Any parent at all (never the limb itself), some roots: cycles come
      // up often.
      for (int i = 0; i < n; i++) {
        int32_t p = rng() % 4 == 0 ? -1 : int32_t(rng() % n);
        // A limb that is its own parent is refused with "invalid limb record" before cycles
        // matter, so it is made a root here.
        parents[i] = p == i ? -1 : p;
      }
    } else {
      // A forest: shuffle the creation order, each limb's parent is created
      // before it (or none), then indices in shuffled order.
      std::vector<int32_t> perm(n);
      for (int i = 0; i < n; i++) perm[i] = i;
      std::shuffle(perm.begin(), perm.end(), rng);
      for (int k = 0; k < n; k++) {
        // The k == 0 test comes first to keep rng() % k from dividing by zero. Later limbs become
        // roots about one time in eight.
        int32_t parent = (k == 0 || rng() % 8 == 0) ? -1 : perm[rng() % k];
        // The parent comes from an earlier place in perm, so no cycle can form, yet its index may
        // be higher than the child's. Those are the cases that take more than one pass.
        parents[perm[k]] = parent;
      }
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(n) + " limbs");
    std::vector<uint32_t> want = passes_order(parents);
    const char* msg = nullptr;
    MeshPtr m = load(limb_blob(parents), &msg);
    // Decided by the reference order, not by with_cycles: a round with free parents may happen to
    // have no cycle and is then compared like a forest.
    if (want.empty()) {
      EXPECT_FALSE(m);
      EXPECT_STREQ(msg, "host_mesh: limb parent cycle");
      continue;
    }
    ASSERT_TRUE(m) << msg;
    EXPECT_EQ(std::vector<uint32_t>(m->limb_order, m->limb_order + n), want);
  }
}

// ---------------------------------------------------------------- queries and placement
TEST(MeshQueries, FindByNameAndBounds) {
  // The blob is a temporary that is gone after this statement, so the names and values read below
  // need a mesh that stays valid without it.
  MeshPtr m = load_ok(base_blob());
  ASSERT_TRUE(m);
  EXPECT_EQ(host_mesh_find_display_list(m.get(), "head"), 1);
  EXPECT_EQ(host_mesh_find_display_list(m.get(), "tail"), -1);
  EXPECT_EQ(host_mesh_find_display_list(m.get(), nullptr), -1);
  EXPECT_EQ(host_mesh_find_display_list(nullptr, "head"), -1);
  EXPECT_EQ(host_mesh_find_pose(m.get(), "wave"), 0);
  EXPECT_EQ(host_mesh_find_pose(m.get(), "still"), -1);
  EXPECT_STREQ(m->poses[0].name, "wave");
  EXPECT_EQ(m->poses[0].values[2], 3.0f);

  float lo[3], hi[3];
  // Both triangles of "body" have the corners (0, 0, 0), (1, 0, 0) and (0, 1, 0), so the box runs
  // from the origin to (1, 1, 0).
  ASSERT_EQ(host_mesh_display_list_bounds(m.get(), 0, lo, hi), 1);
  EXPECT_EQ(lo[0], 0);
  EXPECT_EQ(hi[0], 1);
  EXPECT_EQ(hi[1], 1);
  EXPECT_EQ(hi[2], 0);
  // 2 equals the display list count, the first index past the end.
  EXPECT_EQ(host_mesh_display_list_bounds(m.get(), 2, lo, hi), 0);
  EXPECT_EQ(host_mesh_display_list_bounds(m.get(), -1, lo, hi), 0);
  EXPECT_EQ(host_mesh_display_list_bounds(nullptr, 0, lo, hi), 0);

  // An empty display list has no bounds.
  Blob b = base_blob();
  // Setting only the count to 0 leaves the mesh loadable, with triangle 2 belonging to no display
  // list.
  put32(b, dl(b, 1) + 36, 0);
  MeshPtr e = load_ok(b);
  ASSERT_TRUE(e);
  EXPECT_EQ(host_mesh_display_list_bounds(e.get(), 1, lo, hi), 0);
}

TEST(MeshQueries, FindPoseWithoutPoses) {
  // limb_blob adds no pose, so both searches run over an empty pose table.
  MeshPtr m = load_ok(limb_blob({-1}));
  ASSERT_TRUE(m);
  EXPECT_EQ(host_mesh_find_pose(m.get(), ""), -1);
  EXPECT_EQ(host_mesh_find_pose(m.get(), "wave"), -1);
}

TEST(MeshQueries, MatrixCompose) {
  const float rot[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const float tr[3] = {10, 11, 12};
  float out[12];
  EXPECT_EQ(host_mesh_matrix_compose(out, rot, tr, 2), out);
  // Three rows of four, with the translation in the last column. The scale doubles the nine
  // rotation values but not the translation: the first row is 1, 2, 3 doubled, then 10 as it was.
  const float want[12] = {2, 4, 6, 10, 8, 10, 12, 11, 14, 16, 18, 12};
  for (int i = 0; i < 12; i++) EXPECT_EQ(out[i], want[i]) << i;
  // out still holds 10, 11 and 12 from the first call, so the zeros below show that a null
  // translation is written as zero and not skipped.
  host_mesh_matrix_compose(out, rot, nullptr, 1);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[7], 0);
  EXPECT_EQ(out[11], 0);
}

namespace {
// State shared with the callback: the number of calls made, the display list to give limb 1, and
// the visibility answer returned for both limbs.
struct Override {
  int calls = 0;
  int32_t set_list = 0;
  int show = 1;
};
// Changes values in place through the pointers. Limb 0 is left alone, so its result shows what
// placement does when only the return value differs.
int override_limb(void* user, uint32_t limb, int32_t* display_list, float* translation, float* rotation) {
  auto* o = static_cast<Override*>(user);
  o->calls++;
  if (limb == 1) {
    *display_list = o->set_list;
    // Only x is replaced; the limb's own y of 1 stays.
    translation[0] = 5;
  }
  return o->show;
}
}  // namespace

TEST(MeshPlacement, PoseRotationsAndCallback) {
  MeshPtr m = load_ok(base_blob());
  ASSERT_TRUE(m);
  // No rotation, moved by (10, 20, 30). The translation sits at indices 3, 7 and 11, so limb 1
  // ends at y = 20 + 1 = 21.
  const float root[12] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30};
  HostMeshLimbPlacement out[2];

  // Own rotations (none): limb 1 sits one unit up from the root.
  place_limbs(m.get(), -1, root, nullptr, nullptr, out);
  EXPECT_EQ(out[0].world[3], 10);
  EXPECT_EQ(out[1].world[7], 21);
  EXPECT_TRUE(out[0].visible && out[1].visible);
  EXPECT_EQ(out[1].display_list, 1);

  // Pose "wave" turns limb 1 by 90 degrees about z: its x axis becomes y.
  place_limbs(m.get(), 0, root, nullptr, nullptr, out);
  // Indices 0, 4 and 8 hold the image of the x axis, here (0, 1, 0). The y axis goes to -x, hence
  // -1 at index 1.
  EXPECT_NEAR(out[1].world[0], 0, 1e-6);
  EXPECT_NEAR(out[1].world[4], 1, 1e-6);
  EXPECT_NEAR(out[1].world[1], -1, 1e-6);

  // The callback moves limb 1 and may hide it or hand back a bad list.
  Override o;
  // The mesh has no pose 5, yet placement still goes through and calls the callback once per limb.
  // Limb 1 ends at x = 10 + 5 = 15.
  place_limbs(m.get(), 5, root, override_limb, &o, out);
  EXPECT_EQ(o.calls, 2);
  EXPECT_EQ(out[1].world[3], 15);
  EXPECT_EQ(out[1].display_list, 0);
  EXPECT_TRUE(out[1].visible);
  // The mesh has display lists 0 and 1, so 2 is out of range. It comes out as -1 and the limb is
  // hidden, although the callback returned 1.
  o.set_list = 2;
  place_limbs(m.get(), -1, root, override_limb, &o, out);
  EXPECT_EQ(out[1].display_list, -1);
  EXPECT_FALSE(out[1].visible);
  o.set_list = 0;
  o.show = 0;
  place_limbs(m.get(), -1, root, override_limb, &o, out);
  EXPECT_FALSE(out[0].visible);
  // Hiding a limb does not clear its display list index.
  EXPECT_EQ(out[0].display_list, 0);
}

TEST(MeshPlacement, RotationOrderIsZThenYThenX) {
  // A limb rotated (90, 90, 0): Ry(90) x Rx(90) takes the y axis to x.
  MeshPtr m;
  {
    // The inner scope frees the builder before the mesh is used, so the placement below works from
    // the loaded mesh alone.
    BuilderPtr b(host_mesh_builder_create());
    host_mesh_builder_add_material(b.get(), 0, -1, nullptr, nullptr);
    host_mesh_builder_begin_display_list(b.get(), "q");
    const HostMeshVertex t[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
    host_mesh_builder_add_triangle(b.get(), 0, t);
    // The angles are 90 about x, 90 about y and 0 about z. Turning about x first takes y to z, and
    // the turn about y then takes z to x. In the opposite order the y axis would end at z, so
    // column 1 tells the two orders apart.
    host_mesh_builder_add_limb(b.get(), -1, 0, 0, 0, 0, 90, 90, 0);
    m = load_ok(finish(b.get()));
  }
  ASSERT_TRUE(m);
  const float id[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  HostMeshLimbPlacement out[1];
  place_limbs(m.get(), -1, id, nullptr, nullptr, out);
  // Column 1 (the image of the y axis) is (1, 0, 0).
  EXPECT_NEAR(out[0].world[1], 1, 1e-6);
  EXPECT_NEAR(out[0].world[5], 0, 1e-6);
  EXPECT_NEAR(out[0].world[9], 0, 1e-6);
  // Column 0 (the x axis) goes to (0, 0, -1).
  EXPECT_NEAR(out[0].world[8], -1, 1e-6);
}
