#include "LuaTestFixture.h"

#include <chrono>
#include <future>

#include "LuaBinding.h"
#include "LuaReference.h"

using LuaReferenceTest = LuaFixture;

namespace
{
LuaReference MakeRef(const std::string &sExpression)
{
	LuaReference ref;
	EXPECT_TRUE(ref.EvaluateExpression(sExpression));
	return ref;
}
} // namespace

TEST_F(LuaReferenceTest, CopyingUnsetOrNilTakesNoLock)
{
	LuaReference unset;
	LuaReference nil;
	nil.MakeNil();

	lua_State *L = LUA->Get(); // another thread wanting the lock would wait
	auto copies = std::async(std::launch::async, [&] {
		LuaReference a(unset), b(nil);
		return std::make_pair(a.HasValue(), b.HoldsNil());
	});
	ASSERT_EQ(copies.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	LUA->Release(L);

	auto [bUnsetHasValue, bNilHoldsNil] = copies.get();
	EXPECT_FALSE(bUnsetHasValue);
	EXPECT_TRUE(bNilHoldsNil);
	EXPECT_TRUE(nil.HasValue());
	EXPECT_EQ(nil.GetRegistryKey(), -1);
	EXPECT_EQ(unset.ValueType(), LUA_TNIL);
}

TEST_F(LuaReferenceTest, KeyedCopyOutlivesItsSourceAndPushesTheSameTable)
{
	LuaReference *pSource = new LuaReference(MakeRef("{ tag = 'same' }"));
	LuaReference copy(*pSource);
	EXPECT_NE(copy.GetRegistryKey(), pSource->GetRegistryKey());

	lua_State *L = LUA->Get();
	pSource->PushValue(L);
	lua_setglobal(L, "original");
	LUA->Release(L);
	delete pSource;

	L = LUA->Get();
	copy.PushValue(L);
	lua_getglobal(L, "original");
	EXPECT_TRUE(lua_rawequal(L, -1, -2));
	lua_pop(L, 2);
	LUA->Release(L);
	EXPECT_EQ(copy.ValueType(), LUA_TTABLE);
}

TEST_F(LuaReferenceTest, SelfAssignmentKeepsTheKey)
{
	LuaReference ref = MakeRef("'text'");
	const int iKey = ref.GetRegistryKey();
	LuaReference &same = ref;
	ref = same;
	EXPECT_EQ(ref.GetRegistryKey(), iKey);
	EXPECT_EQ(ref.ValueType(), LUA_TSTRING);
}

TEST_F(LuaReferenceTest, NilTakesNoRegistrySlot)
{
	lua_State *L = LUA->Get();
	LuaReference ref;
	lua_pushnil(L);
	ref.TakeFromStack(L);
	LUA->Release(L);
	EXPECT_TRUE(ref.HasValue());
	EXPECT_TRUE(ref.HoldsNil());
	EXPECT_EQ(ref.GetRegistryKey(), -1);
	ref.Clear();
	EXPECT_FALSE(ref.HasValue());
}

TEST_F(LuaReferenceTest, ExpressionThatDoesNotCompileGivesNil)
{
	LuaReference ref;
	EXPECT_FALSE(ref.EvaluateExpression("1 +"));
	EXPECT_TRUE(ref.HoldsNil());
}

TEST_F(LuaReferenceTest, DestroyingAfterTheLuaManagerIsGoneDoesNothing)
{
	auto *pRef = new LuaReference(MakeRef("{}"));
	auto *pShared = new AutoPtrCopyOnWrite<LuaReference>(new LuaReference(*pRef));
	delete MESSAGEMAN;
	delete LUA;
	LUA = nullptr;
	delete pRef;
	delete pShared;
	new LuaManager; // for TearDown
	new MessageManager;
}

TEST_F(LuaReferenceTest, ReferencesOfAnEarlierLuaStateAreNotUsed)
{
	LuaReference old = MakeRef("{}");
	delete MESSAGEMAN;
	delete LUA;
	new LuaManager;
	new MessageManager;
	LuaReference fresh = MakeRef("'fresh'");
	EXPECT_EQ(old.ValueType(), LUA_TNIL);
	old.Clear(); // must not free the new state's slot
	EXPECT_EQ(fresh.ValueType(), LUA_TSTRING);
}

TEST_F(LuaReferenceTest, TableFieldsStoreAndPush)
{
	LuaTable table;
	lua_State *L = LUA->Get();
	lua_pushinteger(L, 1); // must survive below
	lua_pushstring(L, "value");
	table.StoreField(L, "key");
	EXPECT_EQ(lua_gettop(L), 1);
	table.PushField(L, "key");
	EXPECT_STREQ(lua_tostring(L, -1), "value");
	lua_pop(L, 1);
	lua_pushnil(L);
	table.StoreField(L, "key");
	table.PushField(L, "key");
	EXPECT_TRUE(lua_isnil(L, -1));
	lua_settop(L, 0);
	LUA->Release(L);
}

TEST_F(LuaReferenceTest, SharedReferenceHasOneOwnerPerHolder)
{
	AutoPtrCopyOnWrite<LuaReference> shared;
	lua_State *L = LUA->Get();
	lua_pushstring(L, "shared");
	LuaReadSharedReference(L, shared, -1);
	lua_pop(L, 1);
	LUA->Release(L);
	{
		AutoPtrCopyOnWrite<LuaReference> second(shared);
		EXPECT_EQ(shared.GetRefCount(), 2);
		EXPECT_EQ(second.Get(), shared.Get());
	}
	EXPECT_EQ(shared.GetRefCount(), 1);
	EXPECT_EQ(shared->ValueType(), LUA_TSTRING);
}

TEST_F(LuaReferenceTest, CopiedClassTableIsADeepCopy)
{
	ASSERT_EQ(Run("function DeepCopy(src, dest)\n"
		      "  for k, v in pairs(src) do\n"
		      "    dest[k] = type(v) == 'table' and DeepCopy(v, {}) or v\n"
		      "  end\n"
		      "  return dest\n"
		      "end"),
		  "");
	LuaClass original;
	lua_State *L = LUA->Get();
	luaL_dostring(L, "return { inner = { n = 1 } }");
	original.TakeFromStack(L);
	LUA->Release(L);

	LuaClass copy(original);
	L = LUA->Get();
	original.PushValue(L);
	copy.PushValue(L);
	EXPECT_FALSE(lua_rawequal(L, -1, -2));
	lua_getfield(L, -1, "inner");
	lua_getfield(L, -3, "inner");
	EXPECT_FALSE(lua_rawequal(L, -1, -2));
	lua_getfield(L, -1, "n");
	EXPECT_EQ(lua_tointeger(L, -1), 1);
	lua_settop(L, 0);
	LUA->Release(L);
}

TEST_F(LuaReferenceTest, SerializeUsesTheScriptsFunction)
{
	ASSERT_EQ(Run("function Serialize(v) return 'serialized:' .. tostring(v) end"), "");
	EXPECT_EQ(MakeRef("5").Serialize(), "serialized:5");
}
