// The runtime menu's standard item set, built from a bit set.
#include <cstdlib>
#include <cstring>

#include "launcher/runtime_ui/recomp_runtime_ui.h"

namespace {

// Items point straight at these arrays, which live as long as the program. A position in the array
// is the item's value, since these choices start at 0 and have no value table.
const char* const kFullscreenLabels[] = {"Windowed", "Borderless", "Exclusive"};
const char* const kTextureFilterLabels[] = {"Nearest", "Linear"};
const char* const kFmvFilterLabels[] = {"Nearest", "Bilinear", "Sharp", "Bicubic"};

// These numbers are the type codes of RecompRuntimeUiItem and must stay equal to them, as they are
// copied into `type` unchanged.
enum Kind { kToggle = 0, kRange = 1, kChoice = 2, kAction = 3 };

// A template for one item: creation copies it and then replaces what depends on the description,
// namely the two scale maxima and the view mode's choices.
struct Standard {
  uint64_t flag;
  const char* key;
  const char* section;
  const char* label;
  int type;
  int min, max, step;  // a range's maximum 0: taken from the description
  const char* const* labels;
  uint64_t label_count;
  const char* help;
};

// Creation order.
const Standard kStandard[] = {
    {RECOMP_RUNTIME_UI_ITEM_FULLSCREEN, "display.fullscreen", "Display", "Fullscreen", kChoice, 0, 2, 1,
     kFullscreenLabels, 3, "Choose windowed or fullscreen output."},
    {RECOMP_RUNTIME_UI_ITEM_WINDOW_SCALE, "display.window_scale", "Display", "Window scale", kRange, 1, 0, 1, nullptr, 0,
     "Resize the window in native-size steps."},
    {RECOMP_RUNTIME_UI_ITEM_VIEW_MODE, "display.view_mode", "Display", "View mode", kChoice, 0, 2, 1, nullptr, 0,
     "Native, fixed widescreen, or live window aspect."},
    {RECOMP_RUNTIME_UI_ITEM_WIDESCREEN_HUD, "display.widescreen_hud", "Display", "Edge HUD", kToggle, 0, 1, 1, nullptr,
     0, "Anchor status groups to widescreen edges."},
    {RECOMP_RUNTIME_UI_ITEM_INTEGER_SCALE, "graphics.integer_scale", "Graphics", "Integer scaling", kToggle, 0, 1, 1,
     nullptr, 0, "Snap output to whole native-pixel multiples."},
    {RECOMP_RUNTIME_UI_ITEM_LINEAR_FILTER, "graphics.linear_filter", "Graphics", "Linear filter", kToggle, 0, 1, 1,
     nullptr, 0, "Smooth the final game image."},
    {RECOMP_RUNTIME_UI_ITEM_TEXTURE_FILTER, "graphics.texture_filter", "Graphics", "Texture filtering", kChoice, 0, 1, 1,
     kTextureFilterLabels, 2, "Choose nearest or linear sampling."},
    {RECOMP_RUNTIME_UI_ITEM_FMV_FILTER, "graphics.fmv_filter", "Graphics", "FMV filtering", kChoice, 0, 3, 1,
     kFmvFilterLabels, 4, "Choose how full-motion video is scaled up."},
    {RECOMP_RUNTIME_UI_ITEM_RESOLUTION_SCALE, "graphics.resolution_scale", "Graphics", "Resolution scale", kRange, 1, 0,
     1, nullptr, 0, "Set the internal rendering resolution."},
    {RECOMP_RUNTIME_UI_ITEM_COLOR_CORRECTION, "graphics.color_correction", "Graphics", "Color correction", kToggle, 0, 1,
     1, nullptr, 0, "Use display-aware handheld color correction."},
    {RECOMP_RUNTIME_UI_ITEM_LCD_GHOSTING, "graphics.lcd_ghosting", "Graphics", "LCD ghosting", kToggle, 0, 1, 1, nullptr,
     0, "Simulate the original LCD response."},
    {RECOMP_RUNTIME_UI_ITEM_AUDIO, "audio.enabled", "Audio", "Audio", kToggle, 0, 1, 1, nullptr, 0,
     "Enable or mute game audio output."},
    {RECOMP_RUNTIME_UI_ITEM_VOLUME, "audio.volume", "Audio", "Volume", kRange, 0, 100, 5, nullptr, 0,
     "Set the in-game mixer volume."},
    {RECOMP_RUNTIME_UI_ITEM_RESUME, "system.resume", "System", "Resume game", kAction, 0, 0, 0, nullptr, 0,
     "Close settings and return to the game."},
    {RECOMP_RUNTIME_UI_ITEM_SAVE_STATE, "system.save_state", "System", "Save state", kAction, 0, 0, 0, nullptr, 0,
     "Save the current state."},
    {RECOMP_RUNTIME_UI_ITEM_LOAD_STATE, "system.load_state", "System", "Load state", kAction, 0, 0, 0, nullptr, 0,
     "Load the current state slot."},
    {RECOMP_RUNTIME_UI_ITEM_RESET, "system.reset", "System", "Reset game", kAction, 0, 0, 0, nullptr, 0,
     "Reset the emulated machine."},
};

}  // namespace

