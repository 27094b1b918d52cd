// Index
// [SECTION] State and built-in programs
// [SECTION] Create, Init, Destroy, Reconfigure
// [SECTION] Drawing a frame
// [SECTION] Shader preset from the settings
// [SECTION] Screenshots

#include "host/opengl.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "host/gl_loader.h"
#include "base/host_services.h"
#include "base/util.h"
#include "host/sdl_output.h"
#include "host/snes_osd.h"
#include "host/vyx_config.h"

// ===========================================================================
// [SECTION] State and built-in programs
// ===========================================================================

namespace {

// The GL back end's context, buffers, programs and settings, in one record.
struct GlState {
  SDL_Window* window;
  SDL_GLContext context;
  bool fallback;  // the context could not be created: the SDL renderer stands in

  uint32_t* screen_buffer;
  // Grows when a larger frame comes and does not shrink until Destroy, so it can exceed draw_width
  // * draw_height.
  size_t screen_buffer_size;  // pixels
  int draw_width, draw_height;
  GlslTexture texture;

  GLuint VAO, vbo;
  GLuint program, flash_program;
  // -1 is the location OpenGL ignores when a uniform is set.
  GLint flash_color = -1;

  // While false, the interval comes from the configuration and vsync_override is not used.
  bool vsync_set;
  int vsync_override;

  char shader_path[1024];
  // Tells "nothing looked up yet" from "looked up, and the path was empty or failed"; glsl_shader
  // is null in each of these cases.
  bool shader_resolved;
  GlslShader* glsl_shader;

  bool want_screenshot;
  // Negative means no flash is running.
  double screenshot_flash_start_time = -1;
};
GlState s_gl_state;
constexpr GlState* s_gl = &s_gl_state;

constexpr double kFlashSeconds = 0.15;

// A strip over the whole viewport: position (x, y, z), texture (u, v); the
// frame's top row lands at the top.
const float kVertices[20] = {
    -1, 1, 0, 0, 0,  -1, -1, 0, 0, 1,  1, 1, 0, 1, 0,  1, -1, 0, 1, 1,
};

const char kVertexShader[] =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec2 aTexCoord;\n"
    "out vec2 TexCoord;\n"
    "void main() {\n"
    "  gl_Position = vec4(aPos, 1.0);\n"
    "  TexCoord = aTexCoord;\n"
    "}\n";
const char kFragmentShader[] =
    "#version 330 core\n"
    "in vec2 TexCoord;\n"
    "out vec4 FragColor;\n"
    "uniform sampler2D texture1;\n"
    "void main() {\n"
    "  FragColor = texture(texture1, TexCoord);\n"
    "}\n";
const char kFlashFragmentShader[] =
    "#version 330 core\n"
    "in vec2 TexCoord;\n"
    "out vec4 FragColor;\n"
    "uniform vec4 color;\n"
    "void main() {\n"
    "  FragColor = color;\n"
    "}\n";

// Counts from an arbitrary start, so only differences between two readings mean anything.
double NowSeconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// Built-in programs: a failure prints the log and drawing goes on with
// whatever the driver made of it.
GLuint CompileStage(GLenum type, const char* source) {
  GLuint shader = gl.CreateShader(type);
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
    printf("%s\n", log);
  }
  return shader;
}

// Leaves both stages alive, since Init links the same vertex stage into two programs and deletes
// the stages itself.
GLuint LinkBuiltIn(GLuint vs, GLuint fs) {
  GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  gl.LinkProgram(program);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    gl.GetProgramInfoLog(program, sizeof(log), nullptr, log);
    printf("%s\n", log);
  }
  return program;
}

void ApplySwapInterval() {
  if (s_gl->vsync_set) {
    // A negative interval asks for adaptive sync, which a driver may refuse; ordinary sync at 1 is
    // then used. A refused interval of 0 or more is left alone.
    if (!SDL_GL_SetSwapInterval(s_gl->vsync_override) && s_gl->vsync_override < 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(g_config.disable_frame_delay ? 0 : 1);
  }
}

// Once fallback is set, the table's entry points hand their work to the SDL renderer, and its
// result decides whether Init succeeds.
bool FallBackToSdl(SDL_Window* window, const char* why) {
  fprintf(stderr, "[video] OpenGL could not start (%s); using the SDL renderer instead\n", why);
  host_report_breadcrumb("opengl context FAILED: %s; falling back to the SDL renderer", why);
  s_gl->fallback = true;
  s_gl->window = window;
  return SdlRenderer_Init(window);
}

}  // namespace

