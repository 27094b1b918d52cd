// The runtime menu model: creation, section membership, navigation by
// abstract input actions, value changes, text entry, status and toast.
//
// [SECTION] Creation and sections
// [SECTION] Values and text
// [SECTION] Status, toast and backdrop
// [SECTION] Navigation
#include "launcher/runtime_ui/recomp_runtime_ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* section_of(const RecompRuntimeUiItem& item) {
  // Items with a null or empty section share one group with items that name "Settings" themselves.
  return (item.section && item.section[0]) ? item.section : "Settings";
}

// Copies text into a fixed field, cut to the field's size minus one.
void copy_text(char* dst, size_t size, const char* src) {
  std::snprintf(dst, size, "%s", src ? src : "");
}

void set_status_frames(RecompRuntimeUi* ui, const char* text, int frames) {
  copy_text(ui->status_text, sizeof ui->status_text, text);
  // Empty or null text sets the counter to 0, which hides the status at once.
  ui->status_frames = ui->status_text[0] ? frames : 0;
}

uint64_t list_count(const RecompRuntimeUi* ui) {
  return ui->in_section ? recomp_runtime_ui_section_item_count(ui, ui->current_section) : ui->section_count;
}

float clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;  // NaN too
  return v > 1.0f ? 1.0f : v;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Creation and sections
RecompRuntimeUi* recomp_runtime_ui_create(const RecompRuntimeUiDesc* desc) {
  if (!desc || !desc->items || desc->item_count == 0) return nullptr;
  auto* ui = static_cast<RecompRuntimeUi*>(std::calloc(1, sizeof(RecompRuntimeUi)));
  if (!ui) return nullptr;
  // Only the descriptor itself is copied. The item array and its strings still belong to the
  // caller and must outlive the menu; the section names below point into them too.
  ui->desc = *desc;
  // One slot per item covers the extreme case of every item having a section of its own.
  ui->section_names = static_cast<const char**>(std::calloc(desc->item_count, sizeof(const char*)));
  if (!ui->section_names) {
    std::free(ui);
    return nullptr;
  }
  // Sections keep the order in which they first appear: "Video", "Audio", "Video" gives two, with
  // Video first.
  for (uint64_t i = 0; i < desc->item_count; ++i) {
    const char* name = section_of(desc->items[i]);
    bool known = false;
    for (uint64_t s = 0; s < ui->section_count && !known; ++s) known = std::strcmp(ui->section_names[s], name) == 0;
    if (!known) ui->section_names[ui->section_count++] = name;
  }
  ui->backdrop_alpha = 10.0f / 17.0f;
  ui->opacity = 1.0f;
  return ui;
}

void recomp_runtime_ui_destroy(RecompRuntimeUi* ui) {
  if (!ui) return;
  // An open menu reports its closing before anything is freed, so a host that reacted to the
  // opening can undo that.
  if (ui->open && ui->desc.open_changed) ui->desc.open_changed(ui->desc.user, 0);
  std::free(ui->section_names);
  // These pointers start as null from calloc, and free accepts null, so menus that never filled
  // them need no special case.
  std::free(ui->standard_items);
  std::free(ui->view_mode_labels);
  std::free(ui->view_mode_values);
  std::free(ui);
}

bool recomp_runtime_ui_is_open(const RecompRuntimeUi* ui) { return ui && ui->open; }

// On a menu that is already open this only goes back to the section list; open_changed is not
// called again. The current section is kept in both cases.
void recomp_runtime_ui_open(RecompRuntimeUi* ui) {
  if (!ui) return;
  ui->selected_item = 0;
  ui->in_section = 0;
  if (!ui->open) {
    ui->open = 1;
    if (ui->desc.open_changed) ui->desc.open_changed(ui->desc.user, 1);
  }
}

void recomp_runtime_ui_close(RecompRuntimeUi* ui) {
  if (!ui) return;
  ui->text_editing = 0;
  if (ui->open) {
    // The state changes before the callback runs, so a host asking recomp_runtime_ui_is_open
    // inside it gets false. Closing a closed menu reports nothing.
    ui->open = 0;
    ui->in_section = 0;
    if (ui->desc.open_changed) ui->desc.open_changed(ui->desc.user, 0);
  }
}

// Counted anew from the names on each call, so the items of a section need not stand next to each
// other in the array.
uint64_t recomp_runtime_ui_section_item_count(const RecompRuntimeUi* ui, uint64_t section) {
  if (!ui || section >= ui->section_count) return 0;
  uint64_t n = 0;
  for (uint64_t i = 0; i < ui->desc.item_count; ++i)
    n += std::strcmp(section_of(ui->desc.items[i]), ui->section_names[section]) == 0;
  return n;
}

