// Debugger requests: the input holds message bodies separated by NUL bytes;
// each is parsed and handed to a fresh debugger engine (no script running:
// the engine reaches Lua only through the threads that scripts register),
// and every answer it queues is written as the connection would send it.
// The connection's end is then played: a "disconnect" that resumes.

#include "FuzzSupport.h"
#include "LuaDebugMessage.h"
#include "LuaDebugger.h"

namespace
{
	void SendAnswers(LuaDebug::Debugger &debugger)
	{
		LuaDebug::Message out;
		while (debugger.PopOutgoingMessage(out))
			LuaDebug::WriteMessageText(out);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::EnsureLog();
	const std::string input = Fuzz::Bytes(data, size);
	LuaDebug::Debugger *debugger = LuaDebug::Debugger::Create();
	size_t start = 0;
	while (start < input.size())
	{
		size_t end = input.find('\0', start);
		if (end == std::string::npos)
			end = input.size();
		LuaDebug::Message request;
		if (LuaDebug::ParseMessageBody(request, input.data() + start, end - start))
		{
			debugger->HandleMessage(request);
			SendAnswers(*debugger);
		}
		start = end + 1;
	}
	debugger->HandleMessage(LuaDebug::MakeDisconnectRequest(true));
	SendAnswers(*debugger);
	LuaDebug::Debugger::Destroy();
	return 0;
}
