// Model meshes in the OpenGL ES 2 renderer's buffers, plain and GPU-skinned.

#include <memory>

#include "GLES2TestSupport.h"
#include "ModelMesh.h"
#include "RageCompiledGeometryGLES2.h"

using namespace GLES2Testing;

namespace
{
// A square of side 2 with its top-left corner at (x, y), as two triangles.
ModelMesh Square(float x, float y)
{
	ModelMesh mesh;
	mesh.sName = "square";
	for (auto [dx, dy] : {std::pair{0.f, 0.f}, {2.f, 0.f}, {2.f, 2.f}, {0.f, 2.f}})
	{
		ModelVertex v;
		v.p = Vector3{x + dx, y + dy, 0};
		v.n = Vector3{0, 0, 1};
		v.t = Vector2{dx / 2, dy / 2};
		mesh.Vertices.push_back(v);
	}
	mesh.Triangles.push_back(ModelTriangle{{0, 1, 2}});
	mesh.Triangles.push_back(ModelTriangle{{0, 2, 3}});
	return mesh;
}

struct Skin
{
	std::vector<float> joints, weights;
};

// Every vertex of a mesh of n vertices fully on joint j.
Skin OneJoint(size_t n, float j)
{
	Skin s;
	for (size_t i = 0; i < n; ++i)
	{
		s.joints.insert(s.joints.end(), {j, 0, 0, 0});
		s.weights.insert(s.weights.end(), {1, 0, 0, 0});
	}
	return s;
}

class GLES2GeometryTest : public GLES2Test
{
protected:
	void SetUp() override
	{
		GLES2Test::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		// Two meshes side by side in a 4 x 2 picture.
		m_Meshes = {Square(0, 0), Square(2, 0)};
		m_pGeometry.reset(D().CreateCompiledGeometry());
		m_pGeometry->Set(m_Meshes, false);
	}
	void TearDown() override
	{
		m_pGeometry.reset();
		GLES2Test::TearDown();
	}

	// Draws the meshes into a 4 x 2 target in plain material red.
	std::unique_ptr<RageSurface> Draw(const std::vector<int> &meshes)
	{
		const TextureHandle t = BeginTarget(4, 2);
		D().SetMaterial(RageColor(1, 0, 0, 1), RageColor(0, 0, 0, 1), RageColor(0, 0, 0, 1), RageColor(0, 0, 0, 1), 0);
		for (int i : meshes)
			D().DrawCompiledGeometry(m_pGeometry.get(), i, m_Meshes);
		std::unique_ptr<RageSurface> img(EndTarget(t));
		D().DeleteTexture(t);
		return img;
	}

	static bool ArrayEnabled(int i)
	{
		GLint enabled = 0;
		glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
		return enabled != 0;
	}

	std::vector<ModelMesh> m_Meshes;
	std::unique_ptr<RageCompiledGeometry> m_pGeometry;
};

const Rgba RED{255, 0, 0, 255};
const Rgba NONE{0, 0, 0, 0};
} // namespace

TEST_F(GLES2GeometryTest, EachMeshDrawsFromItsOwnPartOfTheBuffers)
{
	std::unique_ptr<RageSurface> img = Draw({1});
	EXPECT_TRUE(Near(PixelAt(img.get(), 0, 0), NONE)) << PixelAt(img.get(), 0, 0);
	EXPECT_TRUE(Near(PixelAt(img.get(), 3, 1), RED)) << PixelAt(img.get(), 3, 1);
	EXPECT_FALSE(ArrayEnabled(2)); // no vertex colours
}

TEST_F(GLES2GeometryTest, MeshWithoutSkinDataDrawsUnskinned)
{
	// A bone that would move the mesh out of the picture.
	Matrix4 away = IdentityMatrix;
	away.m[12] = 100;
	D().SetBoneMatrices(&away, 1);
	std::unique_ptr<RageSurface> img = Draw({0});
	EXPECT_TRUE(Near(PixelAt(img.get(), 1, 1), RED));
}