const RecompRuntimeUiItem* recomp_runtime_ui_section_item(const RecompRuntimeUi* ui, uint64_t section,
                                                          uint64_t n) {
  if (!ui || section >= ui->section_count) return nullptr;
  for (uint64_t i = 0; i < ui->desc.item_count; ++i) {
    if (std::strcmp(section_of(ui->desc.items[i]), ui->section_names[section]) != 0) continue;
    // n counts down over matching items only: with n = 2 two matches are passed over and the third
    // is returned. Past the last match the result is null.
    if (n-- == 0) return &ui->desc.items[i];
  }
  return nullptr;
}

void recomp_runtime_ui_enter_section(RecompRuntimeUi* ui, uint64_t section) {
  if (!ui || section >= ui->section_count) return;
  ui->current_section = section;
  ui->selected_item = 0;
  ui->in_section = 1;
}

// The current section is kept, so the list comes back with the same entry highlighted.
void recomp_runtime_ui_leave_section(RecompRuntimeUi* ui) {
  if (!ui) return;
  ui->selected_item = 0;
  ui->in_section = 0;
}

// ---------------------------------------------------------------- [SECTION] Values and text
bool recomp_runtime_ui_item_enabled(const RecompRuntimeUi* ui, const RecompRuntimeUiItem* item) {
  if (!ui || !ui->desc.enabled) return true;
  return ui->desc.enabled(ui->desc.user, item) != 0;
}

bool recomp_runtime_ui_current_value(const RecompRuntimeUi* ui, const RecompRuntimeUiItem* item, int* out) {
  if (!ui || !ui->desc.get_value || !out) return false;
  return ui->desc.get_value(ui->desc.user, item, out) != 0;
}

// Works on the selected item of the current section. `activate` is 1 for a click or the select
// action and 0 for a plain step left or right; `repeat` marks a held key. A negative direction
// steps back, any other forward.
void recomp_runtime_ui_adjust_current(RecompRuntimeUi* ui, int direction, int activate, int repeat) {
  if (!ui) return;
  const RecompRuntimeUiItem* item = recomp_runtime_ui_section_item(ui, ui->current_section, ui->selected_item);
  if (!item || !recomp_runtime_ui_item_enabled(ui, item)) return;
  const RecompRuntimeUiDesc& d = ui->desc;
  if (item->type == 3) {
    // An action needs a fresh activation, so neither left and right nor a held key can run it.
    // "Done" shows only if the callback returns non-zero.
    if (activate && !repeat && d.action && d.action(d.user, item)) set_status_frames(ui, "Done", 90);
    return;
  }
  if (item->type == 4) {
    if (!activate || repeat) return;
    // The edit starts from the current text. Nothing is stored until recomp_runtime_ui_commit_text
    // is called with the result.
    recomp_runtime_ui_current_text(ui, item, ui->edit_buffer, sizeof ui->edit_buffer);
    ui->text_editing = 1;
    return;
  }
  int v = 0;
  if (!d.set_value || !recomp_runtime_ui_current_value(ui, item, &v)) return;
  const int sign = direction < 0 ? -1 : 1;
  int64_t next = v;
  if (item->type == 0) {
    // A held key would otherwise flip the switch back and forth. Either direction flips it, and
    // any non-zero value counts as on.
    if (repeat) return;
    next = v == 0 ? 1 : 0;
  } else if (item->type == 2) {
    const int64_t n = item->choice_count ? int64_t(item->choice_count) : int64_t(item->max) - item->min + 1;
    if (n < 1) return;
    if (item->choice_values) {
      int64_t pos = 0;
      for (int64_t i = 0; i < n; ++i)
        if (item->choice_values[i] == v) {
          pos = i;
          break;
        }
      // Adding n before the remainder makes a step back from the first entry wrap: for values 10,
      // 20, 40 at 10, (0 + 3 - 1) % 3 = 2 gives 40. A value not in the table counts as position 0.
      next = item->choice_values[(pos + n + sign) % n];
    } else {
      // Keep the dividend non-negative for a value below the minimum.
      const int64_t off = ((int64_t(v) - item->min + n + sign) % n + n) % n;
      next = item->min + off;
    }
  } else {
    const int64_t step = item->step < 1 ? 1 : item->step;
    // The sum is made in 64 bits and then clamped, so a step near the int limits cannot overflow.
    // At 95 with step 10 and max 100 the result is 100.
    next = int64_t(v) + sign * step;
    if (next < item->min) next = item->min;
    if (next > item->max) next = item->max;
  }
  // A range already at its limit gives next == v, so nothing is written and no "Saved" appears.
  // `changed` follows only a set_value that succeeded.
  if (next != v && d.set_value(d.user, item, int(next))) {
    set_status_frames(ui, "Saved", 90);
    if (d.changed) d.changed(d.user);
  }
}

