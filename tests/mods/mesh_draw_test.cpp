// The software mesh rasteriser: small scenes checked at pixels worked out
// by hand and against golden PNGs (tests/mods/mesh_golden, one step per
// channel of tolerance), and the drawing rules one by one.
//
// CYCLOVANE_UPDATE_GOLDEN=1 rewrites the golden images from the current
// renderer and fails the run, saying which it wrote (look at them, then run
// again without it); the hand-checked pixels of each scene still have to
// pass. A missing golden image fails.
//
// [SECTION] Scene helpers
// [SECTION] Scenes
// [SECTION] Rules
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mods/host_mesh_draw.h"
#include "tests/mods/mesh_test_util.h"

using namespace mesh_test;

namespace {

// ---------------------------------------------------------------- [SECTION] Scene helpers
struct Projection {
  float focal = 1, cx = 0, cy = 0;  // x' = cx + focal * x / z, y likewise (y down)
};
void project(void* user, float x, float y, float z, float* ox, float* oy) {
  const Projection* p = static_cast<const Projection*>(user);
  *ox = p->cx + p->focal * x / z;
  *oy = p->cy + p->focal * y / z;
}

// A mesh of one display list "scene" on one root limb. With the default
// projection and z = 1, vertex x and y are target pixel coordinates.
struct Scene {
  BuilderPtr b{host_mesh_builder_create()};
  bool begun = false;

  int32_t material(uint32_t flags, int32_t texture = -1, const uint32_t* ca = nullptr, const uint32_t* cb = nullptr) {
    return host_mesh_builder_add_material(b.get(), flags, texture, ca, cb);
  }
  int32_t texture(uint16_t w, uint16_t h, uint8_t wrap_s, uint8_t wrap_t, uint8_t mask_s, uint8_t mask_t,
                  const uint32_t* texels) {
    return host_mesh_builder_add_texture(b.get(), w, h, wrap_s, wrap_t, mask_s, mask_t, texels);
  }
  void begin() {
    if (!begun) host_mesh_builder_begin_display_list(b.get(), "scene");
    begun = true;
  }
  void tri(int32_t mat, const HostMeshVertex& a, const HostMeshVertex& c, const HostMeshVertex& d) {
    begin();
    const HostMeshVertex v[3] = {a, c, d};
    ASSERT_TRUE(host_mesh_builder_add_triangle(b.get(), uint32_t(mat), v));
  }
  // Axis-aligned rectangle at depth z, texture coordinates s0..s1 by t0..t1.
  void rect(int32_t mat, float x0, float y0, float x1, float y1, float z = 1, uint32_t rgba = 0xFFFFFFFF,
            float s0 = 0, float t0 = 0, float s1 = 0, float t1 = 0) {
    begin();
    add_quad(b.get(), uint32_t(mat), V(x0 * z, y0 * z, z, s0, t0, rgba), V(x1 * z, y0 * z, z, s1, t0, rgba),
             V(x1 * z, y1 * z, z, s1, t1, rgba), V(x0 * z, y1 * z, z, s0, t1, rgba));
  }
  MeshPtr load() {
    host_mesh_builder_add_limb(b.get(), -1, 0, 0, 0, 0, 0, 0, 0);
    return load_ok(finish(b.get()));
  }
};

// Not copyable: the parameters point into it.
struct Canvas {
  int w, h;
  std::vector<uint32_t> px;
  Projection proj;
  HostMeshDrawStats stats{};
  HostMeshDrawParams p;

