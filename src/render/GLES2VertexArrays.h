#pragma once
// The seven vertex attribute arrays of the OpenGL ES 2 programs, enabled and
// disabled only on changes (the flags are in g_GLES2).
//
//   0 a_Position  1 a_Normal  2 a_Color  3 a_TexCoord
//   4 a_TexMatrixScale  5 a_Joints  6 a_Weights

namespace GLES2VertexArrays
{
enum Attribute
{
	Position,
	Normal,
	Color,
	TexCoord,
	TexMatrixScale,
	Joints,
	Weights
};

void Enable(int iAttrib);
void Disable(int iAttrib);
inline void Set(int iAttrib, bool bOn)
{
	if (bOn)
		Enable(iAttrib);
	else
		Disable(iAttrib);
}
// A new GL context starts with every array disabled.
void Forget();
} // namespace GLES2VertexArrays
