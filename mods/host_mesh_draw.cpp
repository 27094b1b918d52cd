// Software mesh rasteriser (host_mesh_draw.h).
//
// [SECTION] Small helpers
// [SECTION] Vertices: shading, near clipping, projection
// [SECTION] Texels
// [SECTION] Triangles
// [SECTION] Resolve
// [SECTION] Drawing
#include "mods/host_mesh_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// ---------------------------------------------------------------- [SECTION] Small helpers
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0

// value x 255 + 0.5, truncated, of a value limited to 0..1.
uint8_t to_byte(float v) { return uint8_t(clamp01(v) * 255.0f + 0.5f); }

// floor() into a range where integer arithmetic is safe; NaN gives 0.
int64_t safe_floor(double v) {
  // Far inside the int64_t range, so callers can add 1, subtract a region origin or multiply by
  // the supersample without overflow. Infinities are clamped to it as well.
  constexpr double kLimit = 1e15;
  // NaN is the only value unequal to itself. It has to be caught before the clamp, which would let
  // it through to the integer conversion.
  if (!(v == v)) return 0;
  return int64_t(std::floor(std::clamp(v, -kLimit, kLimit)));
}
// Uses ceil(v) = -floor(-v), which carries over the same limits: 2.3 becomes -(-3) = 3.
int64_t safe_ceil(double v) { return -safe_floor(-v); }

// Counters stop at INT32_MAX instead of wrapping.
void bump(int32_t& counter, int64_t n = 1) {
  // The sum is formed in 64 bits, so it cannot overflow before it is cut to the limit.
  counter = int32_t(std::min<int64_t>(int64_t(counter) + n, std::numeric_limits<int32_t>::max()));
}

struct Rgba {
  float r, g, b, a;
};

// Alpha is in the top byte: 0x80FF0000 is red 1 with alpha 128 / 255, about 0.502.
Rgba unpack_argb(uint32_t w) {
  return {float((w >> 16) & 0xFF) / 255.0f, float((w >> 8) & 0xFF) / 255.0f, float(w & 0xFF) / 255.0f,
          float(w >> 24) / 255.0f};
}

uint32_t pack_argb(uint8_t a, float r, float g, float b) {
  // to_byte limits each colour to 0..1 first, so sums above 1, as additive blending makes, end at
  // 255 and do not spill into the next channel.
  return uint32_t(a) << 24 | uint32_t(to_byte(r)) << 16 | uint32_t(to_byte(g)) << 8 | to_byte(b);
}

void transform_point(const float* m, float x, float y, float z, float* out) {
  // The matrix has three rows of four floats, row after row, with the translation in elements 3, 7
  // and 11.
  for (int r = 0; r < 3; r++) out[r] = m[4 * r] * x + m[4 * r + 1] * y + m[4 * r + 2] * z + m[4 * r + 3];
}

// ---------------------------------------------------------------- [SECTION] Vertices: shading, near clipping, projection
// A vertex in view space with its attributes.
struct ViewVertex {
  float x, y, z, s, t;
  float c[4];  // shade: red, green, blue, alpha
};

// A vertex in sample space; attributes are kept divided by z.
struct RasterVertex {
  // In samples, relative to the region's top left corner. Double keeps the edge functions accurate
  // for triangles that reach far outside the region.
  double x, y;
  // 1 / z and attribute / z vary linearly across the screen while the attributes themselves do
  // not. The rasteriser interpolates these and multiplies by z to get perspective-correct values.
  float iz;      // 1 / z
  float a_z[6];  // s, t, red, green, blue, alpha, each / z
};

struct DrawContext {
  HostMeshDrawParams p;  // working copy: normalised light, raised near plane
  HostMeshDrawStats* stats;
  // Top left pixel of the region within the target image. Sample (i, j) belongs to pixel (region_x
  // + i / s, region_y + j / s).
  int64_t region_x, region_y;
  int s;                 // supersample
  int64_t sw, sh;        // sample buffer size
  // The three sample arrays are row by row, sw x sh entries each. The context only borrows them;
  // host_mesh_draw owns the memory and sets the pointers before the first triangle is drawn.
  float* depth;
  uint32_t* color;
  uint8_t* covered;
};