const RendererFuncs kOpenGLRendererFuncs = {
    OpenGLRenderer_Init,      OpenGLRenderer_Destroy, OpenGLRenderer_GetOutputSize,
    OpenGLRenderer_BeginDraw, OpenGLRenderer_EndDraw, OpenGLRenderer_Reconfigure,
};

// ===========================================================================
// [SECTION] Create, Init, Destroy, Reconfigure
// ===========================================================================

void OpenGLRenderer_Create(RendererFuncs* table) {
  // SDL reads these attributes when the window and the context are made, so this has to run before
  // either exists.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  *table = kOpenGLRendererFuncs;
}

// Only stores the wish; it takes effect at the next Init or Reconfigure, which apply the interval
// to the current context.
void velkor_opengl_set_vsync(int interval) {
  s_gl->vsync_set = true;
  s_gl->vsync_override = interval;
}

void velkor_opengl_set_viewport(ComputeViewportFn hook) { g_output_host.compute_viewport = hook; }

bool OpenGLRenderer_UsingFallback() { return s_gl->fallback; }

bool OpenGLRenderer_Init(SDL_Window* window) {
  s_gl->window = window;
  s_gl->context = SDL_GL_CreateContext(window);
  // The SDL error text is passed on at once, before another SDL call can replace it.
  if (!s_gl->context) return FallBackToSdl(window, SDL_GetError());
  s_gl->fallback = false;
  ApplySwapInterval();
  // Creating the context also made it current, which the loading of GL functions and all GL calls
  // below depend on.
  if (!GlLoaderLoad()) Die("You need OpenGL 3.3");
  GLint major = 0, minor = 0;
  gl.GetIntegerv(GL_MAJOR_VERSION, &major);
  gl.GetIntegerv(GL_MINOR_VERSION, &minor);
  // Compares major first: 3.2 is rejected, while 4.0 passes although its minor number is below 3.
  if (major < 3 || (major == 3 && minor < 3)) Die("You need OpenGL 3.3");

  // The zero size differs from any drawable frame, so the first EndDraw allocates the texture's
  // storage instead of updating storage that does not exist.
  s_gl->texture = GlslTexture{};
  gl.GenTextures(1, &s_gl->texture.gl_texture);
  gl.GenVertexArrays(1, &s_gl->VAO);
  gl.GenBuffers(1, &s_gl->vbo);
  gl.BindVertexArray(s_gl->VAO);
  gl.BindBuffer(GL_ARRAY_BUFFER, s_gl->vbo);
  gl.BufferData(GL_ARRAY_BUFFER, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
  // Each vertex is five floats, 20 bytes: the position starts at byte 0 and the texture coordinate
  // at byte 12. Locations 0 and 1 match the layout numbers in the vertex shader.
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  gl.EnableVertexAttribArray(1);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindVertexArray(0);

  GLuint vs = CompileStage(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, kFragmentShader);
  GLuint flash_fs = CompileStage(GL_FRAGMENT_SHADER, kFlashFragmentShader);
  s_gl->program = LinkBuiltIn(vs, fs);
  s_gl->flash_program = LinkBuiltIn(vs, flash_fs);
  // The linked programs keep what they need; OpenGL delays the real deletion of a stage while it
  // is attached to a program.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  gl.DeleteShader(flash_fs);
  s_gl->flash_color = gl.GetUniformLocation(s_gl->flash_program, "color");

  // The result is not needed here: with a null shader EndDraw uses the built-in program.
  LoadShaderFromConfig();
  return true;
}

// Releases everything Init made, so that a later Init on another window
// starts clean.
void OpenGLRenderer_Destroy() {
  // In fallback mode no GL object was made, so only the SDL renderer is torn down. Clearing the
  // flag lets a later Init try OpenGL again.
  if (s_gl->fallback) {
    SdlRenderer_Destroy();
    s_gl->fallback = false;
    s_gl->window = nullptr;
    return;
  }
  if (!s_gl->context) return;
  // The deletions below act on the current context, so this one must be current before any of
  // them.
  SDL_GL_MakeCurrent(s_gl->window, s_gl->context);
  GlslShader_Destroy(s_gl->glsl_shader);
  s_gl->glsl_shader = nullptr;
  // Without this reset, a later Init with the same preset path would take the shortcut in
  // LoadShaderFromConfig and get the null left here, not a shader built for the new context.
  s_gl->shader_resolved = false;
  s_gl->shader_path[0] = 0;
  gl.DeleteTextures(1, &s_gl->texture.gl_texture);
  s_gl->texture = GlslTexture{};
  gl.DeleteBuffers(1, &s_gl->vbo);
  gl.DeleteVertexArrays(1, &s_gl->VAO);
  gl.DeleteProgram(s_gl->program);
  gl.DeleteProgram(s_gl->flash_program);
  s_gl->vbo = s_gl->VAO = s_gl->program = s_gl->flash_program = 0;
  SDL_GL_MakeCurrent(s_gl->window, nullptr);
  SDL_GL_DestroyContext(s_gl->context);
  s_gl->context = nullptr;
  s_gl->window = nullptr;
  free(s_gl->screen_buffer);
  s_gl->screen_buffer = nullptr;
  s_gl->screen_buffer_size = 0;
  s_gl->draw_width = s_gl->draw_height = 0;
  s_gl->want_screenshot = false;
  s_gl->screenshot_flash_start_time = -1;
}

void OpenGLRenderer_Reconfigure() {
  if (s_gl->fallback) return SdlRenderer_Reconfigure();
  if (!s_gl->context) return;
  // The swap interval and a newly built shader both belong to the current context.
  SDL_GL_MakeCurrent(s_gl->window, s_gl->context);
  ApplySwapInterval();
  LoadShaderFromConfig();
}

void OpenGLRenderer_GetOutputSize(int* width, int* height) {
  if (s_gl->fallback) return SdlRenderer_GetOutputSize(width, height);
  *width = *height = 0;
  // Pixels, not window units: on a high-density display the two differ, and the viewport needs
  // pixels.
  if (s_gl->window) SDL_GetWindowSizeInPixels(s_gl->window, width, height);
}

// ===========================================================================
// [SECTION] Drawing a frame
// ===========================================================================

void OpenGLRenderer_BeginDraw(int width, int height, uint32_t** pixels, int* pitch) {
  if (s_gl->fallback) return SdlRenderer_BeginDraw(width, height, pixels, pitch);
  // A negative side counts as 0 and leads to the empty case below. A 256 x 224 frame needs 57344
  // pixels, 229376 bytes.
  size_t need = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0);
  if (s_gl->screen_buffer_size < need) {
    // The old frame need not be kept, so the block is freed and allocated anew rather than
    // resized. The new memory is not cleared; the caller has to fill the frame.
    free(s_gl->screen_buffer);
    s_gl->screen_buffer = static_cast<uint32_t*>(malloc(need * 4));
    s_gl->screen_buffer_size = s_gl->screen_buffer ? need : 0;
  }
  if (!s_gl->screen_buffer || need == 0) {
    // The zero size makes EndDraw skip the upload, and the last uploaded picture is shown again.
    // The caller must check for null pixels.
    s_gl->draw_width = s_gl->draw_height = 0;
    *pixels = nullptr;
    *pitch = 0;
    return;
  }
  s_gl->draw_width = width;
  s_gl->draw_height = height;
  *pixels = s_gl->screen_buffer;
  *pitch = width * 4;
}

