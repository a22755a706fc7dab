/* NanoVG's OpenGL 3 back end as built here: the OpenGL functions beyond 1.1 that it needs
   are looked up at run time, so nothing links against an OpenGL loader. */
#ifndef KIT_NANOVG_GL_H
#define KIT_NANOVG_GL_H

#ifndef NANOVG_GL3
#define NANOVG_GL3 1
#endif
#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>

#include "nanovg.h"
#include "nanovg_gl.h"
#include "nanovg_gl_utils.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*KitGlProc)(void);

/* Fills the function table through lookup; returns how many functions were missing. */
int kitNanoVgLoadGl(KitGlProc (*lookup)(const char* name));
/* Number of functions in the table. */
int kitNanoVgGlFunctionCount(void);
/* Copies the framebuffer's picture, width x height pixels from the corner, to the window's. */
void kitNanoVgShowFramebuffer(NVGLUframebuffer* fb, int width, int height);

#ifdef __cplusplus
}
#endif

#endif