// Without the lit flag the vertex colour is used as it is. With it the colour is replaced by a
// grey brightness, and only the vertex alpha is kept.
Rgba vertex_shade(const DrawContext& ctx, const HostMeshMaterial& mat, const float* m, const HostMeshVertex& v) {
  float alpha = float(v.a) / 255.0f;
  if (!(mat.flags & kHostMeshLit)) return {float(v.r) / 255.0f, float(v.g) / 255.0f, float(v.b) / 255.0f, alpha};
  const float n0 = float(v.nx) / 127.0f, n1 = float(v.ny) / 127.0f, n2 = float(v.nz) / 127.0f;
  float n[3];
  // Only the 3x3 part is applied, because a direction must not be moved by the translation.
  for (int r = 0; r < 3; r++) n[r] = m[4 * r] * n0 + m[4 * r + 1] * n1 + m[4 * r + 2] * n2;
  float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  float light = 0;
  // A normal of almost no length has no direction to light. It gets the ambient part alone, which
  // also avoids dividing by zero.
  if (len > 0.000001f) {
    const float* l = ctx.p.light_direction;
    // The division by len cancels any uniform scale in the matrix. Surfaces turned away from the
    // light give a negative product and are held at 0.
    light = std::max(0.0f, (l[0] * n[0] + l[1] * n[1] + l[2] * n[2]) / len);
  }
  float bright = clamp01(ctx.p.ambient + ctx.p.diffuse * light);
  return {bright, bright, bright, alpha};
}

// Keeps the part with z >= near. Returns the number of vertices (0, 3, 4).
int clip_near(const ViewVertex* in, float near_z, ViewVertex* out) {
  // Walks the edges a -> b in order, keeping each inside vertex and adding a point where an edge
  // crosses the plane. One vertex outside gives 4 points, two give 3. The order is kept, so the
  // winding used for culling survives.
  int n = 0;
  for (int i = 0; i < 3; i++) {
    const ViewVertex& a = in[i];
    const ViewVertex& b = in[(i + 1) % 3];
    bool a_in = a.z >= near_z, b_in = b.z >= near_z;
    if (a_in) out[n++] = a;
    if (a_in != b_in) {
      // The two ends lie on different sides, so the divisor is not zero. With near_z 1, a.z 0.5
      // and b.z 2.5, t is 0.5 / 2 = 0.25 and the new z is 1.
      float t = (near_z - a.z) / (b.z - a.z);
      auto lerp = [t](float u, float v) { return u + (v - u) * t; };
      ViewVertex& o = out[n++];
      o.x = lerp(a.x, b.x);
      o.y = lerp(a.y, b.y);
      o.z = lerp(a.z, b.z);
      o.s = lerp(a.s, b.s);
      o.t = lerp(a.t, b.t);
      for (int k = 0; k < 4; k++) o.c[k] = lerp(a.c[k], b.c[k]);
    }
  }
  return n >= 3 ? n : 0;
}

RasterVertex to_raster_vertex(const DrawContext& ctx, const ViewVertex& v) {
  float px = 0, py = 0;
  // The projection is the caller's. It receives view-space coordinates and returns target pixels;
  // px and py stay 0 if it sets nothing.
  ctx.p.project(ctx.p.project_user, v.x, v.y, v.z, &px, &py);
  RasterVertex r;
  r.x = (double(px) - double(ctx.region_x)) * ctx.s;
  r.y = (double(py) - double(ctx.region_y)) * ctx.s;
  // Clipping has already removed everything in front of the near plane, which is raised to at
  // least 0.001, so this does not divide by zero.
  r.iz = 1.0f / v.z;
  const float attrs[6] = {v.s, v.t, v.c[0], v.c[1], v.c[2], v.c[3]};
  for (int k = 0; k < 6; k++) r.a_z[k] = attrs[k] * r.iz;
  return r;
}