void OpenGLRenderer_EndDraw() {
  if (s_gl->fallback) return SdlRenderer_EndDraw();
  if (!s_gl->context) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSizeInPixels(s_gl->window, &ww, &wh);
  ViewportRect r = OutputDisplayRect(s_gl->draw_width, s_gl->draw_height, ww, wh);
  // The hook may replace the computed rectangle, so the flip follows it: in a window 1000 high, a
  // rectangle at y 50 with height 800 starts at row 150 from the bottom.
  if (g_output_host.compute_viewport) g_output_host.compute_viewport(s_gl->draw_width, s_gl->draw_height, ww, wh, &r);
  // The rectangle counts rows from the top; OpenGL from the bottom.
  int gl_y = wh - (r.y + r.height);

  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, s_gl->texture.gl_texture);
  if (s_gl->draw_width > 0 && s_gl->draw_height > 0) {
    // An unchanged size reuses the texture's storage; a changed one allocates it again and records
    // the new size for the next frame.
    if (s_gl->texture.width == s_gl->draw_width && s_gl->texture.height == s_gl->draw_height) {
      // This format and type read each pixel as one 32-bit word, 0xAARRGGBB, whatever the
      // machine's byte order.
      gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s_gl->draw_width, s_gl->draw_height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                       s_gl->screen_buffer);
    } else {
      s_gl->texture.width = uint16_t(s_gl->draw_width);
      s_gl->texture.height = uint16_t(s_gl->draw_height);
      gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s_gl->draw_width, s_gl->draw_height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    s_gl->screen_buffer);
    }
  }

  gl.Viewport(0, 0, ww, wh);
  gl.ClearColor(0, 0, 0, 1);
  // Clears the whole window, so the parts outside the picture's rectangle are black rather than
  // left from an earlier frame.
  gl.Clear(GL_COLOR_BUFFER_BIT);

  if (!s_gl->glsl_shader) {
    gl.Viewport(r.x, gl_y, r.width, r.height);
    gl.UseProgram(s_gl->program);
    // Set on every frame, so a changed setting shows at once. It is also required: the default
    // minifying filter expects mipmaps, which this texture does not have.
    GLint filter = g_config.linear_filtering ? GL_LINEAR : GL_NEAREST;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.BindVertexArray(s_gl->VAO);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  } else {
    GlslShader_Render(s_gl->glsl_shader, &s_gl->texture, r.x, gl_y, r.width, r.height);
  }

  // The picture is read before the swap, after which the back buffer's content is undefined, and
  // before the flash, so an earlier flash still fading is not in it. It covers the whole window,
  // borders included.
  if (s_gl->want_screenshot) {
    s_gl->want_screenshot = false;
    SaveScreenshotBmp(ww, wh);
  }

  // A screenshot saved just above sets the start time, so its flash begins in this same frame.
  if (s_gl->screenshot_flash_start_time >= 0) {
    double t = NowSeconds() - s_gl->screenshot_flash_start_time;
    gl.Viewport(0, 0, ww, wh);
    if (t >= kFlashSeconds) {
      s_gl->screenshot_flash_start_time = -1;
    } else {
      gl.Enable(GL_BLEND);
      gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gl.UseProgram(s_gl->flash_program);
      // White fades from half opacity to none: 0.075 s in, halfway through kFlashSeconds, alpha is
      // 0.25.
      gl.Uniform4f(s_gl->flash_color, 1, 1, 1, float((1.0 - t / kFlashSeconds) * 0.5));
      gl.BindVertexArray(s_gl->VAO);
      gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      // Blending must be off again, or the next frame's picture would be mixed by its own alpha.
      gl.Disable(GL_BLEND);
    }
  }
  gl.BindVertexArray(0);
  gl.UseProgram(0);
  SDL_GL_SwapWindow(s_gl->window);
}

