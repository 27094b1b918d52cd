// Index
// [SECTION] Files inside the shader folder
// [SECTION] Preset file
// [SECTION] GLSL source: includes and parameter pragmas
// [SECTION] Compiling and linking
// [SECTION] Loading
// [SECTION] Rendering
// [SECTION] Destroying

#include "host/glsl_shader.h"

#include <SDL3/SDL_filesystem.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/gl_loader.h"
#include "host/include_chain.h"
#include "host/vyx_config.h"
#include "base/util.h"

// GL answers -1 for a name a program does not have, while 0 is a real location. The texture
// locations therefore start at -1, and a pass that was not looked up yet sets none of them.
GlslPass::GlslPass() : wrap_mode(GL_CLAMP_TO_BORDER) {
  auto none = [](GlslTextureUniform& u) { u = {-1, -1, -1, -1}; };
  none(source);
  none(orig);
  for (auto& u : prev) none(u);
  for (auto& u : pass) none(u);
  for (auto& u : pass_prev) none(u);
  for (int& l : lut_sampler) l = -1;
}

namespace {

// Includes may nest this deep below a pass file.
constexpr int kMaxIncludeDepth = 16;
// Includes read for one pass at most; only stops a file that names many
// others from multiplying them.
constexpr int kMaxIncludedFiles = 256;
// The largest pass output on either axis: a scale that asks for more (or for
// less than one pixel) gives no usable picture.
constexpr float kMaxPassSize = 16384.0f;

// Two strips over the unit square: set A, and set B flipped vertically.
const float kTexCoords[16] = {0, 0, 1, 0, 0, 1, 1, 1,   // A
                              0, 1, 1, 1, 0, 0, 1, 0};  // B
// Byte offsets into the vertex buffer that holds kTexCoords: set B begins after 8 floats, at byte
// 32. Set A doubles as the vertex positions, so both sets must list the corners in the same order.
constexpr intptr_t kSetA = 0, kSetB = 8 * sizeof(float);

// The fixed-function GL_CLAMP does not exist on a core context; its nearest
// core equivalent is clamp-to-edge.
GLint CoreWrapMode(uint32_t mode) { return GLint(mode == kGlClamp ? GL_CLAMP_TO_EDGE : mode); }

// ===========================================================================
// [SECTION] Files inside the shader folder
// ===========================================================================
//
// Every file a preset names (pass files, includes, look-up textures) must lie
// inside the shader folder: the assets/shaders folder that holds the preset,
// or else the preset's own folder. Names are joined and normalised as text;
// an absolute name or one that climbs above the folder is refused.

struct ShaderFolder {
  std::string root;  // "" (the working directory) or a path ending in '/'
};

std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Joins `name` to the folder-relative directory `dir`; false when the result
// would leave the folder.
bool JoinInside(const std::string& dir, const char* name, std::string* out) {
  // Both texts are split at either slash and walked onto one stack of parts, where ".." drops the
  // last one. From "crt/", the name "../lut/a.png" gives "lut/a.png", while "../../a.png" finds
  // the stack empty and fails. `out` is written only on success.
  if (!name || name[0] == '/' || name[0] == '\\') return false;
  std::vector<std::string> parts;
  auto walk = [&](const std::string& text) {
    size_t i = 0;
    while (i <= text.size()) {
      size_t j = text.find_first_of("/\\", i);
      if (j == std::string::npos) j = text.size();
      std::string part = text.substr(i, j - i);
      if (part == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      i = j + 1;
    }
    return true;
  };
  if (!walk(dir) || !walk(name)) return false;
  out->clear();
  for (size_t i = 0; i < parts.size(); i++) {
    if (i) out->push_back('/');
    out->append(parts[i]);
  }
  return true;
}

// Splits a preset path into its shader folder and its folder-relative name.
void LocateFolder(const std::string& path, ShaderFolder* folder, std::string* rel) {
  static const char kAssets[] = "assets/shaders/";
  // Tries the rightmost match first and accepts it only at the start or after a '/', so
  // "myassets/shaders/" does not count. "/opt/assets/shaders/crt/a.glslp" gives the root
  // "/opt/assets/shaders/" and the name "crt/a.glslp". The test of i keeps i - 1 from wrapping at
  // 0.
  for (size_t i = path.rfind(kAssets); i != std::string::npos; i = i ? path.rfind(kAssets, i - 1) : std::string::npos) {
    if (i != 0 && path[i - 1] != '/') continue;
    folder->root = path.substr(0, i + sizeof(kAssets) - 1);
    // When the rest climbs out of the folder, the preset's own directory becomes the root below.
    if (JoinInside("", path.c_str() + folder->root.size(), rel)) return;
    break;
  }
  folder->root = DirOf(path);
  *rel = path.substr(folder->root.size());
}

// Resolves `name`, named by the file `from` (folder-relative), to a path to
// open; false (with a message) when it lies outside the folder.
bool ResolveFile(const ShaderFolder& folder, const std::string& from, const char* name, std::string* path) {
  std::string rel;
  // The name is relative to the directory of the file that names it, not to the root: "x.inc"
  // named in "crt/a.glsl" means "crt/x.inc".
  if (!JoinInside(DirOf(from), name, &rel)) {
    fprintf(stderr, "Shader file '%s' lies outside the shader folder '%s'\n", name,
            folder.root.empty() ? "." : folder.root.c_str());
    return false;
  }
  *path = folder.root + rel;
  return true;
}

// ===========================================================================
// [SECTION] Preset file
// ===========================================================================

bool ParseBoolValue(const char* value) {
  bool b = false;
  return ParseBool(value, &b) ? b : false;
}

uint8_t ParseScaleType(const char* value) {
  if (StringEqualsNoCase(value, "source")) return kGlslScaleSource;
  if (StringEqualsNoCase(value, "viewport")) return kGlslScaleViewport;
  if (StringEqualsNoCase(value, "absolute")) return kGlslScaleAbsolute;
  return kGlslScaleNone;
}

uint32_t ParseWrapMode(const char* value) {
  if (StringEqualsNoCase(value, "repeat")) return GL_REPEAT;
  if (StringEqualsNoCase(value, "clamp_to_edge")) return GL_CLAMP_TO_EDGE;
  if (StringEqualsNoCase(value, "clamp")) return kGlClamp;
  return GL_CLAMP_TO_BORDER;
}

// The pass named by `key` = `word` followed by a pass number and nothing
// else, or null.
GlslPass* ParseConfigKeyPass(GlslShader* s, const char* key, const char* word) {
  // Since only digits may follow the word, "scale_x0" is not taken for "scale", and the order of
  // the tests in HandlePassKey does not matter. At most three digits keep atoi in range. Preset
  // numbers start at 0 and pass slots at 1, so "shader0" is pass[1].
  const char* rest = SkipPrefix(key, word);
  if (!rest || !*rest || strlen(rest) > 3) return nullptr;
  for (const char* d = rest; *d; d++)
    if (*d < '0' || *d > '9') return nullptr;
  int n = atoi(rest);
  return n < s->n_pass ? &s->pass[size_t(n) + 1] : nullptr;
}

bool HandlePassKey(GlslShader* s, const char* key, const char* value) {
  GlslPass* p;
  if ((p = ParseConfigKeyPass(s, key, "shader"))) {
    p->filename = value;
  } else if ((p = ParseConfigKeyPass(s, key, "filter_linear"))) {
    p->filter = ParseBoolValue(value) ? GL_LINEAR : GL_NEAREST;
  } else if ((p = ParseConfigKeyPass(s, key, "scale_type"))) {
    p->scale_type_x = p->scale_type_y = ParseScaleType(value);
  } else if ((p = ParseConfigKeyPass(s, key, "scale_type_x"))) {
    p->scale_type_x = ParseScaleType(value);
  } else if ((p = ParseConfigKeyPass(s, key, "scale_type_y"))) {
    p->scale_type_y = ParseScaleType(value);
  } else if ((p = ParseConfigKeyPass(s, key, "scale"))) {
    p->scale_x = p->scale_y = strtof(value, nullptr);
  } else if ((p = ParseConfigKeyPass(s, key, "scale_x"))) {
    p->scale_x = strtof(value, nullptr);
  } else if ((p = ParseConfigKeyPass(s, key, "scale_y"))) {
    p->scale_y = strtof(value, nullptr);
  } else if ((p = ParseConfigKeyPass(s, key, "wrap_mode"))) {
    p->wrap_mode = ParseWrapMode(value);
  } else if ((p = ParseConfigKeyPass(s, key, "mipmap_input"))) {
    p->mipmap_input = ParseBoolValue(value);
  } else if ((p = ParseConfigKeyPass(s, key, "frame_count_mod"))) {
    p->frame_count_mod = uint32_t(strtoul(value, nullptr, 10));
  } else if ((p = ParseConfigKeyPass(s, key, "float_framebuffer"))) {
    p->float_framebuffer = ParseBoolValue(value);
  } else if ((p = ParseConfigKeyPass(s, key, "srgb_framebuffer"))) {
    p->srgb_framebuffer = ParseBoolValue(value);
  } else if (ParseConfigKeyPass(s, key, "alias")) {
    // accepted and ignored
  } else {
    return false;
  }
  return true;
}

GlslParam* FindParam(GlslShader* s, const char* name) {
  for (auto& p : s->params)
    if (p.name == name) return &p;
  return nullptr;
}

GlslParam* AddParam(GlslShader* s, const char* name) {
  // The returned pointer lasts only until the next AddParam, which may move the vector's elements.
  // The -1 locations mean "not used" until ReadPassLocations fills them in.
  GlslParam p;
  p.name = name;
  for (int& u : p.uniform) u = -1;
  s->params.push_back(std::move(p));
  return &s->params.back();
}

// Calls fn for each non-empty name of a ";"-separated list.
template <typename Fn>
void ForEachListName(char* list, Fn fn) {
  char* cursor = list;
  while (char* name = NextDelim(&cursor, ';')) {
    size_t n = strlen(name);
    while (n && (name[n - 1] == ' ' || name[n - 1] == '\t')) name[--n] = 0;
    if (n) fn(name);
  }
}

bool HandleTextureKey(GlslShader* s, const char* key, const char* value) {
  for (auto& t : s->textures) {
    // One texture's name may begin another's: with "A" and "AB" listed, the key "AB" leaves "B"
    // for the first, which is no known suffix, so the search goes on to the second.
    const char* rest = SkipPrefix(key, t.name.c_str());
    if (!rest) continue;
    if (!*rest) t.path = value;
    else if (!strcmp(rest, "_wrap_mode")) t.wrap_mode = ParseWrapMode(value);
    else if (!strcmp(rest, "_mipmap")) t.mipmap = ParseBoolValue(value);
    else if (!strcmp(rest, "_linear")) t.filter = ParseBoolValue(value) ? GL_LINEAR : GL_NEAREST;
    else continue;
    return true;
  }
  return false;
}

// Reads the preset's lines into `s`; false when no pass count was read.
bool ParsePresetText(GlslShader* s, const char* path, char* text) {
  // Works in place, cutting `text` into lines, keys and values. What is kept goes into strings and
  // numbers of `s`, so the caller can free the text afterwards.
  char* cursor = text;
  int line_no = 0;
  while (char* line = NextLineStripComments(&cursor)) {
    line_no++;
    if (!*line) continue;
    char* value = SplitKeyValue(line);
    if (!value) {
      fprintf(stderr, "%s:%d: Expecting key=value\n", path, line_no);
      continue;
    }
    const char* key = line;
    if (*value == '"') {
      value++;
      if (char* end = strchr(value, '"')) *end = 0;
    }
    // The first key must be "shaders", because pass keys are checked against its count and need
    // the slots it creates. Another key, or a count outside 1..kGlslMaxPasses, ends the reading
    // with n_pass at 0, hence false.
    if (s->n_pass == 0) {
      if (strcmp(key, "shaders") != 0) {
        fprintf(stderr, "%s:%d: Expecting 'shaders'\n", path, line_no);
        break;
      }
      long n = strtol(value, nullptr, 10);
      if (n < 1 || n > kGlslMaxPasses) break;
      s->n_pass = int(n);
      // Slot 0 stands for the input picture, so 3 shaders need 4 slots. Pass p can then read the
      // output of pass p - 1 with no special case for the first.
      s->pass.resize(size_t(n) + 1);
      continue;
    }
    if (HandlePassKey(s, key, value)) continue;
    if (s->textures.empty() && !strcmp(key, "textures")) {
      ForEachListName(value, [&](const char* name) {
        if (s->textures.size() >= size_t(kGlslMaxTextures)) {
          fprintf(stderr, "%s:%d: more than %d textures; '%s' ignored\n", path, line_no, kGlslMaxTextures, name);
          return;
        }
        GlslLookupTexture t;
        t.name = name;
        t.filter = GL_NEAREST;
        t.wrap_mode = GL_CLAMP_TO_BORDER;
        s->textures.push_back(std::move(t));
      });
      continue;
    }
    if (!strcmp(key, "parameters")) {
      ForEachListName(value, [&](const char* name) {
        if (!FindParam(s, name)) AddParam(s, name);
      });
      continue;
    }
    // Texture and parameter keys are known only after the line that lists their names, so a preset
    // must give the lists first. A key that comes too early is reported as unknown.
    if (HandleTextureKey(s, key, value)) continue;
    if (GlslParam* p = FindParam(s, key)) {
      p->value = strtof(value, nullptr);
      p->has_value = true;
      continue;
    }
    fprintf(stderr, "%s:%d: Unknown key '%s'\n", path, line_no, key);
  }
  return s->n_pass != 0;
}

// ===========================================================================
// [SECTION] GLSL source: includes and parameter pragmas
// ===========================================================================

// "#pragma parameter NAME "Description" initial minimum maximum [step]"
void HandlePragmaParameter(GlslShader* s, const char* text, size_t length) {
  // The line is not NUL-terminated and the string parser cuts its text in place, so both work on a
  // copy.
  std::string copy(text, length);
  char* cursor = copy.data();
  char* name = NextPossiblyQuotedString(&cursor);
  if (!name || !*name) return;
  NextPossiblyQuotedString(&cursor);  // description
  float values[3] = {0, 0, 0};
  // Missing numbers stay 0, and a step is not read. The numbers "1.0 0.0 2.0" give initial value
  // 1, minimum 0 and maximum 2.
  for (float& v : values) {
    if (!cursor) break;
    char* end = nullptr;
    v = strtof(cursor, &end);
    cursor = end;
  }
  GlslParam* p = FindParam(s, name);
  if (!p) p = AddParam(s, name);
  if (!p->has_value) p->value = values[0];
  p->min = values[1];
  p->max = values[2];
}

// The files of one pass's source being read, by folder-relative name.
IncludeChain& Chain() {
  static IncludeChain chain(kMaxIncludedFiles);
  return chain;
}

// Reads `path` (folder-relative name `rel`) into `out`, replacing include
// lines by the named files and taking parameter pragmas out. False when the
// file itself cannot be read. A file that includes itself, directly or
// through others, is read once (said once); a second include of a file side
// by side is read again as written.
bool GlslShader_ReadShaderFile(GlslShader* s, const ShaderFolder& folder, const std::string& rel,
                               ByteArray* out, int depth) {
  if (depth == 0) Chain().Reset();
  std::string path = folder.root + rel;
  size_t length = 0;
  uint8_t* data = ReadWholeFile(path.c_str(), &length);
  // Returns before Enter, so a file that cannot be read adds nothing to the chain and each Enter
  // below is matched by its Leave.
  if (!data) return false;
  IncludeChain& chain = Chain();
  chain.Enter(rel);
  const char* p = reinterpret_cast<const char*>(data);
  const char* end = p + length;
  while (p < end) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
    const char* line_end = nl ? nl : end;
    const char* text_end = line_end;
    // The '\r' is left out only for matching directives and their names; an ordinary line is
    // copied with it.
    if (text_end > p && text_end[-1] == '\r') text_end--;
    size_t n = size_t(text_end - p);
    static const char kInclude[] = "#include", kPragma[] = "#pragma parameter";
    if (n >= sizeof(kInclude) - 1 && !memcmp(p, kInclude, sizeof(kInclude) - 1)) {
      std::string rest(p + sizeof(kInclude) - 1, text_end);
      char* cursor = rest.data();
      char* name = NextPossiblyQuotedString(&cursor);
      std::string include_path;
      if (!name || !*name) {
        fprintf(stderr, "%s: #include without a file name\n", path.c_str());
      } else if (depth >= kMaxIncludeDepth) {
        fprintf(stderr, "%s: includes nest deeper than %d; '%s' skipped\n", path.c_str(), kMaxIncludeDepth, name);
      } else if (ResolveFile(folder, rel, name, &include_path)) {
        std::string include_rel = include_path.substr(folder.root.size());
        // Only kRead goes on to the recursive read, which appends to `out` right here, between the
        // lines around the include. A loop, a file too many or an unreadable file is reported, and
        // the pass goes on without that include.
        const IncludeChain::Verdict verdict = chain.Check(include_rel);
        if (verdict == IncludeChain::Verdict::kLoop) {
          fprintf(stderr, "%s: '%s' includes itself; the include is skipped\n", path.c_str(), name);
        } else if (verdict == IncludeChain::Verdict::kTooMany) {
          fprintf(stderr, "%s: more than %d files included; '%s' skipped\n", path.c_str(), kMaxIncludedFiles, name);
        } else if (verdict == IncludeChain::Verdict::kRead &&
                   !GlslShader_ReadShaderFile(s, folder, include_rel, out, depth + 1)) {
          fprintf(stderr, "Unable to read file '%s'\n", include_path.c_str());
        }
      }
    } else if (n >= sizeof(kPragma) - 1 && !memcmp(p, kPragma, sizeof(kPragma) - 1)) {
      HandlePragmaParameter(s, p + sizeof(kPragma) - 1, n - (sizeof(kPragma) - 1));
    } else {
      ByteArray_AppendData(out, p, uint64_t(line_end - p));
      // Each copied line gets a newline, even a last one without its own, so the line after an
      // include cannot run into the included text.
      ByteArray_AppendByte(out, '\n');
    }
    p = nl ? nl + 1 : end;
  }
  chain.Leave();
  free(data);
  return true;
}

// ===========================================================================
// [SECTION] Compiling and linking
// ===========================================================================

bool GlslPass_Compile(GLuint program, GLenum type, const ByteArray& source, const char* filename) {
  const char* text = reinterpret_cast<const char*>(source.data);
  GLint size = GLint(source.size);
  const char* strings[3];
  GLint lengths[3];
  // GLSL wants "#version" ahead of other code, so the defines go in as a middle string after that
  // first line; a source without one gets "#version 330". For a source starting "#version 130\n",
  // `first` is 13 and the rest begins at byte 13.
  if (size >= 8 && !memcmp(text, "#version", 8)) {
    const char* nl = static_cast<const char*>(memchr(text, '\n', size_t(size)));
    GLint first = nl ? GLint(nl - text + 1) : size;
    strings[0] = text, lengths[0] = first;
    strings[2] = text + first, lengths[2] = size - first;
  } else {
    strings[0] = "#version 330\n", lengths[0] = GLint(strlen(strings[0]));
    strings[2] = text, lengths[2] = size;
  }
  // One file holds both stages: it is compiled twice and picks its part by VERTEX or FRAGMENT.
  strings[1] = type == GL_VERTEX_SHADER ? "#define VERTEX\n#define PARAMETER_UNIFORM\n"
                                        : "#define FRAGMENT\n#define PARAMETER_UNIFORM\n";
  lengths[1] = GLint(strlen(strings[1]));
  GLuint shader = gl.CreateShader(type);
  gl.ShaderSource(shader, 3, strings, lengths);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  char log[256];
  GLsizei log_len = 0;
  gl.GetShaderInfoLog(shader, sizeof(log), &log_len, log);
  log[std::min<GLsizei>(log_len, sizeof(log) - 1)] = 0;
  const char* stage = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
  if (!ok || log_len > 0)
    fprintf(stderr, "%s compiling %s shader in file '%s':\n%s\n", ok ? "While" : "Error", stage, filename, log);
  if (ok) gl.AttachShader(program, shader);
  // GL keeps an attached shader alive until its program is deleted, so the name can be given up
  // now, and a failed shader is freed at once.
  gl.DeleteShader(shader);
  return ok != 0;
}

bool LinkProgram(GLuint program, const char* filename) {
  gl.LinkProgram(program);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  char log[256];
  GLsizei log_len = 0;
  gl.GetProgramInfoLog(program, sizeof(log), &log_len, log);
  log[std::min<GLsizei>(log_len, sizeof(log) - 1)] = 0;
  if (!ok || log_len > 0)
    fprintf(stderr, "%s linking shader in file '%s':\n%s\n", ok ? "While" : "Error", filename, log);
  return ok != 0;
}

// ===========================================================================
// [SECTION] Loading
// ===========================================================================

void GlslTextureUniform_Read(GLuint program, const char* prefix, GlslTextureUniform* u) {
  char name[64];
  // An empty prefix gives "Texture", "InputSize" and so on; "PassPrev2" gives "PassPrev2Texture".
  // Names the program does not use come back as -1 and are skipped when drawing.
  snprintf(name, sizeof(name), "%sTexture", prefix);
  u->sampler = gl.GetUniformLocation(program, name);
  snprintf(name, sizeof(name), "%sInputSize", prefix);
  u->input_size = gl.GetUniformLocation(program, name);
  snprintf(name, sizeof(name), "%sTextureSize", prefix);
  u->texture_size = gl.GetUniformLocation(program, name);
  snprintf(name, sizeof(name), "%sTexCoord", prefix);
  u->tex_coord = gl.GetAttribLocation(program, name);
}

void LoadLookupTexture(GlslLookupTexture* t, const ShaderFolder& folder, const std::string& preset_rel) {
  gl.GenTextures(1, &t->gl_texture);
  gl.BindTexture(GL_TEXTURE_2D, t->gl_texture);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, CoreWrapMode(t->wrap_mode));
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, CoreWrapMode(t->wrap_mode));
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(t->filter));
  GLint min = GLint(t->filter);
  if (t->mipmap) min = t->filter == GL_LINEAR ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  // A texture without a path, or with an unreadable image, keeps its empty GL object, and the
  // preset still loads.
  if (t->path.empty()) return;
  std::string path;
  if (!ResolveFile(folder, preset_rel, t->path.c_str(), &path)) return;
  int w = 0, h = 0, channels = 0;
  // Grey and grey-alpha images come back expanded to RGBA like the others.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    fprintf(stderr, "Unable to read PNG '%s'\n", path.c_str());
    return;
  }
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  stbi_image_free(pixels);
  if (t->mipmap) gl.GenerateMipmap(GL_TEXTURE_2D);
}

