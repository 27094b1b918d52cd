// Input scripts: reading and stepping.
//
// [SECTION] State
// [SECTION] Parsing helpers
// [SECTION] Reading
// [SECTION] Stepping
#include "host/input_script.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/game_descriptor.h"
#include "host/host_present.h"
#include "base/host_services.h"
#include "host/state_dump.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/save_ram.h"

// ===========================================================================
// [SECTION] State
// ===========================================================================

uint8_t g_script_failed;
// Set by a `quit` entry, by a timed-out `until` and by a bad `turbo` line; while it is set,
// TickScript runs no entry and returns 0.
uint8_t g_script_quit;
// Collected while the lines are read, so it covers the whole script before the first entry runs.
uint32_t g_script_controllers;

namespace {

// A command word keeps its kind in bits 24-31 and its operand below: the slot for loadstate,
// on/off for turbo. A word with no kind bit is a `press`, and its low 24 bits are the button mask.
constexpr uint32_t kCmdLoadstate = 1u << 31;
constexpr uint32_t kCmdPoke = 1u << 30;
constexpr uint32_t kCmdForcepoke = 1u << 29;
constexpr uint32_t kCmdReset = 1u << 28;
constexpr uint32_t kCmdUntil = 1u << 27;
constexpr uint32_t kCmdDump = 1u << 26;
constexpr uint32_t kCmdQuit = 1u << 25;
constexpr uint32_t kCmdTurbo = 1u << 24;
// Bits 24-27, that is turbo, quit, dump and until: the kinds that TickScript hands to RunInstant
// and that need no `repeat`.
constexpr uint32_t kInstantMask = 0x0F000000u;

// One record serves every command, and the kind decides which fields count. `data` and `name` are
// heap blocks owned by the entry; Append zeroes the record, so ScriptUnload can free both whatever
// the kind.
struct ScriptEntry {
  uint32_t command;
  // Frames the entry runs for once its wait is over; stays 0 for the instant kinds.
  int32_t repeat;
  int32_t wait;
  uint32_t address;
  uint8_t* data;
  int32_t length;
  // Bytes an `until` compares: 1, or 2 for `until16`.
  uint8_t width;
  uint8_t negate;
  uint16_t value;
  int32_t max_frames;
  // Frames on which the `until` condition has failed so far.
  int32_t elapsed;
  char* name;
};

// `data` is borrowed from the forcepoke's ScriptEntry, so this list must never outlive the entries
// or free the bytes itself.
struct ForcedPoke {
  uint32_t address;
  const uint8_t* data;
  int32_t length;
};

// The loaded script, where it stands and its forced pokes, in one record.
struct ScriptState {
  ScriptEntry* entries;
  int count, capacity;
  int index;
  int phase;  // 1 waiting, 0 running
  // Wait frames left in phase 1, repeats left in phase 0.
  int counter;
  ForcedPoke* pokes;
  int poke_count, poke_capacity;
};
ScriptState s_script_state;
constexpr ScriptState* s_script = &s_script_state;

// 128 KiB of work RAM, offsets 0 to 0x1FFFF.
constexpr uint32_t kRamSize = 0x20000;

// Makes room for one more item, doubling the capacity when full (64, 128, 256 for the entries).
// realloc moves raw bytes, so T must be plain data, and pointers into the array may dangle after a
// call.
template <typename T>
void Grow(T** items, int* capacity, int count, int initial) {
  if (count < *capacity) return;
  const int next = *capacity ? *capacity * 2 : initial;
  T* grown = static_cast<T*>(realloc(*items, sizeof(T) * size_t(next)));
  if (!grown) Die("memory allocation failed");
  *items = grown;
  *capacity = next;
}

}  // namespace

// Frees the poke bytes once, through the entries; the poke list gives back only its own array.
// Ending with null pointers and zero counts lets it run again, or before anything was loaded.
void ScriptUnload() {
  for (int i = 0; i < s_script->count; i++) {
    free(s_script->entries[i].data);
    free(s_script->entries[i].name);
  }
  free(s_script->entries);
  free(s_script->pokes);
  s_script->entries = nullptr;
  s_script->pokes = nullptr;
  s_script->count = s_script->capacity = s_script->index = s_script->counter = 0;
  s_script->poke_count = s_script->poke_capacity = 0;
  s_script->phase = 1;
  // Cleared before a new script is read, not after, because reading itself can set these flags (a
  // bad `turbo` line) and collects the controllers.
  g_script_failed = g_script_quit = 0;
  g_script_controllers = 0;
}

// ===========================================================================
// [SECTION] Parsing helpers
// ===========================================================================

