// The Lua class "RageFileManager" behind the global FILEMAN. Scripts may
// change files only where the write rule allows, may never overwrite
// protected files, and may not reach the credential folder at all; a refusal
// is a warning and a false result, never a Lua error.

#include <string>
#include <vector>

#include "lua.h"
#include "lauxlib.h"

#include "LuaBinding.h"
#include "LuaHelpers.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "ScriptFileAccess.h"

namespace
{
	void Warn(const std::string &text)
	{
		if (LOG != nullptr)
			LOG->LogWarning("%s", text.c_str());
	}

	std::string CheckString(lua_State *L, int iArg)
	{
		size_t len = 0;
		const char *s = luaL_checklstring(L, iArg, &len);
		return std::string(s, len);
	}

	// Any path argument; false (with the warning) for the credential folder.
	bool MayAccess(const std::string &path)
	{
		if (!ScriptFileAccess::IsInCredentialFolder(path))
			return true;
		Warn(FormatString("Accessing %s from Lua is not allowed", path.c_str()));
		return false;
	}

	// A path whose tree the call changes or reads whole: the write rule, and
	// neither the credential folder nor any folder above it.
	bool MayChange(const std::string &path)
	{
		if (ScriptFileAccess::TouchesCredentialFolder(path))
		{
			Warn(FormatString("Accessing %s from Lua is not allowed", path.c_str()));
			return false;
		}
		if (ScriptFileAccess::IsLuaChangeAllowed(path))
			return true;
		Warn(FormatString("Changing %s from Lua is not allowed", path.c_str()));
		return false;
	}

	std::string WithTrailingSlash(std::string folder)
	{
		if (folder.empty() || folder.back() != '/')
			folder += "/";
		return folder;
	}

	bool RemoveWithRetry(RageFileManager *p, const std::string &path)
	{
		if (p->Remove(path))
			return true;
		p->FlushDirCache(ParentDirectory(path));
		return p->Remove(path);
	}
}

