/*
 * Draws the editor for a single mod option, passing values as text, and keeps the status line the
 * mods pages share. draw_mod_feature_option copies the stored value into a buffer,
 * draw_mod_option_editor chooses a widget by type, and the widget rewrites the buffer and returns
 * true when there is a value to store. Numbers and text being typed outlive the frame in state
 * keyed by ImGui id, so callers must push the option's id first. A status counts as success while
 * it equals the last success text.
 */
#include "launcher/pages/mod_options.h"

#include <imgui.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "launcher/text/launcher_i18n.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"

namespace {

constexpr float kFieldX = 260.0f;
constexpr float kFieldWidth = 230.0f;

// The number being edited in an integer field, and the stored value text it
// was last brought in line with.
struct IntegerEdit {
  int64_t value = 0;
  char text[128] = {};
};

// Allocated once and not deleted, so no destructor runs at exit. An entry is made when a field is
// first drawn and then stays.
std::unordered_map<ImGuiID, IntegerEdit>& integer_edits() {
  static auto* edits = new std::unordered_map<ImGuiID, IntegerEdit>();
  return *edits;
}

// One text buffer for all text options, owned by the field being edited.
struct TextEdit {
  char text[128];
  // The id 0 means that no field is being edited.
  ImGuiID owner = 0;
} g_text_edit;

// The lower bound is applied last and so wins when the bounds cross: with min 10 and max 5, a
// value of 7 becomes 5 and then 10.
int64_t clamp_to(const RecompLauncherCModOption& option, int64_t v) {
  if (v > option.max) v = option.max;
  if (v < option.min) v = option.min;
  return v;
}

// Cuts the text at 127 bytes. Source and target must not overlap.
void copy_value(char value[128], const char* text) { std::snprintf(value, 128, "%s", text); }

// The position and the width apply to the next item, so the field has to be drawn right after this
// call.
void label_then_field(const RecompLauncherCModOption& option) {
  ImGui::TextUnformatted(option.label);
  ImGui::SameLine(kFieldX);
  ImGui::SetNextItemWidth(kFieldWidth);
}

}  // namespace

// Shows the provider's own reason, or a general sentence if it has none. mod_status_success is
// left alone, which is what marks the text as a failure.
void launcher_mod_report_failure(LauncherModel* model) {
  if (!model) return;
  const RecompLauncherCModProvider* p = model->mod_provider;
  const char* text = p && p->error ? p->error(p->user) : nullptr;
  if (text && text[0])
    std::snprintf(model->mod_status, sizeof model->mod_status, "%s", text);
  else
    std::snprintf(model->mod_status, sizeof model->mod_status, "%s",
                  launcher_i18n_text("The mod operation failed."));
}

// Stores the text twice. The second copy is taken from the status itself, so it is compared with
// the text as it was really stored.
void launcher_mod_report_success(LauncherModel* model, const char* text) {
  if (!model) return;
  std::snprintf(model->mod_status, sizeof model->mod_status, "%s", text ? text : "");
  std::snprintf(model->mod_status_success, sizeof model->mod_status_success, "%s", model->mod_status);
}

bool launcher_mod_status_is_success(const LauncherModel* model) {
  return model && model->mod_status[0] && std::strcmp(model->mod_status, model->mod_status_success) == 0;
}

// The whole text must be one decimal number. Empty text, "12abc" or a number beyond 64 bits gives
// the minimum; a readable number outside the range goes to the nearer bound, so "500" with max 100
// gives 100.
int64_t mod_integer_value(const RecompLauncherCModOption& option) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would spoil
  // the test below.
  errno = 0;
  const long long parsed = std::strtoll(option.value, &end, 10);
  if (errno == ERANGE || end == option.value || *end != '\0') return clamp_to(option, option.min);
  return clamp_to(option, static_cast<int64_t>(parsed));
}

// Clamps and then rounds down to a step counted from the minimum, not from zero: with min -5 and
// step 4, a value of 4 lies 9 above the minimum, 9 % 4 is 1, and the result is 3.
int64_t mod_integer_commit_value(const RecompLauncherCModOption& option, int64_t value) {
  value = clamp_to(option, value);
  // A step of zero or less counts as 1, which also keeps the modulo below from dividing by zero.
  const uint64_t step = option.step > 0 ? static_cast<uint64_t>(option.step) : 1u;
  // value >= min after the clamp unless the bounds cross (then value == min),
  // so the distance fits unsigned.
  const uint64_t distance = static_cast<uint64_t>(value) - static_cast<uint64_t>(option.min);
  return static_cast<int64_t>(static_cast<uint64_t>(value) - distance % step);
}

// Exactly "true" shows as on; other text, empty included, shows as off until the player clicks.
bool draw_mod_bool_option(const RecompLauncherCModOption& option, char value[128]) {
  bool on = std::strcmp(value, "true") == 0;
  if (!ImGui::Checkbox(option.label, &on)) return false;
  copy_value(value, on ? "true" : "false");
  return true;
}

void mod_choice_preview(const RecompLauncherCModOption& option, const char* value,
                        const std::function<int(int, RecompLauncherCModChoice*)>& choice, char preview[128]) {
  // Starts with the raw value, so a stored value that matches none of the choices is still shown.
  copy_value(preview, value);
  for (int i = 0; i < option.choice_count; ++i) {
    RecompLauncherCModChoice c;
    std::memset(&c, 0, sizeof c);
    if (!choice(i, &c)) continue;
    if (std::strcmp(c.value, value) != 0) continue;
    copy_value(preview, c.label[0] ? c.label : c.value);
    return;
  }
}

