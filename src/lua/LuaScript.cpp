#include "LuaScript.h"

#include <cstdarg>
#include <sstream>

#include "lua.h"
#include "lauxlib.h"

#include "Command.h"
#include "Dialog.h"
#include "LuaHelpers.h"
#include "LuaManager.h"
#include "MessageManager.h"
#include "RageFile.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "SongScriptGuard.h"

namespace
{
ScriptErrorCatcher *g_pCatcher = nullptr;
// Set while a script error is broadcast: an error raised by a "ScriptError"
// handler is logged but not broadcast again.
bool g_bBroadcastingError = false;

int DefaultDialog(const std::string &sMessage, const std::string &sDialogId)
{
	return Dialog::AskAbortRetryIgnore(sMessage, sDialogId);
}
ScriptErrorDialogFunction g_pDialog = DefaultDialog;

void PushNils(lua_State *L, int iCount)
{
	for (int i = 0; i < iCount; ++i)
		lua_pushnil(L);
}

int CleanupCount(lua_State *L)
{
	lua_getfield(L, LUA_REGISTRYINDEX, "LuaCleanups");
	int iCount = lua_istable(L, -1) ? static_cast<int>(lua_objlen(L, -1)) : 0;
	lua_pop(L, 1);
	return iCount;
}

// Runs, last first, the cleanups added after the first iKeep.
void RunNewCleanups(lua_State *L, int iKeep)
{
	lua_getfield(L, LUA_REGISTRYINDEX, "LuaCleanups");
	if (lua_istable(L, -1))
	{
		for (int i = static_cast<int>(lua_objlen(L, -1)); i > iKeep; --i)
		{
			lua_rawgeti(L, -1, i);
			lua_pushnil(L);
			lua_rawseti(L, -3, i);
			if (lua_pcall(L, 0, 0, 0) != 0)
			{
				std::string sError;
				LuaReadString(L, sError, -1);
				lua_pop(L, 1);
				if (LOG != nullptr)
					LOG->LogWarning("Lua cleanup failed: %s", sError.c_str());
			}
		}
	}
	lua_pop(L, 1);
}

// Reads a whole file through the virtual file system.
bool ReadWholeFile(const std::string &sPath, std::string &sOut)
{
	RageFile f;
	std::string sText;
	if (!f.Open(sPath, ModeRead) || f.Read(sText) < 0)
	{
		if (LOG != nullptr)
			LOG->LogWarning("GetFileContents(%s): %s", sPath.c_str(), f.GetError().c_str());
		return false;
	}
	sOut = sText;
	return true;
}

// Writes a colour component as the standard stream does by default.
std::string NumberText(double d)
{
	std::ostringstream os;
	os << d;
	return os.str();
}

std::string Lowercase(std::string s)
{
	for (char &c : s)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return s;
}

bool TakesStringArgument(const std::string &sLowerName)
{
	static const char *const aNames[] = {"horizalign", "vertalign", "effectclock", "blend", "ztestmode",
					     "cullmode", "playcommand", "queuecommand", "queuemessage", "settext"};
	for (const char *szName : aNames)
		if (sLowerName == szName)
			return true;
	return false;
}

std::string CommandArgumentToLua(std::string sArg, bool bQuote)
{
	if (!sArg.empty() && sArg[0] == '+')
		sArg.erase(0, 1);
	if (bQuote)
	{
		for (size_t i = sArg.find('\''); i != std::string::npos; i = sArg.find('\'', i + 2))
			sArg.replace(i, 1, "\\'");
		return "'" + sArg + "'";
	}
	if (!sArg.empty() && sArg[0] == '#')
	{
		unsigned aiColor[4] = {255, 255, 255, 255};
		int iRead = sscanf(sArg.c_str(), "#%2x%2x%2x%2x", &aiColor[0], &aiColor[1], &aiColor[2], &aiColor[3]);
		double adColor[4] = {1, 1, 1, 1};
		if (iRead >= 3)
		{
			for (int i = 0; i < 4; ++i)
				adColor[i] = i < iRead ? aiColor[i] / 255.0 : 1.0;
		}
		return NumberText(adColor[0]) + "," + NumberText(adColor[1]) + "," + NumberText(adColor[2]) + "," +
		       NumberText(adColor[3]);
	}
	return sArg;
}
} // namespace

bool LuaLoadScript(lua_State *L, const std::string &sScript, const std::string &sName, std::string &sError)
{
	if (luaL_loadbuffer(L, sScript.data(), sScript.size(), sName.c_str()) == 0)
		return true;
	LuaReadString(L, sError, -1);
	lua_pop(L, 1);
	return false;
}

