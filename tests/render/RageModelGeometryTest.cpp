#include "RenderTestSupport.h"

#include "RageCompiledGeometry.h"
#include "RageModelGeometry.h"

#include <cfloat>

namespace
{
	// A MilkShape ASCII file with one mesh; the "Meshes:" line is line 3.
	std::string OneMesh(const std::string &name, const std::vector<std::string> &vertices,
	                    const std::vector<std::string> &triangles = {"0 0 1 2 0 0 0 1"})
	{
		std::string s = "// MilkShape 3D ASCII\n\nMeshes: 1\n\"" + name + "\" 0 -1\n" + std::to_string(vertices.size()) + "\n";
		for (const std::string &v : vertices)
			s += v + "\n";
		s += "1\n0 0 1\n" + std::to_string(triangles.size()) + "\n";
		for (const std::string &t : triangles)
			s += t + "\n";
		return s;
	}

	const std::vector<std::string> THREE = {"0 0 0 0 0 0 -1", "0 1 0 0 0 0 -1", "0 0 1 0 0 0 -1"};
}

class ModelGeometry : public RenderTest
{
protected:
	std::unique_ptr<RageModelGeometry> Load(const std::string &contents)
	{
		TestSupport::WriteOsFile(m_Dir / "model.txt", contents);
		auto g = std::make_unique<RageModelGeometry>();
		g->LoadMilkshapeAscii("/model.txt", false);
		return g;
	}
	ScopedDisplay<RageDisplay_Null> m_Display;
};

TEST_F(ModelGeometry, VertexFlagsSetTextureCoordinatesAndScale)
{
	auto g = Load(OneMesh("m", {"4 4 8 0 2 4 -1", "3 1 1 1 0.5 0.5 -1", "0 -1 -2 -3 0 0 -1"}));
	ASSERT_EQ(g->m_Meshes.size(), 1u);
	const auto &v = g->m_Meshes[0].Vertices;
	EXPECT_FLOAT_EQ(v[0].t.x, 2);
	EXPECT_FLOAT_EQ(v[0].t.y, 2);
	EXPECT_FLOAT_EQ(v[1].TextureMatrixScale.x, 0);
	EXPECT_FLOAT_EQ(v[1].TextureMatrixScale.y, 0);
	EXPECT_FLOAT_EQ(v[2].TextureMatrixScale.x, 1);
	EXPECT_FLOAT_EQ(g->m_vMins.x, -1);
	EXPECT_FLOAT_EQ(g->m_vMaxs.y, 8);
	EXPECT_FLOAT_EQ(v[0].n.z, 1);
	EXPECT_EQ(g->m_pCompiledGeometry->GetMeshInfo().size(), 1u);
}

TEST_F(ModelGeometry, SharedBoneMovesToTheMesh)
{
	auto shared = Load(OneMesh("m", {"0 0 0 0 0 0 2", "0 1 0 0 0 0 2", "0 0 1 0 0 0 2"}));
	EXPECT_EQ(shared->m_Meshes[0].m_iBoneIndex, 2);
	EXPECT_EQ(shared->m_Meshes[0].Vertices[0].bone, -1);
	EXPECT_FALSE(shared->HasPerVertexBones());

	auto mixed = Load(OneMesh("m", {"0 0 0 0 0 0 1", "0 1 0 0 0 0 2", "0 0 1 0 0 0 2"}));
	EXPECT_EQ(mixed->m_Meshes[0].m_iBoneIndex, -1);
	EXPECT_TRUE(mixed->HasPerVertexBones());
}

TEST_F(ModelGeometry, NoMeshSectionLeavesAnEmptyBox)
{
	for (const char *contents : {"// nothing\nFrames: 30\n", "Meshes: 0\nFrame: 1\n"})
	{
		auto g = Load(contents);
		EXPECT_TRUE(g->m_Meshes.empty());
		EXPECT_EQ(g->m_vMins.x, FLT_MAX);
	}
}