namespace {

// The position is the bit number: b is bit 0, r is bit 11. Reordering the names changes each mask.
constexpr const char* kButtonNames[12] = {"b", "y", "select", "start", "up", "down",
                                          "left", "right", "a", "x", "l", "r"};

// Player 2 sits 12 bits above player 1: "p2:a" is entry 8, so 1 << 8 << 12 = 0x100000. Names match
// in lower case only, and 0 means unknown.
uint32_t ParseOneButton(const char* name) {
  int shift = 0;
  const char* rest = name;
  if (!strncmp(name, "p1:", 3)) rest = name + 3;
  else if (!strncmp(name, "p2:", 3)) rest = name + 3, shift = 12;
  for (int i = 0; i < 12; i++)
    if (!strcmp(rest, kButtonNames[i])) return (1u << i) << shift;
  fprintf(stderr, "script: unknown button '%s'\n", name);
  return 0;
}

bool IsJoin(char c) { return c == '+' || c == ',' || c == '|'; }

// Gives -1 for anything that is no hex digit, the string terminator included.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whole text as hexadecimal (no prefix); false for anything else.
bool ParseHex(const char* text, uint32_t* out) {
  if (!*text) return false;
  uint64_t v = 0;
  for (const char* p = text; *p; p++) {
    const int d = HexDigit(*p);
    if (d < 0) return false;
    // Tested after every digit, so v is at most 0xFFFFFFFF before the next multiplication and the
    // 64-bit value cannot wrap. Leading zeros do no harm.
    v = v * 16 + uint64_t(d);
    if (v > 0xFFFFFFFFu) return false;
  }
  *out = uint32_t(v);
  return true;
}

}  // namespace

// The player prefix belongs to one name, not to the whole list: "up+p2:a" gives 0x10 | 0x100000 =
// 0x100010, while "p2:a+b" presses b for player 1. One unknown name makes the whole result 0.
uint32_t ParseButtonMask(const char* text) {
  if (!text) return 0;
  bool joined = false;
  for (const char* p = text; *p; p++) joined |= IsJoin(*p);
  if (!joined) return ParseOneButton(text);
  uint32_t mask = 0;
  const char* p = text;
  while (*p) {
    const char* end = p;
    while (*end && !IsJoin(*end)) end++;
    const size_t n = size_t(end - p);
    // An empty piece, as in "a++b" or "+a", rejects the whole text; so does a piece that would not
    // fit `piece` with its terminator.
    if (n == 0 || n >= 32) return 0;
    char piece[32];
    memcpy(piece, p, n);
    piece[n] = 0;
    const uint32_t bits = ParseOneButton(piece);
    if (!bits) return 0;
    mask |= bits;
    // At the terminator there is nothing to step over; moving on would read past the string.
    if (!*end) break;
    p = end + 1;  // a separator at the very end leaves an empty tail: done
  }
  return mask;
}

// Two digits make a byte, high half first and in text order: "0A1F" becomes 0A, 1F. The caller
// frees the result with free(), and *length is written on success only.
uint8_t* ParseHexBytes(uint32_t address, const char* text, int* length) {
  const size_t chars = strlen(text);
  // The address is compared first so that kRamSize - address cannot wrap below zero. At 0x1FFFE,
  // for example, at most two bytes are accepted.
  if (chars == 0 || chars % 2 || address > kRamSize || chars / 2 > kRamSize - address) return nullptr;
  uint8_t* bytes = static_cast<uint8_t*>(malloc(chars / 2));
  if (!bytes) return nullptr;
  for (size_t i = 0; i < chars / 2; i++) {
    const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      free(bytes);
      return nullptr;
    }
    bytes[i] = uint8_t(hi << 4 | lo);
  }
  *length = int(chars / 2);
  return bytes;
}

// ===========================================================================
// [SECTION] Reading
// ===========================================================================