// ===========================================================================
// [SECTION] Shader preset from the settings
// ===========================================================================

GlslShader* LoadShaderFromConfig() {
  if (s_gl->fallback || !s_gl->context) return nullptr;
  const char* wanted = g_config.shader ? g_config.shader : "";
  // An unchanged path returns the earlier result, even a null from a preset that failed to load; a
  // failed file is tried again only after the path changes or the renderer is destroyed.
  if (s_gl->shader_resolved && strcmp(wanted, s_gl->shader_path) == 0) return s_gl->glsl_shader;
  GlslShader_Destroy(s_gl->glsl_shader);
  s_gl->glsl_shader = nullptr;
  snprintf(s_gl->shader_path, sizeof(s_gl->shader_path), "%s", wanted);
  s_gl->shader_resolved = true;
  if (s_gl->shader_path[0]) s_gl->glsl_shader = GlslShader_CreateFromFile(s_gl->shader_path);
  return s_gl->glsl_shader;
}

// ===========================================================================
// [SECTION] Screenshots
// ===========================================================================

void OpenGLRenderer_RequestScreenshot() {
  if (s_gl->fallback) {
    fprintf(stderr, "Screenshots need the OpenGL output, which could not start; none was taken.\n");
    snes_osd_push("No screenshot: the OpenGL output could not start", 4000);
    return;
  }
  // Only a flag: the next EndDraw takes the picture, and several requests before it give one file.
  s_gl->want_screenshot = true;
}

