// [SECTION] Reader
// [SECTION] Writer
#include "mods/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <system_error>
#include <unistd.h>

#include "base/util.h"
#include "mods/selection.h"

namespace Velkor {

namespace fs = std::filesystem;

// ===========================================================================
// [SECTION] Reader
// ===========================================================================

namespace {

// kNone holds until the first header, so top-level keys such as format_version are read past
// without effect.
enum class Section { kNone, kSharedResource, kPackage, kFeature, kResource, kFeatureValues };

// Remembers which section the reader is in and which ids that section has named so far, and stores
// each accepted value straight into the Runtime. Because nothing is collected first, the order of
// keys matters: a value that arrives before the ids it belongs to is dropped.
struct StateReader {
  explicit StateReader(Runtime& r) : rt(r) {}
  Runtime& rt;
  Section section = Section::kNone;
  std::optional<std::string> package, feature, resource;

  // Both package and feature must hold a value here. The entry is created when it is missing.
  FeatureSelection& feature_entry() { return rt.selections[*package].features[*feature]; }

  void header(Section s) {
    section = s;
    // These sections name their own package, so ids left from the one before must not carry over.
    // [feature.values] names none and therefore keeps the ids of the [[feature]] above it.
    if (s == Section::kPackage || s == Section::kFeature || s == Section::kResource) {
      package.reset();
      feature.reset();
      resource.reset();
    } else if (s == Section::kSharedResource) {
      // A shared resource keeps its key in the same member, so an older resource id must not
      // receive its path.
      resource.reset();
    }
  }

  void set_package(std::string id) {
    package = std::move(id);
    // The lookup is made for its side effect: a package with no further keys still gets a
    // selection entry.
    rt.selections[*package];
  }

  void set_feature(std::string id) {
    feature = std::move(id);
    // When id comes before package_id no entry is made yet; a later "enabled" creates it.
    if (package) feature_entry();
  }

  // A [[resource]] id without a feature_id: the first feature of the package
  // in use that declares the resource takes it.
  void set_resource(std::string id) {
    resource = std::move(id);
    if (!package) return;
    if (!feature) {
      // The search looks at installed packages, so they have to be loaded before the state is
      // read. Without a match the resource is left unassigned, and its path is dropped for want of
      // a feature.
      const Package* p = selected_package(rt, *package);
      if (!p) return;
      for (const Feature& f : p->features)
        if (find_resource(*p, f.id, *resource)) {
          feature = f.id;
          break;
        }
      if (!feature) return;
    }
    feature_entry().resources[*resource];
  }

  // A key that is unknown here, or whose value its parser refuses, is skipped, and what was stored
  // earlier stays.
  void key(const std::string& k, const std::string& v) {
    std::string text;
    bool flag = false;
    switch (section) {
      case Section::kNone: return;
      case Section::kPackage:
        if (k == "id" && parse_string(v, text)) set_package(text);
        else if (k == "version" && package && parse_string(v, text)) rt.selections[*package].version = text;
        return;
      case Section::kFeature:
        if (k == "package_id" && parse_string(v, text)) set_package(text);
        else if (k == "id" && parse_string(v, text)) set_feature(text);
        else if (k == "enabled" && package && feature && parse_bool(v, flag)) {
          FeatureSelection& fs = feature_entry();
          fs.enabled = flag;
          // A state read from the file counts as the user's choice, so the manifest's default no
          // longer applies to this feature.
          fs.explicit_state = true;
        }
        return;
      case Section::kFeatureValues:
        // Each key in this section is taken as an option id. Whether the package declares such an
        // option is not checked here.
        if (package && feature && parse_string(v, text)) feature_entry().values[k] = text;
        return;
      case Section::kSharedResource:
        if (k == "id" && parse_string(v, text)) resource = text;
        else if (k == "path" && resource && parse_string(v, text)) rt.shared_resources[*resource] = text;
        return;
      case Section::kResource:
        if (k == "package_id" && parse_string(v, text)) set_package(text);
        else if (k == "feature_id" && parse_string(v, text)) set_feature(text);
        else if (k == "id" && parse_string(v, text)) set_resource(text);
        else if (k == "path" && package && feature && resource && parse_string(v, text))
          feature_entry().resources[*resource] = text;
        return;
    }
  }
};

}  // namespace

// Splits the text at line feeds; a carriage return before one disappears in the trimming. The
// remaining lines split at the first '=', so path = "a=b" gives the key path and the value "a=b"
// with its quotes, which the value parser removes.
void read_state_text(Runtime& rt, std::string_view text) {
  StateReader reader(rt);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = prepare_line(text.substr(start, end - start));
    start = end + 1;
    if (line == "[[shared_resource]]") reader.header(Section::kSharedResource);
    else if (line == "[[package]]") reader.header(Section::kPackage);
    else if (line == "[[feature]]") reader.header(Section::kFeature);
    else if (line == "[[resource]]") reader.header(Section::kResource);
    else if (line == "[feature.values]") reader.header(Section::kFeatureValues);
    else if (size_t eq = line.find('='); eq != std::string::npos)
      reader.key(trim(std::string_view(line).substr(0, eq)), trim(std::string_view(line).substr(eq + 1)));
  }
}

