// Shader presets for the OpenGL output.
//
// A preset is a chain of passes. Each pass is one GLSL file holding both the
// vertex and the fragment program (told apart by the VERTEX and FRAGMENT
// defines); it reads the previous pass's picture and renders into a texture
// scaled from its input, the viewport or a fixed size, and the last pass
// draws into the display rectangle of the window. Passes may also read the
// unprocessed frame ("Orig"), up to seven earlier frames ("Prev", "Prev1" ..
// "Prev6"), any earlier pass ("PassN", "PassPrevN"), look-up textures loaded
// from PNG files, and parameters declared with "#pragma parameter".
//
// A ".glsl" path is a one-pass preset; any other path is a preset file of
// key = value lines ("shaders = N" first, then shaderN, scale_typeN, ...).
// Every file a preset names is resolved inside the shader folder it came
// from (the enclosing assets/shaders, else the preset's own folder).
//
// Uniform and attribute locations are looked up once at load time; per frame
// only bindings and values are set, and nothing is allocated.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A texture name with the size of the image last given to it.
struct GlslTexture {
  uint32_t gl_texture;
  uint16_t width, height;
};

// The four names of one texture set with prefix P: sampler P"Texture",
// vec2 P"InputSize" and P"TextureSize", attribute P"TexCoord" (-1 = absent).
struct GlslTextureUniform {
  int sampler, input_size, texture_size, tex_coord;
};

constexpr int kGlslMaxPasses = 20;
constexpr int kGlslMaxTextures = 10;
constexpr int kGlslHistory = 8;  // ring entries; up to 7 earlier frames are read

enum GlslScaleType : uint8_t {
  kGlslScaleNone = 0,
  kGlslScaleSource = 1,
  kGlslScaleViewport = 2,
  kGlslScaleAbsolute = 3,
};

struct GlslPass {
  std::string filename;
  uint8_t scale_type_x = kGlslScaleNone, scale_type_y = kGlslScaleNone;
  bool float_framebuffer = false, srgb_framebuffer = false, mipmap_input = false;
  float scale_x = 1.0f, scale_y = 1.0f;
  uint32_t wrap_mode;  // GL enum; GL_CLAMP_TO_BORDER unless the preset says
  uint32_t frame_count_mod = 0;
  uint32_t program = 0, gl_fbo = 0;
  uint32_t filter = 0;  // 0 not given, GL_NEAREST or GL_LINEAR
  GlslTexture output{};

  GlslTextureUniform source{}, orig{};
  GlslTextureUniform prev[7]{};
  GlslTextureUniform pass[kGlslMaxPasses]{};
  GlslTextureUniform pass_prev[kGlslMaxPasses]{};
  int output_size = -1, frame_count = -1, frame_direction = -1;
  int lut_tex_coord = -1, vertex_coord = -1;
  int lut_sampler[kGlslMaxTextures];

  GlslPass();
};

struct GlslParam {
  std::string name;
  bool has_value = false;  // set by the preset file
  float value = 0, min = 0, max = 0;
  int uniform[kGlslMaxPasses + 1];  // per pass, 1-based
};

struct GlslLookupTexture {
  std::string name, path;  // path may be empty
  uint32_t filter;         // GL_NEAREST or GL_LINEAR
  uint32_t gl_texture = 0;
  uint32_t wrap_mode;
  bool mipmap = false;
};

struct GlslShader {
  int n_pass = 0;
  std::vector<GlslPass> pass;  // n_pass + 1 entries; entry 0 is the input frame
  std::vector<GlslParam> params;
  std::vector<GlslLookupTexture> textures;
  uint32_t gl_vbo = 0, gl_vao = 0;
  uint32_t frame_count = 0;
  int max_prev_frame = 0;  // history length, 0..7
  GlslTexture prev_frame[kGlslHistory]{};
};

// Loads a preset (needs a current OpenGL 3.3 context); null after printing
// why on stderr.
GlslShader* GlslShader_CreateFromFile(const char* path);
// Draws the frame of `input` through the preset into (x, y, width, height) of
// the framebuffer bound now (OpenGL window coordinates, origin bottom left).
// With frame history the record may come back naming another texture.
void GlslShader_Render(GlslShader* shader, GlslTexture* input, int x, int y, int width, int height);
// Deletes every OpenGL object of the preset and frees it; null is fine.
void GlslShader_Destroy(GlslShader* shader);
