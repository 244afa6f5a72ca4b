#include "LuaLiveObjects.h"

#include "lauxlib.h"
#include "lua.h"

void LuaLiveObjects::Check(lua_State *L, const void *p, const char *className) const
{
	if (!Contains(p))
		luaL_error(L, "stale %s referenced (object used but no longer exists)", className);
}
