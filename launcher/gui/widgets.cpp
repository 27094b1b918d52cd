/*
 * Draws the launcher's custom visuals straight into Dear ImGui draw lists, while invisible buttons
 * and dummies reserve the layout space and take the input. Colours go from the theme through
 * `color_vec4` to `color_u32`, which packs them for the draw lists. Widgets that rely on the
 * published theme return early while it is null, and the status mark takes its theme as an
 * argument. Text elision draws nothing but measures with the current font, so it too needs an
 * active frame.
 */
#include "launcher/gui/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

#include "launcher/model/files.h"

ImVec4 color_vec4(const LauncherColor& c, float alpha_scale) { return ImVec4(c.r, c.g, c.b, c.a * alpha_scale); }
// `GetColorU32` also multiplies by the style's global alpha, which `BeginDisabled` lowers. That is
// what fades the hand-drawn parts of a disabled button.
ImU32 color_u32(const LauncherColor& c, float alpha_scale) { return ImGui::GetColorU32(color_vec4(c, alpha_scale)); }

namespace {

// Three UTF-8 bytes and the terminator, so `sizeof` is 4 and the visible part is `sizeof` minus 1.
constexpr char kEllipsis[] = "\xE2\x80\xA6";

}  // namespace

void draw_crt_background(ImVec2 pos, ImVec2 size) {
  if (g_th == nullptr) return;
  const LauncherTheme& t = *g_th;
  const float x = pos.x, y = pos.y, w = size.x, h = size.y;
  ImDrawList* bg = ImGui::GetBackgroundDrawList();
  const ImU32 top = color_u32(t.bg), mid = color_u32(t.bg_mid);
  // Corner colours run clockwise from the upper left, so equal pairs give a purely vertical
  // gradient. The two rectangles meet at 42 % of the height with the same `mid` colour, which
  // hides the seam.
  bg->AddRectFilledMultiColor(ImVec2(x, y), ImVec2(x + w, y + 0.42f * h), top, top, mid, mid);
  bg->AddRectFilledMultiColor(ImVec2(x, y + 0.42f * h), ImVec2(x + w, y + h), mid, mid, top, top);
  // `clear` is the accent at alpha 0 and not black, so the band fades out without changing hue.
  const ImU32 band = color_u32(t.accent, 0.1f), clear = color_u32(t.accent, 0.0f);
  bg->AddRectFilledMultiColor(ImVec2(x, y), ImVec2(x + w, y + 90.0f), band, band, clear, clear);
  if (!t.scanlines) return;
  ImDrawList* fg = ImGui::GetForegroundDrawList();
  const ImU32 line = color_u32(t.scanline);
  // Counted in whole steps so that long viewports do not drift.
  for (int i = 0;; ++i) {
    const float yl = y + 3.0f * float(i);
    // Written as a negated comparison so that a NaN position or height ends the loop at once. A
    // height of 10 gives lines at offsets 0, 3, 6 and 9.
    if (!(yl < y + h)) break;
    fg->AddLine(ImVec2(x, yl), ImVec2(x + w, yl), line, 1.0f);
  }
}

bool neon_cta(const char* id, const char* label, ImVec2 size, bool enabled, bool arrow) {
  if (g_th == nullptr) return false;
  const LauncherTheme& t = *g_th;
  if (!enabled) ImGui::BeginDisabled();
  // Invisible buttons are left out of keyboard and gamepad navigation by default; the flag makes
  // this one reachable.
  const bool pressed = ImGui::InvisibleButton(id, size, ImGuiButtonFlags_EnableNav);
  const bool hovered = enabled && ImGui::IsItemHovered();
  // The ring needs a visible navigation cursor, so focus gained by a mouse click alone does not
  // show it.
  const bool focused = ImGui::IsItemFocused() && GImGui->NavCursorVisible;
  const float d = hovered ? 0.16f : 0.1f;
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  ImDrawList* dl = ImGui::GetWindowDrawList();

  // Six stacked rectangles form the glow, from 12 units out at alpha `d`/6 to 2 units out at alpha
  // `d`. They overlap, so the glow grows denser towards the edge.
  for (int n = 6; n >= 1; --n) {
    const float r = 2.0f * float(n);
    dl->AddRectFilled(ImVec2(a.x - r, a.y - r), ImVec2(b.x + r, b.y + r), color_u32(t.accent, float(7 - n) * d / 6.0f),
                      r + t.radius_s);
  }
  dl->AddRectFilled(a, b, color_u32(t.accent_deep), t.radius_s);
  dl->PushClipRect(a, b, true);
  const ImU32 hi = color_u32(t.accent), lo = color_u32(t.accent_deep);
  dl->AddRectFilledMultiColor(a, b, hi, hi, lo, lo);
  dl->PopClipRect();
  dl->AddRect(a, b, color_u32(t.accent, hovered ? 0.9f : 0.5f), t.radius_s, 0, 1.0f);
  if (focused)
    dl->AddRect(ImVec2(a.x - 2, a.y - 2), ImVec2(b.x + 2, b.y + 2), color_u32(t.focus), t.radius_s + 2.0f, 0,
                t.focus_width);

  // The `true` leaves out the part of the label from "##" on, matching the end used for drawing
  // below.
  const float label_w = ImGui::CalcTextSize(label, nullptr, true).x;
  // The arrow is 11 units wide and followed by a gap of 10. A 60-unit label makes a group of 81,
  // which starts 59.5 units into a 200-unit button.
  const float group_w = arrow ? 21.0f + label_w : label_w;
  const float x0 = a.x + ((b.x - a.x) - group_w) / 2.0f;
  const float cy = (a.y + b.y) / 2.0f;
  const ImU32 ink = color_u32(t.on_accent);
  if (arrow)
    dl->AddTriangleFilled(ImVec2(x0 + 11.0f, cy), ImVec2(x0, cy - 6.05f), ImVec2(x0, cy + 6.05f), ink);
  const char* end = ImGui::FindRenderedTextEnd(label);
  dl->AddText(ImVec2(arrow ? x0 + 21.0f : x0, cy - ImGui::GetTextLineHeight() / 2.0f), ink, label, end);

  if (!enabled) ImGui::EndDisabled();
  return pressed && enabled;
}

