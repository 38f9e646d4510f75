// The GL entry points and the shader language version, for the desktop
// (OpenGL 3.3 core) and for the browser (OpenGL ES 3.0, i.e. WebGL2). The
// renderer is written to the subset both share.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

/// The first lines of every shader: GLSL ES 3.00, floats at high precision.
inline constexpr const char* kShaderPreamble = "#version 300 es\nprecision highp float;\n";
/// The version line ImGui's renderer puts on its own shaders.
inline constexpr const char* kImGuiShaderVersion = "#version 300 es";
inline constexpr const char* kGlName = "ES 3.0";
#else
// Linux's libGL (GLVND) exports every core function, so the prototypes are
// enough; no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

inline constexpr const char* kShaderPreamble = "#version 330 core\n";
inline constexpr const char* kImGuiShaderVersion = "#version 330";
inline constexpr const char* kGlName = "3.3 core";
#endif