bool draw_mod_choice_option(const RecompLauncherCModOption& option, char value[128],
                            const std::function<int(int, RecompLauncherCModChoice*)>& choice) {
  char preview[128];
  mod_choice_preview(option, value, choice, preview);
  label_then_field(option);
  bool changed = false;
  // Taken before BeginCombo, because an open combo has a window and id stack of its own.
  const ImGuiID combo = ImGui::GetID("##choice");
  const bool open = ImGui::BeginCombo("##choice", preview);
  launcher_item_log_label(combo, "##choice");
  if (open) {
    for (int i = 0; i < option.choice_count; ++i) {
      RecompLauncherCModChoice c;
      std::memset(&c, 0, sizeof c);
      if (!choice(i, &c)) continue;
      ImGui::PushID(i);
      const bool current = std::strcmp(c.value, value) == 0;
      // Picking the current choice again also counts as a change, so the same value is stored once
      // more.
      if (ImGui::Selectable(c.label, current)) {
        copy_value(value, c.value);
        changed = true;
      }
      if (current) ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  return changed;
}

// Typing changes edit.value alone; the caller gets a value when the edit is finished, already
// clamped and put on a step. With min 0, max 100 and step 5, a typed 47 is handed over as 45.
bool draw_mod_integer_option(const RecompLauncherCModOption& option, char value[128]) {
  label_then_field(option);
  IntegerEdit& edit = integer_edits()[ImGui::GetID("##integer")];
  // Follow the stored value whenever it changes elsewhere; a number being
  // typed stays until the field is left.
  if (std::strcmp(edit.text, option.value) != 0) {
    edit.value = mod_integer_value(option);
    copy_value(edit.text, option.value);
  }
  const int64_t step = option.step > 0 ? option.step : 1;
  const bool changed = ImGui::InputScalar("##integer", ImGuiDataType_S64, &edit.value, &step, &step);
  // The first case is leaving the field after an edit, the second a change that arrives while the
  // item is not active.
  const bool commit = ImGui::IsItemDeactivatedAfterEdit() || (changed && !ImGui::IsItemActive());
  if (!commit) return false;
  edit.value = mod_integer_commit_value(option, edit.value);
  std::snprintf(value, 128, "%" PRId64, edit.value);
  // Records the new text as already seen. If the provider refuses it or stores something else,
  // option.value differs in the next frame and the field returns to the stored value.
  copy_value(edit.text, value);
  return true;
}

bool draw_mod_text_option(const RecompLauncherCModOption& option, char value[128]) {
  label_then_field(option);
  const ImGuiID id = ImGui::GetID("##text");
  // A field that does not own the shared buffer fills it from its stored value before drawing. The
  // owner skips this, or its typing would be overwritten in each frame.
  if (id != g_text_edit.owner) copy_value(g_text_edit.text, option.value);
  ImGui::InputText("##text", g_text_edit.text, sizeof g_text_edit.text);
  if (ImGui::IsItemActivated()) g_text_edit.owner = id;
  const bool committed = ImGui::IsItemDeactivatedAfterEdit();
  if (committed) copy_value(value, g_text_edit.text);
  if (ImGui::IsItemDeactivated() && g_text_edit.owner == id) g_text_edit.owner = 0;
  return committed;
}

// The editors write up to 128 bytes into value, so the caller's buffer must have that size. Types
// without a case of their own get the integer editor.
bool draw_mod_option_editor(const RecompLauncherCModOption& option, char value[128],
                            const std::function<int(int, RecompLauncherCModChoice*)>& choice) {
  bool changed = false;
  switch (option.type) {
    case 0:
      changed = draw_mod_bool_option(option, value);
      break;
    case 1:
      changed = draw_mod_choice_option(option, value, choice);
      break;
    case 3:
      changed = draw_mod_text_option(option, value);
      break;
    default:
      changed = draw_mod_integer_option(option, value);
      break;
  }
  // A greyed editor reports no hover, so read-only rows get no tooltip.
  if (ImGui::IsItemHovered() && option.description[0]) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(420.0f);
    ImGui::TextUnformatted(option.description);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
  return changed;
}

// Edits a local copy and calls the provider only on a change. A refusal needs no undo here, since
// the stored option was not touched.
void draw_mod_feature_option(LauncherModel* model, const RecompLauncherCModFeature& feature,
                             const RecompLauncherCModOption& option) {
  if (!model) return;
  const RecompLauncherCModProvider* p = model->mod_provider;
  // The editors use fixed names such as "##integer", so this id separates the fields and their
  // kept edits.
  ImGui::PushID(option.id);
  char value[128];
  copy_value(value, option.value);
  const bool read_only = option.read_only != 0;
  if (read_only) ImGui::BeginDisabled();
  const bool changed = draw_mod_option_editor(option, value, [&](int i, RecompLauncherCModChoice* out) {
    // Returning 0 makes the combo skip that choice, so a provider without this call gives an empty
    // list.
    return p && p->feature_choice_get ? p->feature_choice_get(p->user, feature.package_id, feature.id, option.id, i, out)
                                      : 0;
  });
  if (read_only) ImGui::EndDisabled();
  // A read-only option is not stored even if its editor should report a change.
  if (!read_only && changed) {
    if (!p || !p->feature_set_option ||
        !p->feature_set_option(p->user, feature.package_id, feature.id, option.id, value))
      launcher_mod_report_failure(model);
  }
  ImGui::PopID();
}
