// The item log (launcher_item_log.h) and the item hooks Dear ImGui calls
// while `TestEngineHookItems` is set on its context.
#include "launcher/launcher_item_log.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/util.h"

namespace {

// `current` collects the frame being built, `last` is the finished frame that lookups read, and
// `written` is the frame most recently taken for the file, kept to detect changes.
struct ItemLog {
  bool enabled = false;
  std::string path;
  std::vector<LauncherLoggedItem> current, last, written;
  int frames = 0;
};

ItemLog& Log() {
  static ItemLog log;
  return log;
}

// Searches from the back so that an id added twice resolves to its newest entry. The pointer holds
// only until the vector next grows or is cleared.
LauncherLoggedItem* Find(std::vector<LauncherLoggedItem>& items, ImGuiID id) {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->id == id) return &*it;
  return nullptr;
}

// Compares in order and exactly, so a reordered item or a shift by a fraction of a pixel counts as
// a change.
bool Same(const std::vector<LauncherLoggedItem>& a, const std::vector<LauncherLoggedItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].label != b[i].label || a[i].x != b[i].x || a[i].y != b[i].y ||
        a[i].w != b[i].w || a[i].h != b[i].h || a[i].disabled != b[i].disabled || a[i].checked != b[i].checked)
      return false;
  return true;
}

}  // namespace

// Creates the record without a label; the info hook or `launcher_item_log_label` fills that in
// later in the same frame. Items with id 0 are skipped, since nothing could find them again.
void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, ImGuiID id, const ImRect& bb, const ImGuiLastItemData* data) {
  ItemLog& log = Log();
  if (!log.enabled || id == 0) return;
  LauncherLoggedItem item;
  item.id = id;
  item.x = bb.Min.x;
  item.y = bb.Min.y;
  item.w = bb.GetWidth();
  item.h = bb.GetHeight();
  const ImGuiItemFlags flags = data ? data->ItemFlags : ctx->CurrentItemFlags;
  item.disabled = (flags & ImGuiItemFlags_Disabled) != 0;
  log.current.push_back(item);
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext*, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) {
  ItemLog& log = Log();
  if (!log.enabled) return;
  LauncherLoggedItem* item = Find(log.current, id);
  if (!item) return;
  // A null label keeps whatever an earlier call stored.
  if (label) item->label = label;
  item->checked = (flags & ImGuiItemStatusFlags_Checkable) && (flags & ImGuiItemStatusFlags_Checked);
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

// The text belongs to the finished frame's record, so it is valid only until the next frame ends
// or the log is reset.
const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID id) {
  const ItemLog& log = Log();
  for (const auto& item : log.last)
    if (item.id == id) return item.label.c_str();
  return nullptr;
}

void launcher_item_log_enable(const char* path) {
  ItemLog& log = Log();
  // Starts afresh: items, the frame counter and the previous path are all dropped.
  log = ItemLog{};
  log.enabled = true;
  log.path = path ? path : "";
  // Opening with "w" empties the file, because each later frame is appended.
  if (!log.path.empty())
    if (FILE* f = OpenFileForWriting(log.path.c_str(), "w")) std::fclose(f);
}

void launcher_item_log_disable() { Log() = ItemLog{}; }

bool launcher_item_log_enabled() { return Log().enabled; }

void launcher_item_log_attach() {
  // The flag lives on the current context, so this has an effect only once a context exists and
  // the log is enabled.
  if (Log().enabled && GImGui) GImGui->TestEngineHookItems = true;
}

void launcher_item_log_end_frame() {
  ItemLog& log = Log();
  if (!log.enabled) return;
  // Swapping and then clearing publishes the frame without copying it and lets the old storage be
  // reused.
  log.last.swap(log.current);
  log.current.clear();
  // Unchanged frames are counted but not written, so "frame 0" followed by "frame 5" means that
  // frames 1 to 4 looked like frame 0.
  const int frame = log.frames++;
  if (log.path.empty() || Same(log.last, log.written)) return;
  log.written = log.last;
  FILE* f = OpenFileForWriting(log.path.c_str(), "a");
  if (!f) return;
  std::fprintf(f, "frame %d\n", frame);
  for (const auto& i : log.last) {
    std::string label = i.label;
    // Tabs separate fields and newlines separate records, so neither may appear inside a label.
    for (char& c : label)
      if (c == '\t' || c == '\n') c = ' ';
    std::fprintf(f, "%08x\t%s\t%g\t%g\t%g\t%g\t%d\t%d\n", i.id, label.c_str(), i.x, i.y, i.w, i.h, i.disabled ? 1 : 0,
                 i.checked ? 1 : 0);
  }
  std::fclose(f);
}

void launcher_item_log_label(unsigned id, const char* label) {
  ItemLog& log = Log();
  if (!log.enabled || !label) return;
  if (LauncherLoggedItem* item = Find(log.current, id)) item->label = label;
}

void launcher_item_log_text(const char* text) {
  ItemLog& log = Log();
  if (!log.enabled || !text || !text[0] || !ImGui::GetCurrentContext()) return;
  LauncherLoggedItem item;
  // The id depends on the window's current ID stack and the rectangle is that of the last item, so
  // call this directly after submitting the text.
  item.id = ImGui::GetID(text);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  item.x = min.x;
  item.y = min.y;
  item.w = max.x - min.x;
  item.h = max.y - min.y;
  item.label = text;
  log.current.push_back(item);
}

const std::vector<LauncherLoggedItem>& launcher_item_log_last_frame() { return Log().last; }

namespace {

// Matches the whole label or the part before "##". "Play" (n = 4) matches "Play##main", where "##"
// is at 4; "Pla" does not, since 3 differs from 4.
bool Labelled(const LauncherLoggedItem& item, const char* label, size_t n) {
  const std::string& l = item.label;
  if (l == label) return true;
  const size_t hash = l.find("##");
  return hash != std::string::npos && hash == n && l.compare(0, n, label) == 0;
}

}  // namespace

// Among duplicates the one submitted last wins. The pointer refers into the finished frame and
// must not be kept past the next one.
const LauncherLoggedItem* launcher_item_log_find(const char* label) {
  if (!label) return nullptr;
  const ItemLog& log = Log();
  const size_t n = std::strlen(label);
  for (auto it = log.last.rbegin(); it != log.last.rend(); ++it)
    if (Labelled(*it, label, n)) return &*it;
  return nullptr;
}

const LauncherLoggedItem* launcher_item_log_find_nth(const char* label, int index) {
  if (!label || index < 0) return nullptr;
  const size_t n = std::strlen(label);
  // Counts in submission order from 0. The index drops only on a match, so index 1 skips the first
  // match and returns the second.
  for (const auto& item : Log().last)
    if (Labelled(item, label, n) && index-- == 0) return &item;
  return nullptr;
}
