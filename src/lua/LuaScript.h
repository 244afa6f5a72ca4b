#pragma once

// Running Lua and reporting script errors.
//
// Every failed call gets a traceback listing the locals of each level and is
// reported as "LUA_ERROR": logged as a warning, broadcast as "ScriptError"
// with the parameter "message", and offered in an abort/retry/ignore dialog
// only where the caller asks.  All but LuaRunScriptFile work on a Lua thread
// the caller borrowed.

#include <string>

struct lua_State;

// Dialog answers, the numbers of DialogAnswer (Dialog.h).
namespace ScriptErrorAnswer
{
constexpr int OK = 0;
constexpr int Abort = 2;
constexpr int Retry = 3;
constexpr int Ignore = 4;
} // namespace ScriptErrorAnswer

// Compiles only: true with the chunk on the stack; false with nothing pushed
// and the compiler's message in sError.
bool LuaLoadScript(lua_State *L, const std::string &sScript, const std::string &sName, std::string &sError);

// Calls the function below its iArgs arguments.  sError may hold a prefix:
// with bReportError the message is appended and reported; without, sError is
// replaced by the message.  On failure leaves iResults nils (none for
// LUA_MULTRET) and runs the cleanups added during the call.
bool LuaRunFunctionOnStack(lua_State *L, std::string &sError, int iArgs, int iResults, bool bReportError);
bool LuaRunScript(lua_State *L, const std::string &sScript, const std::string &sName, std::string &sError,
		  int iArgs, int iResults, bool bReportError);
// One result, or nil, is left on the stack.
bool LuaRunScriptForValue(lua_State *L, const std::string &sScript, const std::string &sName, std::string &sError,
			  bool bReportError);
// Evaluates "return " + sExpression; failures are always reported.
bool LuaRunExpression(lua_State *L, const std::string &sExpression, const std::string &sName);
// Borrows its own Lua thread; reports after giving it back.
bool LuaRunScriptFile(const std::string &sPath);

// Compiles an actor command string ("diffuse,#FF000080;x,+10") into a
// function of self; leaves it, or nil, on the stack.
void LuaCompileCommandString(lua_State *L, const std::string &sCommands, const std::string &sName, bool bLegacy);
// The Lua text LuaCompileCommandString compiles.
std::string LuaCommandStringToLua(const std::string &sCommands, bool bLegacy);

// The message handler: error value -> error text plus traceback with locals.
int LuaTraceback(lua_State *L);

// Returns the dialog answer: ScriptErrorAnswer::OK when nothing was asked.
int ReportScriptError(const std::string &sMessage, const std::string &sErrorType = "LUA_ERROR",
		      bool bAllowAbort = false);
int ReportScriptErrorFmt(const char *szFormat, ...) __attribute__((format(printf, 1, 2)));
// Broadcasts "ScriptError" with the parameter "message".
void BroadcastScriptError(const std::string &sMessage);

// How script errors ask the user.  The default is Dialog::AskAbortRetryIgnore;
// tests install a scripted one.  Returns the previous function.
using ScriptErrorDialogFunction = int (*)(const std::string &sMessage, const std::string &sDialogId);
ScriptErrorDialogFunction SetScriptErrorDialog(ScriptErrorDialogFunction pFunc);

// While one is alive, script errors are only counted and traced, process-wide.
class ScriptErrorCatcher
{
public:
	ScriptErrorCatcher();
	~ScriptErrorCatcher();
	ScriptErrorCatcher(const ScriptErrorCatcher &) = delete;
	ScriptErrorCatcher &operator=(const ScriptErrorCatcher &) = delete;

	int GetErrorCount() const { return m_iErrorCount; }
	const std::string &GetFirstError() const { return m_sFirstError; }

private:
	friend int ReportScriptError(const std::string &, const std::string &, bool);
	ScriptErrorCatcher *m_pPrevious;
	int m_iErrorCount = 0;
	std::string m_sFirstError;
};