  Canvas(int width, int height, uint32_t background) : w(width), h(height), px(size_t(width) * height, background) {
    host_mesh_draw_params_init(&p);
    p.project = project;
    p.project_user = &proj;
    p.pixels = px.data();
    p.stride = uint64_t(width) * 4;
    p.width = width;
    p.height = height;
    p.stats = &stats;
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  int draw(const HostMesh* mesh) {
    p.mesh = mesh;
    return host_mesh_draw(&p);
  }
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Each channel within one step.
::testing::AssertionResult near_argb(uint32_t got, uint32_t want) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
    if (std::abs(a - b) > 1) {
      char text[80];
      std::snprintf(text, sizeof text, "got 0x%08X, want 0x%08X", got, want);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}
#define EXPECT_PIXEL(canvas, x, y, argb) EXPECT_TRUE(near_argb((canvas).at(x, y), argb)) << "pixel " << x << "," << y

void expect_golden(const Canvas& c, const std::string& name) {
  const std::string path = std::string(CYCLOVANE_SOURCE_DIR) + "/tests/mods/mesh_golden/" + name + ".png";
  std::vector<uint8_t> rgba(c.px.size() * 4);
  for (size_t i = 0; i < c.px.size(); i++) {
    rgba[4 * i] = uint8_t(c.px[i] >> 16);
    rgba[4 * i + 1] = uint8_t(c.px[i] >> 8);
    rgba[4 * i + 2] = uint8_t(c.px[i]);
    rgba[4 * i + 3] = uint8_t(c.px[i] >> 24);
  }
  const char* update = std::getenv("CYCLOVANE_UPDATE_GOLDEN");
  if (update && *update == '1') {
    ASSERT_TRUE(stbi_write_png(path.c_str(), c.w, c.h, 4, rgba.data(), c.w * 4)) << path;
    std::printf("wrote golden %s\n", path.c_str());
    FAIL() << "wrote golden " << path << " (CYCLOVANE_UPDATE_GOLDEN=1); check it and run again without the switch";
  }
  int w = 0, h = 0, n = 0;
  stbi_uc* golden = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(golden, nullptr) << "cannot read " << path;
  ASSERT_EQ(w, c.w);
  ASSERT_EQ(h, c.h);
  int bad = 0;
  for (size_t i = 0; i < rgba.size() && bad < 5; i++) {
    if (std::abs(int(rgba[i]) - int(golden[i])) > 1) {
      ADD_FAILURE() << name << ": pixel " << (i / 4) % w << "," << (i / 4) / w << " channel " << i % 4 << " is "
                    << int(rgba[i]) << ", golden " << int(golden[i]);
      bad++;
    }
  }
  stbi_image_free(golden);
}

constexpr uint32_t kWhite = 0xFFFFFFFF;

uint32_t argb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

}  // namespace

// ---------------------------------------------------------------- [SECTION] Scenes
TEST(MeshDraw, WrapModesAndMasks) {
  // Four 4 x 4 textures, texel (x, y) = (40 + 60x, 40 + 60y, 128), each on a
  // 24 x 24 square showing texels -8..15 one per pixel: pixel X of a square
  // starting at x0 samples texel column X - x0 - 8.
  uint32_t texels[16];
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) texels[y * 4 + x] = argb(40 + 60 * x, 40 + 60 * y, 128);
  Scene s;
  const int32_t mats[4] = {
      s.material(kHostMeshTextured, s.texture(4, 4, kHostMeshWrapRepeat, kHostMeshWrapRepeat, 0, 0, texels)),
      s.material(kHostMeshTextured, s.texture(4, 4, kHostMeshWrapMirror, kHostMeshWrapMirror, 0, 0, texels)),
      s.material(kHostMeshTextured, s.texture(4, 4, kHostMeshWrapClamp, kHostMeshWrapClamp, 0, 0, texels)),
      s.material(kHostMeshTextured, s.texture(4, 4, kHostMeshWrapRepeat, kHostMeshWrapMirror, 3, 0, texels))};
  const float origin[4][2] = {{8, 8}, {72, 8}, {8, 72}, {72, 72}};
  for (int i = 0; i < 4; i++)
    s.rect(mats[i], origin[i][0], origin[i][1], origin[i][0] + 24, origin[i][1] + 24, 1, kWhite, -8, -8, 16, 16);
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(128, 128, 0xFF101010);
  EXPECT_EQ(c.draw(m.get()), 4 * 24 * 24);
  EXPECT_EQ(c.stats.triangles_rasterized, 8);

