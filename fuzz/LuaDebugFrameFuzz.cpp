// Debugger frames: the input is the byte stream a client sends, cut into
// messages as the connection does ("Content-Length" header block, then that
// many bytes of JSON body), each body parsed as a message. A bad header or
// body ends the stream, as it ends the connection.

#include <cstring>

#include "FuzzSupport.h"
#include "LuaDebugMessage.h"

namespace
{
	// The connection's limit for one message, header included.
	constexpr size_t MAX_MESSAGE = 10000000;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::EnsureLog();
	const char *bytes = reinterpret_cast<const char *>(data);
	size_t offset = 0;
	while (offset < size)
	{
		LuaDebug::MessageHeader header;
		if (!LuaDebug::ParseMessageHeader(bytes + offset, size - offset, header))
			break;
		if (header.GetHeaderLength() <= 0 || header.GetContentLength() <= 0)
			break;
		const size_t length = static_cast<size_t>(header.GetHeaderLength()) +
			static_cast<size_t>(header.GetContentLength());
		if (length > MAX_MESSAGE || length > size - offset)
			break;
		LuaDebug::Message message;
		const size_t bodyStart = offset + static_cast<size_t>(header.GetHeaderLength());
		if (!LuaDebug::ParseMessageBody(message, bytes + bodyStart, offset + length - bodyStart))
			break;
		LuaDebug::WriteMessageText(message);
		offset += length;
	}
	return 0;
}
