#include <gtest/gtest.h>

#include "ArchHooks.h"
#include "LuaManager.h"
#include "RageFileManager.h"
#include "RecentLogLines.h"
#include "TestSupport.h"

#include "lua.h"
#include "lauxlib.h"

#include <filesystem>

using TestSupport::RecentLogLines;
using TestSupport::TempDir;

namespace
{
	// A platform that provides only what every platform must.
	class BareHooks : public ArchHooks
	{
	public:
		float GetScreenAspectRatio() const override { return 1.0f; }
	};
}

TEST(ArchHooksDefaults, BasePlatformAnswersSafely)
{
	TestSupport::EnsureLog();
	BareHooks hooks;
	EXPECT_EQ(hooks.GetArchName(), "generic");
	EXPECT_FALSE(hooks.AnotherInstanceRunning(0, nullptr));
	EXPECT_FALSE(hooks.CanChooseFolder());
	EXPECT_EQ(hooks.ChooseFolder("t", "/"), "");
	EXPECT_EQ(hooks.ResolveFolderReference("x"), "");
	EXPECT_TRUE(hooks.AppHasFocus());

	RecentLogLines log;
	EXPECT_EQ(hooks.GetClipboard(), "");
	EXPECT_EQ(hooks.GetClipboard(), "");
	EXPECT_EQ(log.Count("WARNING: ArchHooks: GetClipboard() NOT IMPLEMENTED"), 2);
}

TEST(ArchHooksFocus, ChangeIsLoggedAndTakenOnce)
{
	TestSupport::EnsureLog();
	BareHooks hooks;
	RecentLogLines log;
	hooks.SetAppFocus(true);
	EXPECT_FALSE(hooks.TakeFocusChange());
	EXPECT_EQ(log.Count("App "), 0);

	hooks.SetAppFocus(false);
	EXPECT_FALSE(hooks.AppHasFocus());
	hooks.SetAppFocus(true);
	EXPECT_TRUE(hooks.TakeFocusChange());
	EXPECT_FALSE(hooks.TakeFocusChange());

	const std::vector<std::string> lines = log.Lines();
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_NE(lines[0].find("App doesn't have focus"), std::string::npos);
	EXPECT_NE(lines[1].find("App has focus"), std::string::npos);
}

TEST(ArchHooksFlags, RequestsAreTakenOnce)
{
	ArchHooks::RequestWindowToggle();
	ArchHooks::RequestWindowToggle();
	EXPECT_TRUE(ArchHooks::TakeWindowToggleRequest());
	EXPECT_FALSE(ArchHooks::TakeWindowToggleRequest());

	EXPECT_FALSE(ArchHooks::TakeDisplayResized());
	ArchHooks::ReportDisplayResized();
	EXPECT_TRUE(ArchHooks::TakeDisplayResized());
	EXPECT_FALSE(ArchHooks::TakeDisplayResized());
}

class ArchHooksLua : public testing::Test
{
protected:
	void SetUp() override
	{
		FILEMAN = new RageFileManager("korrtest");
		LUA = new LuaManager;
		ArchHooks::RegisterWithLua();
	}
	void TearDown() override
	{
		delete LUA;
		LUA = nullptr;
		delete FILEMAN;
		FILEMAN = nullptr;
	}
	// Runs a chunk returning one value and gives its text.
	std::string Run(const std::string &chunk)
	{
		lua_State *L = LUA->Get();
		std::string result;
		if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
			result = std::string("error: ") + lua_tostring(L, -1);
		else if (lua_isboolean(L, -1))
			result = lua_toboolean(L, -1) ? "true" : "false";
		else if (lua_isstring(L, -1))
			result = lua_tostring(L, -1);
		lua_settop(L, 0);
		LUA->Release(L);
		return result;
	}
};

TEST_F(ArchHooksLua, HooksGlobalAnswersItsMethods)
{
	EXPECT_EQ(Run("return HOOKS:AppHasFocus()"), "true");
	EXPECT_EQ(Run("return HOOKS:GetArchName()"), "Unix");
	EXPECT_EQ(Run("local t = HOOKS:GetSongsFolder() return tostring(t.FilesApp) .. '|' .. t.Device .. '|' .. t.Path"),
		"false||");
	EXPECT_EQ(Run("return tostring(HOOKS):match('^ArchHooks %(') ~= nil"), "true");
	EXPECT_NE(Run("return HOOKS.GetArchName(42)").find("error: "), std::string::npos);
}

TEST_F(ArchHooksLua, SongsFolderIsTheMountedFolderWithoutTrailingSlash)
{
	TempDir dir;
	std::filesystem::create_directories(dir / "Songs");
	for (const FolderMount &mount : ArchHooks::UserFolderMounts(dir.Path()))
		FILEMAN->Mount(mount.type, mount.root, mount.mountPoint);
	EXPECT_EQ(HOOKS->GetSongsFolderInfo().Path, dir / "Songs");
	EXPECT_EQ(Run("return HOOKS:GetSongsFolder().Path"), dir / "Songs");
}

TEST(ArchHooksMounts, PortableModeMountsTheProgramsOwnFolders)
{
	const std::vector<FolderMount> mounts = ArchHooks::ProgramFolderMounts("/opt/korr", true);
	ASSERT_EQ(mounts.size(), 18u);
	EXPECT_EQ(mounts[0].type, "dirro");
	EXPECT_EQ(mounts[0].root, "/opt/korr");
	EXPECT_EQ(mounts[0].mountPoint, "/");
	EXPECT_EQ(mounts[1].type, "dir");
	EXPECT_EQ(mounts[1].root, "/opt/korr/Announcers");
	EXPECT_EQ(mounts[1].mountPoint, "/Announcers");
	EXPECT_EQ(mounts[17].root, "/opt/korr/Themes");
	for (const FolderMount &mount : mounts)
		EXPECT_NE(mount.mountPoint, "/Data");

	EXPECT_EQ(ArchHooks::ProgramFolderMounts("/opt/korr", false).size(), 1u);
	const std::vector<FolderMount> user = ArchHooks::UserFolderMounts("/home/ann//.korrindale");
	ASSERT_EQ(user.size(), 17u);
	EXPECT_EQ(user[12].root, "/home/ann//.korrindale/Save");
	EXPECT_EQ(user[12].mountPoint, "/Save");
}
