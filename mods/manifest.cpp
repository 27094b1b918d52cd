// [SECTION] Lines and tables
// [SECTION] Key lines of each table
// [SECTION] Checks of the whole package
// [SECTION] Entry points
#include "mods/manifest.h"

#include <set>

#include "mods/validation.h"

namespace Velkor {

namespace {

// ===========================================================================
// [SECTION] Lines and tables
// ===========================================================================

enum class Table { kPackage, kTarget, kFeature, kOption, kChoice, kPlugin, kResource, kVariant, kPatch };

struct Reader {
  Reader(Package& p, std::string* e) : pkg(p), error(e) {}
  Package& pkg;
  std::string* error;
  Table table = Table::kPackage;
  std::string plugin_feature, plugin_id;  // the open [[plugin]] table

  bool fail(std::string message) {
    if (error) *error = std::move(message);
    return false;
  }

  // A [[plugin]] table that ends: its plugin joins a feature read before it.
  bool close_plugin() {
    if (table != Table::kPlugin) return true;
    table = Table::kPackage;
    if (plugin_feature.empty() && plugin_id.empty()) return true;
    Feature* feature = nullptr;
    for (Feature& f : pkg.features)
      if (f.id == plugin_feature) {
        feature = &f;
        break;
      }
    if (!feature || !valid_id(plugin_id)) return fail("plugin has an invalid feature or id");
    feature->plugins.push_back(plugin_id);
    return true;
  }

  bool open(const std::string& name) {
    if (!close_plugin()) return false;
    if (name == "target") {
      pkg.targets.emplace_back();
      table = Table::kTarget;
    } else if (name == "feature") {
      pkg.features.emplace_back();
      table = Table::kFeature;
    } else if (name == "option") {
      pkg.options.emplace_back();
      table = Table::kOption;
    } else if (name == "option.choice") {
      if (pkg.options.empty()) return fail("option.choice appears before option");
      pkg.options.back().choices.emplace_back();
      table = Table::kChoice;
    } else if (name == "plugin") {
      plugin_feature.clear();
      plugin_id.clear();
      table = Table::kPlugin;
    } else if (name == "resource" || name == "external_rom") {
      pkg.resources.emplace_back();
      table = Table::kResource;
    } else if (name == "variant") {
      pkg.variants.emplace_back();
      table = Table::kVariant;
    } else if (name == "patch") {
      pkg.patches.emplace_back();
      table = Table::kPatch;
    } else {
      return fail("unsupported manifest section [[" + name + "]]");
    }
    return true;
  }

