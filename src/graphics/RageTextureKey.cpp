#include "RageTextureKey.h"

#include "RageUtil.h"

void RageTextureKey::Init()
{
	const std::string sKeep = filename;
	*this = RageTextureKey();
	filename = sKeep;
}

void RageTextureKey::SetFilename(const std::string &sPath)
{
	filename = sPath;
	NormalizePath(filename, false);
}
