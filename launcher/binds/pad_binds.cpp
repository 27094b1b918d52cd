// The per-controller gamepad profile store (binds/pad_binds.h): one store per
// console description, the file kept in memory and rewritten whole after
// every change.
#include "launcher/binds/pad_binds.h"

#include <SDL3/SDL_gamepad.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/binds/files.h"

// The number of different descriptions that can be in use at once. A store is never given back, so
// each new description takes one for the life of the process.
#define HVK_PAD_MAX_STORES 4

namespace {

// One console's profiles in memory. The operations below share a pattern: ensure_init finds and
// loads the store, the table is read or changed, and after a change write_ini saves it. A store is
// recognised by the address of its description, which must therefore stay valid and be the same
// object on every call.
struct PadBindsStore {
  const PadBindsSpec* spec;
  PadBindsTable table;
  // Zero makes the next ensure_init read the file even if the path is unchanged.
  int32_t loaded;
  char path[1024];
};

PadBindsStore s_stores[HVK_PAD_MAX_STORES];

// The reader, the section test and the probe test all cut lines here, so they agree on what a long
// line says.
constexpr size_t kLineMax = 255;

// Bounds every loop over the keys to the room in the token arrays, whatever count the description
// states.
int Count(const PadBindsSpec* spec) { return std::clamp(spec->count, 0, kPadBindsMaxKeys); }

// The column that key names are padded to. A width in the description wins; otherwise it is the
// longest key name, but at least 11, the length of "name_custom".
int KeyWidth(const PadBindsSpec* spec) {
  if (spec->key_width > 0) return spec->key_width;
  int width = 11;
  for (int i = 0; i < Count(spec); ++i) width = std::max(width, int(strlen(spec->key_names[i])));
  return width;
}

bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Cut(const std::string& text, size_t max) { return text.size() > max ? text.substr(0, max) : text; }

std::string TrimRight(std::string text) {
  while (!text.empty() && IsSpace(text.back())) text.pop_back();
  return text;
}

std::string TrimLeft(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return text.substr(i);
}

// Copies at most size - 1 bytes and a terminating zero.
void CopyOut(char* out, size_t size, const char* text) {
  if (!out || size == 0) return;
  snprintf(out, size, "%s", text ? text : "");
}

bool Empty(const char* text) { return !text || !text[0]; }

// A GUID the file can give back as it is: a section name and a key of
// [gamepads] alike.
bool GuidWritable(const char* guid) {
  // A line starting with either of these characters is a comment to the reader, so such a GUID
  // would be lost as a key of [gamepads].
  if (Empty(guid) || guid[0] == '#' || guid[0] == ';') return false;
  for (const char* p = guid; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // Blanks would be trimmed or confuse the line, brackets would end a section name early, and
    // "=" would split the key.
    if (c <= ' ' || c == 0x7f || c == '[' || c == ']' || c == '=') return false;
  }
  return true;
}

// A display name as the file keeps it: at most 63 bytes, no blanks at
// either end (a line's ends are trimmed when it is read back). Empty for a
// name holding a line break, which would add lines to the file.
std::string NameText(const char* name) {
  if (Empty(name) || strpbrk(name, "\r\n")) return "";
  // The order matters: leading blanks go first so they do not use up the 63 bytes, and trailing
  // ones last because the cut itself can end on a blank.
  return TrimRight(Cut(TrimLeft(name), 63));
}

void SetName(PadBindsMap* map, const std::string& name) { snprintf(map->name, sizeof map->name, "%s", name.c_str()); }

// The section a line opens, as the reader sees it: after leading blanks a
// "[", the name up to "]" (or the end), lower case, at most 95 characters.
bool SectionOf(const std::string& raw_line, std::string* name) {
  // Trimmed and cut just as in pad_binds_read_text, so the writer drops exactly the sections the
  // reader understands. `name` is untouched when the line opens no section, which lets callers
  // keep the current one.
  const std::string line = TrimLeft(TrimRight(bind_file_line_cut(raw_line, kLineMax)));
  if (line.empty() || line[0] != '[') return false;
  const size_t close = line.find(']', 1);
  *name = Lower(Cut(line.substr(1, close == std::string::npos ? std::string::npos : close - 1), 95));
  return true;
}

// The sections the writer builds anew on every save. Those with any other name belong to someone
// else and are carried over.
bool IsStoreSection(const std::string& name) {
  return name == "gamepads" || name == "mapping" || name.compare(0, 8, "mapping.") == 0;
}

// The controller GUID of a "mapping.<guid>" section, cut as a remembered
// GUID is; empty for any other section.
std::string SectionGuid(const std::string& section) {
  // "mapping." with nothing after it is eight characters long and names no controller.
  if (section.size() <= 8 || section.compare(0, 8, "mapping.") != 0) return "";
  return Cut(section.substr(8), 39);
}

// Compares the case too; GUIDs read from the file are in lower case. Null for an empty GUID or one
// not remembered.
PadBindsMap* FindMap(PadBindsTable* table, const char* guid) {
  if (Empty(guid)) return nullptr;
  for (PadBindsMap& map : table->maps)
    if (map.in_use && strcmp(map.guid, guid) == 0) return &map;
  return nullptr;
}

// 48 is the size of one token row, so this must only be given such a row. A null text clears the
// token.
void SetToken(char* token, const char* text) { CopyOut(token, 48, text); }

// Returns the known profile of this GUID or sets up the first free entry, and null when the table
// is full. The check for a known one keeps a GUID from appearing twice.
PadBindsMap* alloc_map(const PadBindsSpec* spec, PadBindsTable* table, const char* guid) {
  if (PadBindsMap* known = FindMap(table, guid)) return known;
  for (PadBindsMap& map : table->maps) {
    if (map.in_use) continue;
    map = PadBindsMap{};
    map.in_use = 1;
    snprintf(map.guid, sizeof map.guid, "%.39s", guid ? guid : "");
    map.deadzone = spec->default_deadzone;
    for (int i = 0; i < Count(spec); ++i) {
      // The description's token comes first, then the file-wide [mapping] token replaces it if it
      // is not empty. The profile holds its own copies, so later changes to [mapping] do not reach
      // it.
      SetToken(map.mapping[i], spec->default_tokens[i]);
      if (table->default_mapping[i][0]) SetToken(map.mapping[i], table->default_mapping[i]);
    }
    return &map;
  }
  return nullptr;
}

// One "key = value" line of a mapping section: the token of the named
// binding, the first item of a comma list, lower case; "none" and
// "disabled" clear it.
void parse_mapping_line(const PadBindsSpec* spec, char (*mapping)[48], const std::string& key,
                        const std::string& value) {
  // Only the file's side is lowered, so the description must give its key names in lower case.
  const std::string name = Lower(Cut(key, 31));
  for (int i = 0; i < Count(spec); ++i) {
    if (name != spec->key_names[i]) continue;
    std::string token = Cut(value, 47);
    // With no comma the search gives npos and the whole value stays. "DpUp, b" becomes "dpup".
    token = token.substr(0, token.find(','));
    token = Lower(TrimLeft(TrimRight(token)));
    if (token == "none" || token == "disabled") token.clear();
    SetToken(mapping[i], token.c_str());
    return;
  }
}

// A decimal number as the file gives it: leading blanks, a sign, digits up
// to the first other character; 0 without digits, saturated when too large.
long long Decimal(const std::string& text) { return strtoll(text.c_str(), nullptr, 10); }

// Clamped while still 64 bits wide, so a saturated number becomes 100 rather than wrapping when
// narrowed.
int ClampDeadzone(long long value) { return int(std::clamp<long long>(value, 0, 100)); }

// A d-pad entry that holds the default token of another d-pad entry, which
// itself still holds it, goes back to its own default. Repeated until
// nothing changes, as one repair can expose another.
bool heal_cardinals(const PadBindsSpec* spec, char (*mapping)[48]) {
  const int first = std::max(spec->first_cardinal, 0);
  // Kept within the key count, so a range that is too long cannot read past the tokens.
  const int end = std::min(first + std::max(spec->cardinal_count, 0), Count(spec));
  bool changed = false;
  for (bool again = true; again;) {
    again = false;
    for (int i = first; i < end; ++i) {
      if (!mapping[i][0] || strcmp(mapping[i], spec->default_tokens[i]) == 0) continue;
      for (int j = first; j < end; ++j) {
        if (j == i || strcmp(mapping[j], spec->default_tokens[j]) != 0) continue;
        if (strcmp(mapping[i], spec->default_tokens[j]) != 0) continue;
        SetToken(mapping[i], spec->default_tokens[i]);
        // The loop must end: each repair puts one more entry on its own default, and such an entry
        // is never changed again.
        again = changed = true;
        break;
      }
    }
  }
  return changed;
}

// Looks through all stores for this description before taking a free one, so it never gets two.
// Null without a description or when every store is taken.
PadBindsStore* FindStore(const PadBindsSpec* spec) {
  if (!spec) return nullptr;
  for (PadBindsStore& store : s_stores)
    if (store.spec == spec) return &store;
  for (PadBindsStore& store : s_stores) {
    if (store.spec) continue;
    store = PadBindsStore{};
    store.spec = spec;
    return &store;
  }
  fprintf(stderr, "[pad_binds] no free store for spec %p — raise HVK_PAD_MAX_STORES\n",
          static_cast<const void*>(spec));
  return nullptr;
}

void write_ini(PadBindsStore* store) {
  std::string existing;
  // The file is read again right before it is replaced, so sections that others changed since the
  // load are kept as they are now.
  bind_file_read(store->path, &existing);
  const std::string text =
      pad_binds_file_text(store->spec, &store->table, existing.data(), existing.size());
  bind_file_replace(store->path, text);
}

// Reads the store's file into its table (the defaults where the file says
// nothing); `text` keeps what was read. False when the file could not be read.
bool load_ini(PadBindsStore* store, std::string* text) {
  const bool exists = bind_file_read(store->path, text);
  pad_binds_read_text(store->spec, text->data(), text->size(), &store->table);
  return exists;
}

// The common entry of the store operations. A loaded store with the same path is returned at once;
// another path reads that file and replaces the table. Null only when no store can be had.
PadBindsStore* ensure_init(const PadBindsSpec* spec, const char* path) {
  PadBindsStore* store = FindStore(spec);
  if (!store) return nullptr;
  if (store->loaded && path && store->path[0] && strcmp(store->path, path) == 0) return store;
  snprintf(store->path, sizeof store->path, "%s", path ? path : "input.ini");
  std::string text;
  const bool exists = load_ini(store, &text);
  const bool healed = pad_binds_heal(spec, &store->table);
  // Written back when the file could not be read, when the repair changed a token, or when none of
  // the expected probe lines was found.
  if (!exists || healed || !pad_binds_text_current(spec, text.data(), text.size())) write_ini(store);
  store->loaded = 1;
  return store;
}

// The controller an operation names, remembered when it is not yet.
PadBindsMap* Remembered(PadBindsStore* store, const char* guid) {
  // Creates a profile where needed, for operations that store something. Null for a GUID the file
  // could not give back or a full table.
  if (!store || !GuidWritable(guid)) return nullptr;
  return alloc_map(store->spec, &store->table, guid);
}

// Looks up without creating, so asking about a controller does not add it to the file.
PadBindsMap* Known(PadBindsStore* store, const char* guid) {
  return store ? FindMap(&store->table, guid) : nullptr;
}

}  // namespace

