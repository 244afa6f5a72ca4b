#include "DecodedImage.h"

#include <algorithm>

#include "stb_image.h"

namespace TestSupport
{
	bool DecodedImage::AllBlack() const
	{
		return std::all_of(rgb.begin(), rgb.end(), [](unsigned char c) { return c == 0; });
	}

	bool DecodeImage(const std::string &contents, DecodedImage &out)
	{
		int w = 0, h = 0, n = 0;
		unsigned char *pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char *>(contents.data()),
			static_cast<int>(contents.size()), &w, &h, &n, 3);
		if (pixels == nullptr)
			return false;
		out.width = w;
		out.height = h;
		out.rgb.assign(pixels, pixels + static_cast<size_t>(w) * h * 3);
		stbi_image_free(pixels);
		return true;
	}
}
