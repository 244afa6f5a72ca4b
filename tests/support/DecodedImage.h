#pragma once
// An image file's contents (PNG, JPEG, ...) decoded to 8-bit RGB, for tests
// that check pictures the program wrote.

#include <string>
#include <vector>

namespace TestSupport
{
	struct DecodedImage
	{
		int width = 0;
		int height = 0;
		std::vector<unsigned char> rgb; // width * height * 3 bytes, rows top first

		bool AllBlack() const;
	};

	// Decodes the file contents; false when they are not an image.
	bool DecodeImage(const std::string &contents, DecodedImage &out);
}
