#include "GLES2VertexArrays.h"

#include <GL/glew.h>

#include "GLES2RenderState.h"

void GLES2VertexArrays::Enable(int iAttrib)
{
	if (g_GLES2.attribEnabled[iAttrib])
		return;
	glEnableVertexAttribArray(iAttrib);
	g_GLES2.attribEnabled[iAttrib] = true;
}

void GLES2VertexArrays::Disable(int iAttrib)
{
	if (!g_GLES2.attribEnabled[iAttrib])
		return;
	glDisableVertexAttribArray(iAttrib);
	g_GLES2.attribEnabled[iAttrib] = false;
}

void GLES2VertexArrays::Forget()
{
	for (bool &b : g_GLES2.attribEnabled)
		b = false;
}
