// The variant selector: input filtering and the banner.
//
// [SECTION] State and the group
// [SECTION] Input
// [SECTION] Banner
#include "host/variant_selector.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/snes_overlay_draw.h"

// ===========================================================================
// [SECTION] State and the group
// ===========================================================================

namespace {

// Player 1's buttons in the input word.
constexpr uint32_t kB = 1u << 0, kY = 1u << 1, kStart = 1u << 3, kUp = 1u << 4, kDown = 1u << 5, kLeft = 1u << 6,
                   kRight = 1u << 7, kA = 1u << 8, kX = 1u << 9;
// The low twelve bits of the input word. Edge detection and the held-back set work on these alone,
// so the bits above them pass through the filter unchanged.
constexpr uint32_t kPlayer1 = 0xFFFu;
// What the game loses while another variant is highlighted: everything but
// Select, L and R.
constexpr uint32_t kBrowseMask = 0x3FBu;
constexpr uint32_t kWramLast = 0x1FFFFu;

// Written into the frame by plain copy, so the alpha byte C0 lands in the pixels as it stands and
// nothing is blended here.
constexpr uint32_t kBannerColour = 0xC0101018u;
constexpr uint32_t kActiveNameColour = 0xFF6BE06Bu;
constexpr uint32_t kTextColour = 0xFFF0F0F0u;
constexpr uint32_t kDimColour = 0xFF8A8A96u;
constexpr uint32_t kStatusColour = 0xFFFF8A6Bu;
constexpr uint32_t kMarkColour = 0xFFFFD24Du;

// The one state shared by sync, filter, draw and take_switch. `group` holds registry entries
// without owning them, and `highlight` indexes `group`, not the registry.
struct Selector {
  ContentVariant* group[SNES_VARIANT_REGISTRY_CAPACITY] = {};
  int count = 0;
  bool built = false;
  uint32_t built_generation = 0;  // the registry's when the group was built
  int highlight = 0;
  int profile = 1;
  bool visible = false;
  // Player 1's buttons of the last filtered frame, kept so that a held button counts as one press.
  uint32_t previous = 0;
  // Buttons the selector has taken and still hides from the game; a bit leaves the set in the
  // first frame its button is up.
  uint32_t guard = 0;
  uint32_t frame = 0;
  bool pending = false;
  // The id is copied as text, so the request does not depend on a registry pointer staying good
  // until the host takes it.
  std::string pending_id;
  int pending_profile = 1;
};

Selector& sel() {
  static Selector s;
  return s;
}

// Collects the registry's variants that share the active one's selector group. Without an active
// variant the group is empty but still counts as built, so the filter does not retry until the
// registry's generation changes.
void build_group() {
  Selector& s = sel();
  s.count = 0;
  s.built = true;
  s.built_generation = snes_variant_registry_generation();
  const ContentVariant* active = snes_variant_active();
  if (!active) return;
  for (uint32_t i = 0; i < snes_variant_count(); i++) {
    ContentVariant* v = snes_variant_at(i);
    if (std::strcmp(v->declaration.selector_group, active->declaration.selector_group) == 0) s.group[s.count++] = v;
  }
  // A stable sort keeps variants with equal selector order in registry order, so their places do
  // not shift between rebuilds.
  std::stable_sort(s.group, s.group + s.count, [](const ContentVariant* a, const ContentVariant* b) {
    return snes_variant_selector_order(a) < snes_variant_selector_order(b);
  });
}

// The active variant's place in the group, or -1.
int active_index() {
  const Selector& s = sel();
  const ContentVariant* active = snes_variant_active();
  for (int i = 0; i < s.count; i++)
    if (s.group[i] == active) return i;
  return -1;
}

// An active variant outside the group gives index -1, which becomes 0, the first member.
void highlight_active() {
  Selector& s = sel();
  s.highlight = std::max(active_index(), 0);
  s.profile = snes_variant_active_profile();
}

// False when the active variant is not in the group: active_index() is then -1, which no valid
// highlight equals.
bool on_active() { return sel().count > 0 && sel().highlight == active_index(); }

bool condition_met(const uint8_t* wram) {
  const Selector& s = sel();
  const ContentVariant* active = snes_variant_active();
  // Two members at least are required here, so the filter can take remainders by `count` and index
  // the group once this has answered true.
  if (s.count < 2 || !active || !wram) return false;
  const SnesVariantDeclaration& d = active->declaration;
  // The address is checked against the last byte of the 128 KiB before it is used as an index.
  return d.has_selector_wram && d.selector_wram_address <= kWramLast &&
         wram[d.selector_wram_address] == d.selector_wram_value;
}

}  // namespace