namespace {

// The length of the UTF-8 sequence at `p` (at most `left` bytes), or 0 when
// none starts there.
size_t utf8_length(const unsigned char* p, size_t left) {
  // Needs at least one byte, since p[0] is read before left is considered.
  size_t n;
  uint32_t cp;
  if (p[0] < 0x80) return 1;
  if ((p[0] & 0xE0) == 0xC0) n = 2, cp = p[0] & 0x1F;
  else if ((p[0] & 0xF0) == 0xE0) n = 3, cp = p[0] & 0x0F;
  else if ((p[0] & 0xF8) == 0xF0) n = 4, cp = p[0] & 0x07;
  else return 0;
  // A sequence cut off by the end of the text does not count, and this also keeps the loop within
  // the buffer.
  if (n > left) return 0;
  // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and then 0x20AC.
  for (size_t i = 1; i < n; i++) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (p[i] & 0x3F);
  }
  // The smallest code point that needs a sequence of n bytes, indexed by n. C0 AF decodes to 0x2F,
  // which is below 0x80 and should have been one byte, so it is refused, as are the surrogates.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool read_file_equals(const fs::path& path, std::string_view text) {
  std::string now;
  std::error_code ec;
  // symlink_status looks at the name itself, so a link is never taken for an existing copy, even
  // when its target holds the same bytes.
  return fs::is_regular_file(fs::symlink_status(path, ec)) && read_text_file(path, now) && now == text;
}

// Where a damaged state.toml is kept: state.toml.bad, or the copy that
// already holds these bytes, or the first free of state.toml.bad.2 to .9
// (the last replaced once all are taken), so that an earlier copy the user
// has not looked at yet is never overwritten by a later one.
fs::path damaged_copy_name(const fs::path& root, std::string_view text) {
  fs::path name = root / "state.toml.bad";
  for (int n = 2;; n++) {
    std::error_code ec;
    // n runs one ahead of the suffix being tested: it is 2 for state.toml.bad and 10 for
    // state.toml.bad.9, which is where n > 9 ends the search. A dangling link counts as taken.
    if (!fs::exists(fs::symlink_status(name, ec)) || read_file_equals(name, text) || n > 9) return name;
    name = root / ("state.toml.bad." + std::to_string(n));
  }
}

}  // namespace

// Returns the first damage found, or an empty text. The bytes of the whole text are checked before
// the form of its lines, so a bad byte near the end is reported ahead of a malformed line near the
// start.
std::string state_text_damage(std::string_view text) {
  size_t line = 1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    if (bytes[i] == '\n') line++;
    // A zero byte is valid UTF-8 of length 1, so it has to be singled out to count as damage.
    const size_t n = bytes[i] ? utf8_length(bytes + i, text.size() - i) : 0;
    if (n == 0) return "line " + std::to_string(line) + " holds bytes that are not text";
    i += n;
  }
  line = 1;
  for (size_t start = 0; start < text.size(); line++) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string prepared = prepare_line(text.substr(start, end - start));
    start = end + 1;
    // Anything in brackets passes, including section names the reader does not know. Blank lines
    // and pure comments are empty after preparation and pass too.
    const bool header = prepared.size() >= 2 && prepared.front() == '[' && prepared.back() == ']';
    if (!prepared.empty() && !header && prepared.find('=') == std::string::npos)
      return "line " + std::to_string(line) + " is no setting";
  }
  return {};
}