void ScreenshotCommand() {
  static double last_request = -1;
  double now = NowSeconds();
  // Requests within half a second of the last accepted one are dropped, so a held key repeats
  // neither pictures nor messages faster than that. Dropped requests do not extend the wait.
  if (last_request >= 0 && now - last_request < 0.5) return;
  last_request = now;
  if (g_config.output_method != 2) {
    fprintf(stderr, "Screenshots require OutputMethod = OpenGL in config.ini (shaders share the same limitation).\n");
    snes_osd_push("Screenshots need OutputMethod = OpenGL in config.ini", 4000);
    return;
  }
  OpenGLRenderer_RequestScreenshot();
}

namespace {

// Stores the low byte first on any machine, as BMP requires: 54 becomes 36 00 in hexadecimal.
void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
  PutLe16(p, v & 0xFFFF);
  PutLe16(p + 2, v >> 16);
}

}  // namespace

// Reads the current framebuffer, so it must run with the GL context current and the frame drawn
// but not yet swapped.
void SaveScreenshotBmp(int width, int height) {
  if (width <= 0 || height <= 0) return;
  // Four bytes a pixel make every row a multiple of four, so the file needs no row padding: 800 x
  // 600 gives 1920000 bytes.
  uint32_t image_size = uint32_t(width) * uint32_t(height) * 4;
  uint8_t* pixels = static_cast<uint8_t*>(malloc(image_size));
  if (!pixels) return;
  gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  // OpenGL delivers the bottom row first and BMP with a positive height stores it first, so no
  // flip is needed; blue-green-red-alpha is also the file's byte order.
  gl.ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);

  // The result is ignored because the folder usually exists already; a real failure shows when the
  // file is opened.
  mkdir("screenshots", 0755);
  time_t now = time(nullptr);
  struct tm tm_local;
  // If the local time cannot be had, the zeroed fields still give a valid name, starting
  // screenshot_19000100_000000.
  if (!localtime_r(&now, &tm_local)) memset(&tm_local, 0, sizeof(tm_local));
  char path[96];
  snprintf(path, sizeof(path), "screenshots/screenshot_%04d%02d%02d_%02d%02d%02d.bmp", tm_local.tm_year + 1900,
           tm_local.tm_mon + 1, tm_local.tm_mday, tm_local.tm_hour, tm_local.tm_min, tm_local.tm_sec);
  FILE* f = OpenFileForWriting(path, "wb");
  if (!f) {
    fprintf(stderr, "Screenshot: couldn't open '%s' for writing\n", path);
    snes_osd_push("Screenshot not saved: cannot write screenshots/", 4000);
    free(pixels);
    return;
  }
  // The fields not set below stay zero, which for the compression field means uncompressed.
  uint8_t header[54] = {'B', 'M'};
  // File size, then pixel offset: 14 bytes of file header and 40 of info header make the 54.
  PutLe32(header + 2, image_size + 54);
  PutLe32(header + 10, 54);
  PutLe32(header + 14, 40);
  PutLe32(header + 18, uint32_t(width));
  PutLe32(header + 22, uint32_t(height));
  PutLe16(header + 26, 1);
  PutLe16(header + 28, 32);
  PutLe32(header + 34, image_size);
  bool ok = fwrite(header, 1, sizeof(header), f) == sizeof(header);
  ok = ok && fwrite(pixels, 1, image_size, f) == image_size;
  // fclose stands first so that the file is closed even after a failed write; its result counts
  // because buffered data may reach the disk only here.
  ok = (fclose(f) == 0) && ok;
  free(pixels);
  if (!ok) {
    // A torn picture is no screenshot: say so and leave nothing behind.
    fprintf(stderr, "Screenshot: couldn't write '%s'\n", path);
    snes_osd_push("Screenshot not saved: the file could not be written", 4000);
    unlink(path);
    return;
  }
  printf("Screenshot saved: %s\n", path);
  char shown[112];
  snprintf(shown, sizeof shown, "Saved %s", path);
  snes_osd_push(shown, 3000);
  s_gl->screenshot_flash_start_time = NowSeconds();
}