  auto col = [](int x, int y) { return argb(40 + 60 * x, 40 + 60 * y, 128); };
  // Repeat: column -1 is 3, row 4 is 0.
  EXPECT_PIXEL(c, 15, 20, col(3, 0));
  EXPECT_PIXEL(c, 8, 8, col(0, 0));  // -8 is 0
  // Mirrored repeat: 4 -> 3, 5 -> 2, -1 -> 0; row 4 -> 3.
  EXPECT_PIXEL(c, 84, 20, col(3, 3));
  EXPECT_PIXEL(c, 85, 20, col(2, 3));
  EXPECT_PIXEL(c, 79, 20, col(0, 3));
  // Clamp: -6 -> 0, 14 -> 3; row 10 -> 3.
  EXPECT_PIXEL(c, 10, 90, col(0, 3));
  EXPECT_PIXEL(c, 30, 90, col(3, 3));
  // Repeat with mask 3: period 8, then limited to 3: 6 -> 3, 1 -> 1, 9 -> 1.
  EXPECT_PIXEL(c, 86, 72 + 8, col(3, 0));
  EXPECT_PIXEL(c, 81, 72 + 8, col(1, 0));
  EXPECT_PIXEL(c, 89, 72 + 8, col(1, 0));
  // Outside the squares the target is untouched.
  EXPECT_PIXEL(c, 40, 40, 0xFF101010);
  EXPECT_PIXEL(c, 7, 8, 0xFF101010);
  EXPECT_PIXEL(c, 32, 8, 0xFF101010);
  expect_golden(c, "wrap_modes");
}

TEST(MeshDraw, BilinearFiltering) {
  // A clamped 2 x 2 texture (red, green / blue, white) across the whole
  // 64 x 64 target: s = (X + 0.5) / 32.
  const uint32_t texels[4] = {argb(255, 0, 0), argb(0, 255, 0), argb(0, 0, 255), kWhite};
  Scene s;
  const int32_t mat = s.material(kHostMeshTextured | kHostMeshBilinear,
                                 s.texture(2, 2, kHostMeshWrapClamp, kHostMeshWrapClamp, 0, 0, texels));
  s.rect(mat, 0, 0, 64, 64, 1, kWhite, 0, 0, 2, 2);
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(64, 64, 0xFF000000);
  EXPECT_EQ(c.draw(m.get()), 64 * 64);
  EXPECT_PIXEL(c, 0, 0, argb(255, 0, 0));     // clamped corner texel
  EXPECT_PIXEL(c, 63, 63, kWhite);
  // X = 31, Y = 0: s - 0.5 = 0.484375 between red and green, t clamped to row 0.
  EXPECT_PIXEL(c, 31, 0, argb(131, 124, 0));
  // X = 0, Y = 31: between red and blue.
  EXPECT_PIXEL(c, 0, 31, argb(131, 0, 124));
  expect_golden(c, "bilinear");
}

TEST(MeshDraw, LitWithAmbientAndDiffuse) {
  // Normals towards the light, sideways, at 45 degrees, and towards the
  // light again with colour A (255, 128, 0): brightness 0.25 + 0.75 x term.
  Scene s;
  const uint32_t orange = 0xFF8000FF;
  const int32_t lit = s.material(kHostMeshLit | kHostMeshShade);
  const int32_t lit_a = s.material(kHostMeshLit | kHostMeshShade | kHostMeshColorA, -1, &orange);
  auto square = [&](int32_t mat, float x0, float y0, int8_t nx, int8_t ny, int8_t nz) {
    s.begin();
    add_quad(s.b.get(), uint32_t(mat), V(x0, y0, 1, 0, 0, kWhite, nx, ny, nz),
             V(x0 + 28, y0, 1, 0, 0, kWhite, nx, ny, nz), V(x0 + 28, y0 + 28, 1, 0, 0, kWhite, nx, ny, nz),
             V(x0, y0 + 28, 1, 0, 0, kWhite, nx, ny, nz));
  };
  square(lit, 2, 2, 0, 0, -127);
  square(lit, 34, 2, 127, 0, 0);
  square(lit, 2, 34, 0, -90, -90);
  square(lit_a, 34, 34, 0, 0, -127);
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(64, 64, 0xFF000000);
  c.p.ambient = 0.25f;
  c.p.diffuse = 0.75f;
  c.draw(m.get());
  EXPECT_PIXEL(c, 10, 10, kWhite);
  EXPECT_PIXEL(c, 40, 10, argb(64, 64, 64));
  EXPECT_PIXEL(c, 10, 40, argb(199, 199, 199));  // 0.25 + 0.75 / sqrt(2)
  EXPECT_PIXEL(c, 40, 40, argb(255, 128, 0));
  expect_golden(c, "lit");

  // With the defaults (ambient 1, diffuse 0) every lit vertex is at full
  // brightness, whatever its normal.
  Canvas d(64, 64, 0xFF000000);
  d.draw(m.get());
  EXPECT_PIXEL(d, 40, 10, kWhite);
  EXPECT_PIXEL(d, 10, 40, kWhite);
}

TEST(MeshDraw, AlphaBlendAndAdditive) {
  // Left: opaque red at depth 2, then blue blended with vertex alpha 128 in
  // front of it. Right: grey, then additive orange at alpha 1 and 128.
  Scene s;
  const int32_t opaque = s.material(kHostMeshShade);
  const int32_t blend = s.material(kHostMeshShade | kHostMeshBlend);
  const int32_t add = s.material(kHostMeshShade | kHostMeshAdditive);
  s.rect(opaque, 4, 4, 24, 60, 2, 0xFF0000FF);
  s.rect(blend, 14, 4, 30, 60, 1, 0x0000FF80);
  s.rect(opaque, 34, 4, 60, 60, 1, 0x646464FF);
  s.rect(add, 30, 4, 46, 30, 1, 0xC83200FF);
  s.rect(add, 30, 34, 46, 60, 1, 0xC8320080);
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(64, 64, 0xFF000000);
  c.draw(m.get());
  EXPECT_PIXEL(c, 8, 10, argb(255, 0, 0));
  EXPECT_PIXEL(c, 18, 10, argb(127, 0, 128));  // red + (blue - red) x 128/255
  EXPECT_PIXEL(c, 27, 10, argb(0, 0, 128));    // over nothing: coverage 128/255 over black
  EXPECT_PIXEL(c, 31, 10, argb(200, 50, 0));   // additive over nothing: its own colour
  EXPECT_PIXEL(c, 40, 10, argb(255, 150, 100));  // grey + orange, clamped
  EXPECT_PIXEL(c, 40, 40, argb(200, 125, 100));  // grey + orange x 128/255
  EXPECT_PIXEL(c, 31, 40, argb(100, 25, 0));     // alpha byte 128 over black
  EXPECT_PIXEL(c, 50, 10, argb(100, 100, 100));
  expect_golden(c, "blend_additive");
}

TEST(MeshDraw, AlphaTest) {
  // Four texels of alpha 0, 64, 128, 255 across 64 pixels; the test at one
  // half keeps the last two (drawn opaque: no blending flag).
  const uint32_t texels[4] = {0x00FFFFFF, 0x40FFFFFF, 0x80FF0000, 0xFF00FF00};
  Scene s;
  const int32_t mat = s.material(kHostMeshTextured | kHostMeshAlphaTest, s.texture(4, 1, 0, 0, 0, 0, texels));
  s.rect(mat, 0, 16, 64, 48, 1, kWhite, 0, 0, 4, 1);
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(64, 64, 0xFF202020);
  EXPECT_EQ(c.draw(m.get()), 32 * 32);
  EXPECT_PIXEL(c, 8, 32, 0xFF202020);
  EXPECT_PIXEL(c, 24, 32, 0xFF202020);
  EXPECT_PIXEL(c, 40, 32, argb(255, 0, 0));
  EXPECT_PIXEL(c, 56, 32, argb(0, 255, 0));
  expect_golden(c, "alpha_test");
}

TEST(MeshDraw, CutoutOnEmpty) {
  // Green triangle (8.75, 8), (56.75, 8), (8.75, 56) at supersample 4 over
  // an all-zero target with a blue stripe at rows 20-23. Its left edge
  // covers a quarter of column 8; the hypotenuse x + y = 64.75 covers all
  // sixteen samples of a pixel with X + Y = 63 and six of one with 64.
  Scene s;
  const int32_t mat = s.material(kHostMeshShade);
  s.tri(mat, V(8.75f, 8, 1, 0, 0, 0x00FF00FF), V(56.75f, 8, 1, 0, 0, 0x00FF00FF), V(8.75f, 56, 1, 0, 0, 0x00FF00FF));
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(64, 64, 0);
  for (int y = 20; y < 24; y++)
    for (int x = 0; x < 64; x++) c.px[size_t(y) * 64 + x] = argb(0, 0, 255);
  c.p.supersample = 4;
  c.p.cutout_on_empty = 1;
  c.draw(m.get());
  EXPECT_EQ(c.at(8, 30), 0u);  // a quarter covered: left alone
  EXPECT_PIXEL(c, 9, 30, argb(0, 255, 0));
  EXPECT_PIXEL(c, 8, 21, argb(0, 64, 191));  // not empty: blended by coverage 1/4
  EXPECT_PIXEL(c, 31, 32, argb(0, 255, 0));
  EXPECT_EQ(c.at(31, 33), 0u);  // 6/16: below one half, left alone
  EXPECT_PIXEL(c, 43, 21, argb(0, 96, 159));  // 6/16 over the stripe
  EXPECT_EQ(c.at(40, 40), 0u);
  expect_golden(c, "cutout");
}

TEST(MeshDraw, CullingOfEachWinding) {
  // Top row wound (0,0),(1,0),(0,1) on screen (area below 0), bottom row
  // the other way; left column culls with bit 9, right column with bit 10.
  Scene s;
  const int32_t cull_a = s.material(kHostMeshCullA | kHostMeshShade);
  const int32_t cull_b = s.material(kHostMeshCullB | kHostMeshShade);
  const int32_t both = s.material(kHostMeshCullA | kHostMeshCullB | kHostMeshShade);
  auto tri = [&](int32_t mat, float x, float y, bool flip, uint32_t rgba) {
    if (!flip)
      s.tri(mat, V(x, y, 1, 0, 0, rgba), V(x + 24, y, 1, 0, 0, rgba), V(x, y + 24, 1, 0, 0, rgba));
    else
      s.tri(mat, V(x, y, 1, 0, 0, rgba), V(x, y + 24, 1, 0, 0, rgba), V(x + 24, y, 1, 0, 0, rgba));
  };
  tri(cull_a, 4, 4, false, 0xFF0000FF);
  tri(cull_b, 36, 4, false, 0x00FF00FF);
  tri(cull_a, 4, 36, true, 0x0000FFFF);
  tri(cull_b, 36, 36, true, 0xFFFF00FF);
  tri(both, 20, 20, false, 0xFFFFFFFF);
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(64, 64, 0xFF000000);
  c.draw(m.get());
  EXPECT_EQ(c.stats.triangles_rasterized, 2);
  EXPECT_PIXEL(c, 8, 8, argb(255, 0, 0));
  EXPECT_PIXEL(c, 40, 8, 0xFF000000);
  EXPECT_PIXEL(c, 8, 40, 0xFF000000);
  EXPECT_PIXEL(c, 40, 40, argb(255, 255, 0));
  expect_golden(c, "culling");

  // Flipped windings: the other two.
  Canvas f(64, 64, 0xFF000000);
  f.p.flip_winding = 1;
  f.draw(m.get());
  EXPECT_PIXEL(f, 8, 8, 0xFF000000);
  EXPECT_PIXEL(f, 40, 8, argb(0, 255, 0));
  EXPECT_PIXEL(f, 8, 40, argb(0, 0, 255));
  EXPECT_PIXEL(f, 40, 40, 0xFF000000);
}

TEST(MeshDraw, NearPlaneCrossingIsCutIntoTwoTriangles) {
  // Perspective (focal 32, centre 32, 32), near plane 1. (0, -1, 0.5) lies
  // in front of the plane; the edges to (-1, 1, 2) and (1, 1, 2) cross it
  // at (-1/3, -1/3, 1) and (1/3, -1/3, 1): a trapezoid from y = 21.33 to 48,
  // its top from x = 21.33 to 42.67, its bottom from 16 to 48.
  Scene s;
  const int32_t mat = s.material(kHostMeshShade);
  s.tri(mat, V(0, -1, 0.5f, 0, 0, 0xFF0000FF), V(-1, 1, 2, 0, 0, 0x00FF00FF), V(1, 1, 2, 0, 0, 0x0000FFFF));
  // Wholly in front of the near plane: nothing.
  s.tri(mat, V(0, -1, 0.5f), V(-1, 1, 0.9f), V(1, 1, 0.2f));
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(64, 64, 0xFF000000);
  c.proj = {32, 32, 32};
  c.draw(m.get());
  EXPECT_EQ(c.stats.triangles_submitted, 2);
  EXPECT_EQ(c.stats.triangles_rasterized, 2);
  EXPECT_PIXEL(c, 32, 20, 0xFF000000);
  EXPECT_NE(c.at(32, 22), 0xFF000000u);
  EXPECT_NE(c.at(20, 30), 0xFF000000u);  // left edge at y 30.5 is x 19.5
  EXPECT_PIXEL(c, 18, 30, 0xFF000000);
  EXPECT_PIXEL(c, 32, 48, 0xFF000000);
  // Just below the cut edge, either side of its middle (red 2/3, green and
  // blue 1/6 each): red about 170, green and blue mirrored.
  const uint32_t l = c.at(31, 21), r = c.at(32, 21);
  EXPECT_NEAR(int((l >> 16) & 0xFF), 170, 2);
  EXPECT_NEAR(int((l >> 8) & 0xFF), int(r & 0xFF), 1);
  EXPECT_NEAR(int(l & 0xFF), int((r >> 8) & 0xFF), 1);
  EXPECT_GT((l >> 8) & 0xFF, l & 0xFF);  // nearer the green corner
  expect_golden(c, "near_plane");
}

TEST(MeshDraw, SupersampleOneAndFour) {
  // Red triangle (8, 8), (56, 8), (8, 56) on grey: the hypotenuse
  // x + y = 64 runs through pixel centres.
  Scene s;
  const int32_t mat = s.material(kHostMeshShade);
  s.tri(mat, V(8, 8, 1, 0, 0, 0xFF0000FF), V(56, 8, 1, 0, 0, 0xFF0000FF), V(8, 56, 1, 0, 0, 0xFF0000FF));
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas one(64, 64, 0xFF404040);
  one.draw(m.get());
  EXPECT_PIXEL(one, 31, 32, argb(255, 0, 0));  // centre on the edge: drawn
  EXPECT_PIXEL(one, 32, 32, 0xFF404040);
  expect_golden(one, "supersample_1");

  Canvas four(64, 64, 0xFF404040);
  four.p.supersample = 4;
  four.draw(m.get());
  EXPECT_PIXEL(four, 31, 32, argb(183, 24, 24));  // 10 of 16 samples
  EXPECT_PIXEL(four, 32, 32, 0xFF404040);
  EXPECT_PIXEL(four, 20, 20, argb(255, 0, 0));
  expect_golden(four, "supersample_4");

  // Supersample 0 and -3 draw as 1, 9 as 4.
  for (int ss : {0, -3, 9}) {
    Canvas again(64, 64, 0xFF404040);
    again.p.supersample = ss;
    again.draw(m.get());
    EXPECT_EQ(again.px, ss == 9 ? four.px : one.px) << ss;
  }
}

TEST(MeshDraw, Instances) {
  // A 12 x 12 white tile drawn by the root limb at (2, 2) and by instances
  // moved right and down with alpha 1, 0.5 and 0.25; tint alpha 1.
  Scene s;
  const int32_t mat = s.material(kHostMeshBlend);
  s.rect(mat, 2, 2, 14, 14);
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  auto at = [](float x, float y, float alpha, int32_t list = 0) {
    return HostMeshInstance{list, {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, 0}, alpha};
  };
  std::vector<HostMeshInstance> inst = {at(16, 0, 1), at(32, 0, 0.5f), at(0, 32, 0.25f), at(32, 32, 1, 5)};
  for (int i = 0; i < 4; i++) inst.push_back(at(48, 48, 0.0f));  // invisible but used
  inst.push_back(at(32, 32, 1));  // the ninth is never used
  Canvas c(64, 64, 0xFF000000);
  c.p.instances = inst.data();
  c.p.instance_count = int32_t(inst.size());
  c.draw(m.get());
  EXPECT_EQ(c.stats.limbs_drawn, 1);
  EXPECT_EQ(c.stats.triangles_submitted, 2 + 7 * 2);
  EXPECT_PIXEL(c, 4, 4, kWhite);
  EXPECT_PIXEL(c, 20, 4, kWhite);
  EXPECT_PIXEL(c, 40, 4, argb(128, 128, 128));  // off the shared diagonal, which both halves blend
  EXPECT_PIXEL(c, 4, 40, argb(64, 64, 64));
  EXPECT_PIXEL(c, 36, 36, 0xFF000000);
  EXPECT_PIXEL(c, 52, 52, 0xFF000000);
  expect_golden(c, "instances");
}

// ---------------------------------------------------------------- [SECTION] Rules
TEST(MeshDraw, RefusedParametersTouchNothing) {
  Scene s;
  s.rect(s.material(0), 2, 2, 10, 10);
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(16, 16, 0xFF123456);
  const std::vector<uint32_t> before = c.px;
  c.stats.limbs_drawn = 77;
  c.p.stride = 4 * 16 - 1;
  EXPECT_EQ(c.draw(m.get()), 0);
  c.p.stride = 64;
  c.p.project = nullptr;
  EXPECT_EQ(c.draw(m.get()), 0);
  c.p.project = project;
  c.p.height = 0;
  EXPECT_EQ(c.draw(m.get()), 0);
  c.p.height = 16;
  c.p.pixels = nullptr;
  EXPECT_EQ(c.draw(m.get()), 0);
  c.p.pixels = c.px.data();
  EXPECT_EQ(c.draw(nullptr), 0);
  EXPECT_EQ(host_mesh_draw(nullptr), 0);
  EXPECT_EQ(c.px, before);
  EXPECT_EQ(c.stats.limbs_drawn, 77);
  host_mesh_draw_params_init(nullptr);
}

TEST(MeshDraw, WrittenBoxViewportAndStats) {
  Scene s;
  s.rect(s.material(0), 5, 6, 20, 30);
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(64, 64, 0xFF000000);
  EXPECT_EQ(c.draw(m.get()), 15 * 24);
  EXPECT_EQ(c.stats.min_x, 5);
  EXPECT_EQ(c.stats.min_y, 6);
  EXPECT_EQ(c.stats.max_x, 19);
  EXPECT_EQ(c.stats.max_y, 29);
  EXPECT_EQ(c.stats.limbs_drawn, 1);
  EXPECT_EQ(c.stats.triangles_submitted, 2);
  EXPECT_EQ(c.stats.triangles_rasterized, 2);

  // A viewport limits the writing; one that misses the mesh writes nothing
  // and reports an empty box.
  Canvas v(64, 64, 0xFF000000);
  v.p.viewport_x = 10;
  v.p.viewport_y = 0;
  v.p.viewport_width = 5;
  v.p.viewport_height = 64;
  EXPECT_EQ(v.draw(m.get()), 5 * 24);
  EXPECT_EQ(v.stats.min_x, 10);
  EXPECT_EQ(v.stats.max_x, 14);
  v.p.viewport_x = 40;
  EXPECT_EQ(v.draw(m.get()), 0);
  EXPECT_EQ(v.stats.pixels_written, 0);
  EXPECT_EQ(v.stats.min_x, INT32_MAX);
  EXPECT_EQ(v.stats.max_y, INT32_MIN);
}

TEST(MeshDraw, SharedEdgesAndDepth) {
  // Two additive triangles of 0.25 sharing the diagonal x + y = 32 through
  // pixel centres: samples on it get both.
  Scene s;
  const int32_t add = s.material(kHostMeshAdditive | kHostMeshShade);
  const uint32_t q = 0x404040FF;
  s.tri(add, V(0, 0, 1, 0, 0, q), V(32, 0, 1, 0, 0, q), V(0, 32, 1, 0, 0, q));
  s.tri(add, V(32, 0, 1, 0, 0, q), V(32, 32, 1, 0, 0, q), V(0, 32, 1, 0, 0, q));
  // Opaque: red near, then green farther over the same place: red stays;
  // then blue at the same depth as red: equal depths pass, blue wins.
  const int32_t opaque = s.material(kHostMeshShade);
  s.rect(opaque, 40, 0, 48, 8, 1, 0xFF0000FF);
  s.rect(opaque, 40, 0, 48, 8, 2, 0x00FF00FF);
  s.rect(opaque, 50, 0, 58, 8, 1, 0xFF0000FF);
  s.rect(opaque, 50, 0, 58, 8, 1, 0x0000FFFF);
  MeshPtr m = s.load();
  ASSERT_TRUE(m);
  Canvas c(64, 64, 0xFF000000);
  c.draw(m.get());
  EXPECT_PIXEL(c, 10, 10, argb(64, 64, 64));
  EXPECT_PIXEL(c, 15, 16, argb(128, 128, 128));  // centre (15.5, 16.5) on the shared edge
  EXPECT_PIXEL(c, 20, 20, argb(64, 64, 64));
  EXPECT_PIXEL(c, 44, 4, argb(255, 0, 0));
  EXPECT_PIXEL(c, 54, 4, argb(0, 0, 255));
}

TEST(MeshDraw, PoseLimbCallbackAndLimbOrigin) {
  // Two limbs sharing one 8 x 8 square: the child sits 20 to the right of
  // the root; pose "turn" rotates the root by 90 degrees about z, which
  // swings the child below it.
  BuilderPtr b(host_mesh_builder_create());
  const int32_t mat = host_mesh_builder_add_material(b.get(), 0, -1, nullptr, nullptr);
  host_mesh_builder_begin_display_list(b.get(), "sq");
  add_quad(b.get(), uint32_t(mat), V(0, 0, 1), V(8, 0, 1), V(8, 8, 1), V(0, 8, 1));
  host_mesh_builder_add_limb(b.get(), -1, 0, 4, 4, 0, 0, 0, 0);
  host_mesh_builder_add_limb(b.get(), 0, 0, 20, 0, 0, 0, 0, 0);
  const float turn[6] = {0, 0, 90, 0, 0, 0};
  host_mesh_builder_add_pose(b.get(), "turn", turn, 2, 0, 0, 0);
  MeshPtr m = load_ok(finish(b.get()));
  ASSERT_TRUE(m);

  Canvas c(64, 64, 0xFF000000);
  c.p.mesh = m.get();
  float o[3];
  ASSERT_EQ(host_mesh_limb_origin(&c.p, 1, o), 1);
  EXPECT_FLOAT_EQ(o[0], 24);
  EXPECT_FLOAT_EQ(o[1], 4);
  c.p.pose = 0;
  ASSERT_EQ(host_mesh_limb_origin(&c.p, 1, o), 1);
  EXPECT_NEAR(o[0], 4, 1e-5);
  EXPECT_NEAR(o[1], 24, 1e-5);
  EXPECT_EQ(host_mesh_limb_origin(&c.p, 2, o), 0);
  EXPECT_EQ(host_mesh_limb_origin(nullptr, 0, o), 0);

  c.p.pose = -1;
  EXPECT_EQ(c.draw(m.get()), 2 * 64);
  EXPECT_PIXEL(c, 26, 6, kWhite);
  // A callback hiding the root: only the child is drawn.
  Canvas h(64, 64, 0xFF000000);
  h.p.limb_callback = [](void*, uint32_t limb, int32_t*, float*, float*) { return limb == 1 ? 1 : 0; };
  EXPECT_EQ(h.draw(m.get()), 64);
  EXPECT_EQ(h.stats.limbs_drawn, 1);
  EXPECT_PIXEL(h, 6, 6, 0xFF000000);
  EXPECT_PIXEL(h, 26, 6, kWhite);
}
