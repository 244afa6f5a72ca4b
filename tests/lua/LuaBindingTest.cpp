#include "LuaTestFixture.h"

#include <algorithm>

#include "Actor.h"
#include "LuaBinding.h"

namespace
{
std::vector<std::string> &RegistrationOrder()
{
	static std::vector<std::string> s_vs;
	return s_vs;
}

// A registrar that notes when it is registered.
template <class T>
class OrderedLuna : public Luna<T>
{
public:
	OrderedLuna(const char *szClass, const char *szBase) : Luna<T>(szClass, szBase) {}

protected:
	void Register(lua_State *L, int iMethods, int iMetatable) override
	{
		RegistrationOrder().push_back(this->GetClassName());
		Luna<T>::Register(L, iMethods, iMetatable);
	}
};

struct OrderA {};
struct OrderB {};
struct OrderC {};
struct OrderX {};
struct OrderY {};
struct OrderZ {};
OrderedLuna<OrderC> g_LunaC("OrderC", "OrderB");
OrderedLuna<OrderB> g_LunaB("OrderB", "OrderA");
OrderedLuna<OrderA> g_LunaA("OrderA", nullptr);
OrderedLuna<OrderX> g_LunaX("OrderX", "OrderZ");
OrderedLuna<OrderY> g_LunaY("OrderY", nullptr);
OrderedLuna<OrderZ> g_LunaZ("OrderZ", nullptr);

std::vector<std::string> OrderOf(const std::vector<std::string> &vsNames)
{
	std::vector<std::string> vs;
	for (const std::string &s : RegistrationOrder())
		if (std::find(vsNames.begin(), vsNames.end(), s) != vsNames.end())
			vs.push_back(s);
	return vs;
}

// A small class hierarchy bound in userdata form.
class Gadget
{
public:
	virtual ~Gadget() = default;
	void PushSelf(lua_State *L) { Luna<Gadget>::PushObject(L, this); }
	int m_iValue = 5;
};
class Widget : public Gadget
{
public:
	void PushSelf(lua_State *L) { Luna<Widget>::PushObject(L, this); }
};

class LunaGadget : public Luna<Gadget>
{
public:
	static int GetValue(Gadget *p, lua_State *L)
	{
		lua_pushinteger(L, p->m_iValue);
		return 1;
	}
	static int SetValue(Gadget *p, lua_State *L)
	{
		p->m_iValue = static_cast<int>(luaL_checkinteger(L, 1));
		COMMON_RETURN_SELF;
	}
	LunaGadget() : Luna<Gadget>("Gadget")
	{
		ADD_METHOD(GetValue);
		ADD_METHOD(SetValue);
	}
};
LUA_REGISTER_CLASS(Gadget)

class LunaWidget : public Luna<Widget>
{
public:
	static int WidgetOnly(Widget *, lua_State *L)
	{
		lua_pushliteral(L, "widget");
		return 1;
	}
	LunaWidget() : Luna<Widget>("Widget", "Gadget") { ADD_METHOD(WidgetOnly); }
};
LUA_REGISTER_CLASS(Widget)

void SetGlobalObject(const char *szName, Gadget &g)
{
	lua_State *L = LUA->Get();
	g.PushSelf(L);
	lua_setglobal(L, szName);
	LUA->Release(L);
}
void SetGlobalObject(const char *szName, Widget &w)
{
	lua_State *L = LUA->Get();
	w.PushSelf(L);
	lua_setglobal(L, szName);
	LUA->Release(L);
}
void SetGlobalActor(const char *szName, Actor &a)
{
	lua_State *L = LUA->Get();
	a.PushSelf(L);
	lua_setglobal(L, szName);
	LUA->Release(L);
}
} // namespace

using LuaBindingTest = LuaFixture;

TEST_F(LuaBindingTest, BasesRegisterBeforeDerivedClassesOtherwiseByName)
{
	RegistrationOrder().clear();
	LUA->RebuildBindings();
	EXPECT_EQ(OrderOf({"OrderA", "OrderB", "OrderC"}), (std::vector<std::string>{"OrderA", "OrderB", "OrderC"}));
	EXPECT_EQ(OrderOf({"OrderX", "OrderY", "OrderZ"}), (std::vector<std::string>{"OrderZ", "OrderX", "OrderY"}));
}

TEST_F(LuaBindingTest, ClassLayoutInLua)
{
	EXPECT_EQ(Eval("debug.getmetatable(OrderA).class"), "OrderA");
	EXPECT_EQ(Eval("debug.getmetatable(OrderB).__index == OrderA"), "true");
	EXPECT_EQ(Eval("getmetatable(OrderA)"), "(hidden)");

	lua_State *L = LUA->Get();
	luaL_getmetatable(L, "OrderC");
	lua_getfield(L, -1, "heirarchy");
	lua_getfield(L, -1, "OrderA");
	EXPECT_EQ(lua_tointeger(L, -1), 2);
	lua_pop(L, 2);
	lua_getfield(L, -1, "base");
	EXPECT_STREQ(lua_tostring(L, -1), "OrderB");
	lua_pop(L, 2);

	// A root class has no base and a one-entry hierarchy.
	luaL_getmetatable(L, "OrderA");
	lua_getfield(L, -1, "base");
	EXPECT_TRUE(lua_isnil(L, -1));
	lua_getfield(L, -2, "heirarchy");
	int iEntries = 0;
	for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1))
		++iEntries;
	EXPECT_EQ(iEntries, 1);
	lua_pop(L, 3);
	LUA->Release(L);
}

