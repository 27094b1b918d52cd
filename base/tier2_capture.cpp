// Coverage capture: the switchboard, the capture identity, the manifest and
// journal paths, the common JSON header, the journal and the cost table.
//
// [SECTION] switchboard
// [SECTION] identity
// [SECTION] paths
// [SECTION] header and journal
// [SECTION] instruction costs
#include "base/tier2_capture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "base/util.h"

// Counts interpreted instructions in a hash table and writes them to a JSON manifest, and appends
// fallback sites to a journal, one JSON object a line. The switch setters store their input in s
// and call decide, which publishes the result in this flag; the recording calls test the flag
// alone. PreparePaths builds the capture id and both paths on first need and keeps them until the
// identity changes, or until capture turns on after they were prepared while off. An identity
// change closes the journal and frees the counts, so it must precede the new program's samples.
volatile uint32_t g_tier2_capture_active = 0;

namespace {

// ---------------------------------------------------------------- [SECTION] switchboard

struct Switches {
  int launch = -1;  // -1 unset, 0 off, 1 on
  int config = -1;
  bool selection = false;
  bool default_enabled = false;
  bool exposed = false;
  bool initialized = false;
  const char* source = "default";
};
Switches s;

struct Files {
  std::string rom, module = "main", program, build, mapper = "unknown";
  std::string executable_digest;
  std::string capture_id, manifest, journal_path;
  bool paths_ready = false;
  bool paths_prepared_inactive = false;
  bool preserve_explicit = false;  // the previous manifest could not be archived
  unsigned preparations = 0;
  FILE* journal = nullptr;
  bool journal_failed = false;
  bool close_registered = false;
  uint64_t sequence = 0;
  const char* (*entry_probe)(uint32_t, int) = nullptr;
  void (*checkpoint)() = nullptr;
};
Files f;

// A slot's key is address, mode, emulation flag and processor together; used 0 marks a free slot,
// which is why the table is filled with zeroed slots.
struct CostSlot {
  uint32_t pc24;
  uint8_t mode, emulation, used, processor;
  uint64_t instructions, cycles;
};
std::vector<CostSlot> s_costs;  // 131072 slots once allocated
uint64_t s_dropped_costs = 0;
constexpr uint32_t kCostSlots = 131072;

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// The journal environment variable when it names a journal.
const char* JournalEnv() {
  const char* v = Env("VELKOR_TIER2_JOURNAL");
  return v && std::strcmp(v, "0") != 0 ? v : nullptr;
}

// 1 on, 0 off, -1 not a boolean word.
int env_bool(const char* text) {
  bool value;
  if (ParseBool(text, &value)) return value ? 1 : 0;
  std::string lower(text);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::fprintf(stderr, "[coverage] invalid boolean '%s'; override ignored\n", lower.c_str());
  return -1;
}

// Sources are applied from weakest to strongest, each overwriting the value and its source name,
// so the last one that is set wins. With config 1 and launch 0 the result is off with source
// "launch", whatever the environment says.
void decide() {
  bool value;
  if (s.config == 0 || s.config == 1) {
    value = s.config == 1;
    s.source = "config";
  } else {
    value = s.default_enabled || s.selection;
    s.source = s.selection ? "mod" : "default";
  }
  const char* env = Env("VELKOR_TIER2_CAPTURE");
  if (!env) env = Env("VELKOR_TIER2");
  int from_env = -1;
  // A value longer than seven characters is passed over without a message; one that is not a
  // boolean word is reported. Either way from_env stays -1 and the journal variable is looked at
  // next.
  if (env && std::strlen(env) <= 7) from_env = env_bool(env);
  if (from_env >= 0) {
    value = from_env == 1;
    s.source = "environment";
  } else if (JournalEnv()) {
    value = true;
    s.source = "journal environment";
  }
  if (s.launch == 0 || s.launch == 1) {
    value = s.launch == 1;
    s.source = "launch";
  }
  const bool was_active = g_tier2_capture_active != 0;
  if (was_active && !value) {
    // The hook and the flush run while the flag is still set, because capture calls a hook may
    // make, such as the cost checkpoint, return at once when it is clear.
    if (f.checkpoint) f.checkpoint();
    if (f.journal && std::fflush(f.journal) != 0) {
      std::fprintf(stderr, "[coverage] journal flush failed\n");
      f.journal_failed = true;
    }
  } else if (value && f.paths_prepared_inactive) {
    f.paths_ready = false;  // prepared while off: the directories were never made
  }
  g_tier2_capture_active = value ? 1 : 0;
  s.initialized = true;
}

// Replaces double quotes, backslashes and control bytes; at most max bytes.
std::string Clean(const char* text, size_t max) {
  // Cut and substituted rather than escaped, so the result goes between JSON quotes as it is and
  // stays within max bytes; null gives an empty text.
  std::string out = text ? text : "";
  if (out.size() > max) out.resize(max);
  for (char& c : out) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  return out;
}

}  // namespace

