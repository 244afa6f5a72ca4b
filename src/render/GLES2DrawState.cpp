#include "GLES2DrawState.h"

#include <algorithm>

namespace
{
void Store(float out[4], const RageColor &c)
{
	out[0] = c.r;
	out[1] = c.g;
	out[2] = c.b;
	out[3] = c.a;
}
} // namespace

void GLES2DrawState::Reset()
{
	const int iLighting = iLightingCounter;
	const int iBones = iBoneCounter;
	*this = GLES2DrawState();
	iLightingCounter = iLighting + 1;
	iBoneCounter = iBones + 1;
}

void GLES2DrawState::SetMaterial(const RageColor &emissive, const RageColor &ambient, const RageColor &diffuse,
                                 const RageColor &specular, float shininess)
{
	Store(matEmissive, emissive);
	Store(matAmbient, ambient);
	Store(matDiffuse, diffuse);
	Store(matSpecular, specular);
	fShininess = shininess;
	materialColor[0] = emissive.r + ambient.r + diffuse.r;
	materialColor[1] = emissive.g + ambient.g + diffuse.g;
	materialColor[2] = emissive.b + ambient.b + diffuse.b;
	materialColor[3] = diffuse.a;
	++iLightingCounter;
}

void GLES2DrawState::SetLightOff(int index)
{
	if (index < 0 || index >= NUM_LIGHTS || !lights[index].bEnabled)
		return;
	lights[index].bEnabled = false;
	++iLightingCounter;
}

void GLES2DrawState::SetLightDirectional(int index, const RageColor &ambient, const RageColor &diffuse,
                                         const RageColor &specular, const Vector3 &dir)
{
	if (index < 0 || index >= NUM_LIGHTS)
		return;
	GLES2LightState &light = lights[index];
	light.bEnabled = true;
	Store(light.ambient, ambient);
	Store(light.diffuse, diffuse);
	Store(light.specular, specular);
	light.dir[0] = dir.x;
	light.dir[1] = dir.y;
	light.dir[2] = dir.z;
	++iLightingCounter;
}

void GLES2DrawState::SetBoneMatrices(const Matrix4 *pMatrices, int iCount, bool bSkinningPossible)
{
	++iBoneCounter;
	if (pMatrices == nullptr || !bSkinningPossible || iCount <= 0)
	{
		iBoneCount = 0;
		return;
	}
	iBoneCount = std::min(iCount, MAX_BONES);
	for (int b = 0; b < iBoneCount; ++b)
	{
		const Matrix4 &m = pMatrices[b];
		float *rows = &bones[b * 12];
		for (int r = 0; r < 3; ++r)
		{
			rows[r * 4 + 0] = m[r];
			rows[r * 4 + 1] = m[4 + r];
			rows[r * 4 + 2] = m[8 + r];
			rows[r * 4 + 3] = m[12 + r];
		}
	}
}
