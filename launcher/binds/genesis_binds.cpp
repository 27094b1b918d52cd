// The Genesis profile's binds (binds/stores.h): a keyboard key and a gamepad
// input for each of the twelve buttons of four pads, in "[input.p<n>]"
// sections of the settings.ini the Genesis game's runtime shares. A change
// rewrites one player's section line by line; every other section and every
// line this store does not know is kept, and the file is put in place whole
// through the atomic writer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/binds/files.h"
#include "launcher/binds/stores.h"

namespace {

constexpr int kPlayers = 4;
constexpr int kButtons = 12;

const char* const kGenKeyName[kButtons] = {"Up", "Down", "Left", "Right", "A", "B",
                                           "C",  "Start", "X",  "Y",     "Z", "Mode"};
// Arrows, Z X C, Return, A S D, Backspace; I K J L, N M Comma, Right Shift,
// U O P, Slash.
const int32_t kGenDefaultKeyP1[kButtons] = {82, 81, 80, 79, 29, 27, 6, 40, 4, 22, 7, 42};
const int32_t kGenDefaultKeyP2[kButtons] = {12, 14, 13, 15, 17, 16, 54, 229, 24, 18, 19, 56};

struct PadBind {
  int32_t kind;  // 0 unbound, 1 gamepad button, 2 gamepad axis
  int32_t number;
  int32_t direction;  // axis: -1 or +1
};
// The d-pad, east / south / west face buttons for A B C, Start, north for X,
// the shoulders for Y and Z, Back for Mode.
const PadBind kGenDefaultPad[kButtons] = {{1, 11, 0}, {1, 12, 0}, {1, 13, 0}, {1, 14, 0}, {1, 1, 0}, {1, 0, 0},
                                          {1, 2, 0},  {1, 6, 0},  {1, 3, 0},  {1, 9, 0},  {1, 10, 0}, {1, 4, 0}};

int32_t s_key[kPlayers][kButtons];
PadBind s_pad[kPlayers][kButtons];
bool s_init = false;

const char* PathOr(const char* path) { return path && path[0] ? path : "settings.ini"; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsTrailing(char c) { return IsBlank(c) || c == '\r' || c == '\n'; }

void DefaultKeys(int player) {
  if (player == 0) memcpy(s_key[0], kGenDefaultKeyP1, sizeof kGenDefaultKeyP1);
  else if (player == 1) memcpy(s_key[1], kGenDefaultKeyP2, sizeof kGenDefaultKeyP2);
  else memset(s_key[player], 0, sizeof s_key[player]);
}

void SetDefaults() {
  for (int p = 0; p < kPlayers; ++p) {
    DefaultKeys(p);
    memcpy(s_pad[p], kGenDefaultPad, sizeof kGenDefaultPad);
  }
}

int ButtonOf(const std::string& name) {
  for (int i = 0; i < kButtons; ++i)
    if (name == kGenKeyName[i]) return i;
  return -1;
}

int32_t Decimal(const char* text) { return int32_t(strtol(text, nullptr, 10)); }

void ReadLine(const std::string& line, int player) {
  const size_t eq = line.find('=');
  if (player < 0 || eq == std::string::npos) return;
  size_t key_end = eq;
  while (key_end > 0 && IsBlank(line[key_end - 1])) --key_end;
  const std::string key = line.substr(0, key_end);
  size_t v = eq + 1;
  while (v < line.size() && IsBlank(line[v])) ++v;
  const std::string value = line.substr(v);
  if (key.compare(0, 4, "key.") == 0) {
    const int button = ButtonOf(key.substr(4));
    if (button >= 0) s_key[player][button] = Decimal(value.c_str());
  } else if (key.compare(0, 4, "pad.") == 0) {
    const int button = ButtonOf(key.substr(4));
    if (button < 0) return;
    PadBind& bind = s_pad[player][button];
    bind = {0, 0, 0};
    if (value.compare(0, 7, "button:") == 0) {
      bind = {1, Decimal(value.c_str() + 7), 0};
    } else if (value.compare(0, 5, "axis:") == 0) {
      const size_t colon = value.rfind(':');
      const bool negative = colon + 1 < value.size() && value[colon + 1] == '-';
      bind = {2, Decimal(value.c_str() + 5), negative ? -1 : 1};
    }
  }
}

void LoadText(const std::string& text) {
  int player = -1;
  for (const std::string& raw : bind_file_lines(text.data(), text.size())) {
    std::string line = bind_file_line_cut(raw, 511);
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    size_t end = line.size();
    while (end > start && IsTrailing(line[end - 1])) --end;
    line = line.substr(start, end - start);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      if (close == std::string::npos) continue;
      const std::string name = line.substr(1, close - 1);
      player = -1;
      if (name.size() == 8 && name.compare(0, 7, "input.p") == 0 && name[7] >= '1' && name[7] <= '4')
        player = name[7] - '1';
      continue;
    }
    ReadLine(line, player);
  }
}

void EnsureLoaded(const char* path) {
  if (!s_init) hvk_genesis_binds_init(path);
}

std::string PadValue(const PadBind& bind) {
  if (bind.kind == 1) return "button:" + std::to_string(bind.number);
  if (bind.kind == 2) return "axis:" + std::to_string(bind.number) + ":" + (bind.direction < 0 ? "-" : "+");
  return "none";
}

size_t FirstNonBlank(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  return i;
}

// After blanks: `key`, optional blanks, "=".
bool AssignsKey(const std::string& line, const std::string& key) {
  size_t i = FirstNonBlank(line);
  if (line.compare(i, key.size(), key) != 0) return false;
  i += key.size();
  while (i < line.size() && IsBlank(line[i])) ++i;
  return i < line.size() && line[i] == '=';
}

bool BlankLine(const std::string& line) { return FirstNonBlank(line) == line.size(); }

}  // namespace