bool LuaRunFunctionOnStack(lua_State *L, std::string &sError, int iArgs, int iResults, bool bReportError)
{
	lua_pushcfunction(L, LuaTraceback);
	lua_insert(L, -iArgs - 2);
	int iHandler = lua_gettop(L) - iArgs - 1;
	int iCleanups = CleanupCount(L);

	if (lua_pcall(L, iArgs, iResults, iHandler) == 0)
	{
		lua_remove(L, iHandler);
		return true;
	}

	std::string sMessage;
	LuaReadString(L, sMessage, -1);
	lua_pop(L, 1);
	if (bReportError)
	{
		sError += sMessage;
		ReportScriptError(sError);
	}
	else
	{
		sError = sMessage;
	}

	RunNewCleanups(L, iCleanups);
	lua_remove(L, iHandler);
	if (iResults != LUA_MULTRET)
		PushNils(L, iResults);
	return false;
}

bool LuaRunScript(lua_State *L, const std::string &sScript, const std::string &sName, std::string &sError, int iArgs,
		  int iResults, bool bReportError)
{
	std::string sCompileError;
	if (!LuaLoadScript(L, sScript, sName, sCompileError))
	{
		sError += sCompileError;
		if (bReportError)
			ReportScriptError(sError);
		lua_pop(L, iArgs);
		if (iResults != LUA_MULTRET)
			PushNils(L, iResults);
		return false;
	}
	lua_insert(L, -iArgs - 1);
	return LuaRunFunctionOnStack(L, sError, iArgs, iResults, bReportError);
}

bool LuaRunScriptForValue(lua_State *L, const std::string &sScript, const std::string &sName, std::string &sError,
			  bool bReportError)
{
	return LuaRunScript(L, sScript, sName, sError, 0, 1, bReportError);
}

bool LuaRunExpression(lua_State *L, const std::string &sExpression, const std::string &sName)
{
	std::string sError = FormatString("Lua runtime error parsing \"%s\": ",
					  sName.empty() ? sExpression.c_str() : sName.c_str());
	return LuaRunScriptForValue(L, "return " + sExpression, sName.empty() ? "in" : sName, sError, true);
}

bool LuaRunScriptFile(const std::string &sPath)
{
	if (SongScriptGuard::IsBlocked(sPath))
		return false;
	std::string sScript;
	if (!ReadWholeFile(sPath, sScript))
		return false;

	lua_State *L = LUA->Get();
	std::string sError;
	bool bSucceeded = LuaLoadScript(L, sScript, "@" + sPath, sError);
	if (bSucceeded)
		bSucceeded = LuaRunFunctionOnStack(L, sError, 0, 0, false);
	LUA->Release(L);

	if (!bSucceeded)
		ReportScriptError(FormatString("Lua runtime error: %s", sError.c_str()));
	return bSucceeded;
}

std::string LuaCommandStringToLua(const std::string &sCommands, bool bLegacy)
{
	if (!sCommands.empty() && sCommands[0] == '\033')
		return sCommands;
	if (!sCommands.empty() && sCommands[0] == '%')
		return "return " + sCommands.substr(1);

	Commands cmds;
	ParseCommands(sCommands, cmds, bLegacy);

	std::string s = "return function(self)\n";
	if (bLegacy)
		s += "\tparent = self:GetParent();\n";
	for (const Command &cmd : cmds.v)
	{
		std::string sName = cmd.GetName();
		if (bLegacy)
			sName = Lowercase(sName);
		bool bQuoteFirst = bLegacy && TakesStringArgument(Lowercase(sName));
		s += "\tself:" + sName + "(";
		for (size_t i = 1; i < cmd.m_vsArgs.size(); ++i)
		{
			if (i > 1)
				s += ",";
			s += CommandArgumentToLua(cmd.m_vsArgs[i], bQuoteFirst && i == 1);
		}
		s += ")\n";
	}
	s += "end\n";
	return s;
}

void LuaCompileCommandString(lua_State *L, const std::string &sCommands, const std::string &sName, bool bLegacy)
{
	std::string sLua = LuaCommandStringToLua(sCommands, bLegacy);
	std::string sError;
	if (!LuaRunScriptForValue(L, sLua, sName, sError, false) && LOG != nullptr)
		LOG->LogWarning("Compiling \"%s\": %s", sLua.c_str(), sError.c_str());
}