// Looks up every location of pass `p` (1-based) of its linked program.
void ReadPassLocations(GlslShader* s, int p) {
  GlslPass& pass = s->pass[size_t(p)];
  GLuint prog = pass.program;
  // The uniform call below acts on the current program, so the program must be in use first. The
  // matrix then stays with the program, and rendering does not set it again.
  gl.UseProgram(prog);
  GLint mvp = gl.GetUniformLocation(prog, "MVPMatrix");
  if (mvp >= 0) {
    // Stored column by column: it scales by 2 and moves by -1, so 0..1 of the unit square becomes
    // -1..1 of clip space on both axes.
    static const float kOrtho[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    gl.UniformMatrix4fv(mvp, 1, GL_FALSE, kOrtho);
  }
  GlslTextureUniform_Read(prog, "", &pass.source);
  GlslTextureUniform_Read(prog, "Orig", &pass.orig);
  pass.output_size = gl.GetUniformLocation(prog, "OutputSize");
  pass.frame_count = gl.GetUniformLocation(prog, "FrameCount");
  pass.frame_direction = gl.GetUniformLocation(prog, "FrameDirection");
  pass.lut_tex_coord = gl.GetAttribLocation(prog, "LUTTexCoord");
  pass.vertex_coord = gl.GetAttribLocation(prog, "VertexCoord");
  char prefix[24];
  for (int k = 0; k < 7; k++) {
    if (k == 0) snprintf(prefix, sizeof(prefix), "Prev");
    else snprintf(prefix, sizeof(prefix), "Prev%d", k);
    GlslTextureUniform_Read(prog, prefix, &pass.prev[k]);
    // Counts how many past frames rendering must keep: a program that uses "Prev2Texture" (k = 2)
    // asks for 3. The count only grows, so the pass that looks back furthest decides.
    if (pass.prev[k].sampler >= 0) s->max_prev_frame = std::max(s->max_prev_frame, k + 1);
  }
  for (int k = 0; k < s->n_pass; k++) {
    snprintf(prefix, sizeof(prefix), "Pass%d", k);
    GlslTextureUniform_Read(prog, prefix, &pass.pass[k]);
    snprintf(prefix, sizeof(prefix), "PassPrev%d", k);
    GlslTextureUniform_Read(prog, prefix, &pass.pass_prev[k]);
  }
  for (size_t i = 0; i < s->textures.size(); i++)
    pass.lut_sampler[i] = gl.GetUniformLocation(prog, s->textures[i].name.c_str());
  for (auto& param : s->params) param.uniform[p] = gl.GetUniformLocation(prog, param.name.c_str());
}

bool EndsWith(const char* text, const char* suffix) {
  size_t n = strlen(text), m = strlen(suffix);
  return n >= m && !memcmp(text + n - m, suffix, m);
}

// A path under assets/shaders/ is looked for beside the executable first.
std::string ResolveBasePath(const char* path) {
  // A path under the folder is tried beside the executable by opening it. When that fails, and for
  // other paths, the text is returned as given.
  if (!SkipPrefix(path, "assets/shaders/")) return path;
  const char* base = SDL_GetBasePath();
  if (!base) return path;
  std::string full = std::string(base) + path;
  if (FILE* f = fopen(full.c_str(), "rb")) {
    fclose(f);
    return full;
  }
  return path;
}

}  // namespace

