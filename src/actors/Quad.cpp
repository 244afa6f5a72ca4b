#include "Quad.h"

#include <algorithm>

#include "ActorUtil.h"
#include "RageDisplay.h"
#include "SpriteVertex.h"

namespace
{
	VertexColor ToVertexColor(const RageColor &c)
	{
		auto byte = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
		return VertexColor(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
	}

	Actor *CreateQuad() { return new Quad; }
	struct RegisterQuad
	{
		RegisterQuad() { ActorUtil::Register("Quad", CreateQuad); }
	} g_RegisterQuad;
}

void Quad::DrawPrimitives()
{
	const float fWidth = GetUnzoomedWidth(), fHeight = GetUnzoomedHeight();
	const float fLeft = -fWidth * GetHorizAlign(), fTop = -fHeight * GetVertAlign();
	const float fRight = fLeft + fWidth, fBottom = fTop + fHeight;
	const ActorState &state = GetCurrentState();
	// Corners clockwise from the top left, each with its diffuse colour.
	SpriteVertex v[4] = {};
	v[0].p = Vector3(fLeft, fTop, 0);
	v[1].p = Vector3(fRight, fTop, 0);
	v[2].p = Vector3(fRight, fBottom, 0);
	v[3].p = Vector3(fLeft, fBottom, 0);
	for (int i = 0; i < 4; ++i)
		v[i].c = ToVertexColor(state.diffuse[i]);
	DISPLAY->SetTexture(0, 0);
	DISPLAY->DrawQuads(v, 4);
}
