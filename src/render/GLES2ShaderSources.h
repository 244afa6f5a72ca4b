#pragma once
// The two built-in stage sources every OpenGL ES 2 program is built from,
// specialised by the #define lines of its key.

extern const char *const g_sGLES2VertexSource;
extern const char *const g_sGLES2FragmentSource;
