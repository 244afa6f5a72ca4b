#include "RenderTestSupport.h"

#include "RageCompiledGeometry.h"
#include "RageFile.h"

#include "stb_image.h"

#include <unistd.h>

using NullRenderer = RenderTest;

TEST_F(NullRenderer, InitKeepsTheRequestedModeWithTheWindowAtRenderSize)
{
	RageDisplay_Null d;
	VideoModeParams p;
	p.width = 1280;
	p.height = 720;
	p.rate = 75;
	p.windowed = true;
	p.fDisplayAspectRatio = 1.7778f;
	EXPECT_EQ(d.Init(p, false), "");
	const ActualVideoModeParams a = d.GetActualVideoModeParams();
	EXPECT_EQ(a.width, 1280);
	EXPECT_EQ(a.windowWidth, 1280);
	EXPECT_EQ(a.windowHeight, 720);
	EXPECT_EQ(a.rate, 75);
	EXPECT_TRUE(a.windowed);
	EXPECT_FALSE(a.offscreenRendering);
}

TEST_F(NullRenderer, PixelFormatsAndTextures)
{
	RageDisplay_Null d;
	const PixelFormatDesc *rgb8 = d.GetPixelFormatDesc(RagePixelFormat_RGB8);
	EXPECT_EQ(rgb8->bpp, 24);
	EXPECT_EQ(rgb8->masks[0], 0xFF0000u);
	EXPECT_EQ(rgb8->masks[2], 0x0000FFu);
	EXPECT_EQ(RagePixelFormatToString(RagePixelFormat_X1RGB5), "X1RGB5");
	EXPECT_EQ(d.FindPixelFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000), RagePixelFormat_A1BGR5);
	EXPECT_EQ(d.FindPixelFormat(16, 1, 2, 3, 4), RagePixelFormat_Invalid);
	EXPECT_EQ(d.CreateTexture(RagePixelFormat_RGBA8, nullptr, false), 1u);
	EXPECT_EQ(d.CreateTexture(RagePixelFormat_RGBA8, nullptr, false), 1u);
}

TEST_F(NullRenderer, DisplaySpecsHoldOneNullDisplay)
{
	RageDisplay_Null d;
	DisplaySpecs specs;
	d.GetDisplaySpecs(specs);
	d.GetDisplaySpecs(specs);
	ASSERT_EQ(specs.size(), 1u);
	EXPECT_EQ(specs.begin()->id(), "NullDisplay");
}

TEST_F(NullRenderer, ScreenshotIsABlackPng)
{
	RageDisplay_Null d;
	ASSERT_TRUE(d.SaveScreenshot("/shot.png", SAVE_LOSSLESS_SENSIBLE));
	const std::string png = TestSupport::ReadOsFile(m_Dir / "shot.png");
	int w = 0, h = 0, n = 0;
	unsigned char *pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char *>(png.data()),
	                                              static_cast<int>(png.size()), &w, &h, &n, 3);
	ASSERT_NE(pixels, nullptr);
	EXPECT_EQ(w, 640);
	EXPECT_EQ(h, 480);
	bool bAllBlack = true;
	for (int i = 0; i < w * h * 3; ++i)
		bAllBlack = bAllBlack && pixels[i] == 0;
	EXPECT_TRUE(bAllBlack);
	stbi_image_free(pixels);
}

TEST_F(NullRenderer, JpegScreenshotsGoTo480Rows)
{
	struct Case
	{
		float aspect;
		int width;
	};
	// Aspect 0 (no mode set yet) keeps the picture's own 4:3.
	for (const Case &c : {Case{1.7778f, 854}, Case{0, 640}})
	{
		RageDisplay_Null d;
		VideoModeParams p;
		p.fDisplayAspectRatio = c.aspect;
		d.Init(p, false);
		ASSERT_TRUE(d.SaveScreenshot("/shot.jpg", SAVE_LOSSY_LOW_QUAL)) << c.aspect;
		const std::string jpg = TestSupport::ReadOsFile(m_Dir / "shot.jpg");
		int w = 0, h = 0, n = 0;
		ASSERT_TRUE(stbi_info_from_memory(reinterpret_cast<const unsigned char *>(jpg.data()),
		                                  static_cast<int>(jpg.size()), &w, &h, &n));
		EXPECT_EQ(w, c.width) << c.aspect;
		EXPECT_EQ(h, 480) << c.aspect;
	}
}

TEST_F(NullRenderer, ScreenshotFailuresOnlyLog)
{
	RageDisplay_Null d;
	TestSupport::RecentLogLines log;
	EXPECT_FALSE(d.SaveScreenshot("/shot.xyz", static_cast<GraphicsFileFormat>(7)));
	EXPECT_EQ(log.Count("SaveScreenshot: Invalid graphics file format requested 7"), 1);
	EXPECT_NE(access((m_Dir / "shot.xyz").c_str(), F_OK), 0);
}

TEST_F(NullRenderer, CompiledGeometryRecordsMeshStarts)
{
	RageDisplay_Null d;
	std::vector<ModelMesh> meshes(2);
	meshes[0].Vertices.resize(3);
	meshes[0].Triangles.resize(1);
	meshes[1].Vertices.resize(5);
	meshes[1].Triangles.resize(2);
	meshes[1].Vertices[4].TextureMatrixScale.x = 0;
	RageCompiledGeometry *g = d.CreateCompiledGeometry();
	g->Set(meshes, false);
	const auto &info = g->GetMeshInfo();
	ASSERT_EQ(info.size(), 2u);
	EXPECT_EQ((std::vector<unsigned>{info[0].iVertexStart, info[0].iVertexCount, info[0].iTriangleStart, info[0].iTriangleCount}),
	          (std::vector<unsigned>{0, 3, 0, 1}));
	EXPECT_EQ((std::vector<unsigned>{info[1].iVertexStart, info[1].iVertexCount, info[1].iTriangleStart, info[1].iTriangleCount}),
	          (std::vector<unsigned>{3, 5, 1, 2}));
	EXPECT_FALSE(info[0].m_bNeedsTextureMatrixScale);
	EXPECT_TRUE(info[1].m_bNeedsTextureMatrixScale);
	EXPECT_TRUE(g->AnyNeedsTextureMatrixScale());
	d.DeleteCompiledGeometry(g);
}
