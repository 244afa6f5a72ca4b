#include "RenderTestSupport.h"

#include "RageShader.h"

using ScriptShader = RenderTest;

// The shader list lives for the whole process, so each test uses its own paths.
TEST_F(ScriptShader, UnchangedFileGivesTheSameShaderChangedFileANewOne)
{
	TestSupport::WriteOsFile(m_Dir / "a.frag", "vec4 Shade() { return qv_Color; }");
	std::string err;
	RageShader *first = RageShader::Load("/a.frag", err);
	ASSERT_NE(first, nullptr) << err;
	EXPECT_EQ(RageShader::Load("/a.frag", err), first);

	TestSupport::WriteOsFile(m_Dir / "a.frag", "vec4 Shade() { return vec4(1.0); }");
	RageShader *second = RageShader::Load("/a.frag", err);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->GetId(), first->GetId() + 1);
	EXPECT_EQ(first->GetSource(), "vec4 Shade() { return qv_Color; }");
}

TEST_F(ScriptShader, MissingFileGivesNilAndTheError)
{
	ScopedDisplay<RageDisplay_Null> d;
	EXPECT_EQ(Run("local s, e = DISPLAY:LoadShader('/Themes/missing.frag'); return tostring(s) .. ', ' .. e"),
	          "nil, can't read /Themes/missing.frag");
}

TEST_F(ScriptShader, UniformsReplaceAndChain)
{
	ScopedDisplay<RageDisplay_Null> d;
	TestSupport::WriteOsFile(m_Dir / "u.frag", "vec4 Shade() { return vec4(offset, 0.0, 1.0); }");
	EXPECT_EQ(Run("local s = DISPLAY:LoadShader('/u.frag'); return s:uniform2f('offset', 1, 2):GetPath()"), "/u.frag");
	std::string err;
	RageShader *s = RageShader::Load("/u.frag", err);
	ASSERT_NE(s, nullptr);
	const RageShader::Uniform &u = s->GetUniforms().at("offset");
	EXPECT_EQ(u.count, 2);
	EXPECT_EQ((std::vector<float>(u.values, u.values + 4)), (std::vector<float>{1, 2, 0, 0}));
	const int gen = s->GetGeneration();
	Run("DISPLAY:LoadShader('/u.frag'):uniform1f('offset', 5)");
	EXPECT_EQ(s->GetUniforms().at("offset").count, 1);
	EXPECT_EQ(s->GetGeneration(), gen + 1);
	EXPECT_NE(Run("DISPLAY:LoadShader('/u.frag'):uniform1f('offset')").find("bad argument"), std::string::npos);
}

TEST_F(ScriptShader, The256thShaderIsRefused)
{
	for (int i = 0; i < 300; ++i)
		TestSupport::WriteOsFile(m_Dir / ("many" + std::to_string(i) + ".frag"), "vec4 Shade() { return vec4(0.0); }");
	std::string err;
	RageShader *last = nullptr;
	int i = 0;
	// Fill the list up to its limit with distinct files.
	while (true)
	{
		const std::string name = "many" + std::to_string(i++) + ".frag";
		RageShader *s = RageShader::Load("/" + name, err);
		if (s == nullptr)
		{
			EXPECT_EQ(err, "can't load /" + name + ": 255 shaders are already loaded");
			break;
		}
		last = s;
		ASSERT_LT(i, 300);
	}
	ASSERT_NE(last, nullptr);
	EXPECT_EQ(last->GetId(), 255);
}
