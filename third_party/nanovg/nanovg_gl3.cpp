// NanoVG's GL3 back end and framebuffer utilities, with every OpenGL call beyond 1.1 going
// through a table filled at run time.
#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#define KIT_GL_FUNCTIONS(X)                                          \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                       \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                         \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)             \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                             \
    X(PFNGLBINDBUFFERRANGEPROC, glBindBufferRange)                   \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                   \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                 \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                   \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)               \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                   \
    X(PFNGLBUFFERDATAPROC, glBufferData)                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)     \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                       \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                       \
    X(PFNGLCREATESHADERPROC, glCreateShader)                         \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                       \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)             \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                       \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)           \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                         \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)             \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)   \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)         \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                             \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                     \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                   \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                 \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)               \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                 \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                           \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)         \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)             \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)           \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                         \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate)               \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                               \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv)                             \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                             \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)           \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)

namespace {
struct GlTable {
#define KIT_GL_FIELD(type, name) type name;
    KIT_GL_FUNCTIONS(KIT_GL_FIELD)
#undef KIT_GL_FIELD
};
GlTable kitGl{};
} // namespace

typedef void (*KitGlProc)(void);

extern "C" int kitNanoVgLoadGl(KitGlProc (*lookup)(const char* name)) {
    int missing = 0;
#define KIT_GL_LOAD(type, name)                                        \
    kitGl.name = reinterpret_cast<type>(lookup ? lookup(#name) : nullptr); \
    if (!kitGl.name) ++missing;
    KIT_GL_FUNCTIONS(KIT_GL_LOAD)
#undef KIT_GL_LOAD
    return missing;
}

extern "C" int kitNanoVgGlFunctionCount(void) {
    int n = 0;
#define KIT_GL_COUNT(type, name) ++n;
    KIT_GL_FUNCTIONS(KIT_GL_COUNT)
#undef KIT_GL_COUNT
    return n;
}

#define glActiveTexture kitGl.glActiveTexture
#define glAttachShader kitGl.glAttachShader
#define glBindAttribLocation kitGl.glBindAttribLocation
#define glBindBuffer kitGl.glBindBuffer
#define glBindBufferRange kitGl.glBindBufferRange
#define glBindFramebuffer kitGl.glBindFramebuffer
#define glBindRenderbuffer kitGl.glBindRenderbuffer
#define glBindVertexArray kitGl.glBindVertexArray
#define glBlendFuncSeparate kitGl.glBlendFuncSeparate
#define glBlitFramebuffer kitGl.glBlitFramebuffer
#define glBufferData kitGl.glBufferData
#define glCheckFramebufferStatus kitGl.glCheckFramebufferStatus
#define glCompileShader kitGl.glCompileShader
#define glCreateProgram kitGl.glCreateProgram
#define glCreateShader kitGl.glCreateShader
#define glDeleteBuffers kitGl.glDeleteBuffers
#define glDeleteFramebuffers kitGl.glDeleteFramebuffers
#define glDeleteProgram kitGl.glDeleteProgram
#define glDeleteRenderbuffers kitGl.glDeleteRenderbuffers
#define glDeleteShader kitGl.glDeleteShader
#define glDeleteVertexArrays kitGl.glDeleteVertexArrays
#define glDisableVertexAttribArray kitGl.glDisableVertexAttribArray
#define glEnableVertexAttribArray kitGl.glEnableVertexAttribArray
#define glFramebufferRenderbuffer kitGl.glFramebufferRenderbuffer
#define glFramebufferTexture2D kitGl.glFramebufferTexture2D
#define glGenBuffers kitGl.glGenBuffers
#define glGenerateMipmap kitGl.glGenerateMipmap
#define glGenFramebuffers kitGl.glGenFramebuffers
#define glGenRenderbuffers kitGl.glGenRenderbuffers
#define glGenVertexArrays kitGl.glGenVertexArrays
#define glGetProgramInfoLog kitGl.glGetProgramInfoLog
#define glGetProgramiv kitGl.glGetProgramiv
#define glGetShaderInfoLog kitGl.glGetShaderInfoLog
#define glGetShaderiv kitGl.glGetShaderiv
#define glGetUniformBlockIndex kitGl.glGetUniformBlockIndex
#define glGetUniformLocation kitGl.glGetUniformLocation
#define glLinkProgram kitGl.glLinkProgram
#define glRenderbufferStorage kitGl.glRenderbufferStorage
#define glShaderSource kitGl.glShaderSource
#define glStencilOpSeparate kitGl.glStencilOpSeparate
#define glUniform1i kitGl.glUniform1i
#define glUniform2fv kitGl.glUniform2fv
#define glUniform4fv kitGl.glUniform4fv
#define glUniformBlockBinding kitGl.glUniformBlockBinding
#define glUseProgram kitGl.glUseProgram
#define glVertexAttribPointer kitGl.glVertexAttribPointer

#define NANOVG_GL3_IMPLEMENTATION
#include "nanovg.h"
#include "nanovg_gl.h"
#include "nanovg_gl_utils.h"


// Pixels copied as they are, rather than drawn again as an image through the fill shader.
extern "C" void kitNanoVgShowFramebuffer(NVGLUframebuffer* fb, int width, int height) {
    if (!fb) return;
    if (defaultFBO == -1) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &defaultFBO);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFBO);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFBO);
}