TEST_F(LuaBindingTest, MethodsWorkOnObjectsOfDerivedClassesOnly)
{
	Gadget gadget;
	Widget widget;
	widget.m_iValue = 9;
	SetGlobalObject("gadget", gadget);
	SetGlobalObject("widget", widget);

	EXPECT_EQ(Eval("widget:GetValue()"), "9");
	EXPECT_EQ(Eval("widget:WidgetOnly()"), "widget");
	EXPECT_EQ(Eval("gadget:SetValue(3):GetValue()"), "3");
	EXPECT_EQ(gadget.m_iValue, 3);

	std::string sError = Run("Widget.WidgetOnly(gadget)");
	EXPECT_NE(sError.find("bad argument #1 to \"WidgetOnly\" (Widget expected, got Gadget)"), std::string::npos)
		<< sError;
	sError = Run("Gadget.GetValue(5)");
	EXPECT_NE(sError.find("(Gadget expected, got number)"), std::string::npos) << sError;
	sError = Run("Gadget.GetValue()");
	EXPECT_NE(sError.find("value expected"), std::string::npos) << sError;

	EXPECT_EQ(Eval("lua.CheckType('Gadget', widget)"), "true");
	EXPECT_EQ(Eval("lua.CheckType('Widget', gadget)"), "false");
	EXPECT_EQ(Eval("lua.CheckType('Widget', {})"), "false");
}

TEST_F(LuaBindingTest, TypeErrorNamesTheGivenValuesType)
{
	Gadget gadget;
	SetGlobalObject("gadget", gadget);
	lua_State *L = LUA->Get();
	lua_pushcfunction(L, [](lua_State *p) -> int { LuaTypeError(p, 2, "Actor"); });
	lua_setglobal(L, "NeedsActor");
	LUA->Release(L);

	std::string sError = Run("NeedsActor(1, gadget)");
	EXPECT_NE(sError.find("bad argument #2 to \"NeedsActor\" (Actor expected, got Gadget)"), std::string::npos)
		<< sError;
	sError = Run("NeedsActor(1, {})");
	EXPECT_NE(sError.find("(Actor expected, got table)"), std::string::npos) << sError;
}

TEST_F(LuaBindingTest, ManagersCompareEqualAndPrintTheirClass)
{
	lua_State *L = LUA->Get();
	MESSAGEMAN->PushSelf(L);
	lua_setglobal(L, "bus2");
	LUA->Release(L);
	EXPECT_EQ(Eval("MESSAGEMAN == bus2"), "true");
	EXPECT_EQ(Eval("rawequal(MESSAGEMAN, bus2)"), "false");
	char szPointer[32];
	snprintf(szPointer, sizeof(szPointer), "%p", static_cast<void *>(MESSAGEMAN));
	EXPECT_EQ(Eval("tostring(MESSAGEMAN)"), std::string("MessageManager (") + szPointer + ")");
}

TEST_F(LuaBindingTest, ActorsAreTheirOwnTables)
{
	Actor a, b;
	SetGlobalActor("a", a);
	SetGlobalActor("b", b);
	SetGlobalActor("a2", a);
	EXPECT_EQ(Eval("type(a)"), "table");
	EXPECT_EQ(Eval("a == a2"), "true");
	EXPECT_EQ(Eval("a == b"), "false");
	EXPECT_EQ(Eval("a:x(12):GetX()"), "12");
}

TEST_F(LuaBindingTest, DestroyedActorsTableRaisesTheStaleError)
{
	auto *pActor = new Actor;
	SetGlobalActor("gone", *pActor);
	delete pActor;
	const std::string sError = Run("gone:x(1)");
	EXPECT_NE(sError.find("stale Actor referenced (object used but no longer exists)"), std::string::npos) << sError;
}

TEST_F(LuaBindingTest, PushingATableForAnotherObjectIsFatal)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			Actor a;
			int iOther = 0;
			lua_State *L = LUA->Get();
			a.PushSelf(L);
			LuaBinding::AttachClassMetatable(L, "Actor", &iOther);
		},
		::testing::ExitedWithCode(1), "Assertion 'pSelf == pData' failed");
}

TEST_F(LuaBindingTest, NonNegativeFloatArguments)
{
	Actor a;
	SetGlobalActor("a", a);
	EXPECT_EQ(Run("a:linear(0)"), "");
	EXPECT_EQ(Run("a:linear(0/0)"), "");
	EXPECT_EQ(a.GetTweenCount(), 2u);
	const std::string sError = Run("a:linear(-0.5)");
	EXPECT_NE(sError.find("Arg must be greater than or equal to zero."), std::string::npos) << sError;
	EXPECT_EQ(a.GetTweenCount(), 2u);
}

TEST_F(LuaBindingTest, RebuildDropsFunctionsScriptsAddedToClasses)
{
	EXPECT_EQ(Run("function Gadget:Extra() return 1 end"), "");
	EXPECT_EQ(Eval("Gadget.Extra ~= nil"), "true");
	LUA->RebuildBindings();
	EXPECT_EQ(Eval("Gadget.Extra == nil and Gadget.GetValue ~= nil"), "true");
}

TEST_F(LuaBindingTest, PadArgumentsFillsWithNil)
{
	lua_State *L = LUA->Get();
	lua_pushinteger(L, 1);
	EXPECT_EQ(LuaPadArguments(L, 3), 3);
	EXPECT_TRUE(lua_isnil(L, 3));
	EXPECT_EQ(LuaPadArguments(L, 2), 3);
	lua_settop(L, 0);
	LUA->Release(L);
}