TEST_F(ModelGeometry, BrokenFilesWarnAndLoadNothing)
{
	struct Case
	{
		std::string contents;
		std::string warning;
	};
	const std::string name31(31, 'n');
	const std::vector<Case> cases = {
		{OneMesh(std::string(32, 'n'), THREE), "Parse error in \"/model.txt\" at line 3: \"\"" + std::string(32, 'n')},
		{OneMesh("m", {"0 0 0 0 0 0 -1", "0 1 0 0 0 0 -1", "0 0 1 0 x 0 -1"}), "Parse error in \"/model.txt\" at line 3: \"0 0 1 0 x 0 -1\"."},
		{OneMesh("m", THREE, {"0 0 1 3 0 0 0 1"}), "mesh \"m\" tri #0 accesses vertex 3, but we only have 3"},
		{OneMesh("m", THREE, {"0 0 1 2 0 0 1 1"}), "mesh \"m\" tri #0 accesses normal 1, but we only have 1"},
		{OneMesh("m", THREE) + "Meshes: 1\n", "Parse error in \"/model.txt\" at line"},
	};
	for (const Case &c : cases)
	{
		TestSupport::RecentLogLines log;
		auto g = Load(c.contents);
		EXPECT_TRUE(g->m_Meshes.empty()) << c.warning;
		EXPECT_EQ(log.Count(c.warning), 1) << c.warning;
		EXPECT_EQ(g->m_pCompiledGeometry->GetMeshInfo().size(), 0u);
	}

	auto ok = Load(OneMesh(name31, THREE));
	EXPECT_EQ(ok->m_Meshes.size(), 1u);

	TestSupport::RecentLogLines log;
	auto missing = std::make_unique<RageModelGeometry>();
	missing->LoadMilkshapeAscii("\\missing.txt", false);
	EXPECT_TRUE(missing->m_Meshes.empty());
	EXPECT_EQ(log.Count("RageModelGeometry::LoadMilkshapeAscii Could not open \"/missing.txt\""), 1);
}

TEST_F(ModelGeometry, TooManyVerticesIsRefused)
{
	std::string s = "Meshes: 2\n";
	for (int m = 0; m < 2; ++m)
	{
		s += "\"m\" 0 -1\n40000\n";
		for (int i = 0; i < 40000; ++i)
			s += "0 0 0 0 0 0 -1\n";
		s += "0\n0\n";
	}
	TestSupport::RecentLogLines log;
	auto g = Load(s);
	EXPECT_TRUE(g->m_Meshes.empty());
	EXPECT_EQ(log.Count("has more than 65536 vertices"), 1);
}

TEST_F(ModelGeometry, CountsBeyondTheFileAreRefusedBeforeAllocating)
{
	// The reproducers claim billions of meshes, vertices or triangles in a few
	// bytes; each count line is reported as the parse error of the section.
	struct Case
	{
		std::string contents;
		std::string warning;
	};
	const std::vector<Case> cases = {
		{TestSupport::ReadOsFile(TestSupport::FixturePath("repro/model_meshes_count.txt")), "\"Meshes: 2147483647\"."},
		{TestSupport::ReadOsFile(TestSupport::FixturePath("repro/model_vertices_count.txt")), "\"2000000000\"."},
		{TestSupport::ReadOsFile(TestSupport::FixturePath("repro/model_triangles_count.txt")), "\"2000000000\"."},
		// Past the range of int; more items than the rest of the file has lines for.
		{"Meshes: 99999999999999999999999\n", "\"Meshes: 99999999999999999999999\"."},
		{"Meshes: 2\n\"m\" 0 0\n0\n0\n0\n", "\"Meshes: 2\"."},
		{"Meshes: 1\n\"m\" 0 0\n40\n0 0 0\n", "\"40\"."},
		{"Meshes: 1\n\"m\" 0 0\n0\n0\n5\n0\n", "\"5\"."},
	};
	for (const Case &c : cases)
	{
		TestSupport::RecentLogLines log;
		auto g = Load(c.contents);
		EXPECT_TRUE(g->m_Meshes.empty()) << c.warning;
		EXPECT_EQ(log.Count("Parse error in \"/model.txt\" at line 1: " + c.warning), 1) << c.warning;
	}

	// Counts below zero still read no items, and a count the file can hold loads.
	auto negative = Load("Meshes: 1\n\"m\" 0 0\n-5\n-1\n-2\n");
	ASSERT_EQ(negative->m_Meshes.size(), 1u);
	EXPECT_TRUE(negative->m_Meshes[0].Vertices.empty());
	auto exact = Load("Meshes: 1\n\"m\" 0 0\n3\n" + THREE[0] + "\n" + THREE[1] + "\n" + THREE[2] + "\n1\n0 0 1\n1\n0 0 1 2 0 0 0 1");
	ASSERT_EQ(exact->m_Meshes.size(), 1u);
	EXPECT_EQ(exact->m_Meshes[0].Triangles.size(), 1u);
}
