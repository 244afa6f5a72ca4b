#include "ShaderProgram.h"

const char *ProgramUniformName(ProgramUniform u)
{
	static const char *const names[NUM_ProgramUniform] = {
		"u_Projection",  "u_ModelView",    "u_TextureMatrix", "u_Texture0",      "u_Texture1",    "u_MaterialColor",
		"u_MatEmissive", "u_MatAmbient",   "u_MatDiffuse",    "u_MatSpecular",   "u_MatShininess", "u_LightEnabled",
		"u_LightAmbient", "u_LightDiffuse", "u_LightSpecular", "u_LightDir",     "u_TextureWidth", "u_Joints",
	};
	return names[u];
}
