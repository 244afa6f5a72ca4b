// Scripts' file handles: the Lua class "RageFile" and the table
// "RageFileUtil" whose CreateRageFile makes them. A handle belongs to the
// script that made it and is freed only by its "destroy" method.

#include <string>

#include "lua.h"
#include "lauxlib.h"

#include "LuaBinding.h"
#include "LuaHelpers.h"
#include "LuaLiveObjects.h"
#include "LuaManager.h"
#include "RageFile.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "ScriptFileAccess.h"

namespace
{
	// The handles scripts made and have not destroyed: a call through the Lua
	// value of a destroyed one is a Lua error, not a use of freed memory.
	LuaLiveObjects &LiveFiles()
	{
		static auto *live = new LuaLiveObjects;
		return *live;
	}

	void Warn(const std::string &text)
	{
		if (LOG != nullptr)
			LOG->LogWarning("%s", text.c_str());
	}

	void CheckLive(lua_State *L, RageFile *p)
	{
		LiveFiles().Check(L, p, "RageFile");
	}

	void CheckOpen(lua_State *L, RageFile *p)
	{
		CheckLive(L, p);
		if (!p->IsOpen())
			luaL_error(L, "File '%s' is not open.", p->GetShownPath().c_str());
	}

	void CheckReading(lua_State *L, RageFile *p)
	{
		CheckOpen(L, p);
		if (!(p->GetMode() & ModeRead))
			luaL_error(L, "File '%s' is not open for reading.", p->GetShownPath().c_str());
	}

	void CheckWriting(lua_State *L, RageFile *p)
	{
		CheckOpen(L, p);
		if (!(p->GetMode() & ModeWrite))
			luaL_error(L, "File '%s' is not open for writing.", p->GetShownPath().c_str());
	}

	std::string CheckString(lua_State *L, int iArg)
	{
		size_t len = 0;
		const char *s = luaL_checklstring(L, iArg, &len);
		return std::string(s, len);
	}
}

class LunaRageFile : public Luna<RageFile>
{
public:
	static int Open(RageFile *p, lua_State *L)
	{
		CheckLive(L, p);
		const std::string path = CheckString(L, 1);
		const int mode = int(luaL_checkinteger(L, 2));
		if (ScriptFileAccess::IsInCredentialFolder(path))
		{
			Warn(FormatString("Accessing %s from Lua is not allowed", path.c_str()));
			lua_pushboolean(L, false);
			return 1;
		}
		if ((mode & ModeWrite) && FILEMAN->IsPathProtected(path))
		{
			Warn(FormatString("Writing to %s is not allowed", path.c_str()));
			lua_pushboolean(L, false);
			return 1;
		}
		lua_pushboolean(L, p->Open(path, mode));
		return 1;
	}
	static int Close(RageFile *p, lua_State *L)
	{
		CheckLive(L, p);
		p->Close();
		return 0;
	}
	static int Write(RageFile *p, lua_State *L)
	{
		CheckWriting(L, p);
		lua_pushinteger(L, p->WriteString(CheckString(L, 1)));
		return 1;
	}
	static int Flush(RageFile *p, lua_State *L)
	{
		CheckLive(L, p);
		p->Flush();
		PushObject(L, p);
		return 1;
	}
	static int Read(RageFile *p, lua_State *L)
	{
		CheckReading(L, p);
		std::string out;
		p->Read(out, -1);
		lua_pushlstring(L, out.data(), out.size());
		return 1;
	}
	static int ReadBytes(RageFile *p, lua_State *L)
	{
		CheckReading(L, p);
		const int count = int(luaL_checkinteger(L, 1));
		luaL_argcheck(L, count >= 0, 1, "the count must not be negative");
		std::string out;
		p->Read(out, count);
		lua_pushlstring(L, out.data(), out.size());
		return 1;
	}
	static int Seek(RageFile *p, lua_State *L)
	{
		CheckReading(L, p);
		const int offset = int(luaL_checkinteger(L, 1));
		// Some file objects (archive members) treat a negative offset as a broken invariant.
		luaL_argcheck(L, offset >= 0, 1, "the offset must not be negative");
		lua_pushinteger(L, p->Seek(offset));
		return 1;
	}
	static int Tell(RageFile *p, lua_State *L)
	{
		CheckReading(L, p);
		lua_pushinteger(L, p->Tell());
		return 1;
	}
	static int GetLine(RageFile *p, lua_State *L)
	{
		CheckReading(L, p);
		std::string line;
		p->GetLine(line);
		lua_pushstring(L, line.c_str()); // up to the first zero byte
		return 1;
	}
	static int PutLine(RageFile *p, lua_State *L)
	{
		CheckWriting(L, p);
		const int result = p->PutLine(CheckString(L, 1));
		lua_pushinteger(L, result == -1 ? -1 : 2);
		return 1;
	}
	static int destroy(RageFile *p, lua_State *L)
	{
		CheckLive(L, p);
		LiveFiles().Remove(p);
		delete p; // closing commits a file open for writing
		return 0;
	}
	static int GetError(RageFile *p, lua_State *L)
	{
		CheckLive(L, p);
		LuaPushString(L, p->GetError());
		return 1;
	}
	static int ClearError(RageFile *p, lua_State *L)
	{
		CheckLive(L, p);
		p->ClearError();
		return 0;
	}
	static int AtEOF(RageFile *p, lua_State *L)
	{
		CheckReading(L, p);
		lua_pushboolean(L, p->AtEOF());
		return 1;
	}

	LunaRageFile() : Luna<RageFile>("RageFile")
	{
		ADD_METHOD(Open);
		ADD_METHOD(Close);
		ADD_METHOD(Write);
		ADD_METHOD(Flush);
		ADD_METHOD(Read);
		ADD_METHOD(ReadBytes);
		ADD_METHOD(Seek);
		ADD_METHOD(Tell);
		ADD_METHOD(GetLine);
		ADD_METHOD(PutLine);
		ADD_METHOD(destroy);
		ADD_METHOD(GetError);
		ADD_METHOD(ClearError);
		ADD_METHOD(AtEOF);
	}
};
LUA_REGISTER_CLASS(RageFile)

namespace
{
	int CreateRageFile(lua_State *L)
	{
		auto *file = new RageFile;
		LiveFiles().Add(file);
		Luna<RageFile>::PushObject(L, file);
		return 1;
	}

	void RegisterRageFileUtil(lua_State *L)
	{
		lua_newtable(L);
		lua_pushcfunction(L, CreateRageFile);
		lua_setfield(L, -2, "CreateRageFile");
		lua_setglobal(L, "RageFileUtil");
	}
}
REGISTER_WITH_LUA_FUNCTION(RegisterRageFileUtil)
