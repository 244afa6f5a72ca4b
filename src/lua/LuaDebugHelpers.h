#pragma once
// Free functions of the theme-script debugger: the text of Lua values, the
// translation between the client's file paths and the engine's virtual paths,
// and the evaluation of expressions in a stopped script's frame.

#include <string>
#include <vector>

struct lua_State;

namespace LuaDebug
{
	class DebuggeeNode;

	// The text of the value at a stack index; the stack is left as it was.
	std::string LuaValueToString(lua_State *L, int index, bool quoteStrings);
	// A string as a double-quoted Lua literal with escapes.
	std::string QuoteLuaString(const std::string &text);

	// The path a client sees for a chunk ("@" and a virtual path), or empty.
	std::string ChunkNameToClientPath(const std::string &chunkName);
	// Every engine path (virtual, without a leading "/") a client path may
	// stand for, in mount order; may be empty.
	std::vector<std::string> ClientPathToEnginePaths(const std::string &clientPath);

	// Runs an expression (or, failing that, a statement) over a frame's locals
	// and upvalues, or over the globals for a node outside any frame. Returns
	// the number of results left on the node's Lua thread, or -1 with one
	// error value left there.
	int Evaluate(const std::string &expression, DebuggeeNode &frameOrThread);
}