TEST_F(GLES2GeometryTest, IdentityBonesDrawTheSamePixelsAsNoSkinning)
{
	const std::unique_ptr<RageSurface> plain = Draw({0, 1});

	const Skin skin = OneJoint(4, 0);
	m_pGeometry->SetSkinData(0, skin.joints, skin.weights);
	m_pGeometry->SetSkinData(1, skin.joints, skin.weights);
	D().SetBoneMatrices(&IdentityMatrix, 1);
	const std::unique_ptr<RageSurface> skinned = Draw({0, 1});
	EXPECT_FALSE(ArrayEnabled(5));
	EXPECT_FALSE(ArrayEnabled(6));
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 4; ++x)
			EXPECT_TRUE(Near(PixelAt(plain.get(), x, y), PixelAt(skinned.get(), x, y))) << x << "," << y;
}

TEST_F(GLES2GeometryTest, BonesMoveSkinnedVertices)
{
	// Joint 1 moves mesh 0 two pixels to the right; joint 0 stays put.
	Matrix4 bones[2] = {IdentityMatrix, IdentityMatrix};
	bones[1].m[12] = 2;
	const Skin skin = OneJoint(4, 1);
	m_pGeometry->SetSkinData(0, skin.joints, skin.weights);
	D().SetBoneMatrices(bones, 2);
	std::unique_ptr<RageSurface> img = Draw({0});
	EXPECT_TRUE(Near(PixelAt(img.get(), 0, 1), NONE)) << PixelAt(img.get(), 0, 1);
	EXPECT_TRUE(Near(PixelAt(img.get(), 3, 1), RED)) << PixelAt(img.get(), 3, 1);

	// With the bones switched off the mesh is where it was loaded.
	D().SetBoneMatrices(nullptr, 0);
	img = Draw({0});
	EXPECT_TRUE(Near(PixelAt(img.get(), 0, 1), RED));
}

TEST_F(GLES2GeometryTest, SkinDataOfTheWrongSizeOrMeshIsIgnored)
{
	auto *gles = dynamic_cast<RageCompiledGeometryGLES2 *>(m_pGeometry.get());
	ASSERT_NE(gles, nullptr);
	const Skin good = OneJoint(4, 0);
	const Skin shortSkin = OneJoint(3, 0);
	m_pGeometry->SetSkinData(0, shortSkin.joints, shortSkin.weights);
	m_pGeometry->SetSkinData(0, good.joints, shortSkin.weights);
	m_pGeometry->SetSkinData(2, good.joints, good.weights);
	m_pGeometry->SetSkinData(-1, good.joints, good.weights);
	EXPECT_FALSE(gles->HasSkinData(0));
	EXPECT_FALSE(gles->HasSkinData(1));
	m_pGeometry->SetSkinData(1, good.joints, good.weights);
	EXPECT_FALSE(gles->HasSkinData(0));
	EXPECT_TRUE(gles->HasSkinData(1));
}

TEST_F(GLES2GeometryTest, TextureMatrixScaleArrayIsOnlyForMeshesThatNeedIt)
{
	std::vector<ModelMesh> meshes = {Square(0, 0)};
	for (ModelVertex &v : meshes[0].Vertices)
		v.TextureMatrixScale = Vector2{0, 0};
	std::unique_ptr<RageCompiledGeometry> scaled(D().CreateCompiledGeometry());
	scaled->Set(meshes, false);
	ASSERT_TRUE(scaled->AnyNeedsTextureMatrixScale());

	const TextureHandle t = BeginTarget(4, 2);
	D().DrawCompiledGeometry(scaled.get(), 0, meshes);
	EXPECT_TRUE(ArrayEnabled(4));
	D().DrawCompiledGeometry(m_pGeometry.get(), 0, m_Meshes);
	EXPECT_FALSE(ArrayEnabled(4));
	// Streamed sprites never use the array.
	DrawQuad(0, 0, 1, 1, RED);
	EXPECT_FALSE(ArrayEnabled(4));
	std::unique_ptr<RageSurface> img(EndTarget(t));
	D().DeleteTexture(t);
}

TEST_F(GLES2GeometryTest, EmptyGeometryAllocatesAndDrawsNothing)
{
	std::vector<ModelMesh> none;
	std::unique_ptr<RageCompiledGeometry> empty(D().CreateCompiledGeometry());
	empty->Set(none, false);
	std::vector<ModelMesh> bare = {ModelMesh{}};
	std::unique_ptr<RageCompiledGeometry> noTriangles(D().CreateCompiledGeometry());
	noTriangles->Set(bare, false);
	PrimitiveCounter counter;
	noTriangles->Draw(0);
	EXPECT_EQ(counter.Count(), 0u);
}
