// The OpenGL entry points the output uses, resolved at run time.
//
// Every OpenGL call of the output and of the shader presets goes through the
// table `gl`, filled by GlLoaderLoad from SDL's GL lookup once a context is
// current. The table holds exactly the functions the output needs and nothing
// more; the names drop the "gl" prefix (gl.Clear, gl.TexImage2D, ...), so no
// symbol of ours can shadow the driver's own exports.
#pragma once
#include <GL/glcorearb.h>

// Wrap mode of the fixed-function era; presets may still name it.
constexpr GLenum kGlClamp = 0x2900;

#define CYC_GL_FUNCTIONS(X)                                          \
  X(PFNGLGETSTRINGPROC, GetString)                                   \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                               \
  X(PFNGLGETERRORPROC, GetError)                                     \
  X(PFNGLENABLEPROC, Enable)                                         \
  X(PFNGLDISABLEPROC, Disable)                                       \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                                   \
  X(PFNGLVIEWPORTPROC, Viewport)                                     \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                 \
  X(PFNGLCLEARPROC, Clear)                                           \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                 \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                               \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                                 \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                 \
  X(PFNGLFINISHPROC, Finish)                                         \
  X(PFNGLGENTEXTURESPROC, GenTextures)                               \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                         \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                               \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                           \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                 \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                           \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                           \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                         \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                 \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                           \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                 \
  X(PFNGLBUFFERDATAPROC, BufferData)                                 \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                       \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                 \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                       \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)               \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)       \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)     \
  X(PFNGLCREATESHADERPROC, CreateShader)                             \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                             \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                           \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                               \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                     \
  X(PFNGLDELETESHADERPROC, DeleteShader)                             \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                           \
  X(PFNGLATTACHSHADERPROC, AttachShader)                             \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                               \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                             \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                   \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                 \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                           \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                 \
  X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation)                   \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                   \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                   \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                   \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                   \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                     \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                       \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                 \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                       \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)

struct GlApi {
#define CYC_GL_MEMBER(type, name) type name;
  CYC_GL_FUNCTIONS(CYC_GL_MEMBER)
#undef CYC_GL_MEMBER
};

extern GlApi gl;

// Resolves every entry point through SDL_GL_GetProcAddress; needs a current
// context. False (naming the first missing function on stderr) when the
// driver lacks one, in which case the table must not be used.
bool GlLoaderLoad();
// True once GlLoaderLoad succeeded.
bool GlLoaderReady();
