#include "RageSurfaceUtils_Save.h"

#include <vector>

#include "stb_image_write.h"

#include "RageFile.h"
#include "RageSurface.h"

namespace
{
	struct WriteTarget
	{
		RageFile *file;
		std::string *error;
		bool failed = false;
	};

	void WritePiece(void *context, void *data, int size)
	{
		auto *target = static_cast<WriteTarget *>(context);
		if (size <= 0 || target->failed)
			return;
		if (target->file->Write(data, static_cast<size_t>(size)) != size)
		{
			target->failed = true;
			if (target->error->empty())
			{
				*target->error = target->file->GetError();
				if (target->error->empty())
					*target->error = "Image write failed";
			}
		}
	}

	// Bytes red, green, blue per pixel, rows top to bottom; alpha dropped,
	// palettes expanded.
	std::vector<uint8_t> ToRGB(const RageSurface *img)
	{
		std::vector<uint8_t> out(static_cast<size_t>(img->w) * img->h * 3);
		uint8_t *p = out.data();
		for (int y = 0; y < img->h; ++y)
		{
			for (int x = 0; x < img->w; ++x)
			{
				img->format->GetRGB(img->GetPixel(x, y), &p[0], &p[1], &p[2]);
				p += 3;
			}
		}
		return out;
	}

	enum class Format
	{
		BMP,
		JPEG,
		PNG
	};

	bool Save(RageSurface *img, RageFile &f, Format format, int quality, std::string &error)
	{
		const std::vector<uint8_t> rgb = ToRGB(img);
		WriteTarget target{&f, &error};
		stbi_flip_vertically_on_write(0);
		int ok = 0;
		const char *name = "";
		switch (format)
		{
		case Format::BMP:
			name = "BMP";
			ok = stbi_write_bmp_to_func(WritePiece, &target, img->w, img->h, 3, rgb.data());
			break;
		case Format::JPEG:
			name = "JPEG";
			ok = stbi_write_jpg_to_func(WritePiece, &target, img->w, img->h, 3, rgb.data(), quality);
			break;
		case Format::PNG:
		{
			name = "PNG";
			const int oldLevel = stbi_write_png_compression_level;
			stbi_write_png_compression_level = 1;
			ok = stbi_write_png_to_func(WritePiece, &target, img->w, img->h, 3, rgb.data(), img->w * 3);
			stbi_write_png_compression_level = oldLevel;
			break;
		}
		}
		if (target.failed)
			return false;
		if (ok == 0)
		{
			if (error.empty())
				error = std::string("Failed to save ") + name;
			return false;
		}
		if (f.Flush() == -1)
		{
			if (error.empty())
				error = f.GetError();
			return false;
		}
		return true;
	}
}

bool RageSurfaceUtils::SaveBMP(RageSurface *img, RageFile &f)
{
	std::string error;
	return SaveBMP(img, f, error);
}

bool RageSurfaceUtils::SaveBMP(RageSurface *img, RageFile &f, std::string &error)
{
	return Save(img, f, Format::BMP, 100, error);
}

bool RageSurfaceUtils::SaveJPEG(RageSurface *img, RageFile &f, bool bHighQual)
{
	std::string error;
	return Save(img, f, Format::JPEG, bHighQual ? 95 : 75, error);
}

bool RageSurfaceUtils::SavePNG(RageSurface *img, RageFile &f, std::string &error)
{
	return Save(img, f, Format::PNG, 0, error);
}