bool tier2_capture_enabled() {
  if (!s.initialized) decide();
  return g_tier2_capture_active != 0;
}
void tier2_capture_set_default_enabled(bool enabled) {
  s.default_enabled = enabled;
  decide();
}
void tier2_capture_set_selection(int selected) {
  s.selection = selected != 0;
  decide();
}
int tier2_capture_exposed() { return s.exposed ? 1 : 0; }
const char* tier2_capture_setting_source() { return s.source; }
void tier2_capture_reset_switches() {
  s = Switches{};
  g_tier2_capture_active = 0;
}
void tier2_capture_configure(int expose, int config, int launch) {
  s.exposed = expose != 0;
  s.config = config;
  s.launch = launch;
  decide();
}

void tier2_capture_set_entry_probe(const char* (*probe)(uint32_t, int)) { f.entry_probe = probe; }
void tier2_capture_set_checkpoint_hook(void (*hook)()) { f.checkpoint = hook; }
const char* tier2_capture_entry_reason(uint32_t pc24, int mode) {
  const char* r = f.entry_probe ? f.entry_probe(pc24, mode) : nullptr;
  return r ? r : "exact_entry_unavailable";
}

// ---------------------------------------------------------------- [SECTION] identity

bool tier2_capture_has_identity() { return !f.rom.empty(); }

void tier2_capture_set_identity(const char* rom_digest_text, const char* module_id, const char* program_digest,
                                const char* mapper_name) {
  // tier2_capture_journal hands back an open stream without comparing its path, so the old journal
  // has to be closed here or later lines would land in it.
  tier2_capture_close();
  f.preserve_explicit = false;
  const char* explicit_manifest = Env("VELKOR_TIER2_MANIFEST");
  struct stat st;
  // An explicit manifest path is the same for each identity, so the next checkpoint would replace
  // the file. It is renamed first, while f.manifest and f.capture_id still hold the old values:
  // out.json with id X becomes out.json.X.previous.json.
  if (!f.rom.empty() && f.paths_ready && !f.manifest.empty() && explicit_manifest &&
      stat(f.manifest.c_str(), &st) == 0) {
    const std::string archived = f.manifest + "." + f.capture_id + ".previous.json";
    if (archived.size() >= 1024 || std::rename(f.manifest.c_str(), archived.c_str()) != 0) {
      std::fprintf(stderr, "[coverage] could not archive prior checkpoint: %s\n", f.manifest.c_str());
      f.preserve_explicit = true;
    }
  }
  f.paths_ready = false;
  f.paths_prepared_inactive = false;
  f.capture_id.clear();
  f.manifest.clear();
  f.journal_path.clear();
  // Swapping with an empty vector gives the memory back, which clear() would not; the empty table
  // is also what makes the next sample allocate a fresh one.
  std::vector<CostSlot>().swap(s_costs);
  s_dropped_costs = 0;
  f.rom = Clean(rom_digest_text, 64);
  f.module = module_id ? Clean(module_id, 127) : "main";
  f.program = Clean(program_digest, 64);
  f.mapper = Clean(mapper_name, 31);
}

// Written in the header as generation_digest; the build_digest field there carries the hash of the
// running executable.
void tier2_capture_set_build_digest(const char* text) { f.build = Clean(text, 64); }