void snes_variant_selector_sync() {
  Selector& s = sel();
  build_group();
  highlight_active();
  s.pending = false;
  s.pending_id.clear();
  s.guard = 0;
}

bool snes_variant_selector_visible() { return sel().visible; }
int snes_variant_selector_highlight_index() { return sel().highlight; }
int snes_variant_selector_highlight_profile() { return sel().profile; }

bool snes_variant_selector_take_switch(const ContentVariant** out_variant, int* out_profile) {
  Selector& s = sel();
  if (!s.pending) return false;
  // Cleared before the lookup, so a request whose variant has gone is dropped rather than tried
  // again, and the caller's outputs stay untouched.
  s.pending = false;
  // The request names its variant by id: the registry may have changed since.
  const ContentVariant* v = snes_variant_find(s.pending_id.c_str());
  if (!v) return false;
  if (out_variant) *out_variant = v;
  if (out_profile) *out_profile = s.pending_profile;
  return true;
}

// ===========================================================================
// [SECTION] Input
// ===========================================================================

uint32_t snes_variant_selector_filter_input(uint32_t input, const uint8_t* wram) {
  Selector& s = sel();
  s.frame++;
  // A rebuild may shorten the group; the range check on the highlight further down relies on
  // coming after it.
  if (!s.built || s.built_generation != snes_variant_registry_generation()) build_group();
  const uint32_t held = input & kPlayer1;
  const uint32_t pressed = held & ~s.previous;
  s.previous = held;
  // Has to run before new buttons are added: it drops the released ones, so a later press of the
  // same button reaches the game again.
  s.guard &= held;

  s.visible = condition_met(wram);
  if (!s.visible) {
    // While hidden, the highlight follows the active variant, so the banner opens on it. Buttons
    // taken earlier are still held back until released.
    highlight_active();
    return input & ~s.guard;
  }
  if (s.highlight < 0 || s.highlight >= s.count) highlight_active();

  if (pressed & (kLeft | kRight)) {
    const uint32_t button = (pressed & kLeft) ? kLeft : kRight;
    // Adding count - 1 steps left without a negative remainder: with 4 members, Left from 0 gives
    // (0 + 3) % 4 = 3, and Right from 3 gives 0.
    s.highlight = (s.highlight + (button == kLeft ? s.count - 1 : 1)) % s.count;
    // Any other variant starts at profile 1, so a choice made for one variant does not carry over
    // to the next.
    s.profile = on_active() ? snes_variant_active_profile() : 1;
    s.guard |= button;
  } else if (!on_active()) {
    // Profiles wrap within 1 to 3: Up from 1 gives 3, Down from 3 gives 1. Up wins when both are
    // pressed in one frame.
    if (pressed & kUp) s.profile = s.profile <= 1 ? 3 : s.profile - 1;
    else if (pressed & kDown) s.profile = s.profile >= 3 ? 1 : s.profile + 1;
    // A variant that is not ready takes the press without leaving a request.
    if ((pressed & (kA | kStart)) && s.group[s.highlight]->ready) {
      s.pending = true;
      s.pending_id = s.group[s.highlight]->declaration.id;
      s.pending_profile = s.profile;
    }
    if (pressed & (kB | kY | kX)) highlight_active();
    // The confirming or cancelling button is held back too. Otherwise B, which returns the
    // highlight to the active variant, would reach the game in the same frame.
    s.guard |= pressed & (kUp | kDown | kA | kStart | kB | kY | kX);
  }
  // On the active variant the game loses just the taken buttons; elsewhere it loses the whole
  // browse mask, including buttons held since before the highlight moved.
  return on_active() ? input & ~s.guard : input & ~(s.guard | kBrowseMask);
}

