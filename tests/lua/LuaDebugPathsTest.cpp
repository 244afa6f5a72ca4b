// Client paths to engine paths through the mount table and back, and the
// debuggee tree and evaluation outside any frame.

#include <gtest/gtest.h>

#include <algorithm>

#include "lua.h"
#include "lauxlib.h"

#include "LuaDebugHelpers.h"
#include "LuaDebuggeeNode.h"
#include "LuaManager.h"
#include "RageFileManager.h"
#include "RecentLogLines.h"
#include "TestSupport.h"

namespace
{
	class LuaDebugPaths : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			TestSupport::EnsureLog();
			FILEMAN = new RageFileManager("");
			TestSupport::WriteOsFile(m_dir / "Themes/a.lua", "x = 1");
		}
		void TearDown() override
		{
			delete FILEMAN;
			FILEMAN = nullptr;
		}
		TestSupport::TempDir m_dir;
	};
}

TEST_F(LuaDebugPaths, ClientPathsMatchFolderMountsWithoutRegardToCase)
{
	ASSERT_TRUE(FILEMAN->Mount("dir", m_dir.Path(), "/Game/"));
	ASSERT_TRUE(FILEMAN->Mount("dir", m_dir.Path(), "/Other/"));
	std::string client = m_dir / "THEMES\\a.lua";
	for (char &c : client)
		if (c == '/')
			c = '\\';
	std::vector<std::string> paths = LuaDebug::ClientPathToEnginePaths(client);
	std::sort(paths.begin(), paths.end()); // in the file manager's listing order
	EXPECT_EQ(paths, (std::vector<std::string>{"Game/THEMES/a.lua", "Other/THEMES/a.lua"}));
	EXPECT_TRUE(LuaDebug::ClientPathToEnginePaths("/elsewhere/a.lua").empty());
}

TEST_F(LuaDebugPaths, RootMountNeverMatches)
{
	ASSERT_TRUE(FILEMAN->Mount("dir", "/", "/Root/"));
	EXPECT_TRUE(LuaDebug::ClientPathToEnginePaths(m_dir / "Themes/a.lua").empty());
}

TEST_F(LuaDebugPaths, ChunkNamesToClientPaths)
{
	ASSERT_TRUE(FILEMAN->Mount("dir", m_dir.Path(), "/Game/"));
	EXPECT_EQ(LuaDebug::ChunkNameToClientPath("@/Game/Themes/a.lua"), m_dir / "Themes/a.lua");
	EXPECT_EQ(LuaDebug::ChunkNameToClientPath("@/Game/missing.lua"), "Game/missing.lua");
	EXPECT_EQ(LuaDebug::ChunkNameToClientPath("=stdin"), "");
	EXPECT_EQ(LuaDebug::ChunkNameToClientPath("x = 1"), "");
	EXPECT_EQ(LuaDebug::ChunkNameToClientPath("@"), "");
}

TEST(LuaDebugValueText, QuotingAndKinds)
{
	EXPECT_EQ(LuaDebug::QuoteLuaString(std::string("a\nb\x80\"\\\0z", 8)), "\"a\\nb\\128\\\"\\\\\\000z\"");
	new LuaManager;
	lua_State *L = LUA->Get();
	lua_pushnumber(L, 1.5);
	EXPECT_EQ(LuaDebug::LuaValueToString(L, -1, true), "1.5");
	EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER); // converted on a copy
	lua_pushstring(L, "s\n");
	EXPECT_EQ(LuaDebug::LuaValueToString(L, -1, false), "s\n");
	EXPECT_EQ(LuaDebug::LuaValueToString(L, -1, true), "\"s\\n\"");
	lua_newtable(L);
	EXPECT_EQ(LuaDebug::LuaValueToString(L, -1, true), "{...}");
	lua_pop(L, 3);
	LUA->Release(L);
	delete LUA;
	LUA = nullptr;
}

namespace
{
	// A thread node over a borrowed Lua thread, outside any stop: globals only.
	class LuaDebuggeeTree : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			TestSupport::EnsureLog();
			new LuaManager;
			L = LUA->Get();
			m_root.AddThread(1, L);
		}
		void TearDown() override
		{
			m_root.RemoveThread(1);
			lua_settop(L, 0);
			LUA->Release(L);
			delete LUA;
			LUA = nullptr;
		}
		void Run(const char *script)
		{
			ASSERT_EQ(luaL_dostring(L, script), 0);
		}
		LuaDebug::DebuggeeNode &Thread() { return m_root.FindThread(1); }

		LuaDebug::DebuggeeNode m_root;
		lua_State *L = nullptr;
	};
}

TEST_F(LuaDebuggeeTree, TableEntriesAndTheirKinds)
{
	Run("t = {10, 20, x = 1, [true] = 2, [1.5] = 3}; setmetatable(t, {})");
	LuaDebug::DebuggeeNode &t = Thread().GetGlobalsScope().FindVariable("t");
	ASSERT_TRUE(t.IsValid());
	std::vector<std::string> names;
	for (const auto &child : t.GetChildren())
		names.push_back(child->GetName());
	std::sort(names.begin(), names.end() - 1); // traversal order is Lua's; "__metatable" comes last
	EXPECT_EQ(names, (std::vector<std::string>{"1", "1", "2", "x", "__metatable"}));

	LuaDebug::DebuggeeNode &meta = t.FindVariable("__metatable");
	lua_pushnumber(L, 1);
	EXPECT_FALSE(meta.SetValue());
	lua_newtable(L);
	EXPECT_TRUE(meta.SetValue());
	EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaDebuggeeTree, ReferencesAreNumberedAndDroppedAtReset)
{
	LuaDebug::DebuggeeNode &thread = Thread();
	thread.GetChildren(); // Globals 1, References 2
	lua_pushstring(L, "kept");
	LuaDebug::DebuggeeNode &first = thread.AddReference();
	EXPECT_EQ(first.GetName(), "1");
	EXPECT_EQ(first.GetId(), 3);
	lua_pushnumber(L, 2);
	EXPECT_EQ(thread.AddReference().GetName(), "2");
	EXPECT_TRUE(first.PushValue());
	EXPECT_STREQ(lua_tostring(L, -1), "kept");
	lua_pop(L, 1);

	m_root.Reset();
	EXPECT_FALSE(m_root.GetNode(3).IsValid());
	EXPECT_EQ(Thread().GetChildren().size(), 2u); // listed again, numbered from 1
	EXPECT_EQ(m_root.GetNode(1).GetType(), LuaDebug::DebuggeeNode::Type::GlobalsScope);
}

TEST_F(LuaDebuggeeTree, EvaluateWithoutAFrameUsesTheGlobals)
{
	EXPECT_EQ(LuaDebug::Evaluate("y = 5", Thread()), 0);
	EXPECT_EQ(LuaDebug::Evaluate("y + 1", Thread()), 1);
	EXPECT_EQ(lua_tonumber(L, -1), 6);
	lua_pop(L, 1);

	EXPECT_EQ(LuaDebug::Evaluate("error({code = 7})", Thread()), -1);
	EXPECT_TRUE(lua_istable(L, -1)); // the raised value itself
	lua_pop(L, 1);
	EXPECT_EQ(LuaDebug::Evaluate("1 +", Thread()), -1);
	EXPECT_NE(std::string(lua_tostring(L, -1)).find("1 +"), std::string::npos); // named by its own text
	lua_pop(L, 1);
	EXPECT_EQ(lua_gettop(L), 0);
}