// ---------------------------------------------------------------- [SECTION] paths

namespace {

// Failure at any step leaves the digest empty, and the next preparation while capture is on tries
// again. Files over 256 MiB are not hashed.
void ComputeExecutableDigest() {
  char path[1024];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminator and cuts a long path silently, so a result of 1023 bytes, the
  // whole room given, may be cut and is refused.
  if (n < 1 || n > 1022) return;
  path[n] = 0;
  FILE* in = std::fopen(path, "rb");
  if (!in) return;
  std::vector<uint8_t> bytes;
  if (std::fseek(in, 0, SEEK_END) == 0) {
    const long size = std::ftell(in);
    if (size >= 1 && size <= 256L * 1024 * 1024 && std::fseek(in, 0, SEEK_SET) == 0) {
      bytes.resize(size_t(size));
      if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) bytes.clear();
    }
  }
  std::fclose(in);
  if (bytes.empty()) return;
  uint8_t digest[32];
  sha256_compute(bytes.data(), bytes.size(), digest);
  f.executable_digest = sha256_hex(digest);
}

std::string Title(const char* title) {
  std::string out = title && *title ? title : "unknown";
  if (out.size() > 79) out.resize(79);
  for (char& c : out) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return out;
}

bool MakeDir(const std::string& dir) { return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST; }

void PreparePaths(const char* title) {
  // The first title after an identity change fixes the paths; later calls with another title get
  // the same ones.
  if (f.paths_ready) return;
  const bool active = g_tier2_capture_active != 0;
  if (active && f.executable_digest.empty()) ComputeExecutableDigest();
  f.journal_failed = false;
  const std::string t = Title(title);
  char id[160];
  // Title, clock seconds, process id and a running number, which keeps two preparations within one
  // second apart. Demo at second 1000 in process 42 gives Demo_1000_p42_s1 the first time.
  std::snprintf(id, sizeof id, "%s_%lld_p%ld_s%u", t.c_str(), (long long)std::time(nullptr), (long)getpid(),
                ++f.preparations);
  f.capture_id = id;
  bool ok = true;
  if (const char* m = Env("VELKOR_TIER2_MANIFEST")) {
    f.manifest = m;
    // The previous manifest still sits at the explicit path, so this capture writes beside it
    // under a name with its own id.
    if (f.preserve_explicit) {
      f.manifest = std::string(m) + "." + f.capture_id + ".json";
      f.preserve_explicit = false;
    }
  } else {
    std::string base;
    if (const char* d = Env("VELKOR_COVERAGE_DIR")) {
      base = d;
    } else if (const char* x = Env("XDG_STATE_HOME")) {
      base = std::string(x) + "/velkor-coverage";
    } else {
      const char* home = Env("HOME");
      base = std::string(home ? home : ".") + "/.velkor-coverage";
    }
    const std::string dir = base + "/" + t;
    if (active && (!MakeDir(base) || !MakeDir(dir))) ok = false;
    f.manifest = dir + "/" + f.capture_id + ".json";
  }
  if (const char* j = JournalEnv()) {
    f.journal_path = j;
  } else {
    std::string stem = f.manifest;
    if (stem.size() >= 5 && stem.compare(stem.size() - 5, 5, ".json") == 0) stem.resize(stem.size() - 5);
    f.journal_path = stem + ".jsonl";
  }
  if (f.manifest.size() >= 1024 || f.journal_path.size() >= 1024) ok = false;
  // Set on failure too, so the paths stay empty and the message below is not printed again on each
  // call.
  f.paths_ready = true;
  f.paths_prepared_inactive = !active;
  if (!ok) {
    f.manifest.clear();
    f.journal_path.clear();
    f.journal_failed = true;
    std::fprintf(stderr, "[coverage] cannot create capture directory/path\n");
  }
  std::fprintf(stderr, "[coverage] %s (%s); export: %s\n", active ? "enabled" : "disabled", s.source,
               f.manifest.c_str());
}

}  // namespace

