// The widescreen shadow tilemap: tile-map entries for the columns beyond
// the view.
//
// Everything revolves around a layer's world: 4096 x 512 cells of BG1 or
// BG2 tile-map entries keyed by world tile coordinates, each with a valid
// bit, a "only prefilled" bit and the frame of the game's last write. The
// game's VRAM stores to the layer's map (`WsShadowOnVramWrite`) and a pass
// over the visible map every frame (`WsShadowFrame`) fill it; the
// background drawers ask `WsShadowTile` for every tile that reaches past the
// 256-column view and get the world's entry, a folded one (a repeating map
// row continued by its period) or a blank one instead of the wrapped map.
//
// In viewport mode (`WsShadowSetRetainHistory`) world rows are rows of the
// view, and the frame pass estimates from the previous frame's window how
// far the picture moved vertically, shifting the kept columns west of the
// view by one row when it did.
//
// A game's widescreen glue arms a layer every frame before the frame pass:
//
//   WsShadowSetWorld(0, camera_x, camera_y);   // BG1, world pixel position
//   WsShadowFrame(ppu);                         // once per frame
//   // the drawers now substitute BG1's off-view tiles
//
// A layer that was not armed before a frame pass is inactive for that
// frame. Layer indexes are 0 (BG1) and 1 (BG2); others are ignored (queries
// return 0). Emulation thread only. Snapshots do not carry the shadow.
#pragma once
#include <cstdint>

#include "snes/ppu_taps.h"

struct Ppu;

constexpr uint32_t kWsWorldCols = 4096;
constexpr uint32_t kWsWorldRows = 512;

// g_ppu_taps.ws_shadow_feed (ppu_taps.h) is nonzero while some layer
// captures into a world this frame: the PPU's VRAM stores call
// WsShadowOnVramWrite only then.

// ---------------------------------------------------------------- setters
void WsShadowSetWorld(int layer, uint32_t world_x, uint32_t world_y);
void WsShadowSetScroll(int layer, uint32_t scroll_x, int32_t scroll_y);
void WsShadowSetPeriodicFold(int layer);
// entry < 0x10000: tiles without an entry draw it; else no blank.
void WsShadowSetBlankTile(int layer, uint32_t entry);
void WsShadowSetRetainHistory(int layer, int on);
void WsShadowSetCaptureCols(int layer, uint32_t n);
void WsShadowSetWestKeep(int layer, uint32_t n);  // 0-32; 0 counts as 12
void WsShadowSetEastKeep(int layer, uint32_t n);  // 0-32
void WsShadowSetRespectGameWrites(int layer, uint32_t frames);  // 0-250
void WsShadowSetRejectEastEcho(int layer, int on);
// Clears both worlds' contents, arming, folding and history (keeps memory).
void WsShadowReset();

// ---------------------------------------------------------------- world edits
// Tile column x, tile row y.
void WsShadowPrefillTile(int layer, uint32_t x, uint32_t y, uint16_t entry);
void WsShadowForceTile(int layer, uint32_t x, uint32_t y, uint16_t entry);
void WsShadowForceWestViewportTile(int layer, uint32_t x, uint32_t y, uint16_t entry);
void WsShadowPrefillWestViewportTile(int layer, uint32_t x, uint32_t y, uint16_t entry);
void WsShadowInvalidateTile(int layer, uint32_t x, uint32_t y);
// Accepted for callers that use them; they do nothing.
void WsShadowExtendEdges(int layer, int arg0, int arg1);
void WsShadowExtendSolidEdges(int layer, int arg0, int arg1);
void WsShadowContinueSeam(int layer, int arg0, int arg1);

// ---------------------------------------------------------------- queries
int WsShadowLookupWorldTile(int layer, uint32_t x, uint32_t y, uint16_t* out);
// 0 invalid cell, 1 game or screen entry, 2 prefilled entry.
int WsShadowDebugCell(int layer, uint32_t x, uint32_t y, uint16_t* out);
// Counters of substituted tiles, in order: west/east world hit, west/east
// world miss, new prefills, replaced prefills, west/east fold, west/east
// blank, west/east fallback.
enum WsMarginStat {
  kWsWestWorldHit, kWsWestWorldMiss, kWsEastWorldHit, kWsEastWorldMiss, kWsNewPrefills,
  kWsReplacedPrefills, kWsWestFold, kWsEastFold, kWsWestBlank, kWsEastBlank, kWsWestFallback,
  kWsEastFallback, kWsMarginStatCount
};
void WsShadowGetMarginStats(int layer, uint64_t out[kWsMarginStatCount]);
int WsShadowLayerActive(int layer);
uint32_t WsShadowWorldX(int layer);
uint32_t WsShadowWorldY(int layer);
uint32_t WsShadowScrollX(int layer);
int32_t WsShadowScrollY(int layer);
// scroll_y in viewport mode, else world_y.
uint32_t WsShadowPresentWorldY(int layer, int x);
// The entry to draw for the tile whose first drawn pixel is at screen column
// x on layer line y (line + vertical scroll), given the entry `entry` read at
// VRAM word `map_address`.
uint16_t WsShadowTile(int layer, int x, int y, int hscroll, uint16_t map_address, uint16_t entry);

// ---------------------------------------------------------------- feeding
void WsShadowOnVramWrite(uint16_t word_address, uint16_t value);
// The per-frame pass: activates the armed layers and captures their view.
void WsShadowFrame(const Ppu* ppu);
