// Scripts' file handles ("RageFile", RageFileUtil) and the Lua class of FILEMAN.

#include "LuaTestFixture.h"

#include <algorithm>

#include "PublishFileManager.h"
#include "RageFileManager.h"
#include "TestSupport.h"
#include "ZipImageForLua.h"

class LuaFileAccessTest : public LuaFixture
{
protected:
	void SetUp() override
	{
		LuaFixture::SetUp();
		FILEMAN = new RageFileManager("");
		ASSERT_TRUE(FILEMAN->Mount("dir", m_Dir.Path(), "/"));
		FILEMAN->ProtectPath("Save/Preferences.ini");
		PublishFileManager();
	}
	void TearDown() override
	{
		delete FILEMAN;
		FILEMAN = nullptr;
		LuaFixture::TearDown();
	}

	void Put(const std::string &path, const std::string &text)
	{
		TestSupport::WriteOsFile(m_Dir / path, text);
		FILEMAN->FlushDirCache();
	}
	std::string Get(const std::string &path) { return TestSupport::ReadOsFile(m_Dir / path); }

	TestSupport::TempDir m_Dir;
};

TEST_F(LuaFileAccessTest, WrittenLinesReadBack)
{
	ASSERT_EQ(Run("local f = RageFileUtil.CreateRageFile()\n"
		      "assert(f:Open('/Save/notes.txt', 2))\n"
		      "f:PutLine('a'); f:Write('b'); f:Close(); f:destroy()"),
		  "");
	EXPECT_EQ(Get("Save/notes.txt"), "a\r\nb");
	std::vector<std::string> names;
	FILEMAN->GetDirListing("/Save/*", names, false, false);
	EXPECT_EQ(names, (std::vector<std::string>{"notes.txt"})); // no temporary file left

	EXPECT_EQ(Eval("(function() local f = RageFileUtil.CreateRageFile(); f:Open('/Save/notes.txt', 1)\n"
		       "local r = f:GetLine() .. ',' .. f:GetLine() .. ',' .. f:GetLine() .. ',' .. tostring(f:AtEOF())\n"
		       "f:destroy(); return r end)()"),
		  "a,b,,true");
}

TEST_F(LuaFileAccessTest, ZeroBytesAndChaining)
{
	Put("z.bin", std::string("x\0y\nrest", 8));
	EXPECT_EQ(Eval("(function() local f = RageFileUtil.CreateRageFile(); f:Open('/z.bin', 1)\n"
		       "local all = f:Read(); f:Seek(0); local line = f:GetLine()\n"
		       "local same = f:Flush() == f; f:destroy(); return #all .. ',' .. line .. ',' .. tostring(same) end)()"),
		  "8,x,true");
}

TEST_F(LuaFileAccessTest, PreconditionsAreLuaErrors)
{
	const std::string notOpen = Run("RageFileUtil.CreateRageFile():Tell()");
	// The message's first line; a traceback follows it.
	EXPECT_TRUE(notOpen.substr(0, notOpen.find('\n')).ends_with(":1: File '' is not open.")) << notOpen;
	Put("r.txt", "r");
	EXPECT_TRUE(Run("local f = RageFileUtil.CreateRageFile(); f:Open('/r.txt', 1); f:Write('x')")
			    .find("is not open for writing.") != std::string::npos);
	EXPECT_NE(Run("local f = RageFileUtil.CreateRageFile(); f:Open('/r.txt', 1); f:Seek(-1)")
			  .find("the offset must not be negative"),
		  std::string::npos);
	EXPECT_TRUE(Run("local f = RageFileUtil.CreateRageFile(); f:destroy(); f:GetError()").find("stale RageFile") !=
		    std::string::npos);
}

TEST_F(LuaFileAccessTest, ProtectedAndCredentialFilesAreRefused)
{
	Put("Save/Preferences.ini", "[Options]");
	Put("Save/Korrindale/Credentials/token", "secret");
	EXPECT_EQ(Eval("RageFileUtil.CreateRageFile():Open('/Save/Preferences.ini', 2)"), "false");
	EXPECT_TRUE(LogContains("Writing to /Save/Preferences.ini is not allowed"));
	EXPECT_EQ(Eval("RageFileUtil.CreateRageFile():Open('/Save/Preferences.ini', 1)"), "true");
	EXPECT_EQ(Get("Save/Preferences.ini"), "[Options]");

	for (const char *path : {"/Save/Korrindale/Credentials/token", "/save/KORRINDALE/credentials/token",
				 "/Save/x/../Korrindale/Credentials/token"})
	{
		EXPECT_EQ(Eval(std::string("RageFileUtil.CreateRageFile():Open('") + path + "', 1)"), "false") << path;
		EXPECT_TRUE(LogContains(std::string("Accessing ") + path + " from Lua is not allowed")) << path;
	}
}

TEST_F(LuaFileAccessTest, WriteRule)
{
	struct Case
	{
		const char *path;
		bool allowed;
	} cases[] = {
		{"Save\\\\Stats.xml", true},
		{"/Songs/x.txt", true},
		{"/Save/../Themes/x", false},
		{"/Save/a..b", false},
		{"/SAVE/preferences.INI", false},
		{"/Themes/x", false},
	};
	for (const Case &c : cases)
	{
		Put("Save/Stats.xml", "s");
		Put("Save/a..b", "s");
		Put("Save/Preferences.ini", "p");
		Put("Songs/x.txt", "x");
		Put("Themes/x", "t");
		EXPECT_EQ(Eval(std::string("FILEMAN:Remove('") + c.path + "')"), c.allowed ? "true" : "false") << c.path;
		if (!c.allowed)
			EXPECT_TRUE(LogContains("Changing " + std::string(c.path) + " from Lua is not allowed")) << c.path;
	}
	EXPECT_EQ(Get("Themes/x"), "t");
	EXPECT_EQ(Get("Save/a..b"), "s");
}

