// The widescreen shadow tilemap: worlds, their feeding and the tile queries.
//
// Index of this file:
// [SECTION] Layer records
// [SECTION] Setters
// [SECTION] World edits and queries
// [SECTION] Tile substitution
// [SECTION] VRAM writes
// [SECTION] Viewport motion estimate
// [SECTION] Frame pass

#include "snes/ws_shadow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "snes/ppu.h"
#include "snes/snes.h"
#include "snes/snes_switches.h"

//-----------------------------------------------------------------------------
// [SECTION] Layer records
//-----------------------------------------------------------------------------

namespace {

// The bitmaps are allocated as kCells / 8 bytes, so the cell count has to stay a multiple of 8.
constexpr size_t kCells = size_t(kWsWorldCols) * kWsWorldRows;
constexpr int kGridRows = 29, kGridCols = 32;
// Tried in this order, so the shortest fitting period wins. Each divides 64, which lets
// WsShadowTile carry the pattern across the map's wrap.
constexpr int kPeriods[3] = {4, 8, 16};

// A captured window of the map: entries and whether each is present.
struct Grid {
  // rows and cols say how much of the arrays is in use; cells beyond them may be left over from an
  // earlier capture.
  uint16_t entry[kGridRows][kGridCols];
  uint8_t present[kGridRows][kGridCols];
  int rows, cols;
};

// The live window of the previous viewport pass, with its position in tiles. estimate_shift
// compares the next window against it; it means nothing until history_valid is set.
struct History {
  uint8_t history_valid;
  uint32_t world_col, world_row;
  Grid grid;
  int32_t scroll_y;
};

// The period found for a map row when the view starts at column first. A period of 0 is a cached
// answer too: no repeat was found.
struct FoldRow {
  uint8_t valid;
  uint8_t first;
  uint8_t period;
};

// The setters fill in the wishes and positions, and WsShadowFrame derives the map fields from the
// PPU. armed is a request for the next frame pass, which moves it to capturing; the queries and
// the VRAM feed look at capturing. A cell's content counts only when its valid bit is set, and the
// prefill bit marks a guess that a game entry may replace.
struct Layer {
  uint8_t armed, capturing, wide_map, periodic_fold;
  int32_t dir_x;
  uint8_t tile_shift;
  uint32_t world_x, world_y;
  uint32_t scroll_x;
  int32_t scroll_y;
  uint16_t map_base;
  uint16_t* world_tiles;
  uint8_t* valid_bits;
  uint8_t* prefill_bits;
  uint8_t* stamps;
  uint32_t blank_tile;  // entry + 1, 0 = none
  History history;
  // Map base and mode of the previous frame pass (viewport mode resets on a change).
  uint8_t seen;
  uint16_t last_map_base;
  uint8_t last_retain;
  uint8_t retain_history;
  uint32_t capture_cols, west_keep, east_keep, respect_game_writes;
  uint8_t reject_east_echo;
  const uint16_t* fold_vram;
  FoldRow fold_cache[32];
};

Layer s_layers[2];
// These counts run on through WsShadowReset; nothing here sets them back.
uint64_t s_marginStats[2][kWsMarginStatCount];

Layer* layer_at(int layer) { return layer == 0 || layer == 1 ? &s_layers[layer] : nullptr; }

// tile_shift is 0 until the first frame pass has seen the PPU's mode, and 8-pixel tiles are
// assumed until then.
inline int shift_of(const Layer& L) { return L.tile_shift ? L.tile_shift : 3; }
inline bool has_world(const Layer& L) { return L.world_tiles != nullptr; }
// Takes signed 64-bit values so that columns left of the world, and sums past 32 bits, are refused
// instead of wrapping into range. Callers test here before narrowing to uint32_t for cell().
inline bool in_world(int64_t x, int64_t y) {
  return x >= 0 && y >= 0 && x < int64_t(kWsWorldCols) && y < int64_t(kWsWorldRows);
}
inline size_t cell(uint32_t x, uint32_t y) { return size_t(y) * kWsWorldCols + x; }
inline bool bit(const uint8_t* bits, size_t i) { return bits[i >> 3] >> (i & 7) & 1; }
inline void set_bit(uint8_t* bits, size_t i, bool on) {
  if (on) bits[i >> 3] |= uint8_t(1u << (i & 7));
  else bits[i >> 3] &= uint8_t(~(1u << (i & 7)));
}
// Besides the one fixed value, this accepts $0000 and $0200, since the mask ignores bit 9.
inline bool is_empty(uint16_t e) { return e == 0x0DAE || (e & 0xFDFF) == 0; }

// The flag lets WsShadowOnVramWrite leave at once when no layer listens. It has to be recomputed
// whenever capturing or a world's existence changes.
void update_feed() {
  g_ppu_taps.ws_shadow_feed = 0;
  for (const Layer& L : s_layers)
    if (L.capturing && has_world(L)) g_ppu_taps.ws_shadow_feed = 1;
}

// Also cleans up a half-finished allocation, as free accepts null pointers.
void free_world(Layer& L) {
  free(L.world_tiles);
  free(L.valid_bits);
  free(L.prefill_bits);
  free(L.stamps);
  L.world_tiles = nullptr;
  L.valid_bits = L.prefill_bits = L.stamps = nullptr;
}

// The tile entries themselves stay in memory; without their valid bits they are not read as map
// content.
void clear_world(Layer& L) {
  if (!has_world(L)) return;
  memset(L.valid_bits, 0, kCells / 8);
  memset(L.prefill_bits, 0, kCells / 8);
  memset(L.stamps, 0, kCells);
}

// Stores a game or screen entry: valid, no longer prefilled.
void put(Layer& L, uint32_t x, uint32_t y, uint16_t entry) {
  size_t i = cell(x, y);
  L.world_tiles[i] = entry;
  set_bit(L.valid_bits, i, true);
  set_bit(L.prefill_bits, i, false);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Setters
//-----------------------------------------------------------------------------

void WsShadowSetWorld(int layer, uint32_t world_x, uint32_t world_y) {
  // Arms the layer for one frame pass only, so it has to be called again for every frame. It also
  // sets the scroll to the world position; a differing scroll must be given with WsShadowSetScroll
  // after this call.
  Layer* L = layer_at(layer);
  if (!L) return;
  if (!has_world(*L)) {
    // Left uninitialised, unlike the other three: the cleared valid bits keep the contents from
    // being used.
    L->world_tiles = static_cast<uint16_t*>(malloc(kCells * sizeof(uint16_t)));
    L->valid_bits = static_cast<uint8_t*>(calloc(kCells / 8, 1));
    L->prefill_bits = static_cast<uint8_t*>(calloc(kCells / 8, 1));
    L->stamps = static_cast<uint8_t*>(calloc(kCells, 1));
    if (!L->world_tiles || !L->valid_bits || !L->prefill_bits || !L->stamps) {
      free_world(*L);
      *L = Layer{};
      update_feed();
      return;
    }
  }
  L->armed = 1;
  // An unchanged x keeps the last direction, which the VRAM feed needs to place writes to the
  // off-screen half of a wide map.
  if (world_x != L->world_x) L->dir_x = world_x > L->world_x ? 1 : -1;
  L->world_x = world_x;
  L->world_y = world_y;
  L->scroll_x = world_x;
  L->scroll_y = int32_t(world_y);
}

void WsShadowSetScroll(int layer, uint32_t scroll_x, int32_t scroll_y) {
  if (Layer* L = layer_at(layer)) {
    L->scroll_x = scroll_x;
    L->scroll_y = scroll_y;
  }
}

// Folding needs no world: it reads VRAM directly. The flag itself lasts until WsShadowReset, but
// arming lasts a single frame pass.
void WsShadowSetPeriodicFold(int layer) {
  if (Layer* L = layer_at(layer)) L->armed = L->periodic_fold = 1;
}

void WsShadowSetBlankTile(int layer, uint32_t entry) {
  // Stored one higher so that entry 0 remains a usable blank: 0 is kept as 1, and any value from
  // $10000 up switches the blank off.
  if (Layer* L = layer_at(layer)) L->blank_tile = entry < 0x10000 ? entry + 1 : 0;
}

void WsShadowSetRetainHistory(int layer, int on) {
  if (Layer* L = layer_at(layer)) L->retain_history = on ? 1 : 0;
}
void WsShadowSetCaptureCols(int layer, uint32_t n) {
  if (Layer* L = layer_at(layer)) L->capture_cols = n;
}
void WsShadowSetWestKeep(int layer, uint32_t n) {
  // A count of 0 selects the default of 12 columns in viewport_pass rather than keeping none.
  if (Layer* L = layer_at(layer)) L->west_keep = std::min<uint32_t>(n, 32);
}
void WsShadowSetEastKeep(int layer, uint32_t n) {
  if (Layer* L = layer_at(layer)) L->east_keep = std::min<uint32_t>(n, 32);
}
void WsShadowSetRespectGameWrites(int layer, uint32_t frames) {
  // Ages are measured in 8 bits, 0 to 255. The limit of 250 leaves some ages that count as old; at
  // 255 every stamp would block forced tiles for good.
  if (Layer* L = layer_at(layer)) L->respect_game_writes = std::min<uint32_t>(frames, 250);
}
void WsShadowSetRejectEastEcho(int layer, int on) {
  if (Layer* L = layer_at(layer)) L->reject_east_echo = on ? 1 : 0;
}

// Forgets the map contents, the history and the arming, but keeps the allocated worlds and the
// settings such as the blank tile, the keep counts and viewport mode.
void WsShadowReset() {
  for (Layer& L : s_layers) {
    clear_world(L);
    L.armed = L.capturing = L.periodic_fold = 0;
    L.history = History{};
    L.seen = 0;
    memset(L.fold_cache, 0, sizeof(L.fold_cache));
  }
  update_feed();
}

//-----------------------------------------------------------------------------
// [SECTION] World edits and queries
//-----------------------------------------------------------------------------

void WsShadowPrefillTile(int layer, uint32_t x, uint32_t y, uint16_t entry) {
  Layer* L = layer_at(layer);
  // World mode only: in viewport mode the rows are counted from the top of the view, and the west
  // viewport functions do the editing. The layer must be armed or capturing.
  if (!L || L->retain_history || !has_world(*L) || !(L->armed || L->capturing)) return;
  if (!in_world(x, y)) {
    s_marginStats[layer][kWsNewPrefills]++;
    return;
  }
  size_t i = cell(x, y);
  if (!bit(L->valid_bits, i)) {
    L->world_tiles[i] = entry;
    set_bit(L->valid_bits, i, true);
    set_bit(L->prefill_bits, i, true);
    // A prefilled cell may be refined by a later prefill, but one written by the game or read from
    // the screen is left alone.
    s_marginStats[layer][kWsNewPrefills]++;
  } else if (bit(L->prefill_bits, i) && L->world_tiles[i] != entry) {
    L->world_tiles[i] = entry;
    s_marginStats[layer][kWsReplacedPrefills]++;
  }
}

void WsShadowForceTile(int layer, uint32_t x, uint32_t y, uint16_t entry) {
  Layer* L = layer_at(layer);
  if (!L || L->retain_history || !has_world(*L) || !(L->armed || L->capturing) || !in_world(x, y)) return;
  size_t i = cell(x, y);
  uint32_t n = L->respect_game_writes;
  uint8_t s = L->stamps[i];
  // The age of the last game write, modulo 256: with the counter at 261 and a stamp of 254 it is 7
  // frames, so a limit of 10 keeps the game's entry. A stamp of 0 reads as no game write.
  if (n > 0 && s != 0 && ((snes_frame_counter - s) & 0xFF) <= n) return;
  put(*L, x, y, entry);
}

// The counterpart for viewport mode. y is a row of the view, below 16 or 29 by tile size, and x a
// world column. The view itself is refused because viewport_pass stores the live window there each
// frame.
static void west_viewport_edit(int layer, uint32_t x, uint32_t y, uint16_t entry, bool force) {
  Layer* L = layer_at(layer);
  if (!L || !L->retain_history || !has_world(*L)) return;
  uint32_t rows = shift_of(*L) == 4 ? 16 : kGridRows;
  // Only the columns west of the view, and only inside the world.
  if (x >= (L->world_x >> shift_of(*L)) || y >= rows || !in_world(x, y)) return;
  // Without force, any valid cell stays, whether or not it came from an earlier edit.
  if (!force && bit(L->valid_bits, cell(x, y))) return;
  put(*L, x, y, entry);
}
void WsShadowForceWestViewportTile(int layer, uint32_t x, uint32_t y, uint16_t entry) {
  west_viewport_edit(layer, x, y, entry, true);
}
void WsShadowPrefillWestViewportTile(int layer, uint32_t x, uint32_t y, uint16_t entry) {
  west_viewport_edit(layer, x, y, entry, false);
}

void WsShadowInvalidateTile(int layer, uint32_t x, uint32_t y) {
  Layer* L = layer_at(layer);
  // The prefill bit may stay behind; its readers check the valid bit first, and put clears it.
  if (L && has_world(*L) && in_world(x, y)) set_bit(L->valid_bits, cell(x, y), false);
}

void WsShadowExtendEdges(int, int, int) {}
void WsShadowExtendSolidEdges(int, int, int) {}
void WsShadowContinueSeam(int, int, int) {}

// Returns 0 and leaves out untouched when the cell is unknown. out may be null to ask only whether
// an entry exists.
int WsShadowLookupWorldTile(int layer, uint32_t x, uint32_t y, uint16_t* out) {
  Layer* L = layer_at(layer);
  if (!L || !has_world(*L) || !in_world(x, y) || !bit(L->valid_bits, cell(x, y))) return 0;
  if (out) *out = L->world_tiles[cell(x, y)];
  return 1;
}

// 0 for an unknown cell, 1 for a game or screen entry, 2 for a prefilled one.
int WsShadowDebugCell(int layer, uint32_t x, uint32_t y, uint16_t* out) {
  if (!WsShadowLookupWorldTile(layer, x, y, out)) return 0;
  return bit(s_layers[layer].prefill_bits, cell(x, y)) ? 2 : 1;
}

void WsShadowGetMarginStats(int layer, uint64_t out[kWsMarginStatCount]) {
  if (!out) return;
  if (layer_at(layer)) memcpy(out, s_marginStats[layer], sizeof(s_marginStats[0]));
  else memset(out, 0, sizeof(s_marginStats[0]));
}

// Reflects the last frame pass: a layer armed since then is not active yet. Either a world or
// periodic folding is enough.
int WsShadowLayerActive(int layer) {
  const Layer* L = layer_at(layer);
  if (!L || !L->capturing) return 0;
  if (L->periodic_fold) return L->periodic_fold;
  return has_world(*L) ? 1 : 0;
}

uint32_t WsShadowWorldX(int layer) { return layer_at(layer) ? s_layers[layer].world_x : 0; }
uint32_t WsShadowWorldY(int layer) { return layer_at(layer) ? s_layers[layer].world_y : 0; }
uint32_t WsShadowScrollX(int layer) { return layer_at(layer) ? s_layers[layer].scroll_x : 0; }
int32_t WsShadowScrollY(int layer) { return layer_at(layer) ? s_layers[layer].scroll_y : 0; }
uint32_t WsShadowPresentWorldY(int layer, int) {
  const Layer* L = layer_at(layer);
  if (!L) return 0;
  // In viewport mode world rows follow the view, so the vertical position that matters is the
  // scroll.
  return L->retain_history ? uint32_t(L->scroll_y) : L->world_y;
}

//-----------------------------------------------------------------------------
// [SECTION] Tile substitution
//-----------------------------------------------------------------------------

namespace {

// Column j (0-63) of map row r, as the folding sees the map.
inline uint16_t fold_entry(const Layer& L, int r, int j) {
  // A 64-column map is two 32-column screens $400 words apart, so column 40 of row 0 is at $408
  // from the base. The sum wraps within VRAM.
  uint32_t a = uint32_t(L.map_base) + uint32_t(r) * 32 + (j & 31) + 0x400u * ((j >> 5) & 1);
  return L.fold_vram[a & 0x7FFF];
}

// Looks for a repeat in the 31 columns from b on: with k = 4 the last pair compared is b + 26 and
// b + 30. The answer is cached per row and start column. VRAM writes do not clear it, so it holds
// until the next frame pass.
int fold_period(Layer& L, int r, int b) {
  FoldRow& c = L.fold_cache[r];
  if (c.valid && c.first == b) return c.period;
  int found = 0;
  for (int k : kPeriods) {
    bool fits = true;
    for (int i = 0; fits && i < 31 - k; i++)
      fits = fold_entry(L, r, (b + i) & 63) == fold_entry(L, r, (b + i + k) & 63);
    if (fits) {
      found = k;
      break;
    }
  }
  c = FoldRow{1, uint8_t(b), uint8_t(found)};
  return found;
}

}  // namespace

// Chooses the entry for a tile in the side margins, trying in turn the shadow world, the folded
// map, the blank tile and finally the entry the PPU had. Each outcome is counted by side.
uint16_t WsShadowTile(int layer, int x, int y, int hscroll, uint16_t map_address, uint16_t entry) {
  Layer* Lp = layer_at(layer);
  if (!Lp || !Lp->capturing) return entry;
  Layer& L = *Lp;
  const int s = shift_of(L), size = 1 << s;
  // A tile must lie wholly within the 256 pixels to pass unchanged. An 8-pixel tile at x = 250
  // ends at 258 and is treated as east margin.
  if (x >= 0 && x + size <= 256) return entry;
  const bool west = x < 0;
  uint64_t* stats = s_marginStats[layer];

  if (has_world(L)) {
    // The difference is the line within the view. World mode adds the world position; viewport
    // mode adds only the fine scroll, because world row 0 is the top visible row there. With
    // scroll_y = 100, y = 110 and 8-pixel tiles that is 10 + 4 = 14, so row 1.
    int64_t wy = ((int64_t(y) - L.scroll_y) & 0x3FF) +
                 (L.retain_history ? int64_t(L.scroll_y & (size - 1)) : int64_t(L.world_y));
    int64_t wx = int64_t(x) + L.world_x;
    if (wx >= 0 && wy >= 0) {
      int64_t cx = wx >> s, cy = wy >> s;
      if (in_world(cx, cy) && bit(L.valid_bits, cell(uint32_t(cx), uint32_t(cy)))) {
        stats[west ? kWsWestWorldHit : kWsEastWorldHit]++;
        return L.world_tiles[cell(uint32_t(cx), uint32_t(cy))];
      }
    }
    stats[west ? kWsWestWorldMiss : kWsEastWorldMiss]++;
  }

  // VRAM holds $8000 words: offsets from the map base wrap there.
  uint32_t off = uint32_t(map_address - L.map_base) & 0x7FFF;
  if (L.periodic_fold && L.fold_vram && off < 2048) {
    int r = (off >> 5) & 31;
    int b = (hscroll >> s) & 63;
    int k = fold_period(L, r, b);
    if (k > 0) {
      int j = int(off & 31) + ((off & 0x400) ? 32 : 0);
      // Distance from the view's first column, modulo the 64 columns of the map; 32 and more lie
      // outside.
      int d = (j - b) & 63;
      if (d < 32) return entry;  // the column is on screen
      stats[west ? kWsWestFold : kWsEastFold]++;
      // Replaces the column by the one in the same phase of the pattern. With b = 10 and k = 8,
      // column 9 has d = 63 and is read from 10 + 7 = 17, one period to its right.
      return fold_entry(L, r, (b + d % k) & 63);
    }
  }
  if (L.blank_tile) {
    stats[west ? kWsWestBlank : kWsEastBlank]++;
    return uint16_t(L.blank_tile - 1);
  }
  stats[west ? kWsWestFallback : kWsEastFallback]++;
  return entry;
}

//-----------------------------------------------------------------------------
// [SECTION] VRAM writes
//-----------------------------------------------------------------------------

void WsShadowOnVramWrite(uint16_t word_address, uint16_t value) {
  if (!g_ppu_taps.ws_shadow_feed) return;
  for (Layer& L : s_layers) {
    if (!L.capturing || !has_world(L)) continue;
    const int s = shift_of(L);
    // Wraps like VRAM addressing, so a write just below the map base becomes a large offset and is
    // refused by the size tests.
    const uint32_t d = uint32_t(word_address - L.map_base) & 0x7FFF;
    // Number of the 32-column screen holding the view's left edge, counted along the world.
    const int64_t l = int64_t(L.world_x >> (s + 5));
    int64_t col;
    if (L.wide_map) {
      if (d >= 2048) continue;
      int64_t screen = (d >> 10) & 1;
      if (screen == (l & 1)) col = (d & 31) + 32 * l;
      else col = (d & 31) + 32 * (L.dir_x < 0 ? l - 1 : l + 1);
    } else {
      if (d >= 1024) continue;
      col = (d & 31) + 32 * l;
    }
    const uint32_t r0 = L.world_y >> s;
    // The first world row from r0 down that shares the map row modulo 32: for r0 = 40 and map row
    // 5 it is 69.
    const int64_t row = int64_t(r0) + ((((d >> 5) & 31) - r0) & 31);
    if (!in_world(col, row)) continue;
    put(L, uint32_t(col), uint32_t(row), value);
    // Stamped only while the protection is on, for WsShadowForceTile to compare.
    if (L.respect_game_writes) L.stamps[cell(uint32_t(col), uint32_t(row))] = uint8_t(snes_frame_counter);
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Viewport motion estimate
//-----------------------------------------------------------------------------

namespace {

inline int sign(int v) { return (v > 0) - (v < 0); }

// How well the live window matches the history moved by t rows (live row i
// against history row i + t) over their common world columns (at most
// max_cols of them); -1 when fewer than 4 columns or 16 cells compare.
int ScoreLiveViewportDy(const History& h, const Grid& live, uint32_t live_col, int t, int max_cols) {
  int64_t lo = std::max<int64_t>(h.world_col, live_col);
  int64_t hi = std::min<int64_t>(int64_t(h.world_col) + h.grid.cols, int64_t(live_col) + live.cols);
  if (hi - lo < 4) return -1;
  hi = std::min<int64_t>(hi, lo + max_cols);
  int score = 0, cells = 0;
  for (int64_t w = lo; w < hi; w++) {
    int hc = int(w - h.world_col), lc = int(w - live_col);
    for (int i = 0; i < live.rows; i++) {
      int hr = i + t;
      if (hr < 0 || hr >= h.grid.rows) continue;
      if (h.grid.present[hr][hc]) {
        cells++;
        if (live.present[i][lc]) score += live.entry[i][lc] == h.grid.entry[hr][hc] ? 2 : 1;
      } else if (live.present[i][lc]) {
        cells++;
      }
    }
  }
  return cells > 15 ? score : -1;
}

void row_counts(const Grid& g, int* counts, int* total) {
  *total = 0;
  for (int r = 0; r < g.rows; r++) {
    counts[r] = 0;
    for (int c = 0; c < g.cols; c++) counts[r] += g.present[r][c];
    *total += counts[r];
  }
}

// The densest row (at least 5 cells, the later on ties); else the last row
// holding any cell; -1 for an empty grid.
int deck_row(const Grid& g) {
  int counts[kGridRows], total;
  row_counts(g, counts, &total);
  int best = -1, last = -1;
  for (int r = 0; r < g.rows; r++) {
    if (counts[r] >= 5 && (best < 0 || counts[r] >= counts[best])) best = r;
    if (counts[r]) last = r;
  }
  return best >= 0 ? best : last;
}

// The separate signals behind one decision; viewport_pass uses only apply, the rest serve the log.
// A positive value means that the content moved up: live row i shows what was in row i + 1.
struct Estimate {
  int est = 0, mass = 0, reveal = 0, deck = 0, world_dty = 0, apply = 0, ldeck = -1, best = -1;
  bool crossing = false;
};

// The world-move check: the move's sign when the history is valid, the move
// is 1-8 rows and the live window matches the moved history better than
// the unmoved one.
int world_move_check(const Layer& L, const Grid& live, uint32_t live_col, int move, int max_cols) {
  int m = std::abs(move);
  if (!L.history.history_valid || m < 1 || m > 8) return 0;
  int at_move = ScoreLiveViewportDy(L.history, live, live_col, move, max_cols);
  int at_zero = ScoreLiveViewportDy(L.history, live, live_col, 0, max_cols);
  if (at_move < 0) return 0;
  return (at_zero < 0 || at_zero < at_move) ? sign(move) : 0;
}

Estimate estimate_shift(const Layer& L, const Grid& live, uint32_t live_col) {
  Estimate e;
  const int s = shift_of(L), size = 1 << s;
  const History& h = L.history;
  e.world_dty = h.history_valid ? int(int64_t(L.world_y >> s) - int64_t(h.world_row)) : 0;
  if (h.history_valid) {
    int f_then = h.scroll_y & (size - 1), f_now = L.scroll_y & (size - 1);
    // The fine scroll has passed a tile edge: with 8-pixel tiles, from 5-7 to 0-2 or back. The
    // other signals are then passed over and only the world position is consulted.
    e.crossing = (f_then >= size - 3 && f_now < 3) || (f_then < 3 && f_now >= size - 3);
  }
  e.ldeck = deck_row(live);
  if (!h.history_valid || e.crossing) {
    e.apply = L.reject_east_echo ? 0 : world_move_check(L, live, live_col, e.world_dty, 4);
    return e;
  }
  // Best match over -8..8 rows.
  int zero = ScoreLiveViewportDy(h, live, live_col, 0, kGridCols);
  int best_t = 0;
  for (int t = -8; t <= 8; t++) {
    int sc = ScoreLiveViewportDy(h, live, live_col, t, kGridCols);
    if (sc > e.best) {
      e.best = sc;
      best_t = t;
    }
  }
  // The match must beat standing still by at least 2 points, so a near tie does not report motion.
  if (best_t != 0 && e.best >= 0 && (zero < 0 || e.best >= zero + 2)) e.est = best_t;
  // Mass: the row profile correlation.
  int H[kGridRows], Lc[kGridRows], ht, lt;
  row_counts(h.grid, H, &ht);
  row_counts(live, Lc, &lt);
  // Both windows need at least 8 cells, which also keeps mean_row from dividing by zero.
  if (ht >= 8 && lt >= 8) {
    int c0 = 0, cbest = -1, tbest = 0;
    for (int t = -8; t <= 8; t++) {
      int c = 0;
      for (int i = 0; i < live.rows; i++)
        if (i + t >= 0 && i + t < h.grid.rows) c += std::min(H[i + t], Lc[i]);
      if (t == 0) c0 = c;
      if (c > cbest) {
        cbest = c;
        tbest = t;
      }
    }
    // Profiles are compared by overlap, and a shift counts only when it gains more than 2 cells
    // over no shift.
    e.mass = (tbest == 0 || c0 + 2 >= cbest) ? 0 : sign(tbest);
    // Reveal: cells appearing at the top or bottom, else the mean rows.
    auto two = [](const int* n, int rows, bool top) {
      if (rows < 2) return rows ? n[0] : 0;
      return top ? n[0] + n[1] : n[rows - 2] + n[rows - 1];
    };
    int dtop = two(Lc, live.rows, true) - two(H, h.grid.rows, true);
    int dbot = two(Lc, live.rows, false) - two(H, h.grid.rows, false);
    // Together the two tests ask for a gain of 3 or more cells in the top two rows; smaller gains
    // are ignored. New cells at the top mean that the content moved down, hence -1.
    if (dtop > 1 && dtop != 2) {
      e.reveal = -1;
    } else if (dbot > 1 && dbot != 2) {
      e.reveal = 1;
    } else {
      auto mean_row = [](const int* n, int rows, int total) {
        int64_t sum = 0;
        for (int r = 0; r < rows; r++) sum += int64_t(r) * n[r];
        // Rounds in integers: four cells in row 3 and four in row 4 give (2 * 28 + 8) / 16 = 4.
        return int((2 * sum + total) / (2 * total));  // floor(mean + 1/2)
      };
      int mh = mean_row(H, h.grid.rows, ht), ml = mean_row(Lc, live.rows, lt);
      e.reveal = mh < ml ? -1 : mh > ml ? 1 : 0;
    }
    // Drops the reveal signal unless some shift matched better than no shift by more than 2, or no
    // shift could not be scored at all.
    if (!(zero < 0 || zero + 2 < e.best)) e.reveal = 0;
  }
  // Deck: the densest row of each grid.
  int hd = deck_row(h.grid);
  // A densest row that was 20 and is now 18 gives +1, the same sense as the other signals.
  if (hd >= 0 && e.ldeck >= 0 && hd != e.ldeck) e.deck = sign(hd - e.ldeck);

  // The first signal that is not zero decides, in this order. With echo rejection only the deck
  // and mass signals count.
  if (e.deck) e.apply = e.deck;
  else if (e.mass) e.apply = e.mass;
  else if (L.reject_east_echo) e.apply = 0;
  else if (e.reveal) e.apply = e.reveal;
  else if (e.est) e.apply = sign(e.est);
  else e.apply = world_move_check(L, live, live_col, e.world_dty, 4);
  return e;
}

// The first 16 estimates are printed regardless; after that only those with some signal, up to 200
// lines for both layers together.
void log_estimate(int layer, const Layer& L, const Estimate& e) {
  const bool on = snes_switches().ws_ylog;
  static int count = 0, printed = 0;
  if (!on || printed >= 200) return;
  bool signal = e.est || e.mass || e.reveal || e.deck || e.world_dty || e.apply;
  if (count++ >= 16 && !signal) return;
  printed++;
  fprintf(stderr,
          "[ws_ylog] est=%d mass=%d reveal=%d deck_d=%d world_dty=%d apply=%d ldeck=%d best=%d id=%d "
          "wy=%u sy=%u wrap=%d\n",
          e.est, e.mass, e.reveal, e.deck, e.world_dty, e.apply, e.ldeck, e.best, layer, L.world_y,
          uint32_t(L.scroll_y), e.crossing ? 1 : 0);
}

//-----------------------------------------------------------------------------
// [SECTION] Frame pass
//-----------------------------------------------------------------------------

void read_window(const Layer& L, const Ppu* ppu, Grid* g) {
  const int s = shift_of(L), size = 1 << s;
  // A view that starts inside a tile shows one more column. With 8-pixel tiles that would be 33,
  // which the grid's width cuts back to 32.
  int cols = (256 >> s) + ((L.world_x & uint32_t(size - 1)) ? 1 : 0);
  cols = std::min<int>(std::max<uint32_t>(uint32_t(cols), L.capture_cols), kGridCols);
  g->cols = cols;
  g->rows = s == 4 ? 16 : kGridRows;
  // The map is read at the scroll position, while the callers store the result at the world
  // position; the two may differ.
  const int top = L.scroll_y >> s, left = int(L.scroll_x >> s);
  for (int r = 0; r < g->rows; r++) {
    for (int c = 0; c < cols; c++) {
      uint32_t m;
      if (L.wide_map) {
        m = uint32_t(left + c) & 63;
        // Columns 32-63 lie in the second screen: column 40 becomes 8 + $400.
        if (m >= 32) m = m - 32 + 0x400;
      } else {
        m = uint32_t(left + c) & 31;
      }
      uint16_t e = ppu->vram[(L.map_base + uint32_t((top + r) & 31) * 32 + m) & 0x7FFF];
      g->entry[r][c] = e;
      g->present[r][c] = !is_empty(e);
    }
  }
}

// Viewport mode: rows of the view, the kept columns west of it moved by the
// estimated shift, the live window stored, and stale columns around dropped.
void viewport_pass(int index, Layer& L, const Grid& live) {
  const int s = shift_of(L);
  const int64_t W = int64_t(L.world_x >> s);
  const int rows = live.rows;
  const int64_t keep = L.west_keep ? L.west_keep : 12;

  Estimate e = estimate_shift(L, live, uint32_t(W));
  log_estimate(index, L, e);
  const int v = e.apply;

  // The live window is stored afresh below, so only the kept western columns have to be moved to
  // stay level with it.
  if (v != 0) {
    uint16_t col_entry[kGridRows];
    uint8_t col_valid[kGridRows];
    for (int64_t k = W - keep; k < W; k++) {
      if (!in_world(k, 0)) continue;
      const uint32_t x = uint32_t(k);
      // The column is copied out and invalidated first, because moving rows in place would
      // overwrite some that are still to be read. Rows with no valid source stay invalid.
      for (int r = 0; r < rows; r++) {
        size_t i = cell(x, uint32_t(r));
        col_entry[r] = L.world_tiles[i];
        col_valid[r] = bit(L.valid_bits, i);
        set_bit(L.valid_bits, i, false);
      }
      for (int r = 0; r < rows; r++) {
        int from = r + v;
        if (from < 0 || from >= rows || !col_valid[from]) continue;
        put(L, x, uint32_t(r), col_entry[from]);
      }
      // The uncovered row.
      const int ur = v < 0 ? 0 : rows - 1;
      if (bit(L.valid_bits, cell(x, uint32_t(ur)))) continue;
      // Mirrors the live window at the view's left edge: column W - 1 takes live column 0 and W -
      // 3 takes live column 2.
      int lc = int(std::clamp<int64_t>(W - 1 - k, 0, live.cols - 1));
      if (live.present[ur][lc]) {
        put(L, x, uint32_t(ur), live.entry[ur][lc]);
        continue;
      }
      if (v < 0) {
        for (int r = 1; r < rows; r++) {
          size_t i = cell(x, uint32_t(r));
          if (bit(L.valid_bits, i) && !is_empty(L.world_tiles[i])) {
            put(L, x, uint32_t(ur), L.world_tiles[i]);
            break;
          }
        }
      } else {
        for (int r = ur - 1; r >= 0; r--) {
          size_t i = cell(x, uint32_t(r));
          if (bit(L.valid_bits, i) && !is_empty(L.world_tiles[i])) {
            put(L, x, uint32_t(ur), L.world_tiles[i]);
            break;
          }
        }
      }
    }
  }

  // Store the live window; with echo rejection, a column past the first
  // screen width that repeats one of the first columns is dropped.
  const int screen_cols = 256 >> s;
  for (int c = 0; c < live.cols; c++) {
    const int64_t x = W + c;
    if (!in_world(x, 0)) continue;
    bool echo = false;
    // Only 16-pixel tiles get here: with 8-pixel tiles the screen is 32 columns wide and the
    // window holds no more than that.
    if (L.reject_east_echo && c >= screen_cols) {
      for (int p = 0; p < screen_cols && p < live.cols && !echo; p++) {
        bool same = true;
        for (int r = 0; r < rows && same; r++)
          same = live.entry[r][c] == live.entry[r][p] && live.present[r][c] == live.present[r][p];
        echo = same;
      }
    }
    for (int r = 0; r < rows; r++) {
      // Dropped rather than stored, so WsShadowTile goes on to its other sources for this column.
      if (echo) set_bit(L.valid_bits, cell(uint32_t(x), uint32_t(r)), false);
      else put(L, uint32_t(x), uint32_t(r), live.entry[r][c]);
    }
  }
  // Must follow the estimate, which still needed the previous window; this one becomes the basis
  // of the next pass.
  L.history.history_valid = 1;
  L.history.world_col = uint32_t(W);
  L.history.world_row = L.world_y >> s;
  L.history.grid = live;
  L.history.scroll_y = L.scroll_y;

  // Columns just outside the kept range lose their rows.
  const int drop_rows = s == 4 ? 20 : 33;
  const int64_t keep_lo = W - keep, keep_hi = W + int64_t(L.east_keep) + live.cols;
  // Clears 16 columns on the west side and 7 on the east. With W = 100, 12 kept, 32 live and no
  // east keep, those are 72-87 and 132-138, while 88-131 survive.
  for (int64_t x = keep_lo - 16; x < keep_hi + 7; x++) {
    if ((x >= keep_lo && x < keep_hi) || !in_world(x, 0)) continue;
    for (int r = 0; r < drop_rows; r++) set_bit(L.valid_bits, cell(uint32_t(x), uint32_t(r)), false);
  }
}

}  // namespace

void WsShadowFrame(const Ppu* ppu) {
  if (!ppu) return;
  for (int index = 0; index < 2; index++) {
    Layer& L = s_layers[index];
    // Arming is used up here: a layer whose setter was not called since the last pass stops
    // capturing, though its world stays allocated.
    L.capturing = L.armed;
    L.armed = 0;
    if (!L.capturing) continue;
    L.wide_map = ppu->bgsc[index] & 1;
    L.tile_shift = (ppu->bgmode >> (4 + index)) & 1 ? 4 : 3;
    // A register value of $61 gives base $6000 with the wide map bit set.
    L.map_base = uint16_t(((ppu->bgsc[index] & 0xFC) << 8) & 0x7FFF);
    if (L.periodic_fold) {
      L.fold_vram = ppu->vram;
      // VRAM may have changed since the last pass, so the periods have to be found again.
      memset(L.fold_cache, 0, sizeof(L.fold_cache));
    }
    // Compared with the previous capturing pass, and not on the very first, when there is nothing
    // to compare with.
    const bool changed = L.seen && (L.last_map_base != L.map_base || L.last_retain != L.retain_history);
    L.seen = 1;
    L.last_map_base = L.map_base;
    L.last_retain = L.retain_history;
    if (!has_world(L)) continue;

    static Grid live;  // emulation thread only
    read_window(L, ppu, &live);
    const int s = shift_of(L);
    // World mode stores the window at its true world position, where it stays valid after
    // scrolling out of view. Columns or rows outside the world are skipped.
    if (!L.retain_history) {
      const int64_t c0 = int64_t(L.world_x >> s), r0 = int64_t(L.world_y >> s);
      for (int r = 0; r < live.rows; r++)
        for (int c = 0; c < live.cols; c++)
          if (in_world(c0 + c, r0 + r)) put(L, uint32_t(c0 + c), uint32_t(r0 + r), live.entry[r][c]);
      continue;
    }
    // Another map base means another picture, and a switch of mode means rows counted differently;
    // neither the old cells nor the history can be matched with the new window.
    if (changed) {
      clear_world(L);
      L.history = History{};
    }
    viewport_pass(index, L, live);
  }
  // Last, because capturing may have changed for either layer.
  update_feed();
}
