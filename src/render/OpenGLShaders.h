#pragma once
// The OpenGL renderer's GLSL programs: the built-in set under
// "Data/Shaders/GLSL/" (effect modes, the two cel-shading passes, the
// texture-matrix scaling of compiled geometry) and the programs of script
// shaders. RageDisplay_Legacy forwards its effect-mode, cel-shading and
// shader operations here and calls InitShaders after every new GL context.
//
// Missing driver support and broken files are never fatal: the program's
// handle stays 0, a warning is logged and drawing falls back to the
// fixed-function pipeline. Driver support is read from GLEW when asked.
// Everything runs on the thread owning the GL context.

#include <string>
#include <vector>

#include "RenderStates.h"

class RageShader;

// GL shader object or program handle (GLhandleARB); 0 is none.
using GLShaderHandle = unsigned int;

// Builds the whole built-in set for the current GL context and empties the
// script program cache. Handles of an earlier context are dropped unused.
void InitShaders();

// A linked program of the file (vertex or fragment stage, by GL type) and
// its partner fragment shader when it has one; 0 on failure, logged.
GLShaderHandle LoadShaderProgram(unsigned int iShaderType, const std::string &sPath,
                                 std::vector<std::string> asDefines);
// A compiled shader object of the file; 0 on failure, logged.
GLShaderHandle CompileShaderFile(unsigned int iShaderType, const std::string &sPath,
                                 std::vector<std::string> asDefines);
// The object's info log without trailing white space.
std::string GetShaderInfoLog(GLShaderHandle hObject);
// The program of a script shader, compiled on first use; 0 when it failed
// to build (not tried again until the next InitShaders).
GLShaderHandle GetScriptShaderProgram(const RageShader &shader);

// ---- The display's operations. `pCurrentShader` is the display's current
// script shader (none when there is none).
// Remembers the mode and makes its program current.
void ApplyEffectMode(EffectMode mode, const RageShader *pCurrentShader);
// Remembers the stage; 1 the outline (shell) pass, 2 the cel pass, else none.
void ApplyCelShaded(int iStage, const RageShader *pCurrentShader);
// The display's script shader changed: use it, or with none restore the
// remembered cel stage or effect mode.
void ApplyScriptShader(const RageShader *pShader);
bool IsGLEffectModeSupported(EffectMode mode);
// Fragment programs, GLSL 1.00, shader objects and OpenGL 2.0.
bool GLSupportsShaders();
// Buffer objects and the texture-matrix scaling program.
bool GLSupportsPerVertexTextureScale();

// The texture-matrix scaling program and the location of its attribute
// "TextureMatrixScale" (-1 without the program).
GLShaderHandle GetTextureMatrixScalingProgram();
int GetTextureMatrixScaleAttribute();
