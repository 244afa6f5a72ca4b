// Vertex streaming of the OpenGL ES 2 renderer: the three modes chosen by
// "QV_GLES2_STREAM", the ring's edges, quad chunks and strip indices.

#include <functional>
#include <memory>

#include "GLES2TestSupport.h"

using namespace GLES2Testing;

namespace
{
const Rgba RED{255, 0, 0, 255};

struct Primitive
{
	const char *name;
	std::function<void(RageDisplay &, const std::vector<SpriteVertex> &)> draw;
	std::vector<SpriteVertex> vertices; // all cover x 0..2, y 0..4
	GLuint triangles;
};

std::vector<Primitive> Primitives()
{
	auto V = [](float x, float y) { return Vertex(x, y, RED); };
	return {
		{"quads", [](RageDisplay &d, const auto &v) { d.DrawQuads(v.data(), int(v.size())); },
		 {V(0, 0), V(2, 0), V(2, 4), V(0, 4)}, 2},
		{"strip", [](RageDisplay &d, const auto &v) { d.DrawStrip(v.data(), int(v.size())); },
		 {V(0, 0), V(0, 4), V(2, 0), V(2, 4)}, 2},
		{"quad strip", [](RageDisplay &d, const auto &v) { d.DrawQuadStrip(v.data(), int(v.size())); },
		 {V(0, 0), V(0, 4), V(2, 0), V(2, 4)}, 2},
		{"fan", [](RageDisplay &d, const auto &v) { d.DrawFan(v.data(), int(v.size())); },
		 {V(0, 0), V(2, 0), V(2, 4), V(0, 4)}, 2},
		{"triangles", [](RageDisplay &d, const auto &v) { d.DrawTriangles(v.data(), int(v.size())); },
		 {V(0, 0), V(2, 0), V(2, 4), V(0, 0), V(2, 4), V(0, 4)}, 2},
		{"symmetric quad strip",
		 [](RageDisplay &d, const auto &v) { d.DrawSymmetricQuadStrip(v.data(), int(v.size())); },
		 {V(0, 0), V(1, 0), V(2, 0), V(0, 4), V(1, 4), V(2, 4)}, 4},
	};
}

class GLES2StreamModeTest : public GLES2Test, public testing::WithParamInterface<const char *>
{
};
} // namespace

TEST_P(GLES2StreamModeTest, EveryPrimitiveDrawsItsPixels)
{
	SetStreamMode(GetParam());
	for (const Primitive &prim : Primitives())
	{
		SCOPED_TRACE(prim.name);
		const TextureHandle t = BeginTarget(4, 4);
		PrimitiveCounter counter;
		prim.draw(D(), prim.vertices);
		EXPECT_EQ(counter.Count(), prim.triangles);
		std::unique_ptr<RageSurface> img(EndTarget(t));
		ASSERT_NE(img, nullptr);
		for (int y = 0; y < 4; ++y)
		{
			EXPECT_TRUE(Near(PixelAt(img.get(), 1, y), RED)) << PixelAt(img.get(), 1, y);
			EXPECT_TRUE(Near(PixelAt(img.get(), 3, y), Rgba{})) << PixelAt(img.get(), 3, y);
		}
		D().DeleteTexture(t);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}
}

TEST_P(GLES2StreamModeTest, QuadsDrawInChunksOfTheIndexBuffer)
{
	SetStreamMode(GetParam());
	struct Case
	{
		int vertices;
		std::vector<int> indexCounts;
	};
	const Case cases[] = {
		{4, {6}},
		{65540, {98304, 6}},
		{131072, {98304, 98304}},
	};
	std::vector<SpriteVertex> v(131072, Vertex(0, 0, RED));
	const TextureHandle t = BeginTarget(4, 4);
	for (const Case &c : cases)
	{
		DrawRangeElementsSpy spy;
		PrimitiveCounter counter;
		D().DrawQuads(v.data(), c.vertices);
		EXPECT_EQ(counter.Count(), static_cast<GLuint>(c.vertices / 2)) << c.vertices;
		EXPECT_EQ(spy.counts, c.indexCounts) << c.vertices;
	}
	GLint bound = -1;
	glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
	EXPECT_EQ(bound, 0);
	std::unique_ptr<RageSurface> img(EndTarget(t));
	D().DeleteTexture(t);
}

INSTANTIATE_TEST_SUITE_P(Modes, GLES2StreamModeTest, testing::Values("refill", "ring", "memory"));

