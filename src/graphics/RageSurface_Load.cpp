#include "RageSurface_Load.h"

#include <cstring>

#include "stb_image.h"

#include "RageLog.h"
#include "RageSurface.h"
#include "RageUtil.h"

RageSurface *RageSurface_Load::LoadFile(const std::string &sPath)
{
	std::string sData;
	if (!GetFileContents(sPath, sData))
		return nullptr;
	int iWidth = 0, iHeight = 0, iChannels = 0;
	stbi_uc *pPixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(sData.data()),
		static_cast<int>(sData.size()), &iWidth, &iHeight, &iChannels, 4);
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