namespace {

// Every scale a pass uses must give at least one pixel and at most the
// largest pass size from at least one input size; anything else (0, a
// negative or non-number value, 1e30) cannot be drawn and refuses the preset.
bool PassSizesUsable(const GlslShader& s) {
  for (int p = 1; p <= s.n_pass; p++) {
    const GlslPass& pass = s.pass[size_t(p)];
    const bool last = p == s.n_pass;
    const struct {
      uint8_t type;
      float scale;
      const char* axis;
    } axes[2] = {{pass.scale_type_x, pass.scale_x, "x"}, {pass.scale_type_y, pass.scale_y, "y"}};
    for (const auto& a : axes) {
      if (a.type == kGlslScaleNone && last) continue;  // the display size; no scale used
      const bool absolute = a.type == kGlslScaleAbsolute;
      // A relative scale may be below 1, as 0.5 of 256 pixels is 128; an absolute one is the size
      // itself and must reach 1. isfinite refuses NaN and infinity.
      const bool usable = std::isfinite(a.scale) && a.scale > 0 && a.scale <= kMaxPassSize &&
                          (!absolute || a.scale >= 1.0f);
      if (!usable) {
        fprintf(stderr, "shader%d: scale_%s %g gives no usable picture size; the preset is not used\n", p - 1,
                a.axis, double(a.scale));
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// Needs a current GL context and a filled `gl` table. The order of steps matters: the preset gives
// the passes, reading their sources adds the declared parameters, and only then are locations
// looked up, since one pass may use a parameter another declares. The lookups in turn set
// max_prev_frame, which decides how many history textures are made. Null means failure; otherwise
// the caller releases the result with GlslShader_Destroy.
GlslShader* GlslShader_CreateFromFile(const char* path_in) {
  std::string path = ResolveBasePath(path_in);
  ShaderFolder folder;
  std::string preset_rel;
  LocateFolder(path, &folder, &preset_rel);

  GlslShader* s = new GlslShader;
  bool single = EndsWith(path.c_str(), ".glsl");
  // A lone .glsl file acts as a preset of one pass with default settings: slot 0 for the input,
  // slot 1 for the pass.
  if (single) {
    s->n_pass = 1;
    s->pass.resize(2);
  } else {
    size_t length = 0;
    uint8_t* text = ReadWholeFile(path.c_str(), &length);
    if (!text) {
      fprintf(stderr, "Unable to read file '%s'\n", path.c_str());
      delete s;
      return nullptr;
    }
    bool ok = ParsePresetText(s, path.c_str(), reinterpret_cast<char*>(text));
    free(text);
    if (!ok) {
      fprintf(stderr, "Unable to read file '%s'\n", path.c_str());
      delete s;
      return nullptr;
    }
    if (!PassSizesUsable(*s)) {
      delete s;
      return nullptr;
    }
  }

  ByteArray source{};
  for (int p = 1; p <= s->n_pass; p++) {
    GlslPass& pass = s->pass[size_t(p)];
    std::string file_path, file_rel;
    if (single) {
      file_path = path, file_rel = preset_rel;
    } else {
      if (pass.filename.empty()) {
        fprintf(stderr, "shader%d attribute missing\n", p - 1);
        goto fail;
      }
      if (ResolveFile(folder, preset_rel, pass.filename.c_str(), &file_path))
        file_rel = file_path.substr(folder.root.size());
    }
    source.size = 0;
    if (file_path.empty() || !GlslShader_ReadShaderFile(s, folder, file_rel, &source, 0) || source.size == 0) {
      fprintf(stderr, "Couldn't read shader in file '%s'\n", file_path.empty() ? pass.filename.c_str() : file_path.c_str());
      goto fail;
    }
    pass.program = gl.CreateProgram();
    if (!GlslPass_Compile(pass.program, GL_VERTEX_SHADER, source, file_path.c_str()) ||
        !GlslPass_Compile(pass.program, GL_FRAGMENT_SHADER, source, file_path.c_str()) ||
        !LinkProgram(pass.program, file_path.c_str()))
      goto fail;
    gl.GenFramebuffers(1, &pass.gl_fbo);
    gl.GenTextures(1, &pass.output.gl_texture);
  }
  ByteArray_Destroy(&source);

  for (auto& t : s->textures) LoadLookupTexture(&t, folder, preset_rel);

  // Runs after all sources were read, when the limits are final. The negated test also sends NaN
  // to the minimum. With limits 0 and 2, a value of 3 becomes 2.
  for (auto& param : s->params)
    if (!(param.value >= param.min)) param.value = param.min;
    else if (param.value > param.max) param.value = param.max;

  for (int p = 1; p <= s->n_pass; p++) ReadPassLocations(s, p);
  gl.UseProgram(0);

  // Fills the slots the first frames will hand out. With two past frames these are the last two,
  // where 0 - 2 and 1 - 2 land at frames 0 and 1. The unsigned count wraps at 2^32, so
  // kGlslHistory must be a power of two for the slots to match.
  for (int i = 0; i < s->max_prev_frame; i++) gl.GenTextures(1, &s->prev_frame[kGlslHistory - 1 - i].gl_texture);
  gl.GenVertexArrays(1, &s->gl_vao);
  gl.GenBuffers(1, &s->gl_vbo);
  gl.BindBuffer(GL_ARRAY_BUFFER, s->gl_vbo);
  gl.BufferData(GL_ARRAY_BUFFER, sizeof(kTexCoords), kTexCoords, GL_STATIC_DRAW);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  return s;

// GlslShader_Destroy copes with a half-built shader, as it deletes only GL names that are not 0.
fail:
  ByteArray_Destroy(&source);
  GlslShader_Destroy(s);
  return nullptr;
}

// ===========================================================================
// [SECTION] Rendering
// ===========================================================================

namespace {

struct RenderCtx {
  int unit = 0;
  intptr_t coords = kSetA;
  // The attributes switched on for this pass, to be switched off after its draw. Locations differ
  // from program to program, and all passes share one vertex array object.
  int enabled[64];
  int n_enabled = 0;

  void EnableAttrib(int location, intptr_t offset) {
    // The offset counts bytes into the buffer bound to GL_ARRAY_BUFFER, so GlslShader_Render must
    // bind gl_vbo first.
    gl.VertexAttribPointer(GLuint(location), 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
    gl.EnableVertexAttribArray(GLuint(location));
    if (n_enabled < 64) enabled[n_enabled++] = location;
  }
};

void RenderCtx_SetGlslTextureUniform(RenderCtx* ctx, const GlslTextureUniform& u, const GlslTexture& t) {
  if (u.sampler >= 0) {
    gl.ActiveTexture(GLenum(GL_TEXTURE0 + ctx->unit));
    gl.BindTexture(GL_TEXTURE_2D, t.gl_texture);
    gl.Uniform1i(u.sampler, ctx->unit++);
  }
  if (u.input_size >= 0) gl.Uniform2f(u.input_size, float(t.width), float(t.height));
  if (u.texture_size >= 0) gl.Uniform2f(u.texture_size, float(t.width), float(t.height));
  if (u.tex_coord >= 0) ctx->EnableAttrib(u.tex_coord, ctx->coords);
}

uint16_t PassOutputSize(uint8_t type, float scale, int viewport, int source, bool last) {
  float size;
  switch (type) {
    case kGlslScaleViewport: size = float(viewport) * scale; break;
    case kGlslScaleAbsolute: size = scale; break;
    case kGlslScaleSource: size = float(source) * scale; break;
    default: size = last ? float(viewport) : float(source) * scale; break;
  }
  // Scales were checked at load time; a huge display or input still stays
  // within what a texture can be.
  if (!(size >= 1.0f)) return 1;
  if (size > kMaxPassSize) return uint16_t(kMaxPassSize);
  return uint16_t(int(size));
}

}  // namespace

// Draws the passes in order, each reading the output of the one before; x, y, vw and vh place the
// last one in the framebuffer bound on entry. When the preset uses past frames, `*input` is
// exchanged for another texture on return, possibly one without storage yet, so the caller must go
// on with the new name and size.
void GlslShader_Render(GlslShader* s, GlslTexture* input, int x, int y, int vw, int vh) {
  s->pass[0].output = *input;
  GLint window_fbo = 0;
  // The caller's framebuffer need not be 0, so it is remembered: the last pass draws into it, and
  // it is bound again at the end.
  gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &window_fbo);
  gl.BindVertexArray(s->gl_vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, s->gl_vbo);

  for (int p = 1; p <= s->n_pass; p++) {
    GlslPass& pass = s->pass[size_t(p)];
    const GlslTexture src = s->pass[size_t(p) - 1].output;
    const bool last = p == s->n_pass;
    pass.output.width = PassOutputSize(pass.scale_type_x, pass.scale_x, vw, src.width, last);
    pass.output.height = PassOutputSize(pass.scale_type_y, pass.scale_y, vh, src.height, last);

    if (!last) {
      gl.BindTexture(GL_TEXTURE_2D, pass.output.gl_texture);
      GLint internal = GL_RGBA8;
      GLenum type = GL_UNSIGNED_BYTE;
      if (pass.srgb_framebuffer) {
        internal = GL_SRGB8_ALPHA8;
        gl.Enable(GL_FRAMEBUFFER_SRGB);
      } else if (pass.float_framebuffer) {
        internal = GL_RGBA32F, type = GL_FLOAT;
      }
      // The storage is specified anew on every frame, so it follows changes of the viewport or
      // input size. sRGB wins when a float framebuffer is asked for too.
      gl.TexImage2D(GL_TEXTURE_2D, 0, internal, pass.output.width, pass.output.height, 0, GL_RGBA, type, nullptr);
      gl.Viewport(0, 0, pass.output.width, pass.output.height);
      gl.BindFramebuffer(GL_FRAMEBUFFER, pass.gl_fbo);
      gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pass.output.gl_texture, 0);
    } else {
      gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(window_fbo));
      gl.Viewport(x, y, vw, vh);
    }

    // The settings of this pass apply to the texture it reads.
    gl.BindTexture(GL_TEXTURE_2D, src.gl_texture);
    GLint filter = GLint(pass.filter);
    // 0 means that no filter was named. Then only the last pass follows the user's linear
    // filtering setting, and earlier passes use nearest.
    if (!filter) filter = (last && g_config.linear_filtering) ? GL_LINEAR : GL_NEAREST;
    GLint min = filter;
    if (pass.mipmap_input) min = filter == GL_LINEAR ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    // These settings live in the texture object, so a later pass that reads it as Orig or PassN
    // sees the ones made here.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, CoreWrapMode(pass.wrap_mode));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, CoreWrapMode(pass.wrap_mode));
    if (pass.mipmap_input) gl.GenerateMipmap(GL_TEXTURE_2D);

    gl.UseProgram(pass.program);
    RenderCtx ctx;
    // GL counts window rows from the bottom, so the last pass flips: its vertex (0,0), bottom
    // left, reads texture coordinate (0,1), and texture row 0 lands at the top. Offscreen passes
    // keep the row order.
    ctx.coords = last ? kSetB : kSetA;
    RenderCtx_SetGlslTextureUniform(&ctx, pass.source, src);
    if (pass.output_size >= 0) gl.Uniform2f(pass.output_size, float(pass.output.width), float(pass.output.height));
    if (pass.frame_count >= 0) {
      // A modulus of 2 gives 0, 1, 0, 1; a modulus of 0 means none and must not reach the
      // division.
      uint32_t fc = pass.frame_count_mod ? s->frame_count % pass.frame_count_mod : s->frame_count;
      gl.Uniform1i(pass.frame_count, GLint(fc));
    }
    if (pass.frame_direction >= 0) gl.Uniform1i(pass.frame_direction, 1);
    if (pass.lut_tex_coord >= 0) ctx.EnableAttrib(pass.lut_tex_coord, ctx.coords);
    if (pass.vertex_coord >= 0) ctx.EnableAttrib(pass.vertex_coord, kSetA);
    RenderCtx_SetGlslTextureUniform(&ctx, pass.orig, s->pass[0].output);
    for (int k = 0; k < s->max_prev_frame; k++) {
      // Frame n was stored in slot n % kGlslHistory, so at frame 10 "Prev" is frame 9 and "Prev1"
      // is frame 8. A width of 0 marks a slot with no picture yet.
      const GlslTexture& t = s->prev_frame[(s->frame_count - 1 - uint32_t(k)) % kGlslHistory];
      if (t.width) RenderCtx_SetGlslTextureUniform(&ctx, pass.prev[k], t);
    }
    for (size_t i = 0; i < s->textures.size(); i++) {
      if (pass.lut_sampler[i] < 0) continue;
      gl.ActiveTexture(GLenum(GL_TEXTURE0 + ctx.unit));
      gl.BindTexture(GL_TEXTURE_2D, s->textures[i].gl_texture);
      gl.Uniform1i(pass.lut_sampler[i], ctx.unit++);
    }
    // PassN counts from the first pass, PassPrevN back from this one: in pass 3, "Pass1" is the
    // output of pass 1, while "PassPrev1" is that of pass 2 and "PassPrev2" that of pass 1.
    for (int k = 1; k < p; k++) RenderCtx_SetGlslTextureUniform(&ctx, pass.pass[k], s->pass[size_t(k)].output);
    for (int k = 1; k < p; k++)
      RenderCtx_SetGlslTextureUniform(&ctx, pass.pass_prev[k], s->pass[size_t(p - k)].output);
    for (const auto& param : s->params)
      if (param.uniform[p] >= 0) gl.Uniform1f(param.uniform[p], param.value);

    // The samplers above may have left a higher unit active. Going back to unit 0 makes the binds
    // of the next pass, and the caller's after the last, act on that unit.
    gl.ActiveTexture(GL_TEXTURE0);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    for (int i = 0; i < ctx.n_enabled; i++) gl.DisableVertexAttribArray(GLuint(ctx.enabled[i]));
    if (pass.srgb_framebuffer) gl.Disable(GL_FRAMEBUFFER_SRGB);
  }

  gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(window_fbo));
  gl.UseProgram(0);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindVertexArray(0);

  // History: keep this frame's texture and hand the caller the oldest one,
  // so the next upload goes to a texture no earlier frame still needs.
  if (s->max_prev_frame) {
    // The shader takes over the input's texture. At frame 10 with 3 past frames it goes to the
    // slot of frame 10, and the texture of frame 7 is handed out, because frame 11 looks back only
    // to 10, 9 and 8.
    s->prev_frame[s->frame_count % kGlslHistory] = *input;
    GlslTexture& oldest = s->prev_frame[(s->frame_count - uint32_t(s->max_prev_frame)) % kGlslHistory];
    *input = oldest;
    // The caller now holds that texture, so the slot is cleared; otherwise GlslShader_Destroy
    // would delete it too.
    oldest = GlslTexture{};
  }
  s->frame_count++;
}

// ===========================================================================
// [SECTION] Destroying
// ===========================================================================

void GlslShader_Destroy(GlslShader* s) {
  if (!s) return;
  // Starts at 1 because pass[0].output is only a copy of the caller's input texture, not one made
  // here.
  for (int p = 1; p <= s->n_pass && size_t(p) < s->pass.size(); p++) {
    GlslPass& pass = s->pass[size_t(p)];
    if (pass.program) gl.DeleteProgram(pass.program);
    if (pass.output.gl_texture) gl.DeleteTextures(1, &pass.output.gl_texture);
    if (pass.gl_fbo) gl.DeleteFramebuffers(1, &pass.gl_fbo);
  }
  for (auto& t : s->textures)
    if (t.gl_texture) gl.DeleteTextures(1, &t.gl_texture);
  for (auto& t : s->prev_frame)
    if (t.gl_texture) gl.DeleteTextures(1, &t.gl_texture);
  if (s->gl_vbo) gl.DeleteBuffers(1, &s->gl_vbo);
  if (s->gl_vao) gl.DeleteVertexArrays(1, &s->gl_vao);
  delete s;
}