  bool key(const std::string& k, const std::string& v);
};

// ===========================================================================
// [SECTION] Key lines of each table
// ===========================================================================

// One key of a table: a name and how its value is stored. A store returns
// false for a value of the wrong form or out of range.
template <typename Record>
struct Field {
  const char* name;
  bool (*store)(Record&, const std::string& value);
};

// False for a key the table does not have, too.
template <typename Record, size_t N>
bool store_field(const Field<Record> (&fields)[N], Record& record, const std::string& k, const std::string& v) {
  for (const Field<Record>& f : fields)
    if (k == f.name) return f.store(record, v);
  return false;
}

#define TEXT(Record, member) \
  Field<Record> { #member, [](Record& r, const std::string& v) { return parse_string(v, r.member); } }
#define FLAG(Record, member) \
  Field<Record> { #member, [](Record& r, const std::string& v) { return parse_bool(v, r.member); } }
#define INT(Record, member) \
  Field<Record> { #member, [](Record& r, const std::string& v) { return parse_int(v, r.member); } }

bool ignore_string(const std::string& v) {
  std::string unused;
  return parse_string(v, unused);
}

const Field<Package> kPackageFields[] = {
    {"format_version",
     [](Package& p, const std::string& v) {
       int64_t n = 0;
       if (!parse_int(v, n) || n != 1) return false;
       p.format_version = 1;
       return true;
     }},
    TEXT(Package, id),
    TEXT(Package, version),
    TEXT(Package, name),
    TEXT(Package, author),
    TEXT(Package, description),
    TEXT(Package, license),
    {"resolver",
     [](Package&, const std::string& v) {
       std::string s;
       return parse_string(v, s) && s == "declarative";
     }},
    {"save_compatibility", [](Package&, const std::string& v) { return ignore_string(v); }},
};

const Field<Target> kTargetFields[] = {TEXT(Target, game_id), TEXT(Target, rom_sha256)};

const Field<Feature> kFeatureFields[] = {
    TEXT(Feature, id),          TEXT(Feature, name),
    TEXT(Feature, description), TEXT(Feature, group),
    FLAG(Feature, default_enabled), FLAG(Feature, presentation_only),
};

const Field<Option> kOptionFields[] = {
    TEXT(Option, feature),
    TEXT(Option, id),
    TEXT(Option, label),
    TEXT(Option, description),
    TEXT(Option, group),
    {"type",
     [](Option& o, const std::string& v) {
       std::string s;
       if (!parse_string(v, s)) return false;
       if (s == "boolean") o.type = kOptionBoolean;
       else if (s == "choice") o.type = kOptionChoice;
       else if (s == "integer") o.type = kOptionInteger;
       else return false;
       return true;
     }},
    {"default",
     [](Option& o, const std::string& v) {
       bool b = false;
       int64_t n = 0;
       if (parse_string(v, o.default_value)) return true;
       if (parse_bool(v, b)) {
         o.default_value = b ? "true" : "false";
         return true;
       }
       if (parse_int(v, n)) {
         o.default_value = std::to_string(n);
         return true;
       }
       return false;
     }},
    INT(Option, min),
    INT(Option, max),
    INT(Option, step),
};

const Field<OptionChoice> kChoiceFields[] = {TEXT(OptionChoice, value), TEXT(OptionChoice, label)};

const Field<Resource> kResourceFields[] = {
    TEXT(Resource, feature),
    TEXT(Resource, id),
    TEXT(Resource, label),
    TEXT(Resource, description),
    TEXT(Resource, format),
    TEXT(Resource, identity),
    TEXT(Resource, normalized_sha1),
    TEXT(Resource, sha256),
    TEXT(Resource, normalized_sha256),
    TEXT(Resource, shared_key),
    TEXT(Resource, file_patterns),
    TEXT(Resource, file_description),
    {"size", [](Resource& r, const std::string& v) { return parse_int(v, r.size) && r.size > 0; }},
    FLAG(Resource, required),
};

const Field<Variant> kVariantFields[] = {
    TEXT(Variant, feature),
    TEXT(Variant, id),
    TEXT(Variant, display_name),
    TEXT(Variant, module),
    TEXT(Variant, save_namespace),
    TEXT(Variant, selector_group),
    INT(Variant, selector_order),
    {"selector_wram",
     [](Variant& r, const std::string& v) {
       std::string text;
       if (!parse_string(v, text)) return false;
       size_t eq = text.find('=');
       uint32_t address = 0, value = 0;
       if (eq == std::string::npos || !parse_hex_u32(text.substr(0, eq), address) ||
           !parse_hex_u32(text.substr(eq + 1), value) || address > 0x1FFFF || value > 0xFF)
         return false;
       r.has_selector_wram = true;
       r.selector_wram_address = address;
       r.selector_wram_value = uint8_t(value);
       return true;
     }},
    TEXT(Variant, source_rom),
    TEXT(Variant, patch),
    {"boot_pokes",
     [](Variant& r, const std::string& v) {
       std::string text;
       return parse_string(v, text) && parse_boot_pokes(text, r.boot_pokes);
     }},
    {"boot_entry",
     [](Variant& r, const std::string& v) {
       uint32_t entry = 0;
       if (!parse_hex_u32(v, entry) || entry > 0xFFFFFF) return false;
       r.boot_entry = entry;
       return true;
     }},
};

const Field<PackagePatch> kPatchFields[] = {
    TEXT(PackagePatch, feature), TEXT(PackagePatch, id), TEXT(PackagePatch, file), TEXT(PackagePatch, target_sha256)};

struct PluginTable {
  std::string feature, id;
};
const Field<PluginTable> kPluginFields[] = {TEXT(PluginTable, feature), TEXT(PluginTable, id)};

#undef TEXT
#undef FLAG
#undef INT

bool Reader::key(const std::string& k, const std::string& v) {
  switch (table) {
    case Table::kPackage: return store_field(kPackageFields, pkg, k, v);
    case Table::kTarget: return store_field(kTargetFields, pkg.targets.back(), k, v);
    case Table::kFeature: return store_field(kFeatureFields, pkg.features.back(), k, v);
    case Table::kOption: return store_field(kOptionFields, pkg.options.back(), k, v);
    case Table::kChoice: return store_field(kChoiceFields, pkg.options.back().choices.back(), k, v);
    case Table::kResource: return store_field(kResourceFields, pkg.resources.back(), k, v);
    case Table::kVariant: return store_field(kVariantFields, pkg.variants.back(), k, v);
    case Table::kPatch: return store_field(kPatchFields, pkg.patches.back(), k, v);
    case Table::kPlugin: {
      PluginTable t{plugin_feature, plugin_id};
      if (!store_field(kPluginFields, t, k, v)) return false;
      plugin_feature = std::move(t.feature);
      plugin_id = std::move(t.id);
      return true;
    }
  }
  return false;
}

// ===========================================================================
// [SECTION] Checks of the whole package
// ===========================================================================

bool is_hex_lower(std::string_view text, size_t digits) {
  if (text.size() != digits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool check_package(Package& p, std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (p.format_version != 1 || !valid_id(p.id) || p.version.empty() || p.name.empty() || p.targets.empty() ||
      p.features.empty())
    return fail("manifest is missing required package fields");
  for (const Target& t : p.targets)
    if (t.game_id.empty() || !valid_sha256(t.rom_sha256)) return fail("manifest has an invalid target");

  std::set<std::string> feature_ids;
  for (const Feature& f : p.features)
    if (!valid_id(f.id) || f.name.empty() || !feature_ids.insert(f.id).second)
      return fail("manifest has an invalid or duplicate feature");
  auto has_feature = [&](const std::string& id) { return feature_ids.count(id) != 0; };

  std::set<std::pair<std::string, std::string>> seen;  // (feature, id) per record kind
  for (const Option& o : p.options) {
    if (!has_feature(o.feature) || !valid_id(o.id) || o.label.empty() || !seen.emplace(o.feature, o.id).second)
      return fail("manifest has an invalid option");
    std::string message;
    if (!validate_option_value(o, o.default_value, &message)) return fail(message);
    if (o.type == kOptionChoice) {
      bool ok = !o.choices.empty();
      for (const OptionChoice& c : o.choices) ok = ok && !c.value.empty() && !c.label.empty();
      if (!ok) return fail("choice option has no valid choices");
    }
  }

  seen.clear();
  for (Resource& r : p.resources) {
    if ((!r.shared_key.empty() && !valid_id(r.shared_key)) ||
        (!r.normalized_sha256.empty() && !valid_sha256(r.normalized_sha256)))
      return fail("manifest has an invalid shared resource key or sha256");
    if (!has_feature(r.feature) || !valid_id(r.id) || r.label.empty() || !seen.emplace(r.feature, r.id).second)
      return fail("manifest has an invalid resource");
    if (!r.normalized_sha1.empty() && !is_hex_lower(r.normalized_sha1, 40))
      return fail("manifest has an invalid resource sha1");
    if (!r.sha256.empty() && !valid_sha256(r.sha256)) return fail("manifest has an invalid resource sha256");
    if (r.format == "n64") {
      if (r.file_patterns.empty()) r.file_patterns = "*.z64,*.v64,*.n64";
      if (r.file_description.empty()) r.file_description = "Nintendo 64 ROM";
    }
    if (r.format != "directory" && r.format != "folder") {
      if (r.file_patterns.empty()) r.file_patterns = "*";
      if (r.file_description.empty()) r.file_description = "Owner resource";
    }
  }

  seen.clear();
  for (const PackagePatch& patch : p.patches) {
    const std::string& f = patch.file;
    bool file_ok = !f.empty() && f.find("..") == std::string::npos && f.front() != '/' && f.front() != '\\' &&
                   f.find(':') == std::string::npos;
    if (!file_ok || !has_feature(patch.feature) || !valid_id(patch.id) ||
        !seen.emplace(patch.feature, patch.id).second)
      return fail("manifest has an invalid patch");
    if (!patch.target_sha256.empty() && !valid_sha256(patch.target_sha256))
      return fail("manifest has an invalid patch target_sha256");
  }

  std::set<std::string> variant_ids;
  for (Variant& v : p.variants) {
    if (!has_feature(v.feature) || !valid_id(v.id) || v.module.empty() || !variant_ids.insert(v.id).second)
      return fail("manifest has an invalid or duplicate variant");
    if (v.display_name.empty()) v.display_name = v.id;
    if (v.save_namespace.empty()) v.save_namespace = v.id;
    if (!v.source_rom.empty()) {
      bool found = false;
      for (const Resource& r : p.resources) found = found || (r.feature == v.feature && r.id == v.source_rom);
      if (!found)
        return fail("variant '" + v.id + "' names a source_rom that is not an external_rom of its feature");
    }
    if (!v.patch.empty()) {
      bool found = false;
      for (const PackagePatch& patch : p.patches) found = found || (patch.feature == v.feature && patch.id == v.patch);
      if (!found) return fail("variant '" + v.id + "' names a patch that is not declared by its feature");
    }
  }
  return true;
}

}  // namespace

// ===========================================================================
// [SECTION] Entry points
// ===========================================================================

bool read_manifest_text(std::string_view text, Package& package, std::string* error) {
  Reader reader(package, error);
  size_t number = 0, start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = prepare_line(text.substr(start, end - start));
    start = end + 1;
    number++;
    if (line.empty()) continue;
    if (line.size() >= 4 && line.compare(0, 2, "[[") == 0 && line.compare(line.size() - 2, 2, "]]") == 0) {
      if (!reader.open(trim(std::string_view(line).substr(2, line.size() - 4)))) return false;
    } else if (size_t eq = line.find('='); eq != std::string::npos) {
      std::string k = trim(std::string_view(line).substr(0, eq));
      if (!reader.key(k, trim(std::string_view(line).substr(eq + 1))))
        return reader.fail("invalid or unsupported manifest field '" + k + "' on line " + std::to_string(number));
    } else {
      return reader.fail("invalid manifest line " + std::to_string(number));
    }
  }
  if (!reader.close_plugin()) return false;
  return check_package(package, error);
}

bool read_manifest(const std::filesystem::path& path, Package& package, std::string* error) {
  std::string text;
  if (!read_text_file(path, text)) {
    if (error) *error = "cannot open manifest: " + path.string();
    return false;
  }
  return read_manifest_text(text, package, error);
}

}  // namespace Velkor