// ---------------------------------------------------------------- [SECTION] Texels
int64_t wrap_coord(int64_t c, int64_t n, uint8_t mode, uint8_t mask) {
  if (mode == kHostMeshWrapClamp) {
    c = std::clamp<int64_t>(c, 0, n - 1);
  } else {
    const int64_t period = mask ? int64_t(1) << mask : n;
    // The period may exceed the texture: with n 32 and mask 6, coordinates 32 to 63 all show the
    // last texel, 31.
    if (c >= 0 && c < period) return std::min(c, n - 1);  // inside the first period: no division
    if (mode == kHostMeshWrapRepeat) {
      c %= period;
      // The remainder of a negative number is negative or zero in C++, so it is moved up by one
      // period.
      if (c < 0) c += period;
    } else {
      c %= 2 * period;
      if (c < 0) c += 2 * period;
      // The second half of the double period runs backwards: with period 32, coordinate 32 gives
      // 31 and 63 gives 0, so the edge texel appears twice in a row.
      if (c >= period) c = 2 * period - 1 - c;
    }
  }
  // Needed again after the wrap, since the result is below the period but not necessarily below n.
  return std::min(c, n - 1);
}

uint32_t texel(const HostMeshTexture& tex, int64_t x, int64_t y) {
  x = wrap_coord(x, tex.width, tex.wrap_s, tex.mask_s);
  y = wrap_coord(y, tex.height, tex.wrap_t, tex.mask_t);
  return tex.texels[size_t(y) * tex.width + size_t(x)];
}

