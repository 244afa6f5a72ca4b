#include "RageSurface_Load.h"

#include <cstdint>
#include <cstring>

#include "stb_image.h"

#include "RageLog.h"
#include "RageSurface.h"
#include "RageUtil.h"

namespace
{
	constexpr int MAX_SIDE = 16384;
	constexpr int64_t MAX_PIXELS = int64_t(64) << 20;
	// No format packs more pixels than this into one byte of file (deflate,
	// LZW and run-length coding all stay well below it), so a larger claim is
	// a cut or forged file that would still cost the whole canvas to decode.
	constexpr int64_t MAX_PIXELS_PER_BYTE = 16384;
}

RageSurface *RageSurface_Load::LoadFile(const std::string &sPath)
{
	std::string sData;
	if (!GetFileContents(sPath, sData))
		return nullptr;
	const auto *pBytes = reinterpret_cast<const stbi_uc *>(sData.data());
	const int iBytes = static_cast<int>(sData.size());
	int iWidth = 0, iHeight = 0, iChannels = 0;
	// The header's size decides before any pixel memory is taken: a few bytes
	// can claim a canvas that would take seconds and gigabytes to decode.
	if (!stbi_info_from_memory(pBytes, iBytes, &iWidth, &iHeight, &iChannels))
	{
		if (LOG != nullptr)
			LOG->LogWarning("Couldn't load %s: %s", sPath.c_str(), stbi_failure_reason());
		return nullptr;
	}
	if (iWidth > MAX_SIDE || iHeight > MAX_SIDE || int64_t(iWidth) * iHeight > MAX_PIXELS)
	{
		if (LOG != nullptr)
			LOG->LogWarning("Couldn't load %s: %dx%d is too large (at most %d pixels a side and %d megapixels)",
				sPath.c_str(), iWidth, iHeight, MAX_SIDE, int(MAX_PIXELS >> 20));
		return nullptr;
	}
	if (int64_t(iWidth) * iHeight > MAX_PIXELS_PER_BYTE * int64_t(sData.size()))
	{
		if (LOG != nullptr)
			LOG->LogWarning("Couldn't load %s: %dx%d is more than a file of %d bytes can hold",
				sPath.c_str(), iWidth, iHeight, iBytes);
		return nullptr;
	}
	stbi_uc *pPixels = stbi_load_from_memory(pBytes, iBytes, &iWidth, &iHeight, &iChannels, 4);
	if (pPixels == nullptr)
	{
		if (LOG != nullptr)
			LOG->LogWarning("Couldn't load %s: %s", sPath.c_str(), stbi_failure_reason());
		return nullptr;
	}
	// Bytes R, G, B, A in memory.
	RageSurface *pSurface = CreateSurface(iWidth, iHeight, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
	for (int y = 0; y < iHeight; ++y)
		std::memcpy(pSurface->pixels + y * pSurface->pitch, pPixels + y * iWidth * 4, static_cast<size_t>(iWidth) * 4);
	stbi_image_free(pPixels);
	return pSurface;
}
