#include "GlRenderTestSupport.h"

#include "InvalidateObject.h"
#include "OpenGLShaders.h"
#include "RageCompiledGeometryHWOGL.h"
#include "RenderTarget_FramebufferObject.h"

namespace
{
	ModelVertex Vertex(float x, float y, float u = 0, float v = 0, float scale = 1)
	{
		ModelVertex mv;
		mv.p = Vector3(x, y, 0);
		mv.n = Vector3(0, 0, 1);
		mv.t = Vector2(u, v);
		mv.TextureMatrixScale = Vector2(scale, scale);
		return mv;
	}

	ModelTriangle Triangle(uint16_t a, uint16_t b, uint16_t c)
	{
		ModelTriangle t;
		t.nVertexIndices[0] = a;
		t.nVertexIndices[1] = b;
		t.nVertexIndices[2] = c;
		return t;
	}

	// A quad between x0 and x1 over the full height, every vertex with the
	// same texture coordinate and texture-matrix scale.
	ModelMesh QuadMesh(float x0, float x1, float u = 0.25f, float scale = 1)
	{
		ModelMesh m;
		m.Vertices = {Vertex(x0, -1, u, 0.5f, scale), Vertex(x1, -1, u, 0.5f, scale), Vertex(x1, 1, u, 0.5f, scale),
		              Vertex(x0, 1, u, 0.5f, scale)};
		m.Triangles = {Triangle(0, 1, 2), Triangle(0, 2, 3)};
		return m;
	}

	enum class Kind
	{
		Client,
		Buffers
	};
	std::unique_ptr<RageCompiledGeometry> Make(Kind k)
	{
		if (k == Kind::Buffers)
			return std::make_unique<RageCompiledGeometryHWOGL>();
		return std::make_unique<RageCompiledGeometrySWOGL>();
	}
	const char *Name(Kind k) { return k == Kind::Buffers ? "buffers" : "client memory"; }

	using Pixel = std::array<uint8_t, 4>;
	const Pixel RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLACK{0, 0, 0, 255}, WHITE{255, 255, 255, 255};
}

class OpenGLCompiledGeometry : public GlRenderTest
{
protected:
	void SetUp() override
	{
		GlRenderTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		StartTarget();
	}
	void StartTarget()
	{
		m_pTarget = StartDrawingIntoNewTarget(16);
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_LIGHTING);
		ResetMatrices();
		glColor4f(1, 0, 0, 1);
	}
	void TearDown() override
	{
		m_pTarget.reset();
		GlRenderTest::TearDown();
	}

	std::unique_ptr<RenderTarget_FramebufferObject> m_pTarget;
};

TEST_F(OpenGLCompiledGeometry, DrawsOnlyTheAskedMeshAtItsPlace)
{
	for (Kind k : {Kind::Client, Kind::Buffers})
	{
		StartTarget();
		// The second mesh's indices start at 0 in the mesh and must be
		// raised past the first mesh's vertices.
		const std::vector<ModelMesh> meshes = {QuadMesh(-1, 0), QuadMesh(0, 1)};
		auto g = Make(k);
		g->Set(meshes, false);
		g->Draw(1);
		EXPECT_EQ(ReadPixel(12, 8), RED) << Name(k);
		EXPECT_EQ(ReadPixel(3, 8), BLACK) << Name(k);
		g->Draw(0);
		EXPECT_EQ(ReadPixel(3, 8), RED) << Name(k);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << Name(k);
	}
}

TEST_F(OpenGLCompiledGeometry, BufferedGeometryDrawsAgainAfterANewContext)
{
	RageCompiledGeometryHWOGL g;
	g.Set({QuadMesh(0, 1)}, false);

	m_pTarget->ForgetGLNames();
	ASSERT_NO_FATAL_FAILURE(RecreateContext());
	InvalidateObject::InvalidateAll();
	StartTarget();

	g.Draw(0);
	EXPECT_EQ(ReadPixel(12, 8), RED);
	EXPECT_EQ(ReadPixel(3, 8), BLACK);
}

TEST_F(OpenGLCompiledGeometry, EmptyMeshesDrawNothing)
{
	ModelMesh noVertices;
	noVertices.Triangles = {Triangle(0, 1, 2)};
	for (Kind k : {Kind::Client, Kind::Buffers})
	{
		auto empty = Make(k);
		empty->Set({}, false);
		EXPECT_EQ(empty->GetTotalVertices(), 0u);
		auto g = Make(k);
		g->Set({QuadMesh(0, 1), ModelMesh()}, false);
		g->Draw(1);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << Name(k);
	}
	RageCompiledGeometryHWOGL g;
	g.Set({noVertices}, false);
	g.Draw(0);
	EXPECT_EQ(ReadPixel(8, 8), BLACK);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The texture is red on its left half and green on its right; the texture
// matrix moves coordinates half a texture right. Vertices with scale 0 must
// not move, with scale 1 they move fully.
TEST_F(OpenGLCompiledGeometry, TextureMatrixScaleTakesEffectWithAndWithoutTheProgram)
{
	struct Case
	{
		Kind kind;
		bool removeProgram;
		float scale;
		Pixel expected;
	};
	const Case cases[] = {
		{Kind::Buffers, false, 1, GREEN}, {Kind::Buffers, false, 0, RED}, {Kind::Client, false, 0, RED},
		{Kind::Client, false, 1, GREEN},  {Kind::Buffers, true, 0, RED}, // the file stays removed

	};
	for (const Case &c : cases)
	{
		if (c.removeProgram)
			std::filesystem::remove(ShaderFolder() / "Texture matrix scaling.vert");
		InitShaders();
		EXPECT_EQ(GetTextureMatrixScalingProgram() != 0, !c.removeProgram);
		StartTarget();

		const GLuint tex = MakeTextureFrom({255, 0, 0, 255, 0, 255, 0, 255}, 2);
		glActiveTextureARB(GL_TEXTURE0_ARB);
		glEnable(GL_TEXTURE_2D);
		glBindTexture(GL_TEXTURE_2D, tex);
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
		glMatrixMode(GL_TEXTURE);
		glLoadIdentity();
		glTranslatef(0.5f, 0, 0);

		auto g = Make(c.kind);
		g->Set({QuadMesh(-1, 1, 0.25f, c.scale)}, false);
		g->Draw(0);
		glUseProgramObjectARB(0);
		glDisable(GL_TEXTURE_2D);
		EXPECT_EQ(ReadPixel(8, 8), c.expected)
			<< Name(c.kind) << " scale " << c.scale << (c.removeProgram ? " without program" : "");
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		g.reset();
		glDeleteTextures(1, &tex);
	}
}
