// The Game Boy profiles' keyboard binds (binds/stores.h): one player, eight
// buttons, two key slots each, kept as "keyboard.<button>.<slot>" lines inside
// the preferences file the Game Boy runtime also keeps its own settings in.
// Writing replaces only those lines (the file put in place whole through the
// atomic writer), and one key is never held by two slots.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/binds/files.h"
#include "launcher/binds/stores.h"

namespace {

constexpr int kButtons = 8;
constexpr int kSlots = 2;
constexpr uint32_t kMaxCode = 511;

const char* const kGbActionName[kButtons] = {"up", "down", "left", "right", "a", "b", "start", "select"};
// Arrows or W S A D, Z or J, X or K, Return, Backspace or Right Shift.
const uint32_t kGbDefaults[kButtons][kSlots] = {{82, 26}, {81, 22}, {80, 4},  {79, 7},
                                                {29, 13}, {27, 14}, {40, 0},  {42, 229}};

uint32_t s_gb_binds[kButtons][kSlots];
bool s_gb_binds_init = false;

std::string SlotKey(int button, int slot) {
  return std::string("keyboard.") + kGbActionName[button] + "." + std::to_string(slot);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return IsBlank(c) || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void ReadText(const std::string& text) {
  for (const std::string& raw : bind_file_lines(text.data(), text.size())) {
    const std::string cut = bind_file_line_cut(raw, 255);
    size_t start = 0;
    while (start < cut.size() && IsBlank(cut[start])) ++start;
    const std::string line = cut.substr(start);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    size_t key_end = eq;
    while (key_end > 0 && IsSpace(line[key_end - 1])) --key_end;
    const std::string key = line.substr(0, key_end);
    size_t value_start = eq + 1, value_end = line.size();
    while (value_start < value_end && IsBlank(line[value_start])) ++value_start;
    while (value_end > value_start && IsSpace(line[value_end - 1])) --value_end;
    const std::string value = line.substr(value_start, value_end - value_start);
    for (int b = 0; b < kButtons; ++b)
      for (int s = 0; s < kSlots; ++s) {
        if (key != SlotKey(b, s)) continue;
        if (value.compare(0, 4, "key:") == 0) s_gb_binds[b][s] = uint32_t(strtol(value.c_str() + 4, nullptr, 10));
        else if (value == "none") s_gb_binds[b][s] = 0;
      }
  }
}

// A key found in several slots stays with the first slot that holds it as
// the user's own choice (not the slot's default), else with the first slot
// holding it; the others lose it.
void ResolveDuplicates() {
  for (int b = 0; b < kButtons; ++b)
    for (int s = 0; s < kSlots; ++s) {
      const uint32_t code = s_gb_binds[b][s];
      if (code == 0) continue;
      int keeper = -1, first = -1, holders = 0;
      for (int i = 0; i < kButtons * kSlots; ++i) {
        if (s_gb_binds[i / kSlots][i % kSlots] != code) continue;
        ++holders;
        if (first < 0) first = i;
        if (keeper < 0 && kGbDefaults[i / kSlots][i % kSlots] != code) keeper = i;
      }
      if (holders < 2) continue;
      if (keeper < 0) keeper = first;
      for (int i = 0; i < kButtons * kSlots; ++i)
        if (i != keeper && s_gb_binds[i / kSlots][i % kSlots] == code) s_gb_binds[i / kSlots][i % kSlots] = 0;
    }
}

// After blanks: the key, optional white space (as the reader trims it), "=".
bool AssignsKey(const std::string& line, const std::string& key) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (line.compare(i, key.size(), key) != 0) return false;
  i += key.size();
  while (i < line.size() && IsSpace(line[i])) ++i;
  return i < line.size() && line[i] == '=';
}

void WriteFile(const char* path) {
  std::string text;
  bind_file_read(path, &text);
  std::vector<std::string> lines = bind_file_lines(text.data(), text.size());
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  for (int b = 0; b < kButtons; ++b)
    for (int s = 0; s < kSlots; ++s) {
      const std::string key = SlotKey(b, s);
      const std::string line =
          key + (s_gb_binds[b][s] ? "=key:" + std::to_string(int32_t(s_gb_binds[b][s])) : std::string("=none"));
      // Every line setting the slot is replaced: reading takes the last one,
      // so a stale later copy would undo the change at the next start.
      bool found = false;
      for (std::string& existing : lines)
        if (AssignsKey(existing, key)) {
          existing = line;
          found = true;
        }
      if (!found) lines.push_back(line);
    }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  bind_file_replace(path, out);
}

void EnsureLoaded(const char* path) {
  if (!s_gb_binds_init) hvk_gb_binds_init(path);
}

bool InRange(int button, int slot) { return button >= 0 && button < kButtons && slot >= 0 && slot < kSlots; }

}  // namespace

void hvk_gb_binds_init(const char* path) {
  memcpy(s_gb_binds, kGbDefaults, sizeof kGbDefaults);
  s_gb_binds_init = true;
  std::string text;
  if (path && bind_file_read(path, &text)) ReadText(text);
  ResolveDuplicates();
}

uint32_t hvk_gb_binds_get_slot(const char* path, int button, int slot) {
  if (!InRange(button, slot)) return 0;
  EnsureLoaded(path);
  return s_gb_binds[button][slot];
}

uint32_t hvk_gb_binds_get(const char* path, int button) { return hvk_gb_binds_get_slot(path, button, 0); }

void hvk_gb_binds_set_slot(const char* path, int button, int slot, uint32_t code) {
  if (!InRange(button, slot) || code > kMaxCode) return;
  EnsureLoaded(path);
  if (code != 0)
    for (auto& slots : s_gb_binds)
      for (uint32_t& held : slots)
        if (held == code) held = 0;
  s_gb_binds[button][slot] = code;
  if (path) WriteFile(path);
}

void hvk_gb_binds_set(const char* path, int button, uint32_t code) { hvk_gb_binds_set_slot(path, button, 0, code); }

void hvk_gb_binds_reset(const char* path) {
  EnsureLoaded(path);
  memcpy(s_gb_binds, kGbDefaults, sizeof kGbDefaults);
  if (path) WriteFile(path);
}