// Loads the file into the tables (over the defaults); a file that cannot be
// read leaves the defaults.
void gen_load_ini(const char* path) {
  std::string text;
  if (bind_file_read(PathOr(path), &text)) LoadText(text);
}

namespace {

// A line that starts a section for the reader: "[" (after blanks) and a "]"
// within what the reader takes of the line.
bool SectionLine(const std::string& line) {
  const std::string seen = bind_file_line_cut(line, 511);
  const size_t i = FirstNonBlank(seen);
  return i < seen.size() && seen[i] == '[' && seen.find(']', i) != std::string::npos;
}

}  // namespace

// Rewrites the section of one player (0..3), adding what is missing. Lines
// are kept whole, however long; a player's line is replaced wherever the
// reader would take it (in every section of that player, every copy), and
// missing lines join the player's first section.
void gen_write_player(const char* path, int player) {
  std::string text;
  bind_file_read(PathOr(path), &text);
  std::vector<std::string> lines = bind_file_lines(text.data(), text.size());
  for (std::string& line : lines)
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  const std::string header = "[input.p" + std::to_string(player + 1) + "]";
  std::vector<std::pair<std::string, std::string>> wanted;  // key, whole line
  for (int b = 0; b < kButtons; ++b) {
    const std::string key = std::string("key.") + kGenKeyName[b];
    wanted.push_back({key, key + " = " + std::to_string(s_key[player][b])});
  }
  for (int b = 0; b < kButtons; ++b) {
    const std::string key = std::string("pad.") + kGenKeyName[b];
    wanted.push_back({key, key + " = " + PadValue(s_pad[player][b])});
  }
  auto is_header = [&](const std::string& line) {
    return line.compare(FirstNonBlank(line), header.size(), header) == 0;
  };

  size_t first = 0;
  while (first < lines.size() && !is_header(lines[first])) ++first;
  if (first == lines.size()) {
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.push_back(header);
    for (const auto& [key, line] : wanted) lines.push_back(line);
  } else {
    std::vector<bool> placed(wanted.size(), false);
    for (size_t i = first; i < lines.size(); ++i) {
      if (!is_header(lines[i])) continue;
      for (size_t j = i + 1; j < lines.size() && !SectionLine(lines[j]); ++j)
        for (size_t w = 0; w < wanted.size(); ++w)
          if (AssignsKey(lines[j], wanted[w].first)) {
            lines[j] = wanted[w].second;
            placed[w] = true;
          }
    }
    const size_t begin = first + 1;
    size_t end = begin;
    while (end < lines.size() && !SectionLine(lines[end])) ++end;
    for (size_t w = 0; w < wanted.size(); ++w) {
      if (placed[w]) continue;
      size_t insert = begin;
      for (size_t i = begin; i < end; ++i)
        if (!BlankLine(lines[i])) insert = i + 1;
      lines.insert(lines.begin() + long(insert), wanted[w].second);
      ++end;
    }
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  bind_file_replace(PathOr(path), out);
}

void hvk_genesis_binds_init(const char* path) {
  SetDefaults();
  gen_load_ini(path);
  s_init = true;
}

uint32_t hvk_genesis_binds_get_key(const char* path, int player, int button) {
  if (player < 0 || player >= kPlayers || button < 0 || button >= kButtons) return 0;
  EnsureLoaded(path);
  return uint32_t(s_key[player][button]);
}

void hvk_genesis_binds_get_pad(const char* path, int player, int button, int* kind, int* code, int* direction) {
  PadBind bind = {0, 0, 0};
  if (player >= 0 && player < kPlayers && button >= 0 && button < kButtons) {
    EnsureLoaded(path);
    bind = s_pad[player][button];
  }
  if (kind) *kind = bind.kind;
  if (code) *code = bind.number;
  if (direction) *direction = bind.direction;
}

void hvk_genesis_binds_set_key(const char* path, int player, int button, uint32_t code) {
  if (player < 0 || player >= kPlayers || button < 0 || button >= kButtons) return;
  EnsureLoaded(path);
  s_key[player][button] = int32_t(code);
  gen_write_player(path, player);
}

void hvk_genesis_binds_set_pad(const char* path, int player, int button, int kind, int code, int direction) {
  if (player < 0 || player >= kPlayers || button < 0 || button >= kButtons) return;
  EnsureLoaded(path);
  s_pad[player][button] = {kind, code, kind == 2 ? (direction < 0 ? -1 : 1) : 0};
  gen_write_player(path, player);
}

void hvk_genesis_binds_reset(const char* path, int player) {
  if (player < 0 || player >= kPlayers) return;
  EnsureLoaded(path);
  DefaultKeys(player);
  memcpy(s_pad[player], kGenDefaultPad, sizeof kGenDefaultPad);
  gen_write_player(path, player);
}
