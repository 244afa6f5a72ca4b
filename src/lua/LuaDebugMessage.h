#pragma once
// Debug Adapter Protocol messages of the theme-script debugger: framing of
// incoming messages, compact JSON text of outgoing ones, and the builders of
// every request, response and event the debugger makes itself.
//
// Every message built here carries "seq" 0: the server numbers messages as it
// sends them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <json/json.h>

namespace LuaDebug
{
	using Message = Json::Value;

	// Longest message accepted, header and body together.
	constexpr size_t MAX_MESSAGE_LENGTH = 10000000;

	class MessageHeader
	{
	public:
		// Bytes from the start of the message up to and including the blank line.
		int GetHeaderLength() const { return m_iHeaderLength; }
		int GetContentLength() const { return m_iContentLength; }

		int m_iHeaderLength = 0;
		int m_iContentLength = 0;
	};

	// False while no "\r\n\r\n" has arrived, for a header with a line lacking
	// ": ", and for a "Content-Length" that is missing, not above 0 or above
	// MAX_MESSAGE_LENGTH.
	bool ParseMessageHeader(const char *bytes, size_t length, MessageHeader &out);

	// Why a body gave no message.
	enum class BodyFault
	{
		None,
		Invalid, // not strict JSON
		TooDeep, // nested past the reader's limit, though well framed
	};
	// One strict JSON object or array; bytes after the value are ignored.
	// Never throws: a body nested too deeply is a fault like any other.
	bool ParseMessageBody(Message &out, const char *bytes, size_t length, BodyFault *fault = nullptr);
	// Compact JSON, members in key order, one trailing line feed.
	std::string WriteMessageText(const Message &message);

	Message MakeRequest(const std::string &command);
	Message MakePauseRequest(int threadId);
	Message MakeContinueRequest();
	Message MakeDisconnectRequest(bool suspendDebuggee);
	Message MakeResponse(const Message &request);
	Message MakeErrorResponse(const Message &request, const std::string &text);
	Message MakeNotStoppedResponse(const Message &request);
	Message MakeEvent(const std::string &name);
	Message MakeTerminatedEvent();
	Message MakeStoppedEvent(const std::string &reason, int threadId, const std::vector<uint64_t> &hitIds);
	Message MakeBreakpointErrorEvent(const std::string &texts, int threadId, const std::vector<uint64_t> &hitIds);
	Message MakeContinuedEvent(int threadId);
	Message MakeThreadStartedEvent(int threadId);
}
