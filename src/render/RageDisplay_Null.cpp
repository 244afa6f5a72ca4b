#include "RageDisplay_Null.h"

#include <cstring>

#include "RageException.h"
#include "RageLog.h"
#include "RageSurface.h"

RageDisplay_Null::RageDisplay_Null()
{
	if (LOG != nullptr)
		LOG->SetKeyedLine("renderer", "%s", "Current renderer: null");
}

const PixelFormatDesc *RageDisplay_Null::GetPixelFormatDesc(RagePixelFormat pf) const
{
	ASSERT(pf >= 0 && pf < NUM_RagePixelFormat);
	return &GetStandardPixelFormatDesc(pf);
}

std::string RageDisplay_Null::Init(const VideoModeParams &p, bool)
{
	const VideoModeParams copy = p;
	bool bIgnore = false;
	SetVideoMode(copy, bIgnore);
	return std::string();
}

void RageDisplay_Null::GetDisplaySpecs(DisplaySpecs &out) const
{
	out.clear();
	const DisplayMode mode{640, 480, 30.0};
	out.insert(DisplaySpec("NullDisplay", "NullDisplay", {mode}, mode, RectI{0, 0, 640, 480}, false));
}

void RageDisplay_Null::EndFrame()
{
	ProcessStatsOnFlip();
}

ActualVideoModeParams RageDisplay_Null::GetActualVideoModeParams() const
{
	return ActualVideoModeParams(m_Params);
}

RageSurface *RageDisplay_Null::CreateScreenshot()
{
	const PixelFormatDesc &desc = GetStandardPixelFormatDesc(RagePixelFormat_RGB8);
	RageSurface *image = CreateSurface(640, 480, desc.bpp, desc.masks[0], desc.masks[1], desc.masks[2], desc.masks[3]);
	memset(image->pixels, 0, static_cast<size_t>(480) * image->pitch);
	return image;
}

Matrix4 RageDisplay_Null::GetOrthoMatrix(float l, float r, float b, float t, float zn, float zf)
{
	return RageDisplay::GetOrthoMatrix(l, r, b, t, zn, zf);
}

std::string RageDisplay_Null::TryVideoMode(const VideoModeParams &p, bool &)
{
	m_Params = p;
	return std::string();
}
