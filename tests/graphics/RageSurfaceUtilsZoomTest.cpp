#include <gtest/gtest.h>

#include <memory>

#include "RageSurface.h"
#include "RageSurfaceUtils_Zoom.h"

using RageSurfaceUtils::ComputeZoomSamples;
using RageSurfaceUtils::Zoom;

namespace
{
	constexpr uint32_t ONE = 1u << 24;

	// 32-bit, red in the lowest byte.
	RageSurface *Rgba(int w, int h)
	{
		return CreateSurface(w, h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
	}
}

TEST(ZoomSamplesTest, EnlargingMapsTheEndsOntoTheFirstAndLastPixels)
{
	// 3 → 6, the first pass of 3 → 7: positions 0, 0.4, 0.8, 1.2, 1.6, 2.
	const auto s = ComputeZoomSamples(3, 6);
	ASSERT_EQ(s.size(), 6u);
	const int p0[] = {0, 0, 0, 1, 1, 2};
	const int p1[] = {1, 1, 1, 2, 2, 2};
	const double w[] = {1, 0.6, 0.2, 0.8, 0.4, 1};
	for (int i = 0; i < 6; ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(s[i].p0, p0[i]);
		EXPECT_EQ(s[i].p1, p1[i]);
		EXPECT_NEAR(s[i].w, w[i] * ONE, 4);
	}
	EXPECT_EQ(s[0].w, ONE);
}

TEST(ZoomSamplesTest, ReducingMixesThePixelsAQuarterStepAroundTheCentre)
{
	// Equal sizes copy: both taps on the same pixel, weight 1.
	for (const auto &sample : ComputeZoomSamples(10, 10))
	{
		EXPECT_EQ(sample.p0, sample.p1);
		EXPECT_EQ(sample.w, ONE);
	}
	// 2 → 1: centre 1, taps 0.5 and 1.5, halves.
	const auto half = ComputeZoomSamples(2, 1);
	EXPECT_EQ(half[0].p0, 0);
	EXPECT_EQ(half[0].p1, 1);
	EXPECT_EQ(half[0].w, ONE / 2);
	// 6 → 5, step 1.2: the second centre 1.8 lies 0.3 past pixel 1's centre.
	const auto s = ComputeZoomSamples(6, 5);
	EXPECT_EQ(s[0].p0, 0);
	EXPECT_EQ(s[0].p1, 0);
	EXPECT_EQ(s[1].p0, 1);
	EXPECT_EQ(s[1].p1, 2);
	EXPECT_NEAR(s[1].w, 0.7 * ONE, 4);
}

TEST(ZoomTest, LargeReductionAveragesInPassesOfAtMostTwo)
{
	// Columns 255, 0, 0, 0 repeated: halving twice averages each group of four;
	// a single ten-to-one pass would pick two columns out of ten instead.
	RageSurface *img = Rgba(1000, 10);
	for (int y = 0; y < 10; ++y)
		for (int x = 0; x < 1000; ++x)
			img->SetPixel(x, y, x % 4 == 0 ? 0xFFFFFFFF : 0);
	Zoom(img, 100, 10);
	std::unique_ptr<RageSurface> out(img);
	ASSERT_EQ(out->w, 100);
	ASSERT_EQ(out->h, 10);
	for (int y = 0; y < 10; ++y)
		for (int x = 0; x < 100; ++x)
			ASSERT_EQ(out->GetPixel(x, y), 0x3F3F3F3Fu) << x << "," << y;
}

TEST(ZoomTest, EnlargingKeepsTheCornersAndFiltersBetween)
{
	RageSurface *img = Rgba(3, 3);
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 3; ++x)
			img->SetPixel(x, y, 0xFF000000);
	img->SetPixel(0, 0, 0xFF0000FF);
	img->SetPixel(2, 0, 0xFF00FF00);
	img->SetPixel(2, 2, 0xFFFF0000);
	Zoom(img, 7, 7);
	std::unique_ptr<RageSurface> out(img);
	ASSERT_EQ(out->w, 7);
	ASSERT_EQ(out->h, 7);
	EXPECT_EQ(out->GetPixel(0, 0), 0xFF0000FFu);
	EXPECT_EQ(out->GetPixel(6, 0), 0xFF00FF00u);
	EXPECT_EQ(out->GetPixel(6, 6), 0xFFFF0000u);
	EXPECT_EQ(out->GetPixel(0, 6), 0xFF000000u);
	// Red fades along the top row from the top-left corner.
	uint32_t previous = 255;
	for (int x = 1; x < 4; ++x)
	{
		const uint32_t red = out->GetPixel(x, 0) & 0xFF;
		EXPECT_LT(red, previous) << x;
		previous = red;
	}
	EXPECT_GT(out->GetPixel(1, 0) & 0xFF, 0u);
}

TEST(ZoomTest, SameSizeKeepsTheSurfaceAndOtherDepthsBecomeRGBA)
{
	RageSurface *img = Rgba(4, 4);
	RageSurface *const before = img;
	Zoom(img, 4, 4);
	EXPECT_EQ(img, before);
	delete img;

	RageSurface *rgb = CreateSurface(2, 2, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 2; ++x)
			rgb->SetPixel(x, y, 0x336699);
	Zoom(rgb, 4, 4);
	std::unique_ptr<RageSurface> out(rgb);
	EXPECT_EQ(out->format->BitsPerPixel, 32);
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 4; ++x)
			ASSERT_EQ(out->GetPixel(x, y), 0xFF996633u) << x << "," << y;
}

TEST(ZoomDeathTest, SizeOfZeroIsFatalWithThatValue)
{
	RageSurface *img = Rgba(2, 2);
	EXPECT_EXIT(Zoom(img, 0, 2), ::testing::ExitedWithCode(1), "0");
	EXPECT_EXIT(Zoom(img, 2, -3), ::testing::ExitedWithCode(1), "-3");
	delete img;
}