namespace {

// A decimal count as an int: strtol saturates at the long range, and a
// count beyond the int range is the int range's end (more frames than any
// run lasts).
int ParseCount(const char* text, char** end) {
  // Stops at the first character that is no digit, so "12x" is 12. Text without a number gives 0
  // and leaves *end at its start, which callers use to tell a missing number from a zero.
  const long n = strtol(text, end, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return int(n);
}

// Waits add up without overflowing: the count is clamped before the sum, and
// a sum past the int range stays at its end.
int AddWait(int total, int more) {
  const long long sum = (long long)total + (long long)more;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return int(sum);
}

// Takes over the waits gathered since the last entry and sets them back to 0. The returned pointer
// holds until the next Append, which may move the array.
ScriptEntry* Append(int* pending_wait) {
  Grow(&s_script->entries, &s_script->capacity, s_script->count, 64);
  ScriptEntry* e = &s_script->entries[s_script->count++];
  *e = ScriptEntry{};
  e->wait = *pending_wait;
  *pending_wait = 0;
  return e;
}

// One script line (without its line feed, comment already cut).
void ReadLine(char* line, const char* whole, int* pending_wait) {
  // The sizes go with the %63s widths below: 63 characters and a terminator.
  char cmd[64] = "", arg[64] = "";
  int number = 0;
  int fields = 0;
  {
    // Up to three whitespace-separated fields; the third is a decimal number.
    char third[64] = "";
    fields = sscanf(line, "%63s %63s %63s", cmd, arg, third);
    // Blank and comment-only lines end here, as sscanf finds no word in them.
    if (fields < 1) return;
    if (fields >= 3) {
      char* end;
      const int n = ParseCount(third, &end);
      // A third word that does not start with a number counts as absent, so the press falls back
      // to one frame.
      if (end == third) fields = 2;
      else number = n;
    }
  }
  // The until and poke forms scan the line again from here, because they take more fields, or
  // longer ones, than `arg` and `third` hold.
  const char* rest = line;  // the line after the command word, for the until forms
  while (*rest == ' ' || *rest == '\t') rest++;
  rest += strlen(cmd);

  if (!strcmp(cmd, "wait")) {
    // A wait makes no entry of its own; it is added to the next one. "wait 10", "wait 5", "press
    // a" give one entry with a wait of 15, and a wait after the last entry has no effect.
    if (fields >= 2) *pending_wait = AddWait(*pending_wait, ParseCount(arg, nullptr));
    return;
  }
  if (!strcmp(cmd, "turbo")) {
    if (fields >= 2 && (!strcmp(arg, "on") || !strcmp(arg, "off"))) {
      Append(pending_wait)->command = kCmdTurbo | (!strcmp(arg, "on") ? 1u : 0u);
      return;
    }
    fprintf(stderr, "script: expected 'turbo on' or 'turbo off': %s\n", whole);
    // Reading goes on after this, but the quit flag already keeps TickScript from running any
    // entry.
    g_script_failed = g_script_quit = 1;
    return;
  }
  if (!strcmp(cmd, "loadstate")) {
    ScriptEntry* e = Append(pending_wait);
    // The mask keeps the slot within 0-15, clear of the kind bits.
    e->command = kCmdLoadstate | (uint32_t(fields >= 2 ? ParseCount(arg, nullptr) : 0) & 15);
    e->repeat = 1;
    return;
  }
  if (!strcmp(cmd, "reset")) {
    ScriptEntry* e = Append(pending_wait);
    e->command = kCmdReset;
    e->repeat = 1;
    return;
  }
  const bool force = !strcmp(cmd, "forcepoke");
  if (force || !strcmp(cmd, "poke") || !strcmp(cmd, "pokefor")) {
    char bytes_text[256];
    char addr_text[64], count_text[64] = "";
    // With fewer than two fields `bytes_text` is unset, so the line must be dropped before it is
    // used.
    if (sscanf(rest, "%63s %255s %63s", addr_text, bytes_text, count_text) < 2) return;
    const int n = count_text[0] ? ParseCount(count_text, nullptr) : 0;
    uint32_t address;
    // The checks come before Append: a rejected line leaves no half-filled entry, and its pending
    // wait passes to the next entry.
    if (!ParseHex(addr_text, &address) || address >= kRamSize) return;
    int length = 0;
    uint8_t* data = ParseHexBytes(address, bytes_text, &length);
    if (!data) return;
    ScriptEntry* e = Append(pending_wait);
    e->command = force ? kCmdForcepoke : kCmdPoke;
    e->address = address;
    // The entry owns the bytes from here on.
    e->data = data;
    e->length = length;
    // A forcepoke runs once because it merely registers its bytes; ScriptApplyForcedPokes does the
    // repeating. `pokefor` runs at least one frame, and plain `poke` ignores a count.
    e->repeat = force ? 1 : !strcmp(cmd, "pokefor") ? (n < 1 ? 1 : n) : 1;
    return;
  }
  const bool until16 = !strcmp(cmd, "until16");
  if (until16 || !strcmp(cmd, "until")) {
    char addr_text[64], op[64], value_text[64], max_text[64];
    int max = 36000;
    int got = sscanf(rest, "%63s %63s %63s %63s", addr_text, op, value_text, max_text);
    if (got >= 4) {
      char* end;
      max = ParseCount(max_text, &end);
      if (end == max_text) got = 3;
    }
    uint32_t address = 0, value = 0;
    const uint32_t width = until16 ? 2 : 1;
    // The field count is tested first, since `op` and `value_text` are unset when fewer were read.
    // The last test leaves room for the width: `until16` accepts up to 0x1FFFE, so its second byte
    // is still inside RAM.
    if (got < 3 || (strcmp(op, "==") && strcmp(op, "!=")) || !ParseHex(addr_text, &address) ||
        !ParseHex(value_text, &value) || address > kRamSize - width) {
      fprintf(stderr, "script: bad %s line: %s\n", cmd, whole);
      return;
    }
    ScriptEntry* e = Append(pending_wait);
    e->command = kCmdUntil;
    e->address = address;
    e->width = uint8_t(width);
    e->negate = !strcmp(op, "!=");
    e->value = uint16_t(value);
    e->max_frames = got >= 4 ? max : 36000;
    return;
  }
  if (!strcmp(cmd, "dump")) {
    if (fields < 2) return;
    ScriptEntry* e = Append(pending_wait);
    e->command = kCmdDump;
    // `arg` lives on the stack, so the entry takes its own copy.
    e->name = strdup(arg);
    if (!e->name) Die("memory allocation failed");
    return;
  }
  if (!strcmp(cmd, "quit")) {
    Append(pending_wait)->command = kCmdQuit;
    return;
  }
  if (!strcmp(cmd, "press")) {
    // An unknown button gives mask 0, yet the entry is still made: it runs its frames with nothing
    // held, and the timing of later entries does not shift.
    const uint32_t mask = fields >= 2 ? ParseButtonMask(arg) : 0;
    if (mask & 0xFFF) g_script_controllers |= 1;
    if (mask & 0xFFF000) g_script_controllers |= 2;
    ScriptEntry* e = Append(pending_wait);
    e->command = mask;
    e->repeat = fields >= 3 ? number : 1;
    return;
  }
  fprintf(stderr, "script: unknown command '%s'\n", cmd);
}

}  // namespace

namespace {

// The next line of the text into buf (at most 255 bytes; a longer line is
// read on in pieces, as a stream reader of that buffer would). False at the end.
bool NextLine(const char** at, const char* end, char (&buf)[256]) {
  if (*at >= end) return false;
  size_t n = 0;
  // Leaves one byte for the terminator. The line feed is kept in the buffer, and a last line
  // without one is returned like the others.
  while (*at < end && n < sizeof(buf) - 1) {
    const char c = *(*at)++;
    buf[n++] = c;
    if (c == '\n') break;
  }
  buf[n] = 0;
  return true;
}

// `pending_wait` lives across the lines, which is how a wait reaches the entry after it. A
// carriage return before the line feed stays in the line, but sscanf treats it as white space.
void ReadText(const char* text, size_t size) {
  int pending_wait = 0;
  char buf[256];
  const char* at = text;
  const char* end = text + size;
  while (NextLine(&at, end, buf)) {
    char* nl = strchr(buf, '\n');
    if (nl) *nl = 0;
    // Messages quote the line with its comment, so it is copied before the '#' cuts it.
    char whole[256];
    snprintf(whole, sizeof(whole), "%s", buf);
    char* hash = strchr(buf, '#');
    if (hash) *hash = 0;
    ReadLine(buf, whole, &pending_wait);
  }
}

// MoveOn loads the wait of later entries; the first one has no predecessor, so its wait is loaded
// here. A script without entries stays idle.
void Start(const char* name) {
  if (s_script->count > 0) {
    s_script->index = 0;
    s_script->phase = 1;
    s_script->counter = s_script->entries[0].wait;
    fprintf(stderr, "script: loaded %d entries from '%s'\n", s_script->count, name);
  }
}

}  // namespace

void LoadScript(const char* path) {
  ScriptUnload();
  FILE* f = fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "script: cannot open '%s'\n", path);
    return;
  }
  std::string text;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof(chunk), f)) > 0) text.append(chunk, got);
  fclose(f);
  ReadText(text.data(), text.size());
  Start(path);
}

