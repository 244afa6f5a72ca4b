#include "LuaTestFixture.h"

#include "PublishFileManager.h"
#include "RageFileManager.h"
#include "RageUtil.h"
#include "TestSupport.h"

namespace
{
// Scripts in a temporary folder mounted at "/Scripts/".
class LuaScriptFileTest : public LuaFixture
{
protected:
	void SetUp() override
	{
		LuaFixture::SetUp();
		FILEMAN = new RageFileManager("");
		ASSERT_TRUE(FILEMAN->Mount("dir", m_Dir.Path(), "/Scripts"));
	}
	void TearDown() override
	{
		delete FILEMAN;
		FILEMAN = nullptr;
		LuaFixture::TearDown();
	}
	void Write(const std::string &sName, const std::string &sText)
	{
		TestSupport::WriteOsFile(m_Dir / sName, sText);
		FILEMAN->FlushDirCache("/Scripts/");
	}

	TestSupport::TempDir m_Dir;
};
} // namespace

TEST_F(LuaScriptFileTest, RunsAScriptFile)
{
	Write("ok.lua", "ranFromFile = (ranFromFile or 0) + 1");
	EXPECT_TRUE(LuaRunScriptFile("/Scripts/ok.lua"));
	EXPECT_EQ(Eval("ranFromFile"), "1");
}

TEST_F(LuaScriptFileTest, FailingFileIsReportedAfterTheLockIsGiven)
{
	RecordingSubscriber errors("ScriptError");
	Write("bad.lua", "local level = 3\nerror('file-failure')");
	EXPECT_FALSE(LuaRunScriptFile("/Scripts/bad.lua"));
	ASSERT_EQ(errors.m_vsMessages.size(), 1u);
	EXPECT_EQ(errors.m_vsMessages[0].rfind("Lua runtime error: /Scripts/bad.lua:2: file-failure", 0), 0u)
		<< errors.m_vsMessages[0];
	EXPECT_NE(errors.m_vsMessages[0].find("main(level = 3)"), std::string::npos);

	Write("syntax.lua", "this is not lua");
	EXPECT_FALSE(LuaRunScriptFile("/Scripts/syntax.lua"));
	ASSERT_EQ(errors.m_vsMessages.size(), 2u);
	EXPECT_EQ(errors.m_vsMessages[1].rfind("Lua runtime error: /Scripts/syntax.lua:1:", 0), 0u);
}

TEST_F(LuaScriptFileTest, MissingFileIsLoggedNotRun)
{
	RecordingSubscriber errors("ScriptError");
	EXPECT_FALSE(LuaRunScriptFile("/Scripts/absent.lua"));
	EXPECT_TRUE(LogContains("GetFileContents(/Scripts/absent.lua)"));
	EXPECT_TRUE(errors.m_vsMessages.empty());
}

TEST_F(LuaScriptFileTest, ReadFileFromLua)
{
	Write("data.txt", "line one\nline two");
	EXPECT_EQ(Eval("lua.ReadFile('/Scripts/data.txt')"), "line one\nline two");
	EXPECT_EQ(Eval("select(2, lua.ReadFile('/Scripts/none.txt'))"), "error");
	EXPECT_EQ(Eval("lua.ReadFile('/Scripts/none.txt')"), "nil");
}

TEST_F(LuaScriptFileTest, ReadFileRefusesStoredCredentials)
{
	TestSupport::TempDir save;
	TestSupport::WriteOsFile(save / "Korrindale/Credentials/token.json", "secret");
	ASSERT_TRUE(FILEMAN->Mount("dir", save.Path(), "/Save"));
	for (const char *path : {"/Save/Korrindale/Credentials/token.json", "/save/korrindale/credentials/TOKEN.json",
		     "/Save/x/../Korrindale/Credentials/token.json"})
	{
		EXPECT_EQ(Eval(FormatString("lua.ReadFile('%s')", path)), "nil") << path;
		EXPECT_TRUE(LogContains(FormatString("Accessing %s from Lua is not allowed", path))) << path;
	}
}

TEST_F(LuaScriptFileTest, FileManagerIsPublished)
{
	EXPECT_EQ(Eval("FILEMAN"), "nil") << "the manager came after the Lua state";
	PublishFileManager();
	EXPECT_EQ(Eval("type(FILEMAN)"), "userdata");
	LUA->RebuildBindings();
	EXPECT_EQ(Eval("type(FILEMAN)"), "userdata");
	delete FILEMAN;
	FILEMAN = nullptr;
	PublishFileManager();
	EXPECT_EQ(Eval("FILEMAN"), "nil");
}