class LunaRageFileManager : public Luna<RageFileManager>
{
public:
	static int Copy(RageFileManager *p, lua_State *L)
	{
		const std::string source = CheckString(L, 1);
		const std::string destination = CheckString(L, 2);
		if (!MayAccess(source) || !MayAccess(destination))
		{
			lua_pushboolean(L, false);
			return 1;
		}
		if (p->IsPathProtected(destination))
		{
			Warn(FormatString("Overwriting %s is not allowed", destination.c_str()));
			lua_pushboolean(L, false);
			return 1;
		}
		lua_pushboolean(L, p->Copy(source, destination));
		return 1;
	}
	static int DoesFileExist(RageFileManager *p, lua_State *L)
	{
		const std::string path = CheckString(L, 1);
		lua_pushboolean(L, MayAccess(path) && p->GetFileType(path) != 2);
		return 1;
	}
	static int IsAFile(RageFileManager *p, lua_State *L)
	{
		const std::string path = CheckString(L, 1);
		lua_pushboolean(L, MayAccess(path) && p->GetFileType(path) == 0);
		return 1;
	}
	static int IsADirectory(RageFileManager *p, lua_State *L)
	{
		const std::string path = CheckString(L, 1);
		lua_pushboolean(L, MayAccess(path) && p->GetFileType(path) == 1);
		return 1;
	}
	static int GetFileSizeBytes(RageFileManager *p, lua_State *L)
	{
		const std::string path = CheckString(L, 1);
		lua_pushinteger(L, MayAccess(path) ? p->GetFileSizeInBytes(path) : -1);
		return 1;
	}
	static int GetHashForFile(RageFileManager *p, lua_State *L)
	{
		const std::string path = CheckString(L, 1);
		lua_pushinteger(L, MayAccess(path) ? p->GetFileHash(path) : -1);
		return 1;
	}
	static int GetDirListing(RageFileManager *p, lua_State *L)
	{
		bool onlyFolders = false, fullPaths = false;
		if (lua_gettop(L) >= 2 && !lua_isnil(L, 2))
		{
			luaL_checktype(L, 2, LUA_TBOOLEAN);
			onlyFolders = lua_toboolean(L, 2) != 0;
			// A missing third argument is not nil here: it raises the argument error.
			if (lua_type(L, 3) != LUA_TNIL)
			{
				luaL_checktype(L, 3, LUA_TBOOLEAN);
				fullPaths = lua_toboolean(L, 3) != 0;
			}
		}
		const std::string mask = CheckString(L, 1);

		std::vector<std::string> names;
		if (MayAccess(ParentDirectory(mask)))
			p->GetDirListing(mask, names, onlyFolders, fullPaths);

		lua_createtable(L, int(names.size()), 0);
		for (size_t i = 0; i < names.size(); ++i)
		{
			LuaPushString(L, names[i]);
			lua_rawseti(L, -2, int(i + 1));
		}
		return 1;
	}
	static int Unzip(RageFileManager *p, lua_State *L)
	{
		const std::string archive = CheckString(L, 1);
		const std::string target = CheckString(L, 2);
		const int strip = int(luaL_optinteger(L, 3, 0));
		if (!MayAccess(archive) || !MayAccess(target))
		{
			lua_pushboolean(L, false);
			return 1;
		}
		lua_pushboolean(L, ScriptFileAccess::UnzipForScript(archive, target, strip));
		return 1;
	}
	static int Zip(RageFileManager *p, lua_State *L)
	{
		const std::string folder = CheckString(L, 1);
		const std::string archive = CheckString(L, 2);
		if (!MayChange(folder) || !MayChange(archive))
		{
			lua_pushboolean(L, false);
			return 1;
		}
		std::vector<std::string> exclude;
		if (lua_istable(L, 3))
		{
			lua_pushvalue(L, 3);
			LuaReadStringArray(L, exclude);
			lua_pop(L, 1);
		}
		lua_pushboolean(L, p->Zip(folder, archive, exclude));
		return 1;
	}
	static int Move(RageFileManager *p, lua_State *L)
	{
		const std::string oldPath = CheckString(L, 1);
		const std::string newPath = CheckString(L, 2);
		if (!MayChange(oldPath) || !MayChange(newPath))
		{
			lua_pushboolean(L, false);
			return 1;
		}
		bool moved = p->Move(oldPath, newPath);
		if (!moved)
		{
			p->FlushDirCache(ParentDirectory(oldPath));
			moved = p->Move(oldPath, newPath);
		}
		if (!moved && p->Copy(oldPath, newPath))
			moved = RemoveWithRetry(p, oldPath);
		lua_pushboolean(L, moved);
		return 1;
	}
	static int Remove(RageFileManager *p, lua_State *L)
	{
		const std::string path = CheckString(L, 1);
		lua_pushboolean(L, MayChange(path) && RemoveWithRetry(p, path));
		return 1;
	}
	static int DeleteRecursive(RageFileManager *p, lua_State *L)
	{
		const std::string path = CheckString(L, 1);
		if (!MayChange(path))
		{
			lua_pushboolean(L, false);
			return 1;
		}
		const std::string folder = WithTrailingSlash(path);
		p->FlushDirCache(folder);
		lua_pushboolean(L, p->DeleteRecursive(folder));
		return 1;
	}
	static int CreateDir(RageFileManager *p, lua_State *L)
	{
		const std::string path = CheckString(L, 1);
		if (!MayChange(path))
		{
			lua_pushboolean(L, false);
			return 1;
		}
		p->CreateDir(WithTrailingSlash(path));
		lua_pushboolean(L, true);
		return 1;
	}

	LunaRageFileManager() : Luna<RageFileManager>("RageFileManager")
	{
		ADD_METHOD(Copy);
		ADD_METHOD(DoesFileExist);
		ADD_METHOD(IsAFile);
		ADD_METHOD(IsADirectory);
		ADD_METHOD(GetFileSizeBytes);
		ADD_METHOD(GetHashForFile);
		ADD_METHOD(GetDirListing);
		ADD_METHOD(Unzip);
		ADD_METHOD(Zip);
		ADD_METHOD(Move);
		ADD_METHOD(Remove);
		ADD_METHOD(DeleteRecursive);
		ADD_METHOD(CreateDir);
	}
};
LUA_REGISTER_CLASS(RageFileManager)
