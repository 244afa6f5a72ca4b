#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "RageFile.h"
#include "RageFileManager.h"
#include "RageSurface.h"
#include "RageSurfaceUtils_Save.h"
#include "RageSurface_Load.h"
#include "RecentLogLines.h"
#include "TempFolderAtRootFixture.h"
#include "TestSupport.h"

namespace
{
	// Picture files in a temporary folder mounted at "/".
	class SurfaceLoadTest : public TestSupport::TempFolderAtRootFixture
	{
	protected:
		// A real PNG of the size, all pixels zero.
		void WritePng(const std::string &name, int width, int height)
		{
			std::unique_ptr<RageSurface> img(
				CreateSurface(width, height, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000));
			RageFile f;
			ASSERT_TRUE(f.Open("/" + name, ModeWrite));
			std::string error;
			ASSERT_TRUE(RageSurfaceUtils::SavePNG(img.get(), f, error)) << error;
			ASSERT_TRUE(f.Close());
		}
	};

	std::string U32BE(uint32_t v)
	{
		return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
	}

	// The signature and header chunk of a PNG claiming the size; no pixel data.
	std::string PngHeader(uint32_t width, uint32_t height)
	{
		return std::string("\x89PNG\r\n\x1a\n", 8) + U32BE(13) + "IHDR" + U32BE(width) + U32BE(height) +
		       std::string("\x08\x06\0\0\0", 5) + U32BE(0);
	}
}

TEST_F(SurfaceLoadTest, OversizedHeadersAreRefusedBeforeDecoding)
{
	struct Case
	{
		std::string name, bytes, size;
	} cases[] = {
		// 18187 x 17993 in 12 bytes: it took seconds and hundreds of MB to refuse.
		{"huge.gif", TestSupport::ReadOsFile(TestSupport::FixturePath("repro/image_gif_12byte_huge_canvas.gif")),
		 "18187x17993"},
		{"wide.png", PngHeader(16385, 1), "16385x1"},
		{"tall.png", PngHeader(1, 16385), "1x16385"},
		{"area.png", PngHeader(8193, 8192), "8193x8192"},
	};
	for (const Case &c : cases)
	{
		Write(c.name, c.bytes);
		TestSupport::RecentLogLines log;
		const auto start = std::chrono::steady_clock::now();
		std::unique_ptr<RageSurface> img(RageSurface_Load::LoadFile("/" + c.name));
		const auto elapsed = std::chrono::steady_clock::now() - start;
		EXPECT_EQ(img, nullptr) << c.name;
		EXPECT_EQ(log.Count("Couldn't load /" + c.name + ": " + c.size +
				    " is too large (at most 16384 pixels a side and 64 megapixels)"),
			  1)
			<< c.name;
		EXPECT_LT(elapsed, std::chrono::milliseconds(250)) << c.name;
	}
}

TEST_F(SurfaceLoadTest, PicturesUpToTheLimitsLoad)
{
	for (const auto &[width, height] : {std::pair{2, 3}, std::pair{16384, 1}, std::pair{1, 16384}})
	{
		WritePng("ok.png", width, height);
		std::unique_ptr<RageSurface> img(RageSurface_Load::LoadFile("/ok.png"));
		ASSERT_NE(img, nullptr) << width << "x" << height;
		EXPECT_EQ(img->w, width);
		EXPECT_EQ(img->h, height);
	}
}

TEST_F(SurfaceLoadTest, UnreadableDataGivesTheDecoderReason)
{
	Write("junk.png", "not a picture at all");
	TestSupport::RecentLogLines log;
	EXPECT_EQ(RageSurface_Load::LoadFile("/junk.png"), nullptr);
	EXPECT_EQ(log.Count("Couldn't load /junk.png: "), 1);
}

TEST_F(SurfaceLoadTest, CanvasLargerThanTheFileCanHoldIsRefusedBeforeDecoding)
{
	// A 17-byte TGA header claiming 5387 x 7806 pixels: decoding it took seconds.
	Write("cut.tga", TestSupport::ReadOsFile(TestSupport::FixturePath("repro/image_tga_17byte_large_canvas.tga")));
	TestSupport::RecentLogLines log;
	const auto start = std::chrono::steady_clock::now();
	EXPECT_EQ(RageSurface_Load::LoadFile("/cut.tga"), nullptr);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
	EXPECT_EQ(log.Count("Couldn't load /cut.tga: 5387x7806 is more than a file of 17 bytes can hold"), 1);

	// A real picture that compresses very well still loads.
	WritePng("flat.png", 2048, 2048);
	std::unique_ptr<RageSurface> img(RageSurface_Load::LoadFile("/flat.png"));
	ASSERT_NE(img, nullptr);
	EXPECT_EQ(img->w, 2048);
}
