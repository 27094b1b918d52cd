// The runtime menu's ImGui view.
//
// [SECTION] Helpers
// [SECTION] Items
// [SECTION] Toast
// [SECTION] Menu window
#include "launcher/runtime_ui/imgui_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// ---------------------------------------------------------------- [SECTION] Helpers
ImVec4 col(const LauncherColor& c, float alpha_scale = 1.0f) { return ImVec4(c.r, c.g, c.b, c.a * alpha_scale); }

// Moves the cursor so that an item of width w ends at the content's right
// edge (never left of where the line already is).
void right_align(float w) {
  // With the cursor at 100, 300 units left and w = 80, the item starts at 320. If w exceeds the
  // space left, the cursor stays where it is.
  const float x = ImGui::GetCursorPosX();
  ImGui::SetCursorPosX(std::max(x, x + ImGui::GetContentRegionAvail().x - w));
}

// Multiplies sizes only and leaves the colours alone. It changes the theme in place, so the caller
// passes a copy.
void scale_theme(LauncherTheme& t, float k) {
  t.space_s *= k;
  t.space_m *= k;
  t.space_l *= k;
  t.radius_s *= k;
  t.radius_l *= k;
  t.row_height *= k;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Items
void recomp_runtime_ui_value_label(const RecompRuntimeUi* ui, const RecompRuntimeUiItem* item, char* out,
                                   size_t size) {
  if (!out || size == 0) return;
  // Ending the text here first means that a null item leaves an empty string and not old bytes.
  out[0] = 0;
  if (!item) return;
  if (item->type == 3) {
    std::snprintf(out, size, "OPEN");
    return;
  }
  if (item->type == 4) {
    char text[128];
    recomp_runtime_ui_current_text(ui, item, text, sizeof text);
    std::snprintf(out, size, "%s", text[0] ? text : "(not set)");
    return;
  }
  int v = 0;
  // A value that cannot be read, for instance because there is no get_value callback, is shown as
  // text, so the row still appears.
  if (!recomp_runtime_ui_current_value(ui, item, &v)) {
    std::snprintf(out, size, "Unavailable");
    return;
  }
  if (item->type == 0) {
    std::snprintf(out, size, "%s", v ? "On" : "Off");
  } else if (item->type == 2) {
    const char* label = nullptr;
    if (item->choice_labels) {
      // With a value table the label is the one at the matching index. Without one the labels
      // count up from min: with min 2, value 4 takes label 2. The subtraction is done in 64 bits
      // so extreme values cannot overflow, and a value with no label shows "Unavailable".
      if (item->choice_values) {
        for (uint64_t i = 0; i < item->choice_count && !label; ++i)
          if (item->choice_values[i] == v) label = item->choice_labels[i];
      } else if (int64_t(v) - item->min >= 0 && uint64_t(int64_t(v) - item->min) < item->choice_count) {
        label = item->choice_labels[int64_t(v) - item->min];
      }
    }
    std::snprintf(out, size, "%s", label ? label : "Unavailable");
  } else if (item->key && std::strcmp(item->key, "input.gyro_sensitivity") == 0) {
    // This setting is stored in hundredths, so 150 reads "1.50x".
    std::snprintf(out, size, "%.2fx", v / 100.0);
  } else {
    std::snprintf(out, size, "%d", v);
  }
}

// Each row is one full-width Selectable with its texts painted over it and, where needed, an edit
// field or the - and + buttons placed on top. Changes go through recomp_runtime_ui_adjust_current,
// which acts on ui->selected_item, so every click sets that index first.
void draw_items(RecompRuntimeUi* ui, const LauncherTheme& theme, bool large) {
  if (!ui) return;
  const uint64_t count = recomp_runtime_ui_section_item_count(ui, ui->current_section);
  for (uint64_t j = 0; j < count; ++j) {
    const RecompRuntimeUiItem* item = recomp_runtime_ui_section_item(ui, ui->current_section, j);
    // Read once per row, so BeginDisabled and EndDisabled stay paired even if a click in this row
    // changes what the callback would answer.
    const bool enabled = recomp_runtime_ui_item_enabled(ui, item);
    const bool selected = ui->in_section && ui->selected_item == j;
    char value[160];
    // The text is fetched before the row handles its input, so a change made here shows on the
    // next frame.
    recomp_runtime_ui_value_label(ui, item, value, sizeof value);
    const bool has_help = item->help && item->help[0];
    const float h = theme.row_height + (has_help ? theme.space_s : 0.0f);
    // Width of one - or + button. In the large layout it follows the row height: a row of 100
    // gives 90, and a low row still gets 76.
    const float w = large ? std::max(0.9f * h, 76.0f) : 38.0f;
    const float g = large ? 12.0f : 6.0f;
    const bool range = item->type == 1;
    const bool editing = item->type == 4 && selected && ui->text_editing;

    // All rows use the same widget names, such as "##setting", so the row index is what keeps
    // their ImGui ids apart.
    ImGui::PushID(int(j));
    if (!enabled) ImGui::BeginDisabled();
    const ImVec2 row_min = ImGui::GetCursorScreenPos();
    const float row_w = ImGui::GetContentRegionAvail().x;
    // Without AllowOverlap the row would take the mouse from the buttons or the edit field lying
    // on top of it.
    const ImGuiSelectableFlags flags =
        (range || item->type == 4) ? ImGuiSelectableFlags_AllowOverlap : ImGuiSelectableFlags_None;
    if (ImGui::Selectable("##setting", selected, flags, ImVec2(0, h))) {
      // Clicking another row drops a running edit without committing it. This must come before the
      // adjust call, which may start a new edit on the clicked row.
      if (ui->text_editing && !editing) ui->text_editing = 0;
      ui->selected_item = j;
      // A click toggles, picks the next choice, runs the action or starts the edit. Range rows are
      // left out, since a click on the row would raise the value by a step; their buttons do the
      // changing.
      if (!range) recomp_runtime_ui_adjust_current(ui, 1, 1, 0);
    } else if (ImGui::IsItemHovered()) {
      ui->selected_item = j;
    }
    // Draw-list text takes no part in the layout, so caption, help and value lie over the
    // Selectable without moving the cursor for the next row.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float row_right = row_min.x + row_w;
    const ImVec4 caption = enabled ? col(theme.text) : col(theme.text_dim, 0.65f);
    dl->AddText(ImVec2(row_min.x + theme.space_m, row_min.y + theme.space_s), ImGui::GetColorU32(caption),
                item->label ? item->label : "");
    if (has_help)
      dl->AddText(ImVec2(row_min.x + theme.space_m, row_min.y + theme.space_s + ImGui::GetTextLineHeight() + 2),
                  ImGui::GetColorU32(col(theme.text_dim)), item->help);
    if (editing) {
      const float field_w = large ? std::clamp(0.42f * row_w, 240.0f, 520.0f) : 200.0f;
      // The field is placed by hand inside the row, so the cursor is saved and put back. Otherwise
      // the next row would start below the field and not below the Selectable.
      const ImVec2 keep = ImGui::GetCursorScreenPos();
      ImGui::SetCursorScreenPos(ImVec2(row_right - theme.space_m - field_w,
                                       row_min.y + (h - ImGui::GetFrameHeight()) * 0.5f));
      ImGui::SetNextItemWidth(field_w);
      // Focus goes to the field that follows, and only while no widget is active, so it is not
      // requested again on each frame of typing.
      if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
      // InputText returns true only on Enter here, so the text is committed once and not at each
      // keystroke. Typing changes just ui->edit_buffer until then.
      if (ImGui::InputText("##edit", ui->edit_buffer, sizeof ui->edit_buffer,
                           ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll)) {
        recomp_runtime_ui_commit_text(ui, item, ui->edit_buffer);
        ui->text_editing = 0;
      } else if (ImGui::IsKeyPressed(ImGuiKey_Escape)) {
        // Escape ends the edit and leaves the setting as it was, since nothing has been committed.
        ui->text_editing = 0;
      }
      ImGui::SetCursorScreenPos(keep);
    } else {
      // A range value ends to the left of its buttons: in the small layout they take 2 * 38 + 6 =
      // 82 units, plus the gap. A disabled range row keeps that space free although its buttons
      // are not drawn, so the value does not jump.
      const float value_right = row_right - theme.space_m - (range ? 2 * w + g + theme.space_s : 0.0f);
      const ImVec4 value_col = (selected && enabled) ? col(theme.accent_alt) : col(theme.text_dim);
      dl->AddText(ImVec2(value_right - ImGui::CalcTextSize(value).x, row_min.y + theme.space_s),
                  ImGui::GetColorU32(value_col), value);
    }
    if (range && enabled) {
      const float bh = large ? std::max(ImGui::GetFrameHeight(), 0.72f * h) : ImGui::GetFrameHeight();
      const ImVec2 keep = ImGui::GetCursorScreenPos();
      // The pair is measured back from the right edge, so the + button ends space_s before it. The
      // y value centres both in the row.
      const float bx = row_right - theme.space_s - 2 * w - g, by = row_min.y + (h - bh) * 0.5f;
      for (int k = 0; k < 2; ++k) {
        ImGui::SetCursorScreenPos(ImVec2(bx + k * (w + g), by));
        if (ImGui::Button(k == 0 ? "-" : "+", ImVec2(w, bh))) {
          // The adjust call works on the selected item, and the click may have landed on a row
          // that was not selected.
          ui->selected_item = j;
          recomp_runtime_ui_adjust_current(ui, k == 0 ? -1 : 1, 1, 0);
        }
      }
      ImGui::SetCursorScreenPos(keep);
    }
    if (!enabled) ImGui::EndDisabled();
    ImGui::PopID();
  }
}

// ---------------------------------------------------------------- [SECTION] Toast
void draw_toast(RecompRuntimeUi* ui, const LauncherTheme& theme) {
  if (!ui || !ImGui::GetCurrentContext()) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // The pivot (0.5, 0) puts the middle of the toast's top edge at this point, so it stays centred
  // whatever width its text gives it.
  ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, theme.space_l), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
  // This replaces the alpha of the background colour pushed below; at full opacity the toast is 92
  // percent solid.
  ImGui::SetNextWindowBgAlpha(ui->opacity * 0.92f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, theme.radius_l);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(theme.space_l, theme.space_m));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, col(theme.surface));
  ImGui::PushStyleColor(ImGuiCol_Border, col(theme.accent_alt, 0.85f));
  ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text));
  // NoInputs lets clicks pass through to what lies below, and NoFocusOnAppearing keeps a new toast
  // from taking the focus, for example from a text edit in the menu.
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("##recomp-runtime-ui-toast", nullptr, flags)) {
    if (ui->toast_title[0]) ImGui::TextColored(col(theme.accent_alt), "%s", ui->toast_title);
    if (ui->toast_title[0] && ui->toast_message[0]) ImGui::Separator();
    // Unformatted output, so a percent sign in the message is printed as it stands.
    if (ui->toast_message[0]) ImGui::TextUnformatted(ui->toast_message);
  }
  // End is due whatever Begin returned, and the two pops below must match the three colours and
  // three style variables pushed above.
  ImGui::End();
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(3);
}

