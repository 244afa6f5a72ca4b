#pragma once

// Native classes in Lua.
//
// Each bound class T has one static registrar, a class named "Luna" + T
// derived from Luna<T>, built by the static initialiser of T's source file:
//
//   class LunaFoo : public Luna<Foo>
//   {
//   public:
//       static int SetX(Foo *p, lua_State *L) { p->SetX(...); COMMON_RETURN_SELF; }
//       LunaFoo() : Luna<Foo>("Foo") { ADD_METHOD(SetX); }
//   };
//   LUA_REGISTER_CLASS(Foo)
//
// A derived class names its bound base: Luna<Bar>("Bar", "Foo").
// Objects reach Lua either as an 8-byte userdata holding the native pointer
// (managers, plain objects: Luna<T>::PushObject) or as their own Lua table
// (objects owning a LuaClass, such as actors: AttachClassMetatable).

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lua.h"
#include "lauxlib.h"

#include "LuaHelpers.h"
#include "LuaReference.h"

class LuaBinding
{
public:
	LuaBinding();
	virtual ~LuaBinding();
	LuaBinding(const LuaBinding &) = delete;
	LuaBinding &operator=(const LuaBinding &) = delete;

	virtual std::string GetClassName() const = 0;
	// Equal to GetClassName() for a class without a bound base.
	virtual std::string GetBaseClassName() const = 0;

	// Registers every binding, bases before derived classes.  Runs from the
	// Lua manager's register functions at every build and rebuild.
	static void RegisterAllClasses(lua_State *L);

	// Gives the table or userdata on top of the stack the metatable of the
	// class; leaves it on the stack.  A table is recorded as standing for p.
	static void AttachClassMetatable(lua_State *L, const std::string &sClassName, void *p);
	// Whether the value at iArg is of the class or derived from it.
	static bool IsObjectOfClass(lua_State *L, int iArg, const std::string &sClassName);
	// The native object behind a table or userdata; null for other values.
	// A table whose object was destroyed raises the "stale" Lua error.
	static void *ObjectFromStack(lua_State *L, const std::string &sClassName, int iArg);
	// The "__eq" metamethod.
	static int CompareObjects(lua_State *L);

	// Pushes p as an 8-byte userdata with the class metatable; nil for null.
	static void PushPointer(lua_State *L, const std::string &sClassName, void *p);

protected:
	// Adds the class's own entries to its method table and class metatable.
	virtual void Register(lua_State *L, int iMethods, int iMetatable) = 0;

private:
	void Register(lua_State *L);
};

template <class T>
class Luna : public LuaBinding
{
public:
	using MethodFunction = int (*)(T *p, lua_State *L);

	std::string GetClassName() const override { return s_sClassName; }
	std::string GetBaseClassName() const override { return s_sBaseClassName; }
	static const char *ClassName() { return s_sClassName; }

	// Generic push of a pointer to the class in userdata form.
	static void PushObject(lua_State *L, T *p) { LuaBinding::PushPointer(L, s_sClassName, p); }

	// Argument iArg as a T, raising the argument type error when it is not.
	static T *check(lua_State *L, int iArg);

	static int CallMethod(lua_State *L);
	static int ToString(lua_State *L);

protected:
	// Names must be static strings.  Without a base, the base is the class.
	explicit Luna(const char *sClassName, const char *sBaseClassName = nullptr)
	{
		s_sClassName = sClassName;
		s_sBaseClassName = sBaseClassName ? sBaseClassName : sClassName;
	}
	void AddMethod(const char *sName, MethodFunction pFunc) { m_aMethods.emplace_back(sName, pFunc); }
	void Register(lua_State *L, int iMethods, int iMetatable) override;

private:
	// Constant-initialised, so safe to read from other static initialisers.
	inline static const char *s_sClassName = "";
	inline static const char *s_sBaseClassName = "";
	std::vector<std::pair<const char *, MethodFunction>> m_aMethods;
};

// A number argument that must not be negative (NaN passes).
float LuaReadNonNegativeFloat(lua_State *L, int iArg);
// Pushes nil until the stack holds at least iCount values; returns its size.
int LuaPadArguments(lua_State *L, int iCount);

#define ADD_METHOD(method) AddMethod(#method, method)
// Lua methods with nothing to return give their object back for chaining.
#define COMMON_RETURN_SELF \
	do { p->PushSelf(L); return 1; } while (0)
#define LUA_REGISTER_CLASS(T) static Luna##T g_Luna##T;

template <class T>
T *Luna<T>::check(lua_State *L, int iArg)
{
	if (!LuaBinding::IsObjectOfClass(L, iArg, s_sClassName))
		LuaTypeError(L, iArg, s_sClassName);
	return static_cast<T *>(LuaBinding::ObjectFromStack(L, s_sClassName, iArg));
}

template <class T>
int Luna<T>::CallMethod(lua_State *L)
{
	T *pObj = check(L, 1);
	lua_remove(L, 1);
	auto pFunc = reinterpret_cast<MethodFunction>(lua_touserdata(L, lua_upvalueindex(1)));
	return pFunc(pObj, L);
}

template <class T>
int Luna<T>::ToString(lua_State *L)
{
	if (!LuaBinding::IsObjectOfClass(L, 1, s_sClassName))
		LuaTypeError(L, 1, s_sClassName);
	void *p = LuaBinding::ObjectFromStack(L, s_sClassName, 1);
	char buf[32];
	snprintf(buf, sizeof(buf), "%p", p);
	lua_pushfstring(L, "%s (%s)", s_sClassName, buf);
	return 1;
}

template <class T>
void Luna<T>::Register(lua_State *L, int iMethods, int iMetatable)
{
	lua_pushcfunction(L, ToString);
	lua_setfield(L, iMetatable, "__tostring");
	for (const auto &[sName, pFunc] : m_aMethods)
	{
		lua_pushlightuserdata(L, reinterpret_cast<void *>(pFunc));
		lua_pushcclosure(L, CallMethod, 1);
		lua_setfield(L, iMethods, sName);
	}
}
