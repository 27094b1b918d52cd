// Shader presets from any bytes, loaded and drawn against a stand-in OpenGL
// table that accepts everything. The input is the preset, then "\n=====\n"
// and the text of a.glsl, then optionally "\n=====\n" and b.glsl.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "host/gl_loader.h"
#include "host/glsl_shader.h"

namespace {

// Every entry point answers as a driver that takes everything would: calls
// do nothing, objects get the name 1, status queries say "done", lengths 0.
template <typename F>
struct Stub;
template <typename R, typename... A>
struct Stub<R (*)(A...)> {
  static R Call(A...) { return R(); }
};

GLuint CreateOne() { return 1; }
GLuint CreateShaderOne(GLenum) { return 1; }
void GenNames(GLsizei n, GLuint* names) {
  for (GLsizei i = 0; i < n; i++) names[i] = GLuint(i + 1);
}
void ShaderStatus(GLuint, GLenum pname, GLint* out) {
  *out = pname == GL_COMPILE_STATUS || pname == GL_LINK_STATUS ? 1 : 0;
}
void Integers(GLenum, GLint* out) { *out = 0; }
GLint NoLocation(GLuint, const GLchar*) { return -1; }
void InfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* log) {
  if (length) *length = 0;
  if (log && size > 0) log[0] = 0;
}

struct StandInGl {
  StandInGl() {
#define CYC_GL_STUB(type, name) gl.name = &Stub<type>::Call;
    CYC_GL_FUNCTIONS(CYC_GL_STUB)
#undef CYC_GL_STUB
    gl.CreateProgram = CreateOne;
    gl.CreateShader = CreateShaderOne;
    gl.GenTextures = GenNames;
    gl.GenBuffers = GenNames;
    gl.GenVertexArrays = GenNames;
    gl.GenFramebuffers = GenNames;
    gl.GetShaderiv = ShaderStatus;
    gl.GetProgramiv = ShaderStatus;
    gl.GetIntegerv = Integers;
    gl.GetUniformLocation = NoLocation;
    gl.GetAttribLocation = NoLocation;
    gl.GetShaderInfoLog = InfoLog;
    gl.GetProgramInfoLog = InfoLog;
  }
} g_gl;
FuzzScratchDir g_scratch("shader");

void Write(const char* path, const std::string& text) {
  FILE* f = fopen(path, "wb");
  if (!f) abort();
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  const std::string all(reinterpret_cast<const char*>(data), size);
  const std::string cut = "\n=====\n";
  std::string parts[3];
  size_t at = 0;
  for (int i = 0; i < 3; i++) {
    const size_t next = i < 2 ? all.find(cut, at) : std::string::npos;
    parts[i] = all.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (next == std::string::npos) break;
    at = next + cut.size();
  }
  static const std::string preset = g_scratch.file("p.glslp"), first = g_scratch.file("a.glsl"),
                           second = g_scratch.file("b.glsl");
  Write(preset.c_str(), parts[0]);
  Write(first.c_str(), parts[1]);
  Write(second.c_str(), parts[2]);
  for (const std::string* name : {&preset, &first}) {
    GlslShader* s = GlslShader_CreateFromFile(name->c_str());
    if (!s) continue;
    GlslTexture input{1, 256, 224};
    for (int frame = 0; frame < 3; frame++) GlslShader_Render(s, &input, 0, 0, 1024 >> frame, 896 >> frame);
    GlslShader_Destroy(s);
  }
  return 0;
}