// s and t are in texels, not in 0..1. The nearest texel is simply the one whose square contains
// the point.
Rgba sample_texture(const HostMeshTexture& tex, float s, float t, bool bilinear) {
  if (!bilinear) return unpack_argb(texel(tex, safe_floor(s), safe_floor(t)));
  // Texel centres lie at half coordinates. s = 2.5 gives fs = 2 and weight 0, so texel 2 alone; s
  // = 3 gives 2.5, an equal mix of texels 2 and 3.
  const double fs = double(s) - 0.5, ft = double(t) - 0.5;
  const int64_t x0 = safe_floor(fs), y0 = safe_floor(ft);
  const float ax = float(fs - double(x0)), ay = float(ft - double(y0));
  // Each neighbour is wrapped on its own, so filtering across the border follows the wrap mode.
  const Rgba c00 = unpack_argb(texel(tex, x0, y0)), c10 = unpack_argb(texel(tex, x0 + 1, y0));
  const Rgba c01 = unpack_argb(texel(tex, x0, y0 + 1)), c11 = unpack_argb(texel(tex, x0 + 1, y0 + 1));
  auto mix = [](const Rgba& a, const Rgba& b, float f) {
    return Rgba{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
  };
  return mix(mix(c00, c10, ax), mix(c01, c11, ax), ay);
}

// ---------------------------------------------------------------- [SECTION] Triangles
// Edge function of a -> b at p; the area of (p0, p1, p2) is edge(p0, p1, p2).
double edge(const RasterVertex& a, const RasterVertex& b, double px, double py) {
  // The sign tells on which side of the line a -> b the point lies, and zero means exactly on it.
  return (b.y - a.y) * (px - a.x) - (py - a.y) * (b.x - a.x);
}

void raster_triangle(DrawContext& ctx, const HostMeshMaterial& mat, float tint_alpha, const RasterVertex* v0,
                     const RasterVertex* v1, const RasterVertex* v2) {
  double area = (v1->y - v0->y) * (v2->x - v0->x) - (v2->y - v0->y) * (v1->x - v0->x);
  // Triangles without area would be divided by zero below, and a projection that gave NaN or
  // infinity is dropped here too.
  if (area == 0 || !std::isfinite(area)) return;
  const uint32_t flags = mat.flags;
  // The winding has to be read before the vertices are swapped, because the swap makes every area
  // positive. flip_winding exchanges the meaning of the two cull flags.
  bool w = area < 0;
  if (ctx.p.flip_winding) w = !w;
  if ((flags & kHostMeshCullA) && (flags & kHostMeshCullB)) return;
  if ((flags & kHostMeshCullA) && !w) return;
  if ((flags & kHostMeshCullB) && w) return;
  // With a positive area, inside means that all three edge functions are at least 0, so the loop
  // needs just one test for both windings.
  if (area < 0) {
    std::swap(v1, v2);
    area = -area;
  }
  // The bounding box is cut to the sample buffer, which keeps each index below within the arrays.
  // Both ends are inclusive; samples that rounding adds at the border fail the edge test.
  const int64_t x0 = std::max<int64_t>(safe_floor(std::min({v0->x, v1->x, v2->x})), 0);
  const int64_t x1 = std::min<int64_t>(safe_ceil(std::max({v0->x, v1->x, v2->x})), ctx.sw - 1);
  const int64_t y0 = std::max<int64_t>(safe_floor(std::min({v0->y, v1->y, v2->y})), 0);
  const int64_t y1 = std::min<int64_t>(safe_ceil(std::max({v0->y, v1->y, v2->y})), ctx.sh - 1);
  if (x0 > x1 || y0 > y1) return;
  bump(ctx.stats->triangles_rasterized);

  // A null texture means plain white later, so shade and material colours then act alone.
  const HostMeshTexture* tex =
      (flags & kHostMeshTextured) && mat.texture >= 0 ? &ctx.p.mesh->textures[mat.texture] : nullptr;
  const bool blending = flags & (kHostMeshBlend | kHostMeshAdditive);
  const Rgba ca{mat.color_a[0] / 255.0f, mat.color_a[1] / 255.0f, mat.color_a[2] / 255.0f, mat.color_a[3] / 255.0f};
  const Rgba cb{mat.color_b[0] / 255.0f, mat.color_b[1] / 255.0f, mat.color_b[2] / 255.0f, mat.color_b[3] / 255.0f};
  const float* tint = ctx.p.tint;

  for (int64_t j = y0; j <= y1; j++) {
    // Samples are tested at their centres, hence the 0.5.
    const double py = double(j) + 0.5;
    for (int64_t i = x0; i <= x1; i++) {
      const double px = double(i) + 0.5;
      // Each value belongs to the vertex opposite its edge. For (0,0), (0,4), (4,0) the area is
      // 16, and the point (0.5, 0.5) gives 12, 2 and 2, so weights 0.75, 0.125 and 0.125.
      const double e0 = edge(*v1, *v2, px, py), e1 = edge(*v2, *v0, px, py), e2 = edge(*v0, *v1, px, py);
      if (e0 < 0 || e1 < 0 || e2 < 0) continue;
      const float w0 = float(e0 / area), w1 = float(e1 / area), w2 = float(e2 / area);
      const float iz = w0 * v0->iz + w1 * v1->iz + w2 * v2->iz;
      if (!(iz > 0)) continue;
      const float z = 1.0f / iz;
      const size_t at = size_t(j) * size_t(ctx.sw) + size_t(i);
      // Smaller z is nearer. An equal depth passes, so of two surfaces at the same depth the later
      // one is drawn on top.
      if (!(flags & kHostMeshNoDepthTest) && ctx.depth[at] < z) continue;

      float a[6];
      // Weighted sum of attribute / z, times z, gives the attribute back with correct perspective.
      for (int k = 0; k < 6; k++) a[k] = (w0 * v0->a_z[k] + w1 * v1->a_z[k] + w2 * v2->a_z[k]) * z;

      Rgba c = tex ? sample_texture(*tex, a[0], a[1], flags & kHostMeshBilinear) : Rgba{1, 1, 1, 1};
      if (flags & kHostMeshShade) {
        c.r *= a[2];
        c.g *= a[3];
        c.b *= a[4];
        c.a *= a[5];
      }
      if (flags & kHostMeshLerpBA) {
        // The colour so far chooses between the two material colours per channel: 0 gives colour
        // B, 1 gives colour A, 0.5 the middle. The separate ColorA and ColorB factors are not
        // applied in this mode.
        c.r = cb.r + (ca.r - cb.r) * c.r;
        c.g = cb.g + (ca.g - cb.g) * c.g;
        c.b = cb.b + (ca.b - cb.b) * c.b;
      } else {
        if (flags & kHostMeshColorA) c.r *= ca.r, c.g *= ca.g, c.b *= ca.b;
        if (flags & kHostMeshColorB) c.r *= cb.r, c.g *= cb.g, c.b *= cb.b;
      }
      if (flags & kHostMeshAlphaA) c.a *= ca.a;
      if (flags & kHostMeshAlphaB) c.a *= cb.a;
      c.r = clamp01(c.r * tint[0]);
      c.g = clamp01(c.g * tint[1]);
      c.b = clamp01(c.b * tint[2]);
      float alpha = c.a * tint_alpha;
      // Texture and shade do not go below zero, but the caller's tint or an instance alpha may.
      // The alpha is brought into 0..1 here, and samples that fail the alpha test are skipped
      // before they can touch colour or depth.
      if (alpha < 0) {
        if (flags & kHostMeshAlphaTest) continue;
        alpha = 0;
        if (!blending) continue;
      } else if (alpha > 1) {
        alpha = 1;
      } else {
        if ((flags & kHostMeshAlphaTest) && alpha < 0.5f) continue;
        // Without blending a sample is either dropped at alpha 0 or written fully opaque; values
        // in between do not make it translucent.
        if (!blending && alpha <= 0) continue;
      }

      const Rgba stored = unpack_argb(ctx.color[at]);
      // There is something in the sample buffer to blend with, so it happens here and the target
      // image is not involved.
      if (blending && ctx.covered[at]) {
        float r, g, b;
        if (flags & kHostMeshAdditive) {
          r = stored.r + c.r * alpha;
          g = stored.g + c.g * alpha;
          b = stored.b + c.b * alpha;
        } else {
          r = stored.r + (c.r - stored.r) * alpha;
          g = stored.g + (c.g - stored.g) * alpha;
          b = stored.b + (c.b - stored.b) * alpha;
        }
        ctx.color[at] = pack_argb(255, r, g, b);
      } else if (blending) {
        // Nothing has been drawn at this sample yet. The colour is stored with its own alpha, and
        // resolve later mixes it with the target pixel by that amount.
        const uint8_t alpha_byte = to_byte(alpha);
        if (alpha_byte != 0) {
          ctx.color[at] = pack_argb(alpha_byte, c.r, c.g, c.b);
          ctx.covered[at] = 1;
        }
      } else {
        ctx.color[at] = pack_argb(255, c.r, c.g, c.b);
        ctx.covered[at] = 1;
      }
      if (!(flags & kHostMeshNoDepthWrite)) ctx.depth[at] = z;
    }
  }
}

// Draws a display list's triangles through matrix `m`.
void draw_list(DrawContext& ctx, const HostMeshDisplayList& dl, const float* m, float tint_alpha) {
  const HostMesh& mesh = *ctx.p.mesh;
  for (uint32_t t = dl.first_triangle; t < dl.first_triangle + dl.triangle_count; t++) {
    // Triangle, material and texture numbers index the mesh arrays directly, so the mesh must be
    // consistent before it is drawn.
    const HostMeshTriangle& tri = mesh.triangles[t];
    const HostMeshMaterial& mat = mesh.materials[tri.material];
    ViewVertex in[3], poly[4];
    for (int k = 0; k < 3; k++) {
      const HostMeshVertex& v = tri.v[k];
      float pos[3];
      transform_point(m, v.x, v.y, v.z, pos);
      const Rgba c = vertex_shade(ctx, mat, m, v);
      in[k] = {pos[0], pos[1], pos[2], v.s, v.t, {c.r, c.g, c.b, c.a}};
    }
    const int n = clip_near(in, ctx.p.near_plane, poly);
    if (n < 3) continue;
    RasterVertex rv[4];
    for (int k = 0; k < n; k++) rv[k] = to_raster_vertex(ctx, poly[k]);
    // A clipped quad is convex and is split as a fan from its first point, into 0 1 2 and 0 2 3.
    // Such a triangle can therefore count twice in triangles_rasterized.
    raster_triangle(ctx, mat, tint_alpha, &rv[0], &rv[1], &rv[2]);
    if (n == 4) raster_triangle(ctx, mat, tint_alpha, &rv[0], &rv[2], &rv[3]);
  }
}

// ---------------------------------------------------------------- [SECTION] Resolve
void write_pixel(HostMeshDrawStats& stats, int64_t x, int64_t y) {
  // Keeps a count and an inclusive bounding box of the target pixels that were changed.
  bump(stats.pixels_written);
  stats.min_x = std::min<int32_t>(stats.min_x, int32_t(x));
  stats.min_y = std::min<int32_t>(stats.min_y, int32_t(y));
  stats.max_x = std::max<int32_t>(stats.max_x, int32_t(x));
  stats.max_y = std::max<int32_t>(stats.max_y, int32_t(y));
}

// Averages the s x s samples of each region pixel and mixes the result into the target. Pixels
// with no visible sample are not written.
void resolve(DrawContext& ctx, int64_t w, int64_t h) {
  const int s = ctx.s;
  const float samples = float(s * s);
  uint8_t* base = static_cast<uint8_t*>(ctx.p.pixels);
  for (int64_t y = 0; y < h; y++) {
    for (int64_t x = 0; x < w; x++) {
      float sum_a = 0, sum[3] = {0, 0, 0};
      bool any = false;
      for (int sy = 0; sy < s; sy++) {
        const size_t row = size_t(y * s + sy) * size_t(ctx.sw);
        for (int sx = 0; sx < s; sx++) {
          const size_t at = row + size_t(x * s + sx);
          if (!ctx.covered[at]) continue;
          any = true;
          const Rgba c = unpack_argb(ctx.color[at]);
          sum_a += c.a;
          // Colours are weighted by alpha, so a faint sample adds little and uncovered samples do
          // not darken the average.
          sum[0] += c.a * c.r;
          sum[1] += c.a * c.g;
          sum[2] += c.a * c.b;
        }
      }
      if (!any || !(sum_a > 0)) continue;
      // Divided by all samples, not just the covered ones. With supersample 2 and one opaque red
      // sample of four, coverage is 0.25 while the colour stays pure red, so the edge is mixed in
      // at a quarter.
      const float coverage = sum_a / samples;
      const float col[3] = {sum[0] / sum_a, sum[1] / sum_a, sum[2] / sum_a};
      const int64_t tx = ctx.region_x + x, ty = ctx.region_y + y;
      // The stride is in bytes and may be larger than a row of pixels. The copies through memcpy
      // make no demand on the alignment of the rows.
      uint8_t* px = base + uint64_t(ty) * ctx.p.stride + 4 * uint64_t(tx);
      uint32_t target;
      std::memcpy(&target, px, 4);
      float out[3];
      // For a target word of 0 there is no background to mix with. At least half coverage writes
      // the plain colour and less leaves the pixel empty, so no edge is blended towards black.
      if (ctx.p.cutout_on_empty && target == 0) {
        if (coverage < 0.5f) continue;
        std::copy(col, col + 3, out);
      } else {
        const Rgba t = unpack_argb(target);
        out[0] = t.r + coverage * (col[0] - t.r);
        out[1] = t.g + coverage * (col[1] - t.g);
        out[2] = t.b + coverage * (col[2] - t.b);
      }
      const uint32_t value = pack_argb(255, out[0], out[1], out[2]);
      std::memcpy(px, &value, 4);
      write_pixel(*ctx.stats, tx, ty);
    }
  }
}

// ---------------------------------------------------------------- [SECTION] Drawing
// The usable instances: the first (at most 8) with a valid display list.
int usable_instances(const HostMeshDrawParams& p, const HostMeshInstance** out) {
  int n = 0;
  // The limit applies before the filter: an entry with an invalid display list still uses up one
  // of the places. A null array or a count of zero or less gives none.
  const int count = p.instances ? std::min(p.instance_count, kHostMeshMaxInstances) : 0;
  for (int i = 0; i < count; i++) {
    const HostMeshInstance& inst = p.instances[i];
    if (inst.display_list >= 0 && uint32_t(inst.display_list) < p.mesh->display_list_count) out[n++] = &inst;
  }
  return n;
}

struct Extent {
  // Starts as an inverted, empty range, so the first point sets both ends without a special case.
  float min_x = std::numeric_limits<float>::infinity(), min_y = min_x;
  float max_x = -min_x, max_y = -min_x;
  bool any = false;
};

void extent_of_list(const HostMeshDrawParams& p, const HostMeshDisplayList& dl, const float* m, Extent& e) {
  for (uint32_t t = dl.first_triangle; t < dl.first_triangle + dl.triangle_count; t++) {
    for (const HostMeshVertex& v : p.mesh->triangles[t].v) {
      float pos[3];
      transform_point(m, v.x, v.y, v.z, pos);
      // Vertices before the near plane are moved onto it and not clipped, so the projection is not
      // called with a z of zero or less.
      if (pos[2] < p.near_plane) pos[2] = p.near_plane;
      float px = 0, py = 0;
      p.project(p.project_user, pos[0], pos[1], pos[2], &px, &py);
      // One unusable projection would otherwise spoil the whole extent, so such a point is left
      // out.
      if (!std::isfinite(px) || !std::isfinite(py)) continue;
      e.min_x = std::min(e.min_x, px);
      e.min_y = std::min(e.min_y, py);
      e.max_x = std::max(e.max_x, px);
      e.max_y = std::max(e.max_y, py);
      e.any = true;
    }
  }
}

void reset_stats(HostMeshDrawStats& s) {
  s = {};
  // An empty box: the first pixel written replaces all four limits. If nothing is drawn, min stays
  // above max, which a reader of the statistics can test.
  s.min_x = s.min_y = std::numeric_limits<int32_t>::max();
  s.max_x = s.max_y = std::numeric_limits<int32_t>::min();
}

}  // namespace

