#pragma once
// One entry of the OpenGL ES 2 program cache: the program built for a key
// (name 0 when building failed; the failure stays cached), its uniform
// locations and what it was last sent, so that unchanged uniforms are skipped.

#include <string>
#include <unordered_map>

// The built-in uniforms, in lookup order.
enum ProgramUniform
{
	ProgramUniform_Projection,
	ProgramUniform_ModelView,
	ProgramUniform_TextureMatrix,
	ProgramUniform_Texture0,
	ProgramUniform_Texture1,
	ProgramUniform_MaterialColor,
	ProgramUniform_MatEmissive,
	ProgramUniform_MatAmbient,
	ProgramUniform_MatDiffuse,
	ProgramUniform_MatSpecular,
	ProgramUniform_MatShininess,
	ProgramUniform_LightEnabled,
	ProgramUniform_LightAmbient,
	ProgramUniform_LightDiffuse,
	ProgramUniform_LightSpecular,
	ProgramUniform_LightDir,
	ProgramUniform_TextureWidth,
	ProgramUniform_Joints,
	NUM_ProgramUniform
};
// The GLSL name: "u_Projection" and so on.
const char *ProgramUniformName(ProgramUniform u);

struct ShaderProgram
{
	unsigned name = 0;
	// -1 until looked up, and when the program lacks the uniform.
	int locations[NUM_ProgramUniform];
	// Script uniform name to location (-1 cached as well).
	std::unordered_map<std::string, int> scriptUniforms;
	int iScriptGeneration = -1;

	float projection[16] = {};
	float modelView[16] = {};
	float textureMatrix[16] = {};
	float materialColor[4] = {};
	float fTextureWidth = 0;
	bool bProjectionSent = false;
	bool bModelViewSent = false;
	bool bTextureMatrixSent = false;
	bool bMaterialColorSent = false;
	bool bTextureWidthSent = false;

	int iLightingCounter = -1;
	int iBoneCounter = -1;

	ShaderProgram()
	{
		for (int &l : locations)
			l = -1;
	}
	bool Has(ProgramUniform u) const { return locations[u] != -1; }
};
