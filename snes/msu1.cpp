// MSU-1 registers, files and the track mixer.
//
// [SECTION] State
// [SECTION] Configuration and the pack detection
// [SECTION] Data file
// [SECTION] Tracks
// [SECTION] Registers
// [SECTION] Mixing
#include "snes/msu1.h"
#include "snes/snes_switches.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/audio_lock.h"

// ---------------------------------------------------------------- [SECTION] State
namespace {

// Answers the add-on's eight registers from files that share a base path, and adds the selected
// track, resampled to the output rate, to sound the caller has already made. Start-up takes the
// base from the switch or later from the ROM path; until one is set, reads give 0 and writes and
// mixing do nothing. Register writes gather in one record, and only the last seek byte and the
// high track byte set off file work. The mixer pulls frames from the open track and keeps its
// fractional position and unused frames between calls, so buffers join without a gap.
struct Msu1State {
  uint8_t enabled;
  uint8_t awaiting_rom_path;
  uint8_t base_set;
  char base[kMsu1BaseMax];
  FILE* audio_file;
  uint32_t loop_point;   // frames
  uint64_t data_offset;  // 8 with a header, else 0
  uint8_t playing;
  uint8_t repeat;
  uint8_t audio_error;
  uint8_t volume;
  uint16_t track;
  FILE* data_file;
  // Limits a missing data file to one open attempt; only `msu1_init` clears it.
  uint8_t data_open_tried;
  uint8_t seek_bytes[4];
};

Msu1State g;
Msu1TrackResolver s_track_resolver = nullptr;
void* s_track_context = nullptr;

// More than is needed: at most two frames are left over after a call.
constexpr int kCarryMax = 8;
// Place of the next output frame, counted in source frames from the first carried one.
double s_mix_phase = 0;
int16_t s_mix_carry[kCarryMax * 2];
int s_mix_carry_count = 0;
int16_t* s_mix_buf = nullptr;  // interleaved source frames
size_t s_mix_buf_cap = 0;      // frames

constexpr char kIdent[] = "S-MSU1";

bool is_directory(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Configuration and the pack detection
void msu1_init() {
  if (g.audio_file) fclose(g.audio_file);
  if (g.data_file) fclose(g.data_file);
  // The handles must be closed by now, as this wipes them. The track resolver lies outside the
  // record and outlives the reset.
  memset(&g, 0, sizeof(g));
  g.volume = 255;
  s_mix_phase = 0;
  s_mix_carry_count = 0;

  const char* env = snes_switches().msu1.c_str();
  if (!*env) return;
  g.enabled = 1;
  if (!strcmp(env, "1") || !strcasecmp(env, "on") || !strcasecmp(env, "auto") || !strcasecmp(env, "true")) {
    g.awaiting_rom_path = 1;
  } else {
    snprintf(g.base, sizeof(g.base), "%s", env);
    g.base_set = 1;
    msu_resolve_base_if_dir();
  }
  printf("[MSU-1] enabled: base='%s'\n", g.base_set ? g.base : "(awaiting ROM path)");
}

void msu1_set_rom_path(const char* path) {
  if (!g.enabled || !g.awaiting_rom_path || g.base_set || !path || !*path) return;
  snprintf(g.base, sizeof(g.base), "%s", path);
  // Only a dot after the last separator starts an extension: "/roms.v1/game.sfc" becomes
  // "/roms.v1/game", while "/roms.v1/game" stays whole.
  char* dot = strrchr(g.base, '.');
  char* slash = strrchr(g.base, '/');
  char* backslash = strrchr(g.base, '\\');
  if (backslash && (!slash || backslash > slash)) slash = backslash;
  if (dot && (!slash || dot > slash)) *dot = 0;
  g.base_set = 1;
}

bool msu1_enabled() { return g.enabled && g.base_set; }

const char* msu1_base() { return g.base_set ? g.base : ""; }

void msu_resolve_base_if_dir() {
  if (!g.base_set || !is_directory(g.base)) return;
  char dir[kMsu1BaseMax];
  snprintf(dir, sizeof(dir), "%s", g.base);
  // Trailing separators go, so that the join below adds just one. The root directory becomes an
  // empty string here, hence the "/" given to `opendir`.
  size_t len = strlen(dir);
  while (len > 0 && (dir[len - 1] == '/' || dir[len - 1] == '\\')) dir[--len] = 0;

  DIR* d = opendir(dir[0] ? dir : "/");
  if (!d) return;
  struct Stem {
    char name[kMsu1BaseMax];
    int count;
  };
  static Stem stems[16];  // main thread, start-up only
  int stem_count = 0;
  while (const dirent* e = readdir(d)) {
    const char* name = e->d_name;
    size_t n = strlen(name);
    if (n <= 6 || strcasecmp(name + n - 4, ".pcm") != 0) continue;
    // <stem>-<digits>.pcm
    size_t digits_end = n - 4, k = digits_end;
    while (k > 0 && name[k - 1] >= '0' && name[k - 1] <= '9') k--;
    // For "game-12.pcm" the digits end at 7 and k stops at 5, just after the dash, which leaves a
    // stem of 4 characters.
    if (k == digits_end || k < 2 || name[k - 1] != '-') continue;
    size_t stem_len = k - 1;
    if (stem_len < 1 || stem_len > kMsu1BaseMax - 1) continue;
    int found = -1;
    for (int i = 0; i < stem_count; i++) {
      // The length is compared too, since `strncmp` alone would match "game" against a stored
      // "game2".
      if (strlen(stems[i].name) == stem_len && !strncmp(stems[i].name, name, stem_len)) found = i;
    }
    if (found >= 0) {
      stems[found].count++;
    } else if (stem_count < 16) {
      memcpy(stems[stem_count].name, name, stem_len);
      stems[stem_count].name[stem_len] = 0;
      stems[stem_count].count = 1;
      stem_count++;
    }
  }
  closedir(d);
  if (stem_count == 0) return;
  int best = 0;
  // On a tie the stem that the directory listing gave first wins.
  for (int i = 1; i < stem_count; i++)
    if (stems[i].count > stems[best].count) best = i;
  char joined[kMsu1BaseMax];
  int w = snprintf(joined, sizeof(joined), "%s/%s", dir, stems[best].name);
  if (w < 0 || size_t(w) >= sizeof(joined)) return;  // too long to use: keep the directory
  memcpy(g.base, joined, size_t(w) + 1);
  printf("[MSU-1] pack base auto-detected: %s (%d tracks)\n", g.base, stems[best].count);
}

// ---------------------------------------------------------------- [SECTION] Data file
namespace {

void open_data_file() {
  if (g.data_file || g.data_open_tried) return;
  g.data_open_tried = 1;
  char path[kMsu1BaseMax + 8];
  if (snprintf(path, sizeof(path), "%s.msu", g.base) >= int(sizeof(path))) return;
  g.data_file = fopen(path, "rb");
}

uint8_t data_read_byte() {
  open_data_file();
  if (!g.data_file) return 0;
  // The stream's own position is the data pointer, so each read moves it on by one.
  int c = fgetc(g.data_file);
  return c == EOF ? 0 : uint8_t(c);
}

void data_seek() {
  open_data_file();
  if (!g.data_file) return;
  // Least significant byte first: 00 10 02 00 seeks to 0x21000. A position past the end is
  // accepted, and reads there give 0.
  uint32_t addr = uint32_t(g.seek_bytes[0]) | uint32_t(g.seek_bytes[1]) << 8 | uint32_t(g.seek_bytes[2]) << 16 |
                  uint32_t(g.seek_bytes[3]) << 24;
  fseeko(g.data_file, off_t(addr), SEEK_SET);
}

// ---------------------------------------------------------------- [SECTION] Tracks
void select_track() {
  if (g.audio_file) {
    fclose(g.audio_file);
    g.audio_file = nullptr;
  }
  // A new track starts out stopped, so the game has to write the control register again. The
  // repeat flag is kept.
  g.playing = 0;
  g.audio_error = 0;
  // Frames carried over from the old track would otherwise be heard at the start of the new one.
  s_mix_phase = 0;
  s_mix_carry_count = 0;

  char path[kMsu1ResolvedPathMax];
  if (s_track_resolver) {
    memset(path, 0, sizeof(path));
    int ok = s_track_resolver(s_track_context, g.base, g.track, path, sizeof(path));
    // The callback fills the buffer, so its result counts only if it is non-empty and terminated
    // within the buffer.
    if (!ok || !path[0] || !memchr(path, 0, sizeof(path))) {
      g.audio_error = 1;
      return;
    }
  } else if (snprintf(path, sizeof(path), "%s-%u.pcm", g.base, unsigned(g.track)) >= int(sizeof(path))) {
    g.audio_error = 1;
    return;
  }
  g.audio_file = fopen(path, "rb");
  if (!g.audio_file) {
    g.audio_error = 1;
    return;
  }
  uint8_t header[8];
  if (fread(header, 1, 8, g.audio_file) == 8 && memcmp(header, "MSU1", 4) == 0) {
    g.loop_point = uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
                   uint32_t(header[7]) << 24;
    g.data_offset = 8;
  } else {
    g.loop_point = 0;
    g.data_offset = 0;
    // Without a header the 8 bytes just read are sound, so they are given back; a repeat then
    // returns to the first frame.
    fseeko(g.audio_file, 0, SEEK_SET);
  }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Registers
uint8_t msu1_read(uint32_t addr) {
  if (!msu1_enabled()) return 0;
  ApuLockGuard lock;
  switch (addr & 7) {
    case 0:
      // Bit 0 is always set: a playing, repeating track reads 0x31, a failed selection 0x09 with
      // repeat off.
      return uint8_t(1 | g.audio_error << 3 | g.playing << 4 | g.repeat << 5);
    case 1:
      return data_read_byte();
    default:
      return uint8_t(kIdent[(addr & 7) - 2]);
  }
}

void msu1_write(uint32_t addr, uint8_t value) {
  if (!msu1_enabled()) return;
  ApuLockGuard lock;
  switch (addr & 7) {
    case 0: case 1: case 2:
      g.seek_bytes[addr & 7] = value;
      break;
    case 3:
      g.seek_bytes[3] = value;
      data_seek();
      break;
    case 4:
      g.track = uint16_t((g.track & 0xFF00) | value);
      break;
    case 5:
      // The low byte must be written first, because this one opens the file: 0x02 to $2004, then
      // 0x01 to $2005, selects track 258.
      g.track = uint16_t(value << 8 | (g.track & 0xFF));
      select_track();
      break;
    case 6:
      g.volume = value;
      break;
    case 7:
      g.repeat = (value >> 1) & 1;
      // Stopping leaves the file position and carried frames alone, so a later start resumes
      // there.
      g.playing = (value & 1) && g.audio_file && !g.audio_error;
      break;
  }
}

void msu1_set_track_resolver(Msu1TrackResolver resolver, void* context) {
  // Resolver and context change under one lock, so a selection never pairs one with the other's
  // predecessor.
  ApuLockGuard lock;
  s_track_resolver = resolver;
  s_track_context = context;
}

// ---------------------------------------------------------------- [SECTION] Mixing
namespace {

// Fills `count` source frames at `dst` from the track. A loop point that
// lies before the end is followed as often as the request needs; a short
// read without repeat, a failed seek or a loop region that yields nothing
// stops playback, and the rest is silence.
void read_source(int16_t* dst, size_t count) {
  size_t got = 0;
  bool data_since_loop = true;
  while (got < count) {
    // Units of 4 bytes are whole stereo frames; a partial frame at the end of the file is not
    // counted.
    size_t n = fread(dst + got * 2, 4, count - got, g.audio_file);
    got += n;
    if (n > 0) data_since_loop = true;
    if (got == count) break;
    // A loop point at or past the end seeks successfully but yields nothing; the flag ends
    // playback on the second pass instead of looping forever. With a header, loop point 1000 seeks
    // to byte 4008.
    if (!g.repeat || !data_since_loop ||
        fseeko(g.audio_file, off_t(g.data_offset + uint64_t(g.loop_point) * 4), SEEK_SET) != 0) {
      g.playing = 0;
      memset(dst + got * 2, 0, (count - got) * 4);
      break;
    }
    clearerr(g.audio_file);
    data_since_loop = false;
  }
}

inline int16_t clamp16(int v) { return int16_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

}  // namespace

void msu1_mix(int16_t* buffer, int frames, double rate) {
  if (!msu1_enabled() || !g.playing || !g.audio_file || frames < 1) return;
  const double step = rate < 1 ? 1.0 : 44100.0 / rate;
  // The last output frame's position, plus that frame and its right-hand neighbour: 512 frames at
  // 48000 Hz from phase 0 reach 469.48, so 471 are needed.
  const size_t need = size_t(std::trunc((frames - 1) * step + s_mix_phase)) + 2;
  if (need > s_mix_buf_cap) {
    int16_t* grown = static_cast<int16_t*>(realloc(s_mix_buf, need * 4));
    // A failed `realloc` leaves the old buffer valid, and playback has not moved yet.
    if (!grown) return;
    s_mix_buf = grown;
    s_mix_buf_cap = need;
  }
  const size_t carried = std::min(need, size_t(s_mix_carry_count));
  memcpy(s_mix_buf, s_mix_carry, carried * 4);
  read_source(s_mix_buf + carried * 2, need - carried);

  // Volume 0 skips only the adding; the track has been read and still advances.
  if (g.volume) {
    const int vol = g.volume;
    for (int k = 0; k < frames; k++) {
      const double pos = step * k + s_mix_phase;
      const size_t i = size_t(pos);
      const double f = pos - double(i);
      const size_t i0 = std::min(i, need - 1), i1 = std::min(i + 1, need - 1);
      for (int ch = 0; ch < 2; ch++) {
        const int a = s_mix_buf[i0 * 2 + ch], b = s_mix_buf[i1 * 2 + ch];
        // Linear interpolation: 100 and 200 at a fraction of 0.25 give 125.
        const int v = int(a + (b - a) * f);
        buffer[k * 2 + ch] = clamp16(buffer[k * 2 + ch] + vol * v / 255);
      }
    }
  }

  // In the same example the end is 470.4: 470 frames are consumed, one is carried and the phase
  // becomes 0.4.
  const double end = frames * step + s_mix_phase;
  const size_t consumed = std::min(need, size_t(std::trunc(end)));
  const size_t keep = std::min(size_t(kCarryMax), need - consumed);
  memcpy(s_mix_carry, s_mix_buf + consumed * 2, keep * 4);
  s_mix_carry_count = int(keep);
  // At low output rates the end can pass the frames read; the phase then keeps the excess, and the
  // next call reads past those frames.
  s_mix_phase = end - double(consumed);
}