// The text is needed during the call only, as the entries keep their own copies of bytes and
// names.
void LoadScriptText(const char* text, size_t size, const char* name) {
  ScriptUnload();
  ReadText(text, size);
  Start(name);
}

// ===========================================================================
// [SECTION] Stepping
// ===========================================================================

void ScriptApplyForcedPokes() {
  // Applied in the order they were registered, so a later poke wins where two overlap. The pages
  // are marked by hand because memcpy leaves no trace in g_wram_written.
  for (int i = 0; i < s_script->poke_count; i++) {
    const ForcedPoke& p = s_script->pokes[i];
    if (p.data && p.length > 0 && p.address + uint32_t(p.length) <= kRamSize) {
      memcpy(g_ram + p.address, p.data, size_t(p.length));
      written_mark_range(&g_wram_written, p.address, uint32_t(p.length), kWramPageShift);
    }
  }
}

namespace {

// After the last entry `index` equals `count`, and TickScript returns 0 from then on.
void MoveOn() {
  s_script->index++;
  s_script->phase = 1;
  if (s_script->index < s_script->count) s_script->counter = s_script->entries[s_script->index].wait;
}

// Runs the instant entry at s_script->index; true when the script moved on.
bool RunInstant(HostState& host, ScriptEntry& e) {
  const uint32_t frame = snes_frame_counter;
  if (e.command & kCmdUntil) {
    // Words are read low byte first.
    uint32_t v = g_ram[e.address];
    if (e.width == 2) v |= uint32_t(g_ram[e.address + 1]) << 8;
    const bool holds = e.negate ? v != e.value : v == e.value;
    if (!holds) {
      e.elapsed++;
      // The condition may fail on `max_frames` frames, and the next failure is the timeout: with
      // MAX 2, the third failing frame ends the script. If it holds at once, 0 frames are
      // reported.
      if (e.elapsed <= e.max_frames) return false;
      fprintf(stderr, "script f=%u until %05X timed out after %d frames\n", frame, e.address, e.max_frames);
      g_script_failed = g_script_quit = 1;
      return false;
    }
    fprintf(stderr, "script f=%u until %05X ok after %d frames\n", frame, e.address, e.elapsed);
  } else if (e.command & kCmdDump) {
    const char* dir = host.switches.dump_dir;
    const bool wide = host.game && host.game->widescreen;
    const HostFrame& hf = host.frame;
    const int result = snes_state_dump(dir ? dir : "", e.name, hf.my_pixels, wide ? 4 * hf.snes_width : 1024,
                                       hf.ws_extra, hf.snes_height, frame);
    // A dump that did not fully succeed is reported and the script carries on.
    fprintf(stderr, "script f=%u dump %s %s\n", frame, e.name, result == 0 ? "ok" : "partial");
  } else if (e.command & kCmdTurbo) {
    host.turbo = e.command & 1;
    fprintf(stderr, "script f=%u turbo %s\n", frame, host.turbo ? "on" : "off");
  } else if (e.command & kCmdQuit) {
    fprintf(stderr, "script f=%u quit\n", frame);
    g_script_quit = 1;
  }
  MoveOn();
  return true;
}

}  // namespace

