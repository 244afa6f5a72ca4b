#include "PublishFileManager.h"

#include "lua.h"

#include "LuaBinding.h"
#include "LuaManager.h"
#include "RageFileManager.h"

void PublishFileManager(lua_State *L)
{
	LuaBinding::PushPointer(L, "RageFileManager", FILEMAN);
	lua_setglobal(L, "FILEMAN");
}

void PublishFileManager()
{
	if (LUA == nullptr)
		return;
	lua_State *L = LUA->Get();
	PublishFileManager(L);
	LUA->Release(L);
}

namespace
{
// Rebuilt bindings see the file manager again once it exists.
void RegisterFileManagerGlobal(lua_State *L)
{
	if (FILEMAN != nullptr)
		PublishFileManager(L);
}
} // namespace
REGISTER_WITH_LUA_FUNCTION(RegisterFileManagerGlobal)