bool read_state_file(Runtime& rt, std::string* error) {
  const fs::path file = rt.root / "state.toml";
  std::error_code ec;
  bool exists = fs::exists(file, ec);
  // No file means nothing has been saved yet, which is a success. An error while looking is not
  // taken for a missing file; it fails below.
  if (!ec && !exists) return true;
  std::string text;
  if (ec || !read_text_file(file, text)) {
    if (error) *error = "cannot read mod state";
    return false;
  }
  read_state_text(rt, text);
  // The next commit writes the selection afresh: a damaged file is kept
  // first, so whatever it held that could not be read is not lost.
  if (const std::string why = state_text_damage(text); !why.empty()) {
    const fs::path kept = damaged_copy_name(rt.root, text);
    // When the chosen name already holds these bytes nothing is written, so loading the same
    // damaged file again does not pile up copies. Either outcome still returns true, because the
    // readable part has been applied.
    if (read_file_equals(kept, text) || WriteFileAtomically(kept.c_str(), text.data(), text.size()))
      std::fprintf(stderr, "mods: %s is damaged (%s); the mod selection keeps what could be read, and the file is "
                   "kept as %s\n", file.c_str(), why.c_str(), kept.c_str());
    else
      std::fprintf(stderr, "mods: %s is damaged (%s); the mod selection keeps what could be read, but no copy "
                   "could be kept as %s (%s)\n", file.c_str(), why.c_str(), kept.c_str(), std::strerror(errno));
  }
  return true;
}

// ===========================================================================
// [SECTION] Writer
// ===========================================================================

namespace {
// Null stands for the system's rename.
StateRenameFn g_rename = nullptr;

void write_selections(std::string& out, const std::map<std::string, PackageSelection>& selections) {
  for (const auto& [id, ps] : selections) {
    // The id has to come before the version, because the reader ignores a version while no package
    // is named.
    out += "\n[[package]]\nid = " + quote_toml(id) + "\nversion = " + quote_toml(ps.version) + "\n";
  }
  for (const auto& [id, ps] : selections) {
    for (const auto& [feature_id, fs] : ps.features) {
      out += "\n[[feature]]\npackage_id = " + quote_toml(id) + "\nid = " + quote_toml(feature_id) +
             "\nenabled = " + (fs.enabled ? "true" : "false") + "\n";
      if (!fs.values.empty()) {
        // This section carries no ids of its own; the reader files its keys under the package and
        // feature named last, so it is written right after its feature.
        out += "\n[feature.values]\n";
        // The quotes around the value keep a '#' or '=' inside it from being read as a comment or
        // a separator.
        for (const auto& [option, value] : fs.values) out += option + " = " + quote_toml(value) + "\n";
      }
      for (const auto& [resource, path] : fs.resources) {
        // A missing entry and an empty path both resolve to no file, so leaving it out loses
        // nothing.
        if (path.empty()) continue;
        out += "\n[[resource]]\npackage_id = " + quote_toml(id) + "\nfeature_id = " + quote_toml(feature_id) +
               "\nid = " + quote_toml(resource) + "\npath = " + quote_toml(path) + "\n";
      }
    }
  }
}

}  // namespace

void set_state_rename_function(StateRenameFn fn) { g_rename = fn; }

// Builds the complete file in memory. The shared resources are written from the live state even
// during a temporary selection.
std::string state_text(const Runtime& rt) {
  std::string out = "format_version = 1\n";
  for (const auto& [key, path] : rt.shared_resources)
    out += "\n[[shared_resource]]\nid = " + quote_toml(key) + "\npath = " + quote_toml(path) + "\n";
  if (!rt.temporary) {
    write_selections(out, rt.selections);
    return out;
  }
  // During a temporary selection the file keeps the earlier choice, with the
  // resource files picked meanwhile.
  std::map<std::string, PackageSelection> written = rt.saved_selections;
  // The same merge as in end_temporary, but on a copy, so the temporary selection carries on. A
  // package known only from it is written with an empty version, which selected_package treats as
  // no choice.
  for (const auto& [id, ps] : rt.selections)
    for (const auto& [feature_id, fs] : ps.features) written[id].features[feature_id].resources = fs.resources;
  write_selections(out, written);
  return out;
}

bool save_state(const Runtime& rt, std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  // The text is complete before the disk is touched.
  const std::string text = state_text(rt);
  std::error_code ec;
  fs::create_directories(rt.root, ec);  // a failure shows up when the file is opened
  const fs::path file = rt.root / "state.toml";
  // The atomic writer: state.toml.tmp made afresh (a link planted there is
  // never written through), synced, renamed over state.toml. When that
  // rename fails, state.toml is deleted and the rename tried once more; if
  // that fails too, the new text stays in state.toml.tmp.
  AtomicWriteOptions how;
  how.rename = g_rename ? g_rename : ::rename;
  how.replace_on_failed_rename = true;
  if (WriteFileAtomicallyWith(file.c_str(), text.data(), text.size(), &how)) return true;
  // Reached only on failure; the writer's record of the step it stopped at picks the message, and
  // the rename case adds the system's reason.
  switch (how.failed_step) {
    case AtomicStep::kCreate:
      return fail("cannot write mod state");
    case AtomicStep::kRename:
      return fail(std::string("cannot publish mod state: ") + std::strerror(errno));
    default:
      return fail("cannot finish writing mod state");
  }
}

}  // namespace Velkor
