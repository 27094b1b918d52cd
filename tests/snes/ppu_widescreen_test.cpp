// The widescreen, overlay and HD mode-7 configuration calls: what each
// accepts, refuses, clamps and clears.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "snes/ppu_widescreen.h"

namespace {

// Runs widescreen, overlay and HD mode-7 setup calls against a real PPU object and then reads its
// fields directly, without drawing a picture. Most of the work is one table: the loop at its end
// gives each row a newly initialised PPU, runs the row's call, compares the returned number unless
// the row expects -1, and then runs the row's check on the same PPU. A row that needs earlier
// settings has to make them inside its own call, because the PPU is freed before the next row
// starts. The line enhancer has a separate test, since it stores a callback and a user pointer.
struct PpuFree {
  // unique_ptr skips its deleter when it holds null, so a failed ppu_init never reaches ppu_free
  // through here.
  void operator()(Ppu* p) const { ppu_free(p); }
};
using PpuPtr = std::unique_ptr<Ppu, PpuFree>;

// One row: a call on a fresh PPU, its expected result (-1 = no result) and
// a check of the stored settings.
struct SetterCase {
  // Added to the failure text. All rows share the same two EXPECT lines, so this is what tells
  // them apart.
  const char* name;
  // Returns the value of the last call that matters. Calls made before it are setup, and their own
  // results are dropped. Setters without a result are followed by return -1, and pointer tests
  // become 0 or 1.
  std::function<int(Ppu*)> call;
  // The meaning of 0 and 1 depends on the function. The anchor, world mirror and elastic band
  // setters give 0 when they accept and 1 when they refuse. The elastic split, overlay and HD
  // mode-7 calls are the other way round: 1 is success and 0 is refusal. Copying an expected value
  // from a neighbouring row can therefore invert a test.
  int result;
  // Runs for every row, including those with result -1. Rows whose check just returns true are
  // decided by the result alone.
  std::function<bool(const Ppu*)> check;
};

// Only 16 bytes long, although some rows announce a surface of 1u << 24 bytes. That works as long
// as binding stores the pointer and leaves the pixels alone, so do not draw into it from a row.
// The fixed 4-byte alignment also matters: the misaligned row adds 2 to this address and relies on
// the sum not being a multiple of 4.
alignas(4) uint32_t g_surface[4];

TEST(WidescreenConfig, SettersCheckClampAndStore) {
  // Field order is src_x0, src_x1, dst_x0, dst_x1. Each 128-column source half is widened to 144
  // columns, and the two destinations meet exactly at 128. The arrays are static so that lambdas
  // without a capture can name them.
  static const PpuWsSegment kTwo[2] = {{0, 128, -16, 128}, {128, 256, 128, 272}};
  // The first destination ends at 130 and the second starts at 128, so two columns are claimed
  // twice.
  static const PpuWsSegment kOverlap[2] = {{0, 128, -16, 130}, {128, 256, 128, 272}};
  // The source ends one column past the 256-column picture, while the destination is within range.
  static const PpuWsSegment kSrcPast[1] = {{0, 257, 0, 256}};
  // The first and last bytes are nonzero so that the check covers both ends of the 16-byte copy.
  const uint8_t hints[16] = {0x81, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
  // Limits are probed on both sides. With 4-byte pixels, an overlay pitch of 3200 is 800 pixels
  // (272 + 256 + 272) and passes, while 3204 fails; 1022 is below 256 * 4 = 1024, and 1026 is not
  // a multiple of 4. For HD, 256 pixels at scale 2 need a pitch of 256 * 2 * 4 = 2048 and 224 * 2
  // = 448 lines, so a pitch of 2044 or one byte less than 2048 * 448 is refused.
  const std::vector<SetterCase> cases = {
      // Column geometry: caps and clamps.
      {"extra 300 caps at 272", [](Ppu* p) { PpuSetExtraSpace(p, 300); return -1; }, -1,
       [](const Ppu* p) { return p->extra_left == 272 && p->extra_right == 272 && p->extra_max == 272; }},
      {"extra 16", [](Ppu* p) { PpuSetExtraSpace(p, 16); return -1; }, -1,
       [](const Ppu* p) { return p->extra_left == 16 && p->extra_right == 16 && p->extra_max == 16; }},
      {"centered reserves only", [](Ppu* p) { PpuSetExtraSpaceCentered(p, 500); return -1; }, -1,
       [](const Ppu* p) { return p->extra_max == 272 && p->extra_left == 0 && p->extra_right == 0; }},
      {"side space clamps to 0..max, margin to 16",
       [](Ppu* p) { PpuSetExtraSpace(p, 40); PpuSetExtraSideSpace(p, -5, 99, 40); return -1; }, -1,
       [](const Ppu* p) { return p->extra_left == 0 && p->extra_right == 40 && p->ws_edge_margin == 16; }},
      {"side space within range",
       [](Ppu* p) { PpuSetExtraSpace(p, 40); PpuSetExtraSideSpace(p, 12, 30, 3); return -1; }, -1,
       [](const Ppu* p) { return p->extra_left == 12 && p->extra_right == 30 && p->ws_edge_margin == 3; }},
      // Bands made before PpuSetExtraSpace are gone after it.
      {"extra space clears the bands",
       [](Ppu* p) {
         // Whatever the check expects to find cleared is set first. Otherwise a zero found
         // afterwards would say nothing about PpuSetExtraSpace. A new kind of band needs a line
         // here as well as one in the check.
         PpuSetWidescreenLayerClamp(p, 1);
         PpuSetWidescreenLayerMirror(p, 2);
         PpuSetWidescreenLayerRepeat(p, 4);
         PpuSetWidescreenLayerStretchBand(p, 0, 1, 9);
         PpuSetWidescreenLayerRepeatBand(p, 1, 1, 9);
         PpuSetWidescreenLayerClampBand(p, 2, 1, 9);
         PpuSetWidescreenLayerAnchorBand(p, 0, 1, 9, 10, 20);
         PpuSetWidescreenLayerMarginGap(p, 1, 4, 4);
         PpuSetWidescreenLayerWorldMirrorBand(p, 0, 1, 9, 0, 300);
         PpuSetWidescreenLayerElasticBand(p, 0, 1, 9, kTwo, 2);
         PpuSetWidescreenLayerViewportInset(p, 0, 8, 8);
         PpuSetWidescreenWindowExpansion(p, 0x3F, 3);
         // The one setting in this list that has to survive the call below, with its value of 100
         // intact.
         PpuSetWidescreenBg3Widen(p, 100);
         // Has to come last, since the order is what the row tests. Callers must likewise choose
         // the extra space first and set up their bands after it.
         PpuSetExtraSpace(p, 32);
         return -1;
       },
       -1,
       [](const Ppu* p) {
         // Supplies zeroed arrays of the right size. Comparing whole arrays also covers the layers
         // and slots that the calls above did not name.
         Ppu zero{};
         return !p->ws_clamp_mask && !p->ws_mirror_mask && !p->ws_repeat_mask &&
                !memcmp(p->ws_stretch_band, zero.ws_stretch_band, sizeof(zero.ws_stretch_band)) &&
                !memcmp(p->ws_repeat_band, zero.ws_repeat_band, sizeof(zero.ws_repeat_band)) &&
                !memcmp(p->ws_clamp_band, zero.ws_clamp_band, sizeof(zero.ws_clamp_band)) &&
                !memcmp(p->ws_anchor_band, zero.ws_anchor_band, sizeof(zero.ws_anchor_band)) &&
                !memcmp(p->ws_margin_gap, zero.ws_margin_gap, sizeof(zero.ws_margin_gap)) &&
                !memcmp(p->ws_world_mirror_band, zero.ws_world_mirror_band, sizeof(zero.ws_world_mirror_band)) &&
                !memcmp(p->ws_elastic_band, zero.ws_elastic_band, sizeof(zero.ws_elastic_band)) &&
                !p->ws_inset_left[0] && !p->ws_inset_right[0] && !p->ws_window_expansion.layers &&
                !p->ws_window_expansion.windows && p->ws_bg3_widen_line == 100;  // not a band
       }},
      // HUD.
      {"hud split with a band", [](Ppu* p) { PpuSetWidescreenHudSplit(p, 0xB0, 40, 200); return -1; }, -1,
       [](const Ppu* p) {
         // 0xB0 without bit 7 is 0x30, or 48 lines. Bit 7 of hud_split belongs to the
         // always-visible setting, as the next row shows, so a line count must not switch it on.
         return p->hud_split == 0x30 && p->hud_obj_lines == 0x30 && p->hud_split_left == 40 && p->hud_split_right == 200;
       }},
      {"hud split with an empty band keeps bit 7",
       [](Ppu* p) { PpuSetWidescreenHudAlwaysVisible(p, 1); PpuSetWidescreenHudSplit(p, 0x30, 0, 200); return -1; }, -1,
       [](const Ppu* p) { return p->hud_split == 0x80 && p->hud_obj_lines == 0; }},
      {"hud oam band", [](Ppu* p) { PpuSetWsHudOamBand(p, 24, 16, 240); return -1; }, -1,
       [](const Ppu* p) { return p->hud_obj_lines == 24 && p->hud_split_left == 16; }},
      {"hud oam band refused", [](Ppu* p) { PpuSetWsHudOamBand(p, 24, 50, 50); return -1; }, -1,
       [](const Ppu* p) { return p->hud_obj_lines == 0; }},
      {"hud shift caps at 128", [](Ppu* p) { PpuSetWsHudOamShift(p, 500); return -1; }, -1,
       [](const Ppu* p) { return p->hud_oam_first == 0 && p->hud_oam_count == 128; }},
      {"hud range cut to 128 - first", [](Ppu* p) { PpuSetWsHudOamShiftRange(p, 120, 20); return -1; }, -1,
       [](const Ppu* p) { return p->hud_oam_first == 120 && p->hud_oam_count == 8; }},
      {"hud range 2 first 128 clears",
       [](Ppu* p) { PpuSetWsHudOamShiftRange2(p, 4, 4); PpuSetWsHudOamShiftRange2(p, 128, 4); return -1; }, -1,
       [](const Ppu* p) { return p->hud_oam_first2 == 0 && p->hud_oam_count2 == 0; }},
      // Layers.
      {"layer mask keeps 4 bits", [](Ppu* p) { PpuSetWidescreenLayerMask(p, 0xF5); return -1; }, -1,
       [](const Ppu* p) { return p->ws_layer_mask == 5; }},
      {"capture BG2", [](Ppu* p) { PpuSetMode2LayerCapture(p, 1); return PpuGetMode2LayerCapture(p) != nullptr; }, 1,
       [](const Ppu* p) { return p->layer_capture == 2; }},
      {"capture 7 is off", [](Ppu* p) { PpuSetMode2LayerCapture(p, 7); return PpuGetMode2LayerCapture(p) != nullptr; }, 0,
       [](const Ppu* p) { return p->layer_capture == 0; }},
      {"band on layer 4 ignored", [](Ppu* p) { PpuSetWidescreenLayerStretchBand(p, 4, 1, 9); return -1; }, -1,
       [](const Ppu* p) { return p->ws_stretch_band[3].y1 == 0 && p->ws_stretch_band[0].y1 == 0; }},
      {"anchor accepted", [](Ppu* p) { return PpuSetWidescreenLayerAnchorBandSlot(p, 1, 2, 10, 50, 32, 224); }, 0,
       [](const Ppu* p) { const auto& b = p->ws_anchor_band[2][1]; return b.y0 == 10 && b.y1 == 50 && b.x0 == 32 && b.x1 == 224; }},
      {"anchor x0 = 0 refused and cleared",
       [](Ppu* p) { PpuSetWidescreenLayerAnchorBand(p, 0, 10, 50, 32, 224); return PpuSetWidescreenLayerAnchorBand(p, 0, 10, 50, 0, 224); }, 1,
       [](const Ppu* p) { return p->ws_anchor_band[0][0].x1 == 0; }},
      {"anchor slot 2 refused", [](Ppu* p) { return PpuSetWidescreenLayerAnchorBandSlot(p, 2, 0, 10, 50, 32, 224); }, 1,
       [](const Ppu*) { return true; }},
      {"world mirror accepted", [](Ppu* p) { return PpuSetWidescreenLayerWorldMirrorBandSlot(p, 1, 0, 0, 100, 64, 1000); }, 0,
       [](const Ppu* p) { const auto& b = p->ws_world_mirror_band[0][1]; return b.y1 == 100 && b.x0 == 64 && b.x1 == 1000; }},
      {"world mirror x0 >= x1 refused",
       [](Ppu* p) { PpuSetWidescreenLayerWorldMirrorBand(p, 0, 0, 100, 64, 1000); return PpuSetWidescreenLayerWorldMirrorBand(p, 0, 0, 100, 64, 64); }, 1,
       [](const Ppu* p) { return p->ws_world_mirror_band[0][0].x1 == 0 && p->ws_world_mirror_band[0][0].y1 == 0; }},
      {"elastic accepted", [](Ppu* p) { return PpuSetWidescreenLayerElasticBandSlot(p, 5, 1, 0, 224, kTwo, 2); }, 0,
       [](const Ppu* p) {
         // The layer is the first index and the slot the second, the reverse of the argument
         // order: slot 5, layer 1 is found at [1][5].
         const auto& b = p->ws_elastic_band[1][5];
         // The entry just past count is expected to be zero.
         return b.count == 2 && b.seg[1].dst_x1 == 272 && b.seg[2].src_x1 == 0;
       }},
      {"elastic overlap refused and cleared",
       [](Ppu* p) { PpuSetWidescreenLayerElasticBand(p, 0, 0, 224, kTwo, 2); return PpuSetWidescreenLayerElasticBand(p, 0, 0, 224, kOverlap, 2); }, 1,
       [](const Ppu* p) { return p->ws_elastic_band[0][0].count == 0 && p->ws_elastic_band[0][0].y1 == 0; }},
      {"elastic source past 256 refused", [](Ppu* p) { return PpuSetWidescreenLayerElasticBand(p, 0, 0, 224, kSrcPast, 1); }, 1,
       [](const Ppu* p) { return p->ws_elastic_band[0][0].count == 0; }},
      {"elastic nine segments refused", [](Ppu* p) { return PpuSetWidescreenLayerElasticBand(p, 0, 0, 224, kTwo, 9); }, 1,
       [](const Ppu*) { return true; }},
      {"elastic split builds five segments",
       [](Ppu* p) { PpuSetExtraSpace(p, 16); return PpuSetWidescreenLayerElasticSplitBandSlot(p, 0, 0, 0, 224, 32, 64, 192, 224); }, 1,
       [](const Ppu* p) {
         // With 16 extra columns the outer pieces keep their width and move outwards: 0 to 32
         // lands on -16 to 16, and 224 to 256 on 240 to 272. The pieces between them stretch to
         // fill the space, so 32 to 64 becomes 16 to 64. The extra space must be set before the
         // split, because these edges are worked out from it.
         const auto& b = p->ws_elastic_band[0][0];
         return b.count == 5 && b.seg[0].dst_x0 == -16 && b.seg[0].dst_x1 == 16 && b.seg[1].dst_x0 == 16 &&
                b.seg[1].dst_x1 == 64 && b.seg[3].dst_x1 == 240 && b.seg[4].dst_x1 == 272;
       }},
      {"elastic split without sides is the identity",
       [](Ppu* p) { return PpuSetWidescreenLayerElasticSplitBandSlot(p, 0, 0, 0, 224, 64, 64, 192, 192); }, 1,
       [](const Ppu* p) {
         // Both sides are empty here (64 to 64 and 192 to 192), so a single unstretched segment
         // covers the picture. The next row empties only the right side, which gives 0 and no
         // segments.
         const auto& b = p->ws_elastic_band[0][0];
         return b.count == 1 && b.seg[0].src_x0 == 0 && b.seg[0].src_x1 == 256 && b.seg[0].dst_x1 == 256;
       }},
      {"elastic split with one side clears",
       [](Ppu* p) { return PpuSetWidescreenLayerElasticSplitBandSlot(p, 0, 0, 0, 224, 32, 64, 192, 192); }, 0,
       [](const Ppu* p) { return p->ws_elastic_band[0][0].count == 0; }},
      {"window expansion masks", [](Ppu* p) { PpuSetWidescreenWindowExpansion(p, 0xFF, 7); return -1; }, -1,
       [](const Ppu* p) { return p->ws_window_expansion.layers == 0x3F && p->ws_window_expansion.windows == 3; }},
      {"left hints set and cleared",
       [&](Ppu* p) { PpuWsSetOamLeftHints(p, hints); PpuWsSetOamRightHints(p, hints); PpuWsSetOamRightHints(p, nullptr); return -1; }, -1,
       [](const Ppu* p) {
         // The right mask held 0x81 before the null call, so its zero shows that null clears the
         // bits as well as the on flag. The left hints must come through untouched.
         return p->ws_left_hints.on == 1 && p->ws_left_hints.mask[0] == 0x81 && p->ws_left_hints.mask[15] == 0x80 &&
                p->ws_right_hints.on == 0 && p->ws_right_hints.mask[0] == 0;
       }},
      // Overlays: pitch and capture limits.
      {"overlay pitch 3200", [](Ppu* p) { return PpuBindOverlaySurface(p, 0, g_surface, 3200); }, 1,
       [](const Ppu* p) { return p->overlay_pitch[0] == 3200 && p->overlay_surface[0] == g_surface; }},
      {"overlay pitch 1022", [](Ppu* p) { return PpuBindOverlaySurface(p, 0, g_surface, 1022); }, 0,
       [](const Ppu* p) { return p->overlay_surface[0] == nullptr; }},
      {"overlay pitch 3204", [](Ppu* p) { return PpuBindOverlaySurface(p, 4, g_surface, 3204); }, 0,
       [](const Ppu* p) { return p->overlay_surface[4] == nullptr; }},
      {"overlay pitch 1026", [](Ppu* p) { return PpuBindOverlaySurface(p, 1, g_surface, 1026); }, 0,
       [](const Ppu* p) { return p->overlay_surface[1] == nullptr; }},
      {"overlay slot 5", [](Ppu* p) { return PpuBindOverlaySurface(p, 5, g_surface, 1024); }, 0,
       [](const Ppu*) { return true; }},
      {"overlay unbind clears the rectangle",
       [](Ppu* p) { PpuBindOverlaySurface(p, 2, g_surface, 1024); PpuSetOverlayCapture(p, 2, 0, 0, 8, 8, 1); return PpuBindOverlaySurface(p, 2, nullptr, 0); }, 1,
       [](const Ppu* p) { return p->overlay_surface[2] == nullptr && p->overlay_rect[2].x1 == 0; }},
      {"capture clipped to -272", [](Ppu* p) { return PpuSetOverlayCapture(p, 4, -300, 10, 100, 50, 0); }, 1,
       [](const Ppu* p) {
         // The right edge comes from the unclipped start: -300 + 100 = -200. Clipping then moves
         // only the left edge to -272, leaving 72 columns.
         const auto& r = p->overlay_rect[4];
         // A new capture in slot 4 starts with all 128 OAM entries; PpuSetOverlayOamRange narrows
         // that later, and a refused range leaves it at 128.
         return r.x0 == -272 && r.x1 == -200 && r.y0 == 10 && r.y1 == 60 && r.flags == 0 && r.oam_count == 128;
       }},
      {"capture clipped to 528 x 240", [](Ppu* p) { return PpuSetOverlayCapture(p, 1, 500, 230, 100, 50, 3); }, 1,
       [](const Ppu* p) {
         // 500 + 100 = 600 is cut to 528, which is 256 + 272, and 230 + 50 = 280 is cut to 240.
         const auto& r = p->overlay_rect[1];
         // Of the flags value 3 only bit 0 is kept. Slot 1 gets no OAM entries, unlike slot 4
         // above.
         return r.x1 == 528 && r.y1 == 240 && r.flags == 1 && r.oam_count == 0;
       }},
      {"capture zero width", [](Ppu* p) { return PpuSetOverlayCapture(p, 0, 0, 0, 0, 10, 0); }, 0,
       [](const Ppu*) { return true; }},
      {"capture clipped away", [](Ppu* p) { return PpuSetOverlayCapture(p, 0, 0, 240, 10, 10, 0); }, 0,
       [](const Ppu* p) { return p->overlay_rect[0].y1 == 0; }},
      {"oam range", [](Ppu* p) { PpuSetOverlayCapture(p, 4, 0, 0, 8, 8, 0); return PpuSetOverlayOamRange(p, 100, 28); }, 1,
       [](const Ppu* p) { return p->overlay_rect[4].oam_first == 100 && p->overlay_rect[4].oam_count == 28; }},
      {"oam range past 128", [](Ppu* p) { PpuSetOverlayCapture(p, 4, 0, 0, 8, 8, 0); return PpuSetOverlayOamRange(p, 100, 29); }, 0,
       [](const Ppu* p) { return p->overlay_rect[4].oam_count == 128; }},
      {"oam range without a rectangle", [](Ppu* p) { return PpuSetOverlayOamRange(p, 0, 8); }, 0,
       [](const Ppu*) { return true; }},
      // HD mode 7.
      {"hd 256 x 224 x 2", [](Ppu* p) { return PpuBindMode7HdSurface(p, g_surface, 2048u * 448, 2048, 256, 224, 2); }, 1,
       [](const Ppu* p) { return p->m7hd_surface == g_surface && p->m7hd_scale == 2 && p->m7hd_width == 256; }},
      {"hd width 257", [](Ppu* p) { return PpuBindMode7HdSurface(p, g_surface, 1u << 20, 4096, 257, 224, 2); }, 0,
       [](const Ppu* p) { return p->m7hd_surface == nullptr; }},
      {"hd width 802", [](Ppu* p) { return PpuBindMode7HdSurface(p, g_surface, 1u << 24, 8192, 802, 224, 2); }, 0,
       [](const Ppu*) { return true; }},
      {"hd scale 5", [](Ppu* p) { return PpuBindMode7HdSurface(p, g_surface, 1u << 24, 8192, 256, 224, 5); }, 0,
       [](const Ppu*) { return true; }},
      {"hd pitch too small", [](Ppu* p) { return PpuBindMode7HdSurface(p, g_surface, 1u << 24, 2044, 256, 224, 2); }, 0,
       [](const Ppu*) { return true; }},
      {"hd too few bytes", [](Ppu* p) { return PpuBindMode7HdSurface(p, g_surface, 2048u * 448 - 1, 2048, 256, 224, 2); }, 0,
       [](const Ppu*) { return true; }},
      {"hd misaligned pixels",
       [](Ppu* p) { return PpuBindMode7HdSurface(p, reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(g_surface) + 2), 1u << 24, 2048, 256, 224, 2); }, 0,
       [](const Ppu*) { return true; }},
      {"hd refusal keeps the binding",
       [](Ppu* p) { PpuBindMode7HdSurface(p, g_surface, 1024u * 224, 1024, 256, 224, 1); return PpuBindMode7HdSurface(p, g_surface, 1, 1024, 256, 224, 1); }, 0,
       [](const Ppu* p) { return p->m7hd_surface == g_surface && p->m7hd_scale == 1; }},
      {"hd unbind", [](Ppu* p) { PpuBindMode7HdSurface(p, g_surface, 1024u * 224, 1024, 256, 224, 1); return PpuBindMode7HdSurface(p, nullptr, 0, 0, 0, 0, 0); }, 1,
       [](const Ppu* p) { return p->m7hd_surface == nullptr && p->m7hd_pitch == 0 && p->m7hd_scale == 0; }},
  };
  for (const SetterCase& c : cases) {
    PpuPtr ppu(ppu_init());
    // ASSERT leaves the whole test, so a failed init cannot pass null to a row's call.
    ASSERT_TRUE(ppu);
    int r = c.call(ppu.get());
    // Because -1 means that there is nothing to compare, a function that can really return -1
    // would go unchecked here.
    if (c.result != -1) {
      EXPECT_EQ(r, c.result) << c.name;
    }
    // Runs even when the result was wrong, and EXPECT lets the remaining rows continue, so one run
    // reports every failing row.
    EXPECT_TRUE(c.check(ppu.get())) << c.name;
  }
}

// Registers a callback with a user pointer, then passes a null callback and expects both fields to
// be null.
TEST(WidescreenConfig, LineEnhancerDropsTheUserWithTheCallback) {
  PpuPtr ppu(ppu_init());
  int token = 0;
  // The lambda captures nothing, so it converts to a plain function pointer. Its state has to
  // travel through the user pointer instead.
  PpuSetWidescreenLineEnhancer(ppu.get(), [](Ppu*, int, int, void*) {}, &token);
  EXPECT_EQ(ppu->line_enhancer_user, &token);
  // Still passes &token on purpose: with a null user pointer the last check would pass even if the
  // setter simply stored its argument.
  PpuSetWidescreenLineEnhancer(ppu.get(), nullptr, &token);
  EXPECT_EQ(ppu->line_enhancer, nullptr);
  EXPECT_EQ(ppu->line_enhancer_user, nullptr);
}

}  // namespace
