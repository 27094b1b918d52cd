// The pad profile store's file from any bytes: the first byte picks the
// console (PlayStation, N64, SNES), the rest is the file. The table it gives,
// repaired as a load repairs it, is written (keeping the file's foreign
// lines), read again and must come back the same (in any order of
// controllers) with nothing left to
// repair; after one more rewrite, writing it again gives the same text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/binds/pad_binds.h"

namespace {

bool SameMapping(const PadBindsSpec* spec, const char (*a)[48], const char (*b)[48]) {
  for (int i = 0; i < spec->count; ++i)
    if (strcmp(a[i], b[i]) != 0) return false;
  return true;
}

// The same default mapping and the same controllers. Their order may
// differ: a load takes the named ones ([gamepads]) first.
bool SameTable(const PadBindsSpec* spec, const PadBindsTable& a, const PadBindsTable& b) {
  if (!SameMapping(spec, a.default_mapping, b.default_mapping)) return false;
  int count_a = 0, count_b = 0;
  for (const PadBindsMap& y : b.maps) count_b += y.in_use != 0;
  for (const PadBindsMap& x : a.maps) {
    if (!x.in_use) continue;
    ++count_a;
    const PadBindsMap* match = nullptr;
    for (const PadBindsMap& y : b.maps)
      if (y.in_use && strcmp(x.guid, y.guid) == 0) match = &y;
    if (!match || strcmp(x.name, match->name) != 0 || x.name_custom != match->name_custom ||
        x.deadzone != match->deadzone || !SameMapping(spec, x.mapping, match->mapping))
      return false;
  }
  return count_a == count_b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 16384) return 0;
  static const PadBindsSpec* const kSpecs[] = {&kPsxPadSpec, &kN64PadSpec, &kSnesPadSpec};
  const PadBindsSpec* spec = kSpecs[data[0] % 3];
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;

  static PadBindsTable first, second;
  pad_binds_read_text(spec, text, length, &first);
  pad_binds_heal(spec, &first);
  const std::string written = pad_binds_file_text(spec, &first, text, length);
  if (!pad_binds_text_current(spec, written.data(), written.size())) abort();

  pad_binds_read_text(spec, written.data(), written.size(), &second);
  if (pad_binds_heal(spec, &second)) abort();
  if (!SameTable(spec, first, second)) abort();
  // The first rewrite drops the blank lines of what it keeps; from then on
  // the text stays as it is.
  const std::string again = pad_binds_file_text(spec, &second, written.data(), written.size());
  if (pad_binds_file_text(spec, &second, again.data(), again.size()) != again) abort();
  return 0;
}
