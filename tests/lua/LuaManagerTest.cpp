#include "LuaTestFixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "LuaReference.h"
#include "RageException.h"

using LuaManagerTest = LuaFixture;

TEST_F(LuaManagerTest, NestedGetGivesAnotherThreadAndLocksOnce)
{
	lua_State *pOuter = LUA->Get();
	lua_State *pInner = LUA->Get();
	EXPECT_NE(pOuter, pInner);

	std::atomic<bool> bOtherGotIt{false};
	std::thread other([&] {
		lua_State *L = LUA->Get();
		bOtherGotIt = true;
		LUA->Release(L);
	});

	LUA->Release(pInner);
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_FALSE(bOtherGotIt) << "the inner Release must not unlock";

	LUA->Release(pOuter);
	EXPECT_EQ(pOuter, nullptr);
	other.join();
	EXPECT_TRUE(bOtherGotIt);
}

TEST_F(LuaManagerTest, ReleasedThreadIsHandedOutAgain)
{
	lua_State *p1 = LUA->Get();
	lua_State *pSaved = p1;
	LUA->Release(p1);
	lua_State *p2 = LUA->Get();
	EXPECT_EQ(p2, pSaved);
	LUA->Release(p2);
}

TEST_F(LuaManagerTest, ReleasingWithValuesOnTheStackIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			lua_State *L = LUA->Get();
			lua_pushnil(L);
			LUA->Release(L);
		},
		::testing::ExitedWithCode(1), "Assertion 'lua_gettop\\(p\\) == 0' failed");
}

TEST_F(LuaManagerTest, ReleaseLockTemporarilyLetsAnotherThreadIn)
{
	lua_State *L = LUA->Get();
	LUA->ReleaseLockTemporarily();
	auto result = std::async(std::launch::async, [] {
		lua_State *p = LUA->Get();
		LUA->Release(p);
		return true;
	});
	EXPECT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	LUA->RetakeLock();
	LUA->Release(L);
}

TEST_F(LuaManagerTest, SetAndUnsetGlobals)
{
	LUA->SetGlobal("SomeInt", 42);
	LUA->SetGlobal("SomeText", std::string("a\0b", 3));
	EXPECT_EQ(Eval("SomeInt"), "42");
	EXPECT_EQ(Eval("#SomeText"), "3");
	LUA->UnsetGlobal("SomeInt");
	EXPECT_EQ(Eval("SomeInt"), "nil");
}

namespace
{
int g_iLateRuns = 0;
void LateRegistered(lua_State *) { ++g_iLateRuns; }
void RegistersAnother(lua_State *)
{
	static bool bAdded = false;
	if (!bAdded)
	{
		bAdded = true;
		LuaManager::AddRegisterFunction(LateRegistered);
	}
}
} // namespace

TEST_F(LuaManagerTest, RegisterFunctionAddedDuringRebuildRunsInThatPass)
{
	LuaManager::AddRegisterFunction(RegistersAnother);
	g_iLateRuns = 0;
	LUA->RebuildBindings();
	EXPECT_EQ(g_iLateRuns, 1);
}

TEST_F(LuaManagerTest, OnlyTheSafeLibrariesAreOpen)
{
	EXPECT_EQ(Eval("type(math.floor) .. type(string.format) .. type(table.insert) .. type(debug.traceback)"),
		  "functionfunctionfunctionfunction");
	EXPECT_EQ(Eval("type(io) .. type(os) .. type(require)"), "nilnilnil");
}

namespace
{
std::string ReadThreadVariable(const std::string &sName)
{
	lua_State *L = LUA->Get();
	lua_pushstring(L, sName.c_str());
	LuaThreadVariable::GetThreadVariable(L);
	std::string s = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
	lua_pop(L, 1);
	LUA->Release(L);
	return s;
}

bool ThreadTableHasEntry()
{
	lua_State *L = LUA->Get();
	lua_getfield(L, LUA_REGISTRYINDEX, "LuaThreadVariableTable");
	bool bAny = false;
	if (lua_istable(L, -1))
	{
		lua_pushnil(L);
		if (lua_next(L, -2))
		{
			bAny = true;
			lua_pop(L, 2);
		}
	}
	lua_pop(L, 1);
	LUA->Release(L);
	return bAny;
}
} // namespace

TEST_F(LuaManagerTest, ThreadVariablesNestAndVanish)
{
	{
		LuaThreadVariable outer("LoadingScreen", "Outer");
		{
			LuaThreadVariable inner("LoadingScreen", "Inner");
			EXPECT_EQ(ReadThreadVariable("LoadingScreen"), "Inner");
		}
		EXPECT_EQ(ReadThreadVariable("LoadingScreen"), "Outer");

		auto other = std::async(std::launch::async, [] { return ReadThreadVariable("LoadingScreen"); });
		EXPECT_EQ(other.get(), "nil");
	}
	EXPECT_EQ(ReadThreadVariable("LoadingScreen"), "nil");
	EXPECT_FALSE(ThreadTableHasEntry());
}

TEST_F(LuaManagerTest, ThreadVariableFromStackConsumesNameAndValue)
{
	lua_State *L = LUA->Get();
	lua_pushstring(L, "X");
	lua_pushinteger(L, 7);
	{
		LuaThreadVariable var(L);
		EXPECT_EQ(lua_gettop(L), 0);
		EXPECT_EQ(ReadThreadVariable("X"), "7");
	}
	LUA->Release(L);
	EXPECT_EQ(ReadThreadVariable("X"), "nil");
}

TEST_F(LuaManagerTest, ErrorOutsideAProtectedCallIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			RageException::SetFatalErrorHandler([](const std::string &s) { fprintf(stderr, "%s\n", s.c_str()); });
			lua_State *L = LUA->Get();
			luaL_loadstring(L, "local unguarded = 1 error('no protection')");
			lua_call(L, 0, 0);
		},
		::testing::ExitedWithCode(1), "\\[Lua panic\\] .*no protection");
}

TEST_F(LuaManagerTest, GarbageCollectionRuns)
{
	EXPECT_EQ(Run("garbage = {} for i = 1, 1000 do garbage[i] = { i } end garbage = nil"), "");
	const int iBefore = std::stoi(Eval("collectgarbage('count')"));
	LUA->CollectGarbage();
	EXPECT_LT(std::stoi(Eval("collectgarbage('count')")), iBefore);
	LUA->CollectGarbageStep(10);
}

namespace
{
class CountingListener : public LuaManager::ThreadListener
{
public:
	void OnThreadGet(lua_State *L) override { m_vEvents.push_back({L, true}); }
	void OnThreadRelease(lua_State *L) override { m_vEvents.push_back({L, false}); }
	std::vector<std::pair<lua_State *, bool>> m_vEvents;
};
} // namespace

TEST_F(LuaManagerTest, ThreadListenerHearsOfEveryHandOut)
{
	CountingListener listener;
	LuaManager::SetThreadListener(&listener);
	lua_State *L = LUA->Get();
	lua_State *pSaved = L;
	LUA->Release(L);
	LuaManager::SetThreadListener(nullptr);
	ASSERT_EQ(listener.m_vEvents.size(), 2u);
	EXPECT_EQ(listener.m_vEvents[0], std::make_pair(pSaved, true));
	EXPECT_EQ(listener.m_vEvents[1], std::make_pair(pSaved, false));
}