namespace
{
std::string ValueText(lua_State *L, int iIndex)
{
	int iType = lua_type(L, iIndex);
	if (iType == LUA_TSTRING || iType == LUA_TNUMBER)
	{
		// lua_tostring would turn a number into a string in place.
		lua_pushvalue(L, iIndex);
		std::string s = lua_tostring(L, -1);
		lua_pop(L, 1);
		return s;
	}
	return "(null)";
}

std::string FrameVariables(lua_State *L, lua_Debug &ar)
{
	std::vector<std::string> vs;
	if (std::string(ar.what) == "C")
	{
		for (int i = 1; i <= ar.nups; ++i)
		{
			if (lua_getupvalue(L, -1, i) == nullptr)
				break;
			vs.push_back(" = " + ValueText(L, -1));
			lua_pop(L, 1);
		}
	}
	else
	{
		for (int i = 1;; ++i)
		{
			const char *szName = lua_getlocal(L, &ar, i);
			if (szName == nullptr)
				break;
			vs.push_back(FormatString("%s = %s", szName, ValueText(L, -1).c_str()));
			lua_pop(L, 1);
		}
	}
	return JoinStrings(",", vs);
}
} // namespace

int LuaTraceback(lua_State *L)
{
	std::string sResult;
	if (lua_gettop(L) > 0)
	{
		int iType = lua_type(L, -1);
		if (iType == LUA_TSTRING || iType == LUA_TNUMBER)
			sResult = ValueText(L, -1);
		lua_pop(L, 1);
	}

	lua_Debug ar;
	for (int iLevel = 0; lua_getstack(L, iLevel, &ar); ++iLevel)
	{
		if (!lua_getinfo(L, "nSluf", &ar))
			break;
		if (iLevel == 0 && lua_tocfunction(L, -1) == LuaTraceback)
		{
			lua_pop(L, 1);
			continue;
		}
		std::string sFile = ar.source != nullptr && ar.source[0] == '@' ? ar.source + 1 : ar.short_src;
		std::string sVars = FrameVariables(L, ar);
		lua_pop(L, 1); // the function pushed by "f"

		sResult += FormatString("\n%s:", sFile.c_str());
		if (ar.currentline != -1)
			sResult += FormatString("%i:", ar.currentline);
		std::string sWhat = ar.what != nullptr ? ar.what : "";
		if (ar.name != nullptr && ar.name[0] != '\0')
			sResult += FormatString(" %s", ar.name);
		else if (sWhat == "main" || sWhat == "tail" || sWhat == "C")
			sResult += FormatString(" %s", sWhat.c_str());
		else
			sResult += " unknown";
		sResult += FormatString("(%s)", sVars.c_str());
	}
	LuaPushString(L, sResult);
	return 1;
}

int ReportScriptError(const std::string &sMessage, const std::string &sErrorType, bool bAllowAbort)
{
	if (g_pCatcher != nullptr)
	{
		if (++g_pCatcher->m_iErrorCount == 1)
			g_pCatcher->m_sFirstError = sMessage;
		if (LOG != nullptr)
			LOG->LogTrace("Script error (caught): %s", sMessage.c_str());
		return bAllowAbort ? ScriptErrorAnswer::Ignore : ScriptErrorAnswer::OK;
	}

	if (!g_bBroadcastingError)
	{
		g_bBroadcastingError = true;
		BroadcastScriptError(sMessage);
		g_bBroadcastingError = false;
	}

	if (LOG != nullptr)
		LOG->LogWarning("%s", sMessage.c_str());
	if (!bAllowAbort)
		return ScriptErrorAnswer::OK;
	return g_pDialog(sMessage + "  Correct this and click Retry, or Cancel to break.", sErrorType);
}

int ReportScriptErrorFmt(const char *szFormat, ...)
{
	va_list va;
	va_start(va, szFormat);
	std::string sMessage = FormatStringV(szFormat, va);
	va_end(va);
	return ReportScriptError(sMessage);
}

void BroadcastScriptError(const std::string &sMessage)
{
	// Reports before the message bus exists are only logged.
	if (MESSAGEMAN == nullptr || LUA == nullptr)
		return;
	Message msg("ScriptError");
	lua_State *L = LUA->Get();
	LuaPushString(L, sMessage);
	msg.StoreParamFromStack(L, "message");
	LUA->Release(L);
	MESSAGEMAN->Broadcast(msg);
}

ScriptErrorDialogFunction SetScriptErrorDialog(ScriptErrorDialogFunction pFunc)
{
	ScriptErrorDialogFunction pOld = g_pDialog;
	g_pDialog = pFunc != nullptr ? pFunc : DefaultDialog;
	return pOld;
}

ScriptErrorCatcher::ScriptErrorCatcher() : m_pPrevious(g_pCatcher) { g_pCatcher = this; }

ScriptErrorCatcher::~ScriptErrorCatcher() { g_pCatcher = m_pPrevious; }
