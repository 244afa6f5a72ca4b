#include "Profile.h"

#include "lua.h"

#include "LuaBinding.h"
#include "LuaManager.h"
#include "LuaReference.h"
#include "LuaScript.h"
#include "RageException.h"
#include "ThemeManager.h"

class LunaProfile : public Luna<Profile>
{
public:
	LunaProfile() : Luna<Profile>("Profile") {}
};
LUA_REGISTER_CLASS(Profile)

void Profile::PushSelf(lua_State *L)
{
	Luna<Profile>::PushObject(L, this);
}

void Profile::RunCustomLoadFunction(Profile *profile, const std::string &dir, PlayerNumber pn)
{
	lua_State *L = LUA->Get();
	const LuaReference function = THEME->GetMetricLuaValue("Profile", "CustomLoadFunction");
	ASSERT_M(function.IsSet() && !function.HoldsNil(), "CustomLoadFunction not defined");
	function.PushValue(L);
	profile->PushSelf(L);
	lua_pushstring(L, dir.c_str());
	Enum::Push(L, pn);
	std::string error = "Error running CustomLoadFunction: ";
	LuaRunFunctionOnStack(L, error, 3, 0, true);
	LUA->Release(L);
}