void host_mesh_draw_params_init(HostMeshDrawParams* p) {
  if (!p) return;
  // Clears every field, pointers included. The caller still has to set mesh, pixels, project, size
  // and stride, or host_mesh_draw returns 0.
  std::memset(static_cast<void*>(p), 0, sizeof *p);
  p->pose = -1;
  // Elements 0, 5 and 10 are the diagonal of the 3x4 matrix, so the root starts as the identity.
  p->root_matrix[0] = p->root_matrix[5] = p->root_matrix[10] = 1.0f;
  p->near_plane = 1.0f;
  p->supersample = 1;
  p->light_direction[2] = -1.0f;
  // Full ambient and no diffuse light make lit surfaces plain white until the caller changes them.
  p->ambient = 1.0f;
  p->diffuse = 0.0f;
  for (float& t : p->tint) t = 1.0f;
}

// Places the limbs, measures what they cover, allocates sample buffers for that region only, draws
// and resolves. Returns the number of pixels written, so 0 stands for both a failure and a mesh
// that is not visible.
int host_mesh_draw(const HostMeshDrawParams* params) {
  if (!params || !params->mesh || !params->pixels || !params->project || params->width <= 0 ||
      params->height <= 0 || params->stride < 4 * uint64_t(params->width))
    return 0;
  HostMeshDrawStats own_stats;
  DrawContext ctx{};
  // A copy, so that normalising the light and raising the near plane do not change the caller's
  // parameters.
  ctx.p = *params;
  ctx.stats = params->stats ? params->stats : &own_stats;
  // Done before any later return, so the caller's statistics do not keep values from an earlier
  // draw.
  reset_stats(*ctx.stats);
  const HostMesh& mesh = *params->mesh;

  std::vector<HostMeshLimbPlacement> placed;
  try {
    placed.resize(mesh.limb_count);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  place_limbs(&mesh, params->pose, params->root_matrix, params->limb_callback, params->limb_user, placed.data());

  float* l = ctx.p.light_direction;
  const float len = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
  // A light direction of almost no length is left as it is, which avoids a division by zero.
  if (len > 0.000001f)
    for (int k = 0; k < 3; k++) l[k] /= len;
  // Written as a negated comparison so that NaN is replaced as well as values that are too small.
  if (!(ctx.p.near_plane > 0.001f)) ctx.p.near_plane = 0.001f;
  ctx.s = std::clamp(params->supersample, 1, kHostMeshMaxSupersample);

  // The drawing rectangle, [rx0, rx1) x [ry0, ry1).
  int64_t rx0 = 0, ry0 = 0, rx1 = params->width, ry1 = params->height;
  // A viewport without a positive width and height is ignored, and the whole image is used. The
  // sums are made in 64 bits, since x plus width may not fit in an int.
  if (params->viewport_width >= 1 && params->viewport_height >= 1) {
    rx0 = std::max<int64_t>(rx0, params->viewport_x);
    ry0 = std::max<int64_t>(ry0, params->viewport_y);
    rx1 = std::min<int64_t>(rx1, int64_t(params->viewport_x) + params->viewport_width);
    ry1 = std::min<int64_t>(ry1, int64_t(params->viewport_y) + params->viewport_height);
  }
  if (rx0 >= rx1 || ry0 >= ry1) return 0;

  // Extent pass: what the visible limbs and the instances cover on screen.
  Extent e;
  for (uint32_t i = 0; i < mesh.limb_count; i++) {
    // The drawing loop further down skips the same limbs, so the extent and the picture agree.
    if (!placed[i].visible) continue;
    const HostMeshDisplayList& dl = mesh.display_lists[placed[i].display_list];
    bump(ctx.stats->triangles_submitted, dl.triangle_count);
    extent_of_list(ctx.p, dl, placed[i].world, e);
  }
  const HostMeshInstance* instances[kHostMeshMaxInstances];
  const int n_instances = usable_instances(*params, instances);
  for (int k = 0; k < n_instances; k++) {
    const HostMeshDisplayList& dl = mesh.display_lists[instances[k]->display_list];
    bump(ctx.stats->triangles_submitted, dl.triangle_count);
    extent_of_list(ctx.p, dl, instances[k]->matrix, e);
  }
  if (ctx.stats->triangles_submitted == 0 || !e.any) return 0;

  // The region: the extent with a margin, cut to the drawing rectangle.
  ctx.region_x = std::max(rx0, safe_floor(e.min_x) - 1);
  // For an extent from 10.3 to 20.2 the range is [9, 23), which is 14 pixels. Cutting it to the
  // rectangle is what keeps resolve within the target image.
  ctx.region_y = std::max(ry0, safe_floor(e.min_y) - 1);
  const int64_t region_x1 = std::min(rx1, safe_ceil(e.max_x) + 2);
  const int64_t region_y1 = std::min(ry1, safe_ceil(e.max_y) + 2);
  if (ctx.region_x >= region_x1 || ctx.region_y >= region_y1) return 0;
  const int64_t w = region_x1 - ctx.region_x, h = region_y1 - ctx.region_y;
  ctx.sw = w * ctx.s;
  ctx.sh = h * ctx.s;

  // Nine bytes of scratch per sample; a size that cannot be held is a
  // failed allocation.
  const uint64_t limit = std::numeric_limits<size_t>::max() / 16;
  // Tested by division because the product itself could overflow. Width and supersample are at
  // least 1 here, so sw is not zero. The factor 16 leaves room for the multiplication by the
  // element size.
  if (uint64_t(ctx.sh) > limit / uint64_t(ctx.sw)) return 0;
  const uint64_t samples = uint64_t(ctx.sw) * uint64_t(ctx.sh);
  std::unique_ptr<float[], decltype(&std::free)> depth(static_cast<float*>(std::malloc(samples * sizeof(float))),
                                                        &std::free);
  std::unique_ptr<uint32_t[], decltype(&std::free)> color(static_cast<uint32_t*>(std::calloc(samples, 4)),
                                                          &std::free);
  std::unique_ptr<uint8_t[], decltype(&std::free)> covered(static_cast<uint8_t*>(std::calloc(samples, 1)),
                                                           &std::free);
  // Each buffer is released by its own pointer, so a partial failure leaks nothing.
  if (!depth || !color || !covered) return 0;
  // An infinite depth lets the first surface at a sample pass the depth test.
  std::fill(depth.get(), depth.get() + samples, std::numeric_limits<float>::infinity());
  ctx.depth = depth.get();
  ctx.color = color.get();
  ctx.covered = covered.get();

  // Limbs are drawn before instances into the same buffers. The order matters for blending and for
  // equal depths.
  for (uint32_t i = 0; i < mesh.limb_count; i++) {
    if (!placed[i].visible) continue;
    bump(ctx.stats->limbs_drawn);
    draw_list(ctx, mesh.display_lists[placed[i].display_list], placed[i].world, ctx.p.tint[3]);
  }
  for (int k = 0; k < n_instances; k++)
    draw_list(ctx, mesh.display_lists[instances[k]->display_list], instances[k]->matrix,
              ctx.p.tint[3] * instances[k]->alpha);

  resolve(ctx, w, h);
  return ctx.stats->pixels_written;
}

// Gives the position of one limb in the space of root_matrix's result. Pixels and projection are
// not needed, but the whole mesh is placed, with the same pose and callback as for drawing.
int host_mesh_limb_origin(const HostMeshDrawParams* params, uint32_t limb, float* out) {
  if (!params || !params->mesh || !out || limb >= params->mesh->limb_count) return 0;
  std::vector<HostMeshLimbPlacement> placed;
  try {
    placed.resize(params->mesh->limb_count);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  place_limbs(params->mesh, params->pose, params->root_matrix, params->limb_callback, params->limb_user,
              placed.data());
  // The translation column of the limb's matrix, elements 3, 7 and 11, is where its own origin
  // ends up.
  for (int r = 0; r < 3; r++) out[r] = placed[limb].world[4 * r + 3];
  return 1;
}