// ---------------------------------------------------------------- [SECTION] Menu window
namespace {

// Hovering a section already makes it current. A click does no more than that beside the items
// pane, but in the single-pane layout enter_on_click makes it open the section.
void section_list(RecompRuntimeUi* ui, const LauncherTheme& theme, bool enter_on_click) {
  for (uint64_t s = 0; s < ui->section_count; ++s) {
    ImGui::PushID(int(s));
    if (ImGui::Selectable(ui->section_names[s], ui->current_section == s, 0, ImVec2(0, theme.row_height))) {
      if (enter_on_click)
        recomp_runtime_ui_enter_section(ui, s);
      else
        ui->current_section = s;
    } else if (ImGui::IsItemHovered()) {
      ui->current_section = s;
    }
    ImGui::PopID();
  }
}

}  // namespace

// While the menu is closed only the toast can appear. While it is open the order is backdrop, menu
// window, then toast. Input handled during the frame changes the model at once, so parts drawn
// later in the same frame already see the new state.
void recomp_runtime_ui_render_imgui(RecompRuntimeUi* ui) {
  if (!ui || !ImGui::GetCurrentContext()) return;
  const LauncherTheme base_theme = launcher_theme_by_name(ui->desc.theme_name);
  if (!ui->open) {
    if (recomp_runtime_ui_toast_visible(ui)) draw_toast(ui, base_theme);
    return;
  }
  LauncherTheme theme = base_theme;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // With an empty display area there is nothing to lay out, and the sizes computed below would
  // turn negative.
  if (display.x <= 0 || display.y <= 0) return;
  // The background list is drawn behind all ImGui windows. The starting backdrop_alpha of 10/17
  // gives an alpha byte of 150.
  ImGui::GetBackgroundDrawList()->AddRectFilled(
      ImVec2(0, 0), display, IM_COL32(0, 0, 0, int(std::lround(ui->backdrop_alpha * 255.0f))));

  // Layout.
  const bool large = (ui->layout_flags & 1) != 0;
  const float m = std::min(display.x, display.y);
  ImVec2 size;
  if (large) {
    // The row height is set from the shorter side and the other sizes grow by the same factor.
    // With m = 1200 rows become 102 high; the clamp holds them between 92 and 124.
    scale_theme(theme, std::clamp(0.085f * m, 92.0f, 124.0f) / base_theme.row_height);
    // The margin counts both sides together: 2.5 percent of the shorter side each, but at least
    // 20. So m = 1080 gives 54 and m = 720 gives 40.
    const float margin = 0.025f * m > 20.0f ? 2.0f * (0.025f * m) : 40.0f;
    size = ImVec2(display.x - margin, display.y - margin);
  } else {
    // Leaves 24 units free on each side of a small display and stops growing at 780 by 680.
    size = ImVec2(std::min(display.x - 48.0f, 780.0f), std::min(display.y - 48.0f, 680.0f));
  }
  ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(size, ImGuiCond_Always);

  // Style.
  const ImGuiStyle& style = ImGui::GetStyle();
  // Both widths are read before the pushes below, because style refers to the live style that
  // those pushes change.
  const float bar = large ? std::max(1.5f * theme.space_l, 30.0f) : style.ScrollbarSize;
  const float grab = large ? bar : style.GrabMinSize;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, theme.radius_l);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, theme.radius_s);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, theme.radius_s);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(theme.space_l, theme.space_l));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(theme.space_s, theme.space_s));
  ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, bar);
  ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, grab);
  // The menu's opacity fades only the two backgrounds; text, borders and controls stay solid and
  // readable.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, col(theme.bg, 0.98f * ui->opacity));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, col(theme.surface, 0.96f * ui->opacity));
  ImGui::PushStyleColor(ImGuiCol_Border, col(theme.border));
  ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text));
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, col(theme.text_dim));
  ImGui::PushStyleColor(ImGuiCol_Header, col(theme.control_hover));
  ImGui::PushStyleColor(ImGuiCol_HeaderHovered, col(theme.surface_hi));
  ImGui::PushStyleColor(ImGuiCol_HeaderActive, col(theme.accent_deep));
  ImGui::PushStyleColor(ImGuiCol_Button, col(theme.control));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, col(theme.control_hover));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, col(theme.accent_deep));

  ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoSavedSettings;
  // Outside a text edit the selection is moved by recomp_runtime_ui_handle_input. ImGui's own
  // navigation is kept off then, so that it does not move a second focus with the same keys.
  if (!ui->text_editing) flags |= ImGuiWindowFlags_NoNav;
  bool pushed_font = false;
  if (ImGui::Begin("##recomp-runtime-ui", nullptr, flags)) {
    if (large) {
      // Font size by window: 1.92 sizes fonts per push instead of a window
      // font scale.
      const float factor = std::clamp(std::clamp(0.036f * m, 34.0f, 48.0f) / ImGui::GetFontSize(), 1.0f, 4.0f);
      // The factor is applied to the base size because PushFont adds the global font scale itself;
      // starting from GetFontSize would count that scale twice.
      ImGui::PushFont(nullptr, style.FontSizeBase * factor);
      pushed_font = true;
    }
    // Header.
    const char* title = ui->desc.title ? ui->desc.title : "Settings";
    ImGui::TextColored(col(theme.accent_alt), "%s", title);
    if (ui->desc.subtitle && ui->desc.subtitle[0]) {
      ImGui::SameLine();
      const float w = ImGui::CalcTextSize(ui->desc.subtitle).x;
      // Called after SameLine, so a long subtitle starts right behind the title and does not run
      // back over it.
      right_align(w);
      ImGui::TextDisabled("%s", ui->desc.subtitle);
    }
    ImGui::Separator();

    // Content.
    const float button_h = std::max(ImGui::GetFrameHeight(), 0.82f * theme.row_height);
    // The footer's height is set aside before the panes are made, so they scroll inside what
    // remains and do not push the footer out of the window.
    const float footer_h = large ? 2 * theme.space_s + button_h
                                 : ImGui::GetTextLineHeightWithSpacing() + theme.space_l + 2.0f;
    const float content_h = ImGui::GetContentRegionAvail().y - footer_h;
    const float window_w = ImGui::GetWindowWidth();
    if (window_w >= (large ? 900.0f : 640.0f)) {
      // The section pane takes a fifth of a large window, within 280 to 520: a width of 1920 gives
      // 384.
      const float pane_w = large ? std::clamp(0.2f * window_w, 280.0f, 520.0f) : 190.0f;
      if (ImGui::BeginChild("##sections", ImVec2(pane_w, content_h), ImGuiChildFlags_Borders)) {
        section_list(ui, theme, false);
      }
      // EndChild is required even when BeginChild returned false, so it stands outside the if. The
      // same holds for the other panes.
      ImGui::EndChild();
      ImGui::SameLine();
      if (ImGui::BeginChild("##items", ImVec2(0, content_h), ImGuiChildFlags_Borders)) {
        if (ui->current_section < ui->section_count)
          ImGui::TextColored(col(theme.accent_alt), "%s", ui->section_names[ui->current_section]);
        ImGui::Separator();
        // Here the items show whether or not a section has been entered; in_section only decides
        // if a row is highlighted.
        draw_items(ui, theme, large);
      }
      ImGui::EndChild();
    } else {
      if (ImGui::BeginChild("##content", ImVec2(0, content_h), ImGuiChildFlags_Borders)) {
        if (ui->in_section) {
          if (ImGui::SmallButton("< Back")) recomp_runtime_ui_leave_section(ui);
          ImGui::SameLine();
          if (ui->current_section < ui->section_count) ImGui::TextUnformatted(ui->section_names[ui->current_section]);
          ImGui::Separator();
          // Asked again because the Back button above may just have left the section. The section
          // list then appears on the next frame.
          if (ui->in_section) draw_items(ui, theme, large);
        } else {
          section_list(ui, theme, true);
        }
      }
      ImGui::EndChild();
    }

    // Footer.
    ImGui::Separator();
    if (large) {
      ImGui::TextDisabled("Tap a section or setting");
    } else {
      const char* select = ui->desc.select_hint ? ui->desc.select_hint : "Select";
      const char* back = ui->desc.back_hint ? ui->desc.back_hint : "Back";
      ImGui::TextDisabled("%s  Select    %s  Back    D-pad / Arrows  Navigate", select, back);
    }
    if (ui->status_frames > 0) {
      ImGui::SameLine();
      ImGui::TextColored(col(theme.accent_alt), "%s", ui->status_text);
      // The countdown runs in drawn frames of the open menu, not in time: 90 frames last about 1.5
      // seconds at 60 frames per second.
      --ui->status_frames;
    }
    ImGui::SameLine();
    float resume_w = ImGui::CalcTextSize("Resume").x + 2 * theme.space_l;
    if (large) resume_w = std::max(resume_w, 320.0f);
    right_align(resume_w);
    // Closing here only changes the model. The rest of this frame is still drawn, so all pushes
    // and Begin calls get their counterparts.
    if (ImGui::Button("Resume", ImVec2(resume_w, large ? button_h : 0.0f))) recomp_runtime_ui_close(ui);
    if (pushed_font) ImGui::PopFont();
  }
  ImGui::End();
  // These counts must equal the pushes above, so a colour or variable added there has to be
  // counted here as well.
  ImGui::PopStyleColor(11);
  ImGui::PopStyleVar(7);
  // Drawn after the pops because the toast pushes its own style, and with the scaled theme so its
  // spacing suits the large layout.
  if (recomp_runtime_ui_toast_visible(ui)) draw_toast(ui, theme);
}