// Works in two passes over kStandard: the first counts the chosen rows so that one exact array can
// be allocated, the second fills it. Both must apply the same test, or the fill would overrun the
// array or leave blank items.
RecompRuntimeUi* recomp_runtime_ui_create_standard(const RecompRuntimeUiStandardDesc* desc) {
  if (!desc) return nullptr;
  // A null extra_items counts as no extras, whatever extra_count says. With flags 0x3 and two
  // extras the total is 4; bits that match no row add nothing.
  uint64_t count = desc->extra_items ? desc->extra_count : 0;
  for (const Standard& s : kStandard) count += (desc->item_flags & s.flag) != 0;
  if (count == 0) return nullptr;

  auto* items = static_cast<RecompRuntimeUiItem*>(std::calloc(count, sizeof(RecompRuntimeUiItem)));
  // Room for the largest case, native plus both widescreen modes. The arrays exist even when the
  // view mode item is not chosen, which keeps the clean-up the same in each case.
  auto* mode_labels = static_cast<const char**>(std::calloc(3, sizeof(const char*)));
  auto* mode_values = static_cast<int32_t*>(std::calloc(3, sizeof(int32_t)));
  // Serves every failure after this point. Freeing null does nothing, so it also works when just
  // some of the three allocations succeeded.
  auto fail = [&]() -> RecompRuntimeUi* {
    std::free(items);
    std::free(mode_labels);
    std::free(mode_values);
    return nullptr;
  };
  if (!items || !mode_labels || !mode_values) return fail();

  uint64_t modes = 0;
  // The native mode is always offered and comes first. The pointer is stored, not the text, so
  // labels given by the host must stay valid as long as the menu uses them.
  mode_labels[modes] = desc->native_label ? desc->native_label : "Native";
  mode_values[modes++] = 0;
  if (desc->view_mode_flags & 0x2) {
    mode_labels[modes] = desc->fixed_label ? desc->fixed_label : "16:9 fixed";
    mode_values[modes++] = 1;
  }
  // The value stays 2 even when the fixed mode is not offered: the labels are then Native and
  // Adaptive with values 0 and 2. That gap is why this item needs a value table, since position 1
  // no longer means value 1.
  if (desc->view_mode_flags & 0x4) {
    mode_labels[modes] = desc->adaptive_label ? desc->adaptive_label : "Adaptive";
    mode_values[modes++] = 2;
  }

  uint64_t n = 0;
  // Items appear in table order, not in the order of their bits: the FMV filter (0x10000) comes
  // before the resolution scale (0x80).
  for (const Standard& s : kStandard) {
    if (!(desc->item_flags & s.flag)) continue;
    RecompRuntimeUiItem& it = items[n++];
    // The initialisers follow the member order of RecompRuntimeUiItem, so a change to that struct
    // must be repeated here. The null at the end means choices count up from min.
    it = {s.key, s.section, s.label, s.help, s.type, s.min, s.max, s.step, s.labels, s.label_count, nullptr};
    if (s.flag == RECOMP_RUNTIME_UI_ITEM_WINDOW_SCALE)
      it.max = desc->max_window_scale > 0 ? desc->max_window_scale : 8;
    if (s.flag == RECOMP_RUNTIME_UI_ITEM_RESOLUTION_SCALE)
      it.max = desc->max_resolution_scale > 0 ? desc->max_resolution_scale : 8;
    if (s.flag == RECOMP_RUNTIME_UI_ITEM_VIEW_MODE) {
      it.choice_labels = mode_labels;
      it.choice_count = modes;
      it.choice_values = mode_values;
    }
  }
  // After the loop n is the number of standard items, so the extras fill the rest of the array
  // exactly. The copy is shallow: their strings and choice tables remain the host's.
  if (desc->extra_items && desc->extra_count)
    std::memcpy(items + n, desc->extra_items, desc->extra_count * sizeof(RecompRuntimeUiItem));

  RecompRuntimeUiDesc base = desc->base;
  base.items = items;
  base.item_count = count;
  RecompRuntimeUi* ui = recomp_runtime_ui_create(&base);
  // No menu took the arrays over, so they are still this function's to free.
  if (!ui) return fail();
  ui->layout_flags = desc->layout_flags;
  // From here on the arrays belong to the menu; these three pointers are what it keeps of them for
  // its destruction.
  ui->standard_items = items;
  ui->view_mode_labels = mode_labels;
  ui->view_mode_values = mode_values;
  return ui;
}