void pad_binds_read_text(const PadBindsSpec* spec, const char* text, size_t size, PadBindsTable* table) {
  *table = PadBindsTable{};
  // Set before any line is read, as new profiles copy from default_mapping and a key absent from
  // [mapping] must keep its default.
  for (int i = 0; i < Count(spec); ++i) SetToken(table->default_mapping[i], spec->default_tokens[i]);
  std::string section;
  for (const std::string& raw : bind_file_lines(text, size)) {
    const std::string line = TrimLeft(TrimRight(bind_file_line_cut(raw, kLineMax)));
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // The section name lasts until the next header. Lines before the first header have an empty
    // one and match no branch below.
    if (SectionOf(line, &section)) {
      const std::string guid = SectionGuid(section);
      // The profile is made at the header, so a controller whose section has no lines is still
      // known.
      if (GuidWritable(guid.c_str())) alloc_map(spec, table, guid.c_str());
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = TrimRight(line.substr(0, eq));
    const std::string value = TrimLeft(line.substr(eq + 1));
    if (section == "mapping") {
      parse_mapping_line(spec, table->default_mapping, key, value);
    } else if (section == "gamepads") {
      // Lowered and cut to 39 characters like the GUID of a mapping section, so both places lead
      // to the same profile.
      const std::string guid = Lower(Cut(key, 39));
      if (!GuidWritable(guid.c_str())) continue;
      if (PadBindsMap* map = alloc_map(spec, table, guid.c_str()))
        SetName(map, NameText(value.c_str()));
    } else if (!SectionGuid(section).empty()) {
      PadBindsMap* map = FindMap(table, SectionGuid(section).c_str());
      // No profile exists when the GUID was refused or the table was full at the header; its lines
      // are then skipped.
      if (!map) continue;
      const std::string name = Lower(Cut(key, 31));
      if (name == "deadzone") {
        map->deadzone = ClampDeadzone(Decimal(value));
      } else if (name == "name_custom") {
        map->name_custom = Decimal(value) != 0;
      } else if (name == "name") {
        // Fills in only while no name is set, so a name already taken from [gamepads] wins.
        if (!map->name[0]) SetName(map, NameText(value.c_str()));
      } else {
        parse_mapping_line(spec, map->mapping, key, value);
      }
    }
  }
}

// Checks the file-wide mapping and each profile on its own. A true result tells ensure_init to
// save the repaired table.
bool pad_binds_heal(const PadBindsSpec* spec, PadBindsTable* table) {
  bool changed = heal_cardinals(spec, table->default_mapping);
  for (PadBindsMap& map : table->maps)
    if (map.in_use && heal_cardinals(spec, map.mapping)) changed = true;
  return changed;
}

// The probes are line beginnings in a list ended by null, and one match is enough. A description
// without probes accepts every file.
bool pad_binds_text_current(const PadBindsSpec* spec, const char* text, size_t size) {
  if (!spec->legacy_probes || !spec->legacy_probes[0]) return true;
  for (const std::string& raw : bind_file_lines(text, size)) {
    const std::string line = TrimLeft(bind_file_line_cut(raw, kLineMax));
    for (const char* const* probe = spec->legacy_probes; *probe; ++probe)
      if (line.compare(0, strlen(*probe), *probe) == 0) return true;
  }
  return false;
}

// Keeps the foreign part of the existing text and appends the store's own sections, rebuilt from
// the table. From "[video]", "x = 1", "[mapping]", "a = b" the first two lines stay and the other
// two are replaced.
std::string pad_binds_file_text(const PadBindsSpec* spec, const PadBindsTable* table, const char* existing,
                                size_t size) {
  std::string out;
  bool dropping = false;
  for (const std::string& line : bind_file_lines(existing, size)) {
    std::string section;
    // Stays in force until the next header, so comments inside the store's sections go with them.
    // It starts false, which keeps the lines above the first section.
    if (SectionOf(line, &section)) dropping = IsStoreSection(section);
    if (dropping || line.empty()) continue;
    out += line;
    out += '\n';
  }
  // Only for a file with nothing to keep. In later saves the header is among the kept lines and
  // would otherwise be added again.
  if (out.empty() && spec->header_text) out = spec->header_text;

  const int width = KeyWidth(spec);
  char buf[512];
  auto line = [&](const char* key, const char* value) {
    // The name is padded on the right: at width 11, "deadzone" gets three extra blanks before the
    // equals sign.
    snprintf(buf, sizeof buf, "%-*s = %s\n", width, key, value);
    out += buf;
  };
  // The [gamepads] section is left out when no remembered controller has a name.
  bool named = false;
  for (const PadBindsMap& map : table->maps) named = named || (map.in_use && map.name[0]);
  if (named) {
    out += "[gamepads]\n";
    for (const PadBindsMap& map : table->maps) {
      if (!map.in_use || !map.name[0]) continue;
      snprintf(buf, sizeof buf, "%s = %s\n", map.guid, map.name);
      out += buf;
    }
    out += '\n';
  }
  out += "[mapping]\n";
  // An empty token is written as "none". Leaving the line out would bring the default back at the
  // next load.
  for (int i = 0; i < Count(spec); ++i)
    line(spec->key_names[i], table->default_mapping[i][0] ? table->default_mapping[i] : "none");
  out += '\n';
  for (const PadBindsMap& map : table->maps) {
    if (!map.in_use) continue;
    out += "[mapping.";
    out += map.guid;
    out += "]\n";
    // Clamped again because a new profile copies the description's default unchecked.
    line("deadzone", std::to_string(ClampDeadzone(map.deadzone)).c_str());
    line("name_custom", map.name_custom ? "1" : "0");
    for (int i = 0; i < Count(spec); ++i) line(spec->key_names[i], map.mapping[i][0] ? map.mapping[i] : "none");
    out += '\n';
  }
  return out;
}

// Drops the loaded mark so the file is read again even under the same path. Returns 1 on success,
// 0 when no store is free.
int hvk_pad_binds_init(const PadBindsSpec* spec, const char* path) {
  PadBindsStore* store = FindStore(spec);
  if (!store) return 0;
  store->loaded = 0;
  return ensure_init(spec, path) != nullptr;
}

void hvk_pad_binds_remember(const PadBindsSpec* spec, const char* path, const char* guid, const char* name,
                            int deadzone) {
  PadBindsStore* store = ensure_init(spec, path);
  PadBindsMap* map = Remembered(store, guid);
  if (!map) return;
  const std::string text = NameText(name);
  // A name the user chose is not replaced by what the device reports, and the generic "Gamepad" is
  // never stored. An empty name is filled even on a profile marked custom.
  if (!text.empty() && text != "Gamepad" && (!map->name_custom || !map->name[0])) SetName(map, text);
  // A negative value means the caller has none to give, and the saved one stays.
  if (deadzone >= 0) map->deadzone = std::min(deadzone, 100);
  write_ini(store);
}

// Unlike remember, this overwrites a custom name and sets the mark as told. A negative dead zone
// goes to the description's default instead of keeping the saved value.
void hvk_pad_binds_save_profile(const PadBindsSpec* spec, const char* path, const char* guid, const char* name,
                                int custom, int deadzone) {
  PadBindsStore* store = ensure_init(spec, path);
  PadBindsMap* map = Remembered(store, guid);
  if (!map) return;
  // A name that is blank or holds a line break leaves the old one in place.
  if (!NameText(name).empty()) SetName(map, NameText(name));
  map->name_custom = custom != 0;
  map->deadzone = ClampDeadzone(deadzone < 0 ? spec->default_deadzone : deadzone);
  write_ini(store);
}

void hvk_pad_binds_rename(const PadBindsSpec* spec, const char* path, const char* guid, const char* name) {
  PadBindsStore* store = ensure_init(spec, path);
  const std::string text = NameText(name);
  // Tested before the profile is looked up, so a refused name does not create one.
  if (text.empty()) return;
  PadBindsMap* map = Remembered(store, guid);
  if (!map) return;
  SetName(map, text);
  // The mark keeps a later remember call from putting the device's own name back.
  map->name_custom = 1;
  write_ini(store);
}

// An unknown controller causes no write. For a known one the entry becomes free, and its lines
// vanish because the save rebuilds all store sections from the table.
void hvk_pad_binds_delete(const PadBindsSpec* spec, const char* path, const char* guid) {
  PadBindsStore* store = ensure_init(spec, path);
  PadBindsMap* map = Known(store, guid);
  if (!map) return;
  *map = PadBindsMap{};
  write_ini(store);
}

void hvk_pad_binds_set(const PadBindsSpec* spec, const char* path, const char* guid, int key, int kind,
                       int number, int direction) {
  PadBindsStore* store = ensure_init(spec, path);
  // Checked before Remembered, so a wrong key number adds no profile. The store test comes first
  // because Count needs a description.
  if (!store || key < 0 || key >= Count(spec)) return;
  PadBindsMap* map = Remembered(store, guid);
  if (!map) return;
  char* token = map->mapping[key];
  // Cleared first, so a kind other than 1 and 2 unbinds the key. A button number SDL does not know
  // leaves it empty as well.
  token[0] = 0;
  if (kind == 1) {
    SetToken(token, SDL_GetGamepadStringForButton(static_cast<SDL_GamepadButton>(number)));
  } else if (kind == 2) {
    const char* axis = SDL_GetGamepadStringForAxis(static_cast<SDL_GamepadAxis>(number));
    // An axis token is SDL's name plus a sign: axis 0 with direction -1 gives "leftx-", a
    // direction of 0 or more gives "+". 46 characters, the sign and the ending zero just fill the
    // 48 bytes.
    snprintf(token, 48, "%.46s%s", axis ? axis : "axis", direction < 0 ? "-" : "+");
  }
  write_ini(store);
}

// Goes back to the description's tokens, not to the file's [mapping]. Name, custom mark and dead
// zone stay.
void hvk_pad_binds_reset(const PadBindsSpec* spec, const char* path, const char* guid) {
  PadBindsStore* store = ensure_init(spec, path);
  PadBindsMap* map = Remembered(store, guid);
  if (!map) return;
  for (int i = 0; i < Count(spec); ++i) SetToken(map->mapping[i], spec->default_tokens[i]);
  write_ini(store);
}

void hvk_pad_binds_label(const PadBindsSpec* spec, const char* path, const char* guid, int key, char* out,
                         int size) {
  if (!out || size <= 0) return;
  PadBindsStore* store = ensure_init(spec, path);
  const char* text = "(unbound)";
  // The first token that is not empty wins: the controller's profile, then the file-wide mapping,
  // then the description's default. A key out of range keeps the "(unbound)" text.
  if (store && key >= 0 && key < Count(spec)) {
    const PadBindsMap* map = Known(store, guid);
    if (map && map->mapping[key][0])
      text = map->mapping[key];
    else if (store->table.default_mapping[key][0])
      text = store->table.default_mapping[key];
    else if (!Empty(spec->default_tokens[key]))
      text = spec->default_tokens[key];
  }
  CopyOut(out, size_t(size), text);
}

// Counts the entries in use; valid indexes for hvk_pad_binds_known_at run from 0 to one less than
// this.
int hvk_pad_binds_known_count(const PadBindsSpec* spec, const char* path) {
  PadBindsStore* store = ensure_init(spec, path);
  if (!store) return 0;
  int count = 0;
  for (const PadBindsMap& map : store->table.maps) count += map.in_use != 0;
  return count;
}

int hvk_pad_binds_known_at(const PadBindsSpec* spec, const char* path, int index, char* guid, int guid_size,
                           char* name, int name_size) {
  PadBindsStore* store = ensure_init(spec, path);
  if (!store || index < 0) return 0;
  int position = 0;
  for (const PadBindsMap& map : store->table.maps) {
    // The index counts only entries in use: with entry 0 free and entry 1 taken, index 0 is entry
    // 1. A delete therefore shifts the indexes of later controllers.
    if (!map.in_use || position++ != index) continue;
    if (guid && guid_size > 0) CopyOut(guid, size_t(guid_size), map.guid);
    if (name && name_size > 0) {
      // A controller without a name of its own is shown by the last eight characters of its GUID,
      // to tell several apart. A GUID shorter than that gives plain "Controller".
      const size_t length = strlen(map.guid);
      if (map.name[0] && strcmp(map.name, "Gamepad") != 0)
        CopyOut(name, size_t(name_size), map.name);
      else if (length > 7)
        snprintf(name, size_t(name_size), "Controller …%s", map.guid + length - 8);
      else
        CopyOut(name, size_t(name_size), "Controller");
    }
    return 1;
  }
  return 0;
}

// Gives an empty string for a controller that is not remembered, and leaves the fallback label to
// the caller.
void hvk_pad_binds_name(const PadBindsSpec* spec, const char* path, const char* guid, char* out, int size) {
  if (!out || size <= 0) return;
  const PadBindsMap* map = Known(ensure_init(spec, path), guid);
  CopyOut(out, size_t(size), map ? map->name : "");
}

int hvk_pad_binds_name_is_custom(const PadBindsSpec* spec, const char* path, const char* guid) {
  const PadBindsMap* map = Known(ensure_init(spec, path), guid);
  return map && map->name_custom ? 1 : 0;
}

int hvk_pad_binds_deadzone(const PadBindsSpec* spec, const char* path, const char* guid) {
  // Needed because the line for an unknown controller reads the default from the description.
  if (!spec) return 0;
  const PadBindsMap* map = Known(ensure_init(spec, path), guid);
  return map ? ClampDeadzone(map->deadzone) : spec->default_deadzone;
}

void hvk_pad_binds_sibling_path(const char* path, const char* file_name, char* out, int size) {
  if (!out || size <= 0) return;
  // Leaves a valid empty string when there is no file name to append.
  out[0] = 0;
  if (Empty(file_name)) return;
  const char* slash = path ? strrchr(path, '/') : nullptr;
  // Counts the slash itself: "cfg/keybinds.ini" with "input.ini" gives 4, so "cfg/input.ini". A
  // path without a slash, or none at all, gives 0 and the bare file name.
  const int dir = slash ? int(slash - path) + 1 : 0;
  snprintf(out, size_t(size), "%.*s%s", dir, dir ? path : "", file_name);
}
