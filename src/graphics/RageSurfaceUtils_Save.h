#pragma once
// Writing surfaces as BMP, JPEG or PNG to a file already opened for writing;
// the caller closes (commits) the file.

#include <string>

class RageSurface;
class RageFile;

namespace RageSurfaceUtils
{
	bool SaveBMP(RageSurface *img, RageFile &f);
	bool SaveBMP(RageSurface *img, RageFile &f, std::string &error);
	// Quality 95 when high, else 75.
	bool SaveJPEG(RageSurface *img, RageFile &f, bool bHighQual = true);
	bool SavePNG(RageSurface *img, RageFile &f, std::string &error);
}