// The pointer is into f.manifest and holds only until the identity changes or the paths are
// prepared again.
const char* tier2_capture_manifest_path(const char* title) {
  PreparePaths(title);
  return f.manifest.c_str();
}

const char* tier2_capture_journal_path(const char* title) {
  PreparePaths(title);
  return f.journal_path.c_str();
}

// ---------------------------------------------------------------- [SECTION] header and journal

void tier2_capture_write_header(FILE* file, const char* title, bool discovery) {
  PreparePaths(title);
  if (!file) return;
  const std::string t = Clean(title, 127);
  std::fprintf(file,
               "{\"schema\":\"velkor tier2 %s v2\",\"capture_id\":\"%s\",\"rom_title\":\"%s\",\"sequence\":%llu,"
               "\"identity\":{\"rom_sha256\":\"%s\",\"module_id\":\"%s\",\"program_digest\":\"%s\","
               "\"build_digest\":\"%s\",\"generation_digest\":\"%s\",\"mapper\":\"%s\"},",
               discovery ? "discovery" : "coverage", f.capture_id.c_str(), t.c_str(), (unsigned long long)f.sequence,
               f.rom.c_str(), f.module.c_str(), f.program.c_str(), f.executable_digest.c_str(), f.build.c_str(),
               f.mapper.c_str());
}

FILE* tier2_capture_journal(const char* title) {
  if (!g_tier2_capture_active) return nullptr;
  // Has to come before the journal_failed test, since a new preparation clears that flag;
  // otherwise a failure holds until paths are prepared again.
  PreparePaths(title);
  if (f.journal_failed) return nullptr;
  if (f.journal) return f.journal;
  if (f.journal_path.empty()) return nullptr;
  f.journal = OpenFileForWriting(f.journal_path.c_str(), "a");
  if (!f.journal) {
    std::fprintf(stderr, "[coverage] cannot open journal: %s\n", f.journal_path.c_str());
    f.journal_failed = true;
    return nullptr;
  }
  // setvbuf must come before any other operation on the stream. Lines gather in 64 KiB and reach
  // the file when the buffer fills, or on a flush or close.
  std::setvbuf(f.journal, nullptr, _IOFBF, 64 * 1024);
  if (!f.close_registered) {
    f.close_registered = true;
    std::atexit(tier2_capture_close);
  }
  return f.journal;
}

int tier2_capture_flush() {
  if (f.journal && std::fflush(f.journal) != 0) {
    std::fprintf(stderr, "[coverage] journal flush failed\n");
    f.journal_failed = true;
    return -1;
  }
  return 0;
}

void tier2_capture_close() {
  if (!f.journal) return;
  if (std::fclose(f.journal) != 0) {
    std::fprintf(stderr, "[coverage] journal close failed\n");
    f.journal_failed = true;
  }
  f.journal = nullptr;
}

int tier2_capture_journal_failed() { return f.journal_failed ? 1 : 0; }
uint64_t tier2_capture_next_sequence() { return ++f.sequence; }

void tier2_capture_append_discovery(const char* title, uint32_t site, uint32_t target, const char* entry_mx,
                                    const char* site_kind, int outcome, int frame) {
  FILE* j = tier2_capture_journal(title);
  if (!j) return;
  // The number is taken after the journal is known to be open and before the header prints it, so
  // a line that cannot be written uses up none.
  tier2_capture_next_sequence();
  tier2_capture_write_header(j, title, true);
  // The header opened the outer object, so the two braces at the end close the row and the line.
  // The outcome sets one of the three hit counts: 2 gives observed 1, 0 gives bail 1, -1 gives
  // pending 1.
  std::fprintf(j,
               "\"row\":{\"site_pc24\":\"0x%06X\",\"target_pc24\":\"0x%06X\",\"entry_mx\":\"%s\",\"site_kind\":\"%s\","
               "\"observed_hits\":%d,\"bail_hits\":%d,\"pending_hits\":%d,\"first_frame\":%d,\"last_frame\":%d}}\n",
               site & 0xFFFFFFu, target & 0xFFFFFFu, Clean(entry_mx, 31).c_str(), Clean(site_kind, 63).c_str(),
               outcome > 0 ? 1 : 0, outcome == 0 ? 1 : 0, outcome < 0 ? 1 : 0, frame, frame);
}