TEST_F(LuaFileAccessTest, CopyMoveAndFolders)
{
	Put("Save/a.txt", "a");
	EXPECT_EQ(Eval("FILEMAN:Copy('/Save/a.txt', '/Save/Preferences.ini')"), "false");
	EXPECT_TRUE(LogContains("Overwriting /Save/Preferences.ini is not allowed"));
	EXPECT_EQ(Eval("FILEMAN:Copy('/Save/a.txt', '/Themes/x')"), "true");
	EXPECT_EQ(Get("Themes/x"), "a");

	EXPECT_EQ(Eval("FILEMAN:Move('/Save/a.txt', '/Themes/y')"), "false");
	EXPECT_TRUE(LogContains("Changing /Themes/y from Lua is not allowed"));
	EXPECT_EQ(Eval("FILEMAN:Move('/Save/a.txt', '/Songs/a.txt')"), "true");
	EXPECT_EQ(Get("Songs/a.txt"), "a");

	EXPECT_EQ(Eval("FILEMAN:CreateDir('/Save/New')"), "true");
	EXPECT_EQ(Eval("FILEMAN:IsADirectory('/Save/New/')"), "true");
	EXPECT_EQ(Eval("FILEMAN:CreateDir('/Save/New')"), "true");
	Put("Save/Old/x/y.txt", "y");
	EXPECT_EQ(Eval("FILEMAN:DeleteRecursive('/Save/Old')"), "true");
	EXPECT_EQ(Eval("FILEMAN:DoesFileExist('/Save/Old')"), "false");
	EXPECT_EQ(Eval("FILEMAN:GetFileSizeBytes('/none')"), "-1");
	EXPECT_EQ(Eval("FILEMAN:IsAFile('/Songs/a.txt')"), "true");
}

TEST_F(LuaFileAccessTest, DirListingArguments)
{
	Put("L/f.txt", "f");
	Put("L/d/x", "x");
	EXPECT_EQ(Eval("table.concat(FILEMAN:GetDirListing('/L/*'), ',')"), "d,f.txt");
	EXPECT_EQ(Eval("table.concat(FILEMAN:GetDirListing('/L/*', true, nil), ',')"), "d");
	EXPECT_EQ(Eval("table.concat(FILEMAN:GetDirListing('/L/*', false, true), ',')"), "/L/d,/L/f.txt");
	const std::string error = Run("FILEMAN:GetDirListing('/L/*', true)");
	EXPECT_NE(error.find("boolean expected, got no value"), std::string::npos) << error;
	EXPECT_NE(Run("FILEMAN.DoesFileExist('/L/f.txt')").find("RageFileManager expected"), std::string::npos);
}

TEST_F(LuaFileAccessTest, CredentialFolderIsOutOfReachForEveryArgument)
{
	Put("Save/Korrindale/Credentials/token", "secret");
	Put("Save/Korrindale/other.txt", "o");
	const char *calls[] = {
		"FILEMAN:DoesFileExist('/Save/Korrindale/Credentials/token')",
		"FILEMAN:GetFileSizeBytes('/Save/Korrindale/Credentials/token') ~= -1",
		"#FILEMAN:GetDirListing('/Save/Korrindale/Credentials/*') > 0",
		"FILEMAN:Copy('/Save/Korrindale/Credentials/token', '/Songs/stolen')",
		"FILEMAN:Copy('/Save/Korrindale/other.txt', '/Save/Korrindale/Credentials/token')",
		"FILEMAN:Move('/Save/Korrindale', '/Songs/k')",
		"FILEMAN:Remove('/Save/Korrindale/Credentials/token')",
		"FILEMAN:DeleteRecursive('/Save')",
		"FILEMAN:Zip('/Save/', '/Songs/save.zip')",
	};
	for (const char *call : calls)
		EXPECT_EQ(Eval(call), "false") << call;
	EXPECT_EQ(Get("Save/Korrindale/Credentials/token"), "secret");
	EXPECT_EQ(Get("Songs/stolen"), "");
	EXPECT_TRUE(LogContains("Accessing /Save/Korrindale/Credentials/token from Lua is not allowed"));
	EXPECT_EQ(Eval("FILEMAN:DoesFileExist('/Save/Korrindale/other.txt')"), "true");
}

TEST_F(LuaFileAccessTest, ZipAndUnzipFromScripts)
{
	Put("Save/Pack/a.txt", "a");
	Put("Save/Pack/Cache/c.txt", "c");
	EXPECT_EQ(Eval("FILEMAN:Zip('/Save/Pack', '/Songs/pack.zip', {'cache'})"), "true");
	EXPECT_EQ(Eval("FILEMAN:Unzip('/Songs/pack.zip', '/Songs/Unpacked')"), "true");
	EXPECT_EQ(Get("Songs/Unpacked/a.txt"), "a");
	EXPECT_EQ(Eval("FILEMAN:DoesFileExist('/Songs/Unpacked/Cache')"), "false");

	// An archive that would overwrite the credentials from a script.
	Put("Songs/evil.zip", ZipImageForLua::OneStoredMember("Korrindale/Credentials/token", "forged"));
	Put("Save/Korrindale/Credentials/token", "secret");
	EXPECT_EQ(Eval("FILEMAN:Unzip('/Songs/evil.zip', '/Save/')"), "true");
	EXPECT_EQ(Get("Save/Korrindale/Credentials/token"), "secret");
	EXPECT_TRUE(LogContains("Overwriting /Save/Korrindale/Credentials/token is not allowed"));
}
