#pragma once
// The drawing state the OpenGL ES 2 renderer records instead of handing it to
// fixed-function OpenGL. The renderer holds one and fills it from its setters;
// before every draw ShaderProgramCache::PrepareDraw turns it into a program
// choice and uniforms.

#include <cstdint>

#include "RageColor.h"
#include "RageDisplay.h"
#include "RageMath.h"
#include "RenderStates.h"

class RageShader;

struct GLES2TextureUnitState
{
	TextureHandle texture = 0; // 0: none bound
	TextureMode mode = TextureMode_Modulate;
	bool bSphereMap = false;
};

// A directional light.
struct GLES2LightState
{
	bool bEnabled = false;
	float ambient[4] = {};
	float diffuse[4] = {};
	float specular[4] = {};
	float dir[3] = {};
};

struct GLES2DrawState
{
	static constexpr int NUM_UNITS = 2;
	static constexpr int NUM_LIGHTS = 4;
	static constexpr int MAX_BONES = 64;

	GLES2TextureUnitState units[NUM_UNITS];

	bool bAlphaTest = false;
	bool bLighting = false;
	EffectMode effect = EffectMode_Normal;
	int iCelMode = 0; // 0 none, 1 outline pass, 2 cel pass
	RageShader *pShader = nullptr;

	float matEmissive[4] = {0, 0, 0, 1};
	float matAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
	float matDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
	float matSpecular[4] = {0, 0, 0, 1};
	float fShininess = 0;
	// Colours vertices when the program uses no vertex colours.
	float materialColor[4] = {1, 1, 1, 1};

	GLES2LightState lights[NUM_LIGHTS];

	// Raised on every material or light change, and on every bone upload;
	// programs resend those uniforms when the counter moved.
	int iLightingCounter = 0;
	int iBoneCounter = 0;

	// Three rows of four floats per bone: x' = dot((p, 1), row 0), and so on.
	float bones[MAX_BONES * 12] = {};
	int iBoneCount = 0;

	// Set by the renderer before each draw: the allocated width of the texture
	// on unit 0 (1 without one), and whether the draw goes into a render
	// target (the picture is then flipped vertically).
	float fTexture0Width = 1;
	bool bFlipVertically = false;

	// Back to the state of a new GL context; the counters keep rising so that
	// no program mistakes the new state for one it already sent.
	void Reset();

	// Records the material and its derived colour (emissive + ambient +
	// diffuse, diffuse alpha); raises the lighting counter.
	void SetMaterial(const RageColor &emissive, const RageColor &ambient, const RageColor &diffuse,
	                 const RageColor &specular, float shininess);
	// Lights 0..3; others are ignored. Turning off a light that is off does nothing.
	void SetLightOff(int index);
	void SetLightDirectional(int index, const RageColor &ambient, const RageColor &diffuse,
	                         const RageColor &specular, const Vector3 &dir);
	// Keeps min(count, 64) bones when matrices are given and skinning is
	// possible, none otherwise; the bone counter always rises.
	void SetBoneMatrices(const Matrix4 *pMatrices, int iCount, bool bSkinningPossible);
};