// ---------------------------------------------------------------- [SECTION] instruction costs

void tier2_capture_cpu_instruction(int processor, uint32_t pc24, int mx, int e, int cycles) {
  if (!g_tier2_capture_active) return;
  if (s_costs.empty()) {
    // When the allocation fails the table stays empty, so this sample counts as dropped and the
    // next one tries again.
    try {
      s_costs.assign(kCostSlots, CostSlot{});
    } catch (...) {
      s_dropped_costs++;
      return;
    }
  }
  const uint32_t mode = uint32_t(mx) & 3, emu = e ? 1 : 0, proc = uint32_t(processor);
  // The arithmetic wraps at 32 bits before the modulo. Address 0, mode 1, processor 1 and
  // emulation 0 start at slot 17 + 97 = 114.
  uint32_t slot = (pc24 * 0x9E3779B1u + mode * 17u + proc * 97u + emu) % kCostSlots;
  // Slots are never freed singly, so the first unused one proves the key is new. After 32 slots
  // taken by other keys the sample is dropped, which bounds the work per instruction.
  for (int probe = 0; probe < 32; probe++, slot = (slot + 1) % kCostSlots) {
    CostSlot& c = s_costs[slot];
    if (!c.used) {
      c = {pc24, uint8_t(mode), uint8_t(emu), 1, uint8_t(proc), 1, uint64_t(uint32_t(cycles))};
      return;
    }
    if (c.pc24 == pc24 && c.mode == mode && c.emulation == emu && c.processor == proc) {
      c.instructions++;
      c.cycles += uint64_t(uint32_t(cycles));
      return;
    }
  }
  s_dropped_costs++;
}

void tier2_capture_instruction(uint32_t pc24, int mx, int e, int cycles) {
  tier2_capture_cpu_instruction(0, pc24, mx, e, cycles);
}

uint64_t tier2_capture_dropped_costs() { return s_dropped_costs; }

// Ends with a comma, so the caller must append another field. Rows come in slot order, not address
// order.
void tier2_capture_write_costs(FILE* file) {
  if (!file) return;
  std::fprintf(file, "\"dropped_cost_samples\":%llu,\"costs\":[", (unsigned long long)s_dropped_costs);
  bool first = true;
  for (const CostSlot& c : s_costs) {
    if (!c.used) continue;
    std::fprintf(file,
                 "%s{\"record_kind\":\"instruction\",\"site_pc24\":0,\"processor\":\"%s\",\"target_pc24\":\"0x%06X\","
                 "\"entry_mx\":\"M%uX%u\",\"emulation\":%u,\"interpreted_instructions\":%llu,\"guest_cycles\":%llu}",
                 first ? "" : ",", c.processor == 1 ? "sa1" : "snes_cpu", c.pc24 & 0xFFFFFFu, (c.mode >> 1) & 1u,
                 c.mode & 1u, unsigned(c.emulation), (unsigned long long)c.instructions,
                 (unsigned long long)c.cycles);
    first = false;
  }
  std::fputs("],", file);
}

void tier2_capture_write_cost_checkpoint(const char* title) {
  if (!g_tier2_capture_active) return;
  PreparePaths(title);
  if (f.manifest.empty()) return;
  // Formatted in memory, then put in place whole by the atomic writer.
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  bool ok = out != nullptr;
  if (out) {
    tier2_capture_next_sequence();
    tier2_capture_write_header(out, title, false);
    tier2_capture_write_costs(out);
    std::fputs("\"capture_scope\":\"instruction_costs_only\",\"discoveries\":[],\"checkpoint_complete\":true}\n", out);
    ok = !std::ferror(out);
    // fclose stands first in the expression so that it runs even after a write error; text and
    // size are final only once the stream is closed.
    ok = std::fclose(out) == 0 && ok;
  }
  if (!ok || !WriteFileAtomically(f.manifest.c_str(), text, size)) f.journal_failed = true;
  std::free(text);
}