// Forced pokes go in first, so an `until` in this frame already sees them, and they go on after
// the last entry has run. The loop repeats only when an instant entry has finished; any other path
// ends the frame.
uint32_t TickScript(HostState& host) {
  ScriptApplyForcedPokes();
  for (;;) {
    if (s_script->index >= s_script->count || g_script_quit) return 0;
    ScriptEntry& e = s_script->entries[s_script->index];
    if (s_script->phase == 1) {
      if (s_script->counter > 0) {
        s_script->counter--;
        return 0;
      }
      // The wait is over: `counter` now counts repeats. An unfinished `until` stays in phase 0, so
      // its wait is not served again on the next frame.
      s_script->phase = 0;
      s_script->counter = e.repeat;
    }
    if (e.command & kInstantMask) {
      if (!RunInstant(host, e)) return 0;
      // The next entry starts its wait in this same frame.
      continue;
    }
    // The frame after the last repeat holds no button: "press a 2" then "press b" gives a, a,
    // nothing, b. Two presses of one button thus remain two presses.
    if (s_script->counter < 1) {
      MoveOn();
      return 0;
    }
    s_script->counter--;
    if (e.command & kCmdLoadstate) {
      RtlSaveLoad(2, int(e.command & 15));
      HostRestoreEpilogue(host);
    } else if (e.command & kCmdReset) {
      host_report_breadcrumb("console reset");
      RtlReset(1);
      HostRestoreEpilogue(host);
    } else if (e.command & kCmdPoke) {
      if (e.address + uint32_t(e.length) <= kRamSize) {
        memcpy(g_ram + e.address, e.data, size_t(e.length));
        written_mark_range(&g_wram_written, e.address, uint32_t(e.length), kWramPageShift);
      }
    } else if (e.command & kCmdForcepoke) {
      Grow(&s_script->pokes, &s_script->poke_capacity, s_script->poke_count, 8);
      // Shares the entry's bytes. They are first written at the start of the next tick.
      s_script->pokes[s_script->poke_count++] = ForcedPoke{e.address, e.data, e.length};
    } else {
      return e.command & 0xFFFFFF;
    }
    return 0;
  }
}