void recomp_runtime_ui_current_text(const RecompRuntimeUi* ui, const RecompRuntimeUiItem* item, char* buffer,
                                    uint64_t size) {
  if (!ui || !buffer || size == 0) return;
  buffer[0] = 0;
  if (ui->desc.get_text && !ui->desc.get_text(ui->desc.user, item, buffer, size)) buffer[0] = 0;
  // Ends the text even if the callback filled the buffer to its last byte.
  buffer[size - 1] = 0;
}

int recomp_runtime_ui_commit_text(RecompRuntimeUi* ui, const RecompRuntimeUiItem* item, const char* text) {
  // A refused text returns 0 before the status is set and before `changed` is called.
  if (!ui || !ui->desc.commit_text || !ui->desc.commit_text(ui->desc.user, item, text)) return 0;
  set_status_frames(ui, "Saved", 90);
  if (ui->desc.changed) ui->desc.changed(ui->desc.user);
  return 1;
}

bool recomp_runtime_ui_wants_text_input(const RecompRuntimeUi* ui) { return ui && ui->open && ui->text_editing; }

// ---------------------------------------------------------------- [SECTION] Status, toast and backdrop
void recomp_runtime_ui_set_backdrop(RecompRuntimeUi* ui, float dim, float opacity) {
  if (!ui) return;
  ui->backdrop_alpha = clamp01(dim);
  ui->opacity = clamp01(opacity);
}

void recomp_runtime_ui_set_status(RecompRuntimeUi* ui, const char* text) {
  if (ui) set_status_frames(ui, text, 180);
}

void recomp_runtime_ui_set_toast(RecompRuntimeUi* ui, const char* title, const char* body) {
  if (!ui) return;
  // The toast has no countdown; it stays until both texts are set to empty or null.
  copy_text(ui->toast_title, sizeof ui->toast_title, title);
  copy_text(ui->toast_message, sizeof ui->toast_message, body);
}

bool recomp_runtime_ui_toast_visible(const RecompRuntimeUi* ui) {
  return ui && (ui->toast_title[0] || ui->toast_message[0]);
}

// ---------------------------------------------------------------- [SECTION] Navigation
int recomp_runtime_ui_handle_input(RecompRuntimeUi* ui, int action, int pressed, int repeat) {
  if (!ui) return 0;
  if (!ui->open) {
    if (action != 0 || !pressed || repeat) return 0;
    recomp_runtime_ui_open(ui);
    return 1;
  }
  if (!pressed) return 1;
  switch (action) {
    case 0:
      if (!repeat) recomp_runtime_ui_close(ui);
      break;
    case 1:
      if (repeat) break;
      if (ui->in_section)
        recomp_runtime_ui_leave_section(ui);
      else
        recomp_runtime_ui_close(ui);
      break;
    case 2:
    case 3: {
      const uint64_t n = list_count(ui);
      // The same stepping code moves the item selection inside a section and the section highlight
      // outside. With n = 5, back from 0 goes to 4 and forward from 4 goes to 0; an index beyond
      // the list also lands on one of the ends.
      uint64_t& index = ui->in_section ? ui->selected_item : ui->current_section;
      if (n == 0)
        index = 0;
      else if (action == 2)
        index = index == 0 || index >= n ? n - 1 : index - 1;
      else
        index = index + 1 >= n ? 0 : index + 1;
      break;
    }
    case 4:
    case 5:
      // `activate` is 0 here, so left and right change values but neither run actions nor start a
      // text edit.
      if (ui->in_section) recomp_runtime_ui_adjust_current(ui, action == 4 ? -1 : 1, 0, repeat);
      break;
    case 6:
      // Inside a section a held select is passed on and still steps choices and ranges; outside, a
      // repeat is ignored, so holding the key after opening a section from the list cannot enter
      // one again.
      if (ui->in_section)
        recomp_runtime_ui_adjust_current(ui, 1, 1, repeat);
      else if (!repeat)
        recomp_runtime_ui_enter_section(ui, ui->current_section);
      break;
    default:
      break;
  }
  return 1;
}
