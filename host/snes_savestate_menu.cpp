// The save-state browser and slot thumbnails (host/snes_savestate_menu.h).
//
// [SECTION] State
// [SECTION] Thumbnail files
// [SECTION] Opening, closing and the guest's input
// [SECTION] Navigation, loading and saving
// [SECTION] Panel
#include "host/snes_savestate_menu.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/util.h"
#include "host/snes_osd.h"
#include "host/snes_overlay_draw.h"
#include "runtime/save_ram.h"
#include "runtime/save_ram_keeper.h"
#include "runtime/snapshot.h"

// ===========================================================================
// [SECTION] State
// ===========================================================================

namespace {

constexpr int kSlots = 12;
constexpr int kPanelW = 512, kPanelH = 448;
// Rows of the 448-row panel; `snes_savestate_menu_title_height` scales the same value to other
// picture heights.
constexpr int kTitleBarH = 40;
constexpr uint32_t kB = 1u << 0, kSelect = 1u << 2, kUp = 1u << 4, kDown = 1u << 5, kA = 1u << 8, kX = 1u << 9,
                   kR = 1u << 11;
// Milliseconds a held direction waits before its second step, then between later steps.
constexpr int kRepeatFirstMs = 350, kRepeatNextMs = 90;

// The browser's state between frames, in one record.
struct BrowserState {
  int open;
  int selected;
  char status[48];
  // Set by whatever changes the panel's content and cleared by `rasterize_panel`. It starts at 1
  // because `panel` holds nothing drawn yet.
  int dirty = 1;
  // The last button word seen by either poll function. Both store into it and derive presses from
  // it, so a press shows up only in the first poll that receives the word.
  uint32_t prev_inputs;
  int repeat_dir;
  uint32_t repeat_next;
  // Buttons still withheld from the guest. Closing sets it; after that the filter can only clear
  // bits.
  uint32_t input_guard;
  uint32_t thumbs[kSlots][kOvlThumbPixels];
  int have_thumb[kSlots];
  // 0 makes the next redraw read all thumbnail files again.
  int thumbs_scanned;
  // The last picture noted while the browser was closed, so a slot saved from the browser gets the
  // game's image and not the panel's.
  uint32_t live_thumb[kOvlThumbPixels];
  int have_live_thumb;
  uint32_t panel[kPanelW * kPanelH];
};
BrowserState s_menu_state;
constexpr BrowserState* s_menu = &s_menu_state;

void SetStatus(const char* format, int slot) { snprintf(s_menu->status, sizeof s_menu->status, format, slot); }

// The slot's snapshot path; false when it does not fit.
bool SlotPath(int slot, char* buffer, size_t size) { return RtlSaveSlotPath(slot, buffer, size) > 0; }

// The slot's snapshot file exists and is not empty; its time when asked.
bool SlotFile(int slot, time_t* mtime) {
  char path[256];
  struct stat st{};
  if (!SlotPath(slot, path, sizeof path) || stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
    return false;
  if (mtime) *mtime = st.st_mtime;
  return true;
}

// What the slot holds: a missing file is a new slot; a file that is plainly
// no loadable snapshot (empty, foreign, cut short) is damaged, with the
// reason in `why`; anything else is saved, with its time.
int SlotState(int slot, time_t* mtime, char* why, size_t why_size) {
  char path[256];
  struct stat st{};
  why[0] = 0;
  // A path that does not fit counts as a new slot too. `mtime` is written for a saved slot only,
  // so callers set it beforehand.
  if (!SlotPath(slot, path, sizeof path) || stat(path, &st) != 0) return kSlotNew;
  if (!RtlSnapshotFileCheck(path, why, why_size)) return kSlotDamaged;
  if (mtime) *mtime = st.st_mtime;
  return kSlotSaved;
}

}  // namespace

// ===========================================================================
// [SECTION] Thumbnail files
// ===========================================================================

namespace {

void PutU32(uint8_t* p, uint32_t v) {
  // Written byte by byte, lowest first, so the file is the same whatever the host's byte order:
  // 128 becomes 80 00 00 00 in hex.
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool ThumbPath(int slot, char* out, size_t size) {
  char path[192];
  if (!SlotPath(slot, path, sizeof path)) return false;
  // snprintf returns the length it needed, so a result of `size` or more means the path was cut
  // and must not be used.
  return snprintf(out, size, "%s.thumb", path) < int(size);
}

// One slot's thumbnail file into pixels: false when it is missing or unreadable.
bool read_thumb(int slot, uint32_t* pixels) {
  char path[208];
  return ThumbPath(slot, path, sizeof path) && snes_slot_thumbnail_read(path, pixels);
}

void ScanThumbs() {
  for (int i = 0; i < kSlots; i++) s_menu->have_thumb[i] = read_thumb(i, s_menu->thumbs[i]);
  s_menu->thumbs_scanned = 1;
}

}  // namespace

bool snes_slot_thumbnail_write(const char* path, const uint32_t* pixels) {
  if (!path || !pixels) return false;
  // Static keeps the 57356 bytes off the stack; since calls share the buffer, they must not
  // overlap.
  static uint8_t file[kSlotThumbFileBytes];
  memcpy(file, "STHB", 4);
  PutU32(file + 4, kOvlThumbWidth);
  PutU32(file + 8, kOvlThumbHeight);
  for (int i = 0; i < kOvlThumbPixels; i++) PutU32(file + 12 + 4 * i, pixels[i]);
  return WriteFileAtomically(path, file, sizeof file);
}

bool snes_slot_thumbnail_read(const char* path, uint32_t* pixels) {
  if (!path || !pixels) return false;
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  static uint8_t file[kSlotThumbFileBytes];
  const size_t n = fread(file, 1, sizeof file, f);
  fclose(f);
  // Length, tag and dimensions are all checked before the first pixel is stored, which is what
  // leaves the caller's pixels untouched on failure.
  if (n != sizeof file || memcmp(file, "STHB", 4) != 0 || GetU32(file + 4) != uint32_t(kOvlThumbWidth) ||
      GetU32(file + 8) != uint32_t(kOvlThumbHeight))
    return false;
  for (int i = 0; i < kOvlThumbPixels; i++) pixels[i] = GetU32(file + 12 + 4 * i);
  return true;
}

// ===========================================================================
// [SECTION] Opening, closing and the guest's input
// ===========================================================================

namespace {

// `guard` is the set of buttons held at this moment. Without it the press that closed the browser
// would reach the guest on its next frame.
void Close(uint32_t guard) {
  s_menu->dirty = 1;
  s_menu->status[0] = 0;
  s_menu->open = 0;
  s_menu->repeat_dir = 0;
  s_menu->input_guard = guard;
}

bool BothHeld(uint32_t word) { return (word & (kSelect | kR)) == (kSelect | kR); }

}  // namespace

int snes_savestate_menu_poll_open(uint32_t inputs) {
  const uint32_t prev = s_menu->prev_inputs;
  s_menu->prev_inputs = inputs;
  // Opens only when the pair becomes complete. Keeping Select + R held does not open it again
  // after a close, because the previous word already had both.
  if (s_menu->open || !BothHeld(inputs) || BothHeld(prev)) return 0;
  s_menu->open = 1;
  s_menu->status[0] = 0;
  s_menu->dirty = 1;
  s_menu->thumbs_scanned = 0;
  s_menu->repeat_dir = 0;
  return 1;
}

int snes_savestate_menu_is_open() { return s_menu->open; }

void snes_savestate_menu_close() { Close(s_menu->prev_inputs); }

uint32_t snes_savestate_menu_filter_guest_input(uint32_t word) {
  // A bit stays only while its button is held. With Select + R (0x804) guarded, the word 0x804
  // passes 0; letting go of Select leaves 0x800 guarded; after R is released too, the next press
  // of either gets through. This needs the guest's word each frame, releases included.
  s_menu->input_guard &= word;
  return word & ~s_menu->input_guard;
}

void snes_savestate_menu_note_frame(const uint32_t* pixels, int width, int height) {
  // The picture from before opening has to survive while the panel is up, since a save made there
  // uses it.
  if (s_menu->open) return;
  if (snes_ovl_sample_thumbnail(s_menu->live_thumb, pixels, width, height)) s_menu->have_live_thumb = 1;
}

bool snes_savestate_menu_slot_saved(int slot) {
  s_menu->thumbs_scanned = 0;  // the browser reads them afresh
  char thumb[208];
  if (slot < 0 || slot >= kSlots || !s_menu->have_live_thumb || !ThumbPath(slot, thumb, sizeof thumb)) return false;
  return snes_slot_thumbnail_write(thumb, s_menu->live_thumb);
}

void snes_savestate_menu_stats(SnesSaveStateMenuStats* out) {
  if (!out) return;
  out->open = s_menu->open;
  out->selected = s_menu->selected;
  snprintf(out->status, sizeof out->status, "%s", s_menu->status);
  out->input_guard = s_menu->input_guard;
}

// ===========================================================================
// [SECTION] Navigation, loading and saving
// ===========================================================================

namespace {

void Select(int slot) {
  s_menu->selected = slot;
  s_menu->dirty = 1;
  s_menu->status[0] = 0;
}

// Loads or saves the selected slot. The outcome goes to the status line and, except when no path
// could be formed, to an on-screen message as well. Only a successful load closes the browser; a
// save leaves it open so that the new card can be seen.
void menu_submit(bool save) {
  const int slot = s_menu->selected, shown = slot + 1;
  RtlEnsureSaveDir();
  char path[256];
  if (!SlotPath(slot, path, sizeof path)) {
    SetStatus(save ? "SAVE FAILED: SLOT %02d" : "LOAD FAILED: SLOT %02d", shown);
    s_menu->dirty = 1;
    return;
  }
  s_menu->dirty = 1;
  if (!save) {
    if (!SlotFile(slot, nullptr)) {
      SetStatus("SLOT %02d IS EMPTY", shown);
      snes_osd_push_slot_empty(shown);
    } else if (RtlLoadSnapshot(path)) {
      snes_osd_push_slot_loaded(shown);
      // `snes_savestate_menu_poll_nav` has already stored the current word, so the A button that
      // started the load is withheld from the guest until released.
      Close(s_menu->prev_inputs);
    } else {
      SetStatus("LOAD FAILED: SLOT %02d", shown);
      const char* why = RtlSnapshotLoadError();
      char text[128];
      snprintf(text, sizeof text, "Slot %d did not load: %s", shown, *why ? why : "see the terminal");
      snes_osd_say(text, 4000);
    }
    return;
  }
  // A failed save stops here: the keeper is not told and the slot's thumbnail file stays as it
  // was.
  if (!RtlSaveSnapshot(path)) {
    SetStatus("SAVE FAILED: SLOT %02d", shown);
    return;
  }
  RtlSramKeeperStateSaved();
  // The thumbnail must be on disk before `ScanThumbs` reads the files back, otherwise the card
  // would keep its earlier picture. The scan also sets `thumbs_scanned` again, which this call
  // cleared.
  snes_savestate_menu_slot_saved(slot);
  ScanThumbs();
  SetStatus("SAVED SLOT %02d", shown);
  snes_osd_push_slot_saved(shown);
}

}  // namespace

void snes_savestate_menu_poll_nav(uint32_t inputs, uint64_t now_ms) {
  const uint32_t prev = s_menu->prev_inputs;
  s_menu->prev_inputs = inputs;
  if (!s_menu->open) return;
  const uint32_t pressed = inputs & ~prev;
  // Closing is tested before loading and saving, so B pressed together with A or X only closes.
  // The pair needs a fresh press of one of its buttons; still holding it from opening does
  // nothing.
  if (((pressed & (kSelect | kR)) && BothHeld(inputs)) || (pressed & kB)) {
    Close(inputs);
    return;
  }
  if (pressed & kA) {
    menu_submit(false);
    return;
  }
  if (pressed & kX) {
    menu_submit(true);
    return;
  }
  // Down wins when both directions are held.
  const int dir = (inputs & kDown) ? 1 : (inputs & kUp) ? -1 : 0;
  if (dir == 0) {
    s_menu->repeat_dir = 0;
    return;
  }
  const uint32_t now = uint32_t(now_ms);
  if (dir == s_menu->repeat_dir) {
    // The signed difference keeps working when the 32-bit millisecond count wraps: with
    // `repeat_next` 0x50 and `now` 0xFFFFFFF0 it is -96, still too early. A plain comparison would
    // step at once.
    if (int32_t(now - s_menu->repeat_next) < 0) return;
    s_menu->repeat_next = now + kRepeatNextMs;
  } else {
    // A new or reversed direction falls through and moves immediately; holding it moves again
    // after 350 ms and then every 90 ms.
    s_menu->repeat_dir = dir;
    s_menu->repeat_next = now + kRepeatFirstMs;
  }
  // Adding `kSlots` before the second remainder handles the negative case: from slot 0 upwards, -1
  // % 12 is -1, which becomes 11. From 11 downwards, 12 becomes 0.
  Select(((s_menu->selected + dir) % kSlots + kSlots) % kSlots);
}

void snes_savestate_menu_handle_key(int key, int repeat) {
  if (!s_menu->open || repeat) return;
  if (key == 27 || key == 8) {
    snes_savestate_menu_close();
    return;
  }
  // The keys 1 to 9 give slots 0 to 8, and 0, - and = continue with 9, 10 and 11, following the
  // number row of a US keyboard.
  if (key >= '1' && key <= '9') Select(key - '1');
  else if (key == '0') Select(9);
  else if (key == '-') Select(10);
  else if (key == '=') Select(11);
}

// ===========================================================================
// [SECTION] Panel
// ===========================================================================

namespace {

void Fill(int x, int y, int w, int h, uint32_t colour) { snes_ovl_fill_rect(s_menu->panel, kPanelW, kPanelH, x, y, w, h, colour); }
void Stroke(int x, int y, int w, int h, uint32_t colour) {
  snes_ovl_stroke_rect(s_menu->panel, kPanelW, kPanelH, x, y, w, h, colour);
}
void Text(int x, int y, const char* text, uint32_t colour, int scale = 1) {
  snes_ovl_draw_text(s_menu->panel, kPanelW, kPanelH, x, y, text, colour, scale);
}
void Button(int x, int y, char ch, uint32_t colour) { snes_ovl_draw_button(s_menu->panel, kPanelW, kPanelH, x, y, ch, colour); }

void DrawCard(int slot, int y) {
  const bool selected = slot == s_menu->selected;
  Fill(20, y - 3, 472, 106, selected ? 0xFF2B2830u : 0xFF191D27u);
  Stroke(20, y - 3, 472, 106, selected ? 0xFFFFD24Du : 0xFF303746u);
  char text[32];
  snprintf(text, sizeof text, "SLOT %02d", slot + 1);
  Text(32, y + 11, text, selected ? 0xFFFFD24Du : 0xFFE2E5EBu);
  time_t mtime = 0;
  char why[96];
  // The snapshot file is examined at each redraw, while pictures come from the last scan.
  const int state = SlotState(slot, &mtime, why, sizeof why);
  const bool saved = state == kSlotSaved;
  if (state == kSlotDamaged) {
    // Its reason where the date goes, on two lines when it is long.
    Fill(108, y, 116, 100, 0xFF2A1C20u);
    Stroke(108, y, 116, 100, 0xFF6B3A42u);
    Text(138, y + 43, "DAMAGED", 0xFFFF6B6Bu);
    constexpr size_t kLine = 30;
    char first[kLine + 1];
    size_t cut = strlen(why);
    if (cut > kLine) {
      // Searches back from position 30 for a space. With the last one at 27, the first line gets
      // 27 characters and the second starts at 28, skipping the space. Without any space the cut
      // falls at 30 and no character is dropped.
      cut = kLine;
      while (cut > 0 && why[cut] != ' ') cut--;
      if (cut == 0) cut = kLine;
    }
    snprintf(first, sizeof first, "%.*s", int(cut), why);
    const uint32_t colour = selected ? 0xFFFF9A9Au : 0xFFD08080u;
    Text(242, y + 33, first, colour);
    if (why[cut]) Text(242, y + 47, why + cut + (why[cut] == ' ' ? 1 : 0), colour);
    if (selected) Text(420, y + 81, "SELECT", 0xFFFFD24Du);
    return;
  }
  if (s_menu->have_thumb[slot]) {
    snes_ovl_draw_picture(s_menu->panel, kPanelW, kPanelH, 108, y, 116, 100, s_menu->thumbs[slot], kOvlThumbWidth,
                          kOvlThumbHeight);
    Stroke(108, y, 116, 100, 0xFF3A4352u);
  } else {
    Fill(108, y, 116, 100, 0xFF242A35u);
    Stroke(108, y, 116, 100, 0xFF3A4352u);
    if (saved) Text(142, y + 43, "SAVED", 0xFF9AA3B2u);
    else Text(142, y + 43, "NEW", 0xFF707887u);
  }
  char when[32] = "NEW SLOT";
  if (saved) {
    struct tm local{};
    if (localtime_r(&mtime, &local)) strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
  }
  Text(242, y + 39, when, selected ? 0xFFFFFFFFu : 0xFFB2B8C2u);
  if (selected) Text(420, y + 81, "SELECT", 0xFFFFD24Du);
}

void rasterize_panel() {
  if (!s_menu->thumbs_scanned) ScanThumbs();
  for (uint32_t& p : s_menu->panel) p = 0xFF0F1118u;
  Fill(0, 0, 512, kTitleBarH, 0xFF171B25u);
  Text(20, 12, "SAVE STATES", 0xFFFFD24Du, 2);
  Text(384, 16, "SELECT+R MENU", 0xFFB8BDC8u);
  int first = s_menu->selected - 1;
  // Keeps the selection in the middle card where possible: slot 5 shows 4 to 6, while slot 0 shows
  // 0 to 2 and slot 11 shows 9 to 11, labelled "10-12 / 12".
  first = first < 0 ? 0 : first > kSlots - 3 ? kSlots - 3 : first;
  char range[32];
  snprintf(range, sizeof range, "%02d-%02d / %02d", first + 1, first + 3, kSlots);
  Text(20, 42, range, 0xFF7F8796u);
  const int tops[3] = {55, 167, 279};
  for (int c = 0; c < 3; c++) DrawCard(first + c, tops[c]);
  Fill(0, 388, 512, 60, 0xFF171B25u);
  Button(20, 398, 'A', 0xFF6BE06Bu);
  Text(44, 402, "LOAD", 0xFFE2E5EBu);
  Button(116, 398, 'X', 0xFF5FA8FFu);
  Text(140, 402, "SAVE", 0xFFE2E5EBu);
  Button(212, 398, 'B', 0xFFFF6B6Bu);
  Text(236, 402, "BACK", 0xFFE2E5EBu);
  Text(316, 402, "UP DOWN SLOT", 0xFF7F8796u);
  Text(20, 422, "KEYS: ARROWS SLOT  X LOAD  S SAVE  ESC BACK  1-9 JUMP", 0xFFB8BDC8u);
  if (s_menu->status[0]) Text(20, 436, s_menu->status, 0xFFFFD24Du);
  s_menu->dirty = 0;
}

}  // namespace

int snes_savestate_menu_slot_state(int slot, char* why, size_t why_size) {
  char scratch[96];
  // `SlotState` writes to `why` unconditionally, so a caller without a buffer gets this one.
  if (!why || why_size == 0) {
    why = scratch;
    why_size = sizeof scratch;
  }
  if (slot < 0 || slot >= kSlots) {
    why[0] = 0;
    return kSlotNew;
  }
  return SlotState(slot, nullptr, why, why_size);
}

// Rounds up so that the bar is covered completely: for 240 rows 9600 / 448 is 21.4 and the result
// is 22; for 224 rows it is exactly 20.
int snes_savestate_menu_title_height(int height) { return (kTitleBarH * height + kPanelH - 1) / kPanelH; }

int snes_savestate_menu_overlay_image(const uint32_t** pixels, int* width, int* height) {
  const bool open = s_menu->open != 0;
  // Redraws only after a change. The returned pointer stays the same between calls, but the next
  // redraw overwrites its pixels.
  if (open && s_menu->dirty) rasterize_panel();
  if (pixels) *pixels = open ? s_menu->panel : nullptr;
  if (width) *width = open ? kPanelW : 0;
  if (height) *height = open ? kPanelH : 0;
  return open ? 1 : 0;
}