void state_mark(bool passed, const LauncherTheme& theme) {
  const float h = ImGui::GetTextLineHeight();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float x = p.x, m = p.y + h / 2.0f;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (passed) {
    const ImVec2 pts[3] = {ImVec2(x + 0.16f * h, m), ImVec2(x + 0.4f * h, m + 0.26f * h),
                           ImVec2(x + 0.84f * h, m - 0.26f * h)};
    dl->AddPolyline(pts, 3, color_u32(theme.ok), ImDrawFlags_None, 2.0f);
  } else {
    const ImU32 c = color_u32(theme.warn);
    dl->AddLine(ImVec2(x + 0.22f * h, m - 0.24f * h), ImVec2(x + 0.78f * h, m + 0.24f * h), c, 2.0f);
    dl->AddLine(ImVec2(x + 0.78f * h, m - 0.24f * h), ImVec2(x + 0.22f * h, m + 0.24f * h), c, 2.0f);
  }
  // Draw list calls do not move the layout cursor; this reserves the square for the mark.
  ImGui::Dummy(ImVec2(h, h));
}

void eyebrow_tracked(const char* text) {
  if (g_th == nullptr || text == nullptr) return;
  const float h = ImGui::GetTextLineHeight();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImU32 c = color_u32(g_th->accent_alt);
  ImGui::LogRenderedText(&p, text);  // for Dear ImGui's text capture, as other texts go
  dl->AddRectFilled(ImVec2(p.x, p.y + 0.12f * h), ImVec2(p.x + 3.0f, p.y + 0.9f * h), c, 1.5f);
  float x = p.x + 10.0f;
  for (const char* s = text; *s; ++s) {
    dl->AddText(ImVec2(x, p.y), c, s, s + 1);
    // Advances by the glyph's own width plus 2.2 units of tracking.
    x += ImGui::CalcTextSize(s, s + 1).x + 2.2f;
  }
  ImGui::Dummy(ImVec2(x - p.x, h));
  ImGui::Spacing();
}

void elide_left(const char* text, float max_width, char* out, size_t out_size) {
  if (text == nullptr) text = "";
  if (ImGui::CalcTextSize(text).x <= max_width) {
    safe_copy(out, out_size, text);
    return;
  }
  const size_t len = std::strlen(text);
  char work[320];
  // With a 320-byte buffer this is 316. A 400-byte text starts at 84, and 3 ellipsis bytes, 316
  // kept bytes and the terminator fill the buffer exactly. Shorter texts start at 1, because the
  // whole text was already found too wide.
  const size_t room = sizeof(work) - sizeof(kEllipsis);  // bytes of the kept end that fit
  // Start where the whole rest fits the work buffer, so the kept end is
  // never cut off, and never inside a UTF-8 sequence.
  for (size_t start = len > room ? len - room : 1; start < len; ++start) {
    // Bytes of the form 10xxxxxx continue a character, so the kept end cannot start there.
    if ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) continue;
    std::memcpy(work, kEllipsis, sizeof(kEllipsis) - 1);
    std::memcpy(work + sizeof(kEllipsis) - 1, text + start, len - start + 1);
    if (ImGui::CalcTextSize(work).x <= max_width) {
      safe_copy(out, out_size, work);
      return;
    }
  }
  // Reached when not even the last character fits; the ellipsis is returned without checking its
  // own width.
  safe_copy(out, out_size, kEllipsis);
}