// ===========================================================================
// [SECTION] Banner
// ===========================================================================

namespace {

std::string upper(const char* text) {
  std::string out(text ? text : "");
  // toupper needs a value in the range of unsigned char, so a negative char is converted first.
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Counts 8 pixels a character: 10 characters at scale 1 on 256 pixels start at (256 - 80) / 2 =
// 88. Text wider than the frame gives a negative start.
int centred(int width, const std::string& text, int scale) { return (width - int(text.size()) * 8 * scale) / 2; }

}  // namespace

void snes_variant_selector_draw(uint32_t* pixels, int pitch, int width, int height) {
  const Selector& s = sel();
  if (!s.visible || !pixels || width <= 0 || height <= 0 || pitch < width * 4 || s.count == 0) return;
  const int k = width >= 512 ? 2 : 1;
  const int top = 4 * k, banner_h = 26 * k;
  if (top >= height) return;

  // The banner is composed on its own rows, then copied into the frame, so
  // nothing reaches past the frame's width whatever its pitch.
  std::vector<uint32_t> band(size_t(width) * size_t(banner_h), kBannerColour);
  uint32_t* b = band.data();
  const int hi = std::clamp(s.highlight, 0, s.count - 1);
  const ContentVariant* v = s.group[hi];
  const bool active = hi == active_index();
  // The arrows blink on the active variant alone, 16 frames hidden and 16 shown, counted by the
  // filter's calls; on other variants they stay lit.
  const bool blink_off = active && (s.frame / 16) % 2 == 0;

  const std::string name = upper(v->declaration.display_name);
  const int name_x = centred(width, name, k);
  snes_ovl_draw_text(b, width, banner_h, name_x, 3 * k, name.c_str(), active ? kActiveNameColour : kTextColour, k);
  if (s.count > 1 && !blink_off) {
    // Each arrow stands one blank character cell away from the name.
    snes_ovl_draw_char(b, width, banner_h, name_x - 16 * k, 3 * k, '<', kMarkColour, k);
    snes_ovl_draw_char(b, width, banner_h, name_x + int(name.size()) * 8 * k + 8 * k, 3 * k, '>', kMarkColour, k);
  }

  char line[SNES_VARIANT_STATUS_CAPACITY + 32];
  uint32_t colour;
  if (active) {
    std::snprintf(line, sizeof line, "PLAYING  PROFILE %d", snes_variant_active_profile());
    colour = kDimColour;
  } else if (v->ready) {
    std::snprintf(line, sizeof line, "PROFILE %d/%d  A: PLAY  B: BACK", s.profile, 3);
    colour = kTextColour;
  } else {
    std::snprintf(line, sizeof line, "%s", v->status);
    colour = kStatusColour;
  }
  const std::string second = upper(line);
  snes_ovl_draw_text(b, width, banner_h, centred(width, second, k), 13 * k, second.c_str(), colour, k);

  const int spacing = 6 * k, dot_w = 4 * k, dot_h = 2 * k;
  // With 3 members at scale 1 the row is 2 * 6 + 4 = 16 wide, so on 256 pixels the marks start at
  // 120, 126 and 132.
  const int row_w = (s.count - 1) * spacing + dot_w;
  const int dots_x = (width - row_w) / 2, dots_y = banner_h - 3 * k;
  for (int i = 0; i < s.count; i++)
    snes_ovl_fill_rect(b, width, banner_h, dots_x + i * spacing, dots_y, dot_w, dot_h,
                       i == hi ? kMarkColour : kDimColour);

  uint8_t* frame = reinterpret_cast<uint8_t*>(pixels);
  // Rows below the frame's end are cut off. The band is packed at `width` pixels a row while the
  // frame steps by `pitch`, hence the two offsets.
  for (int row = 0; row < banner_h && top + row < height; row++)
    std::memcpy(frame + size_t(top + row) * size_t(pitch), b + size_t(row) * size_t(width),
                size_t(width) * sizeof(uint32_t));
}