TEST_F(GLES2Test, QuadsWithoutRangedDrawingUsePlainElementDraws)
{
	g_GLES2.caps.rangedElements = false;
	DrawRangeElementsSpy spy;
	const TextureHandle t = BeginTarget(4, 4);
	PrimitiveCounter counter;
	DrawQuad(0, 0, 2, 4, RED);
	EXPECT_EQ(counter.Count(), 2u);
	EXPECT_EQ(spy.calls, 0);
	std::unique_ptr<RageSurface> img(EndTarget(t));
	EXPECT_TRUE(Near(PixelAt(img.get(), 1, 1), RED));
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, RingTakesBatchesThatFitAndRefillsLargerOnes)
{
	SetStreamMode("ring");
	ASSERT_EQ(g_GLES2.streamMode, StreamMode_Ring);
	const GLES2StreamBuffer &ring = g_GLES2.stream;
	std::vector<SpriteVertex> v(116509, Vertex(0, 0, RED));

	// 116,508 vertices are 4,194,288 bytes: the whole ring but 16 bytes.
	D().StreamVertices(v.data(), 116508);
	EXPECT_EQ(ring.GetLastPath(), GLES2StreamBuffer::Path::Ring);
	EXPECT_EQ(ring.GetRingOffset(), 4194288u);

	// The next batch does not fit in the rest: the ring wraps to 0.
	{
		MapBufferRangeSpy spy;
		D().StreamVertices(v.data(), 3);
		EXPECT_EQ(spy.offsets, std::vector<GLintptr>{0});
		EXPECT_EQ(ring.GetLastPath(), GLES2StreamBuffer::Path::Ring);
		EXPECT_EQ(ring.GetRingOffset(), 112u); // 108 bytes, kept 16-byte aligned
		D().StreamVertices(v.data(), 3);
		EXPECT_EQ(spy.offsets, (std::vector<GLintptr>{0, 112}));
	}

	// One vertex more than the ring holds is refilled, and the ring's storage
	// goes with it.
	D().StreamVertices(v.data(), 116509);
	EXPECT_EQ(ring.GetLastPath(), GLES2StreamBuffer::Path::Refilled);
	EXPECT_FALSE(ring.IsRingAllocated());

	MapBufferRangeSpy spy;
	D().StreamVertices(v.data(), 4);
	EXPECT_EQ(ring.GetLastPath(), GLES2StreamBuffer::Path::Ring);
	EXPECT_TRUE(ring.IsRingAllocated());
	EXPECT_EQ(spy.offsets, std::vector<GLintptr>{0});
	EXPECT_EQ(ring.GetRingOffset(), 144u);
	glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TEST_F(GLES2Test, FailedRingMapRefillsTheBatch)
{
	SetStreamMode("ring");
	MapBufferRangeSpy spy(true);
	const TextureHandle t = BeginTarget(4, 4);
	DrawQuad(0, 0, 2, 4, RED);
	EXPECT_EQ(spy.calls, 1);
	EXPECT_EQ(g_GLES2.stream.GetLastPath(), GLES2StreamBuffer::Path::Refilled);
	std::unique_ptr<RageSurface> img(EndTarget(t));
	EXPECT_TRUE(Near(PixelAt(img.get(), 1, 1), RED));
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, StreamingArraysStayEnabledOnlyAsNeeded)
{
	const TextureHandle t = BeginTarget(4, 4);
	DrawQuad(0, 0, 2, 4, RED);
	for (int i = 0; i < GLES2_NUM_ATTRIBS; ++i)
	{
		GLint enabled = -1;
		glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
		EXPECT_EQ(enabled != 0, i <= 3) << "attribute " << i;
		EXPECT_EQ(g_GLES2.attribEnabled[i], i <= 3) << "attribute " << i;
	}
	GLint bound = -1;
	glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
	EXPECT_EQ(bound, 0);
	std::unique_ptr<RageSurface> img(EndTarget(t));
	D().DeleteTexture(t);
}

TEST_F(GLES2Test, StreamingChoiceFollowsEnvironmentAndCapabilities)
{
	struct Case
	{
		const char *stream;  // nullptr: unset
		const char *staging; // nullptr: unset
		bool pixelBuffers;
		bool mapRanges;
		const char *line;
		StreamMode mode;
		bool stagingOn;
	};
	const Case cases[] = {
		{nullptr, nullptr, true, true, "Pixel buffers: yes, large updates staged in them; sprite vertices: refilled",
		 StreamMode_Refill, true},
		{"refill", "1", true, true, "Pixel buffers: yes, large updates staged in them; sprite vertices: refilled",
		 StreamMode_Refill, true},
		{"ring", "00", true, true, "Pixel buffers: yes, large updates staged in them; sprite vertices: ring",
		 StreamMode_Ring, true},
		{"memory", "0", true, true, "Pixel buffers: yes; sprite vertices: from memory", StreamMode_Memory, false},
		{"Ring", nullptr, true, true, "Pixel buffers: yes, large updates staged in them; sprite vertices: refilled",
		 StreamMode_Refill, true},
		{"ring", nullptr, true, false, "Pixel buffers: yes, large updates staged in them; sprite vertices: refilled",
		 StreamMode_Refill, true},
		{"memory", "1", false, false, "Pixel buffers: no; sprite vertices: from memory", StreamMode_Memory, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.line);
		if (c.stream != nullptr)
			setenv("QV_GLES2_STREAM", c.stream, 1);
		else
			unsetenv("QV_GLES2_STREAM");
		if (c.staging != nullptr)
			setenv("QV_GLES2_STAGING", c.staging, 1);
		else
			unsetenv("QV_GLES2_STAGING");
		g_GLES2.caps.pixelBuffers = c.pixelBuffers;
		g_GLES2.caps.mapBufferRange = c.mapRanges;

		TestSupport::RecentLogLines log;
		RageDisplay_GLES2::ChooseStreamingModes();
		EXPECT_EQ(log.Count(c.line), 1);
		EXPECT_EQ(g_GLES2.streamMode, c.mode);
		EXPECT_EQ(g_GLES2.staging, c.stagingOn);
	}
}
