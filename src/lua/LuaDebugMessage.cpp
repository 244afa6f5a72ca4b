#include "LuaDebugMessage.h"

#include <cstdlib>
#include <memory>
#include <string_view>

namespace LuaDebug
{
	namespace
	{
		const char HEADER_END[] = "\r\n\r\n";
		const std::string CONTENT_LENGTH = "Content-Length";

		// strtoll's reading (which saturates); -1 for a length that is negative
		// or past the message limit, so no value is cut to fit 32 bits.
		int ReadContentLength(const std::string &text)
		{
			const long long value = std::strtoll(text.c_str(), nullptr, 10);
			if (value < 0 || value > static_cast<long long>(MAX_MESSAGE_LENGTH))
				return -1;
			return static_cast<int>(value);
		}
	}

	bool ParseMessageHeader(const char *bytes, size_t length, MessageHeader &out)
	{
		const std::string_view view(bytes, length);
		const size_t end = view.find(std::string_view(HEADER_END, 4));
		if (end == std::string_view::npos)
			return false;

		// Every line of the block keeps its "\r\n".
		const std::string_view block = view.substr(0, end + 2);
		int contentLength = 0;
		size_t start = 0;
		while (start < block.size())
		{
			const size_t lineEnd = block.find("\r\n", start);
			const std::string_view line = block.substr(start, lineEnd - start);
			start = lineEnd + 2;
			if (line.size() < 2)
				return false;
			const size_t colon = line.find(": ");
			if (colon == std::string_view::npos)
				return false;
			if (line.substr(0, colon) == CONTENT_LENGTH)
				contentLength = ReadContentLength(std::string(line.substr(colon + 2)));
		}
		if (contentLength <= 0)
			return false;
		out.m_iHeaderLength = static_cast<int>(end + 4);
		out.m_iContentLength = contentLength;
		return true;
	}

	bool ParseMessageBody(Message &out, const char *bytes, size_t length, BodyFault *fault)
	{
		BodyFault ignored;
		if (fault == nullptr)
			fault = &ignored;
		*fault = BodyFault::Invalid;
		Json::CharReaderBuilder builder;
		Json::CharReaderBuilder::strictMode(&builder.settings_);
		// Strict, but a next message may follow the value, and duplicate keys
		// are not the protocol's concern.
		builder.settings_["failIfExtra"] = false;
		builder.settings_["rejectDupKeys"] = false;
		const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
		std::string errors;
		Message value;
		try
		{
			if (!reader->parse(bytes, bytes + length, &value, &errors))
				return false;
		}
		catch (const Json::Exception &)
		{
			// The reader throws only when the nesting passes its stack limit.
			*fault = BodyFault::TooDeep;
			return false;
		}
		*fault = BodyFault::None;
		out = std::move(value);
		return true;
	}

	std::string WriteMessageText(const Message &message)
	{
		Json::StreamWriterBuilder builder;
		builder["indentation"] = "";
		return Json::writeString(builder, message) + "\n";
	}

	Message MakeRequest(const std::string &command)
	{
		Message m(Json::objectValue);
		m["seq"] = 0;
		m["type"] = "request";
		m["command"] = command;
		return m;
	}

	Message MakePauseRequest(int threadId)
	{
		Message m = MakeRequest("pause");
		m["arguments"]["threadId"] = threadId;
		return m;
	}

	Message MakeContinueRequest() { return MakeRequest("continue"); }

	Message MakeDisconnectRequest(bool suspendDebuggee)
	{
		Message m = MakeRequest("disconnect");
		m["arguments"]["suspendDebuggee"] = suspendDebuggee;
		return m;
	}

	Message MakeResponse(const Message &request)
	{
		Message m(Json::objectValue);
		m["seq"] = 0;
		m["type"] = "response";
		m["request_seq"] = request["seq"];
		m["success"] = true;
		m["command"] = request["command"];
		return m;
	}

	Message MakeErrorResponse(const Message &request, const std::string &text)
	{
		Message m = MakeResponse(request);
		m["success"] = false;
		m["message"] = text;
		return m;
	}

	Message MakeNotStoppedResponse(const Message &request) { return MakeErrorResponse(request, "notStopped"); }

	Message MakeEvent(const std::string &name)
	{
		Message m(Json::objectValue);
		m["seq"] = 0;
		m["type"] = "event";
		m["event"] = name;
		return m;
	}

	Message MakeTerminatedEvent() { return MakeEvent("terminated"); }

	namespace
	{
		Json::Value IdArray(const std::vector<uint64_t> &ids)
		{
			Json::Value array(Json::arrayValue);
			for (uint64_t id : ids)
				array.append(Json::UInt64(id));
			return array;
		}
	}

	Message MakeStoppedEvent(const std::string &reason, int threadId, const std::vector<uint64_t> &hitIds)
	{
		Message m = MakeEvent("stopped");
		Json::Value &body = m["body"];
		body["reason"] = reason;
		body["threadId"] = threadId;
		body["allThreadsStopped"] = true;
		if (!hitIds.empty())
			body["hitBreakpointIds"] = IdArray(hitIds);
		return m;
	}

	Message MakeBreakpointErrorEvent(const std::string &texts, int threadId, const std::vector<uint64_t> &hitIds)
	{
		Message m = MakeEvent("stopped");
		Json::Value &body = m["body"];
		body["reason"] = "exception";
		body["description"] = "Error evaluating breakpoint";
		body["text"] = texts;
		body["threadId"] = threadId;
		body["allThreadsStopped"] = true;
		body["hitBreakpointIds"] = IdArray(hitIds);
		return m;
	}

	Message MakeContinuedEvent(int threadId)
	{
		Message m = MakeEvent("continued");
		m["body"]["threadId"] = threadId;
		m["body"]["allThreadsContinued"] = true;
		return m;
	}

	Message MakeThreadStartedEvent(int threadId)
	{
		Message m = MakeEvent("thread");
		m["body"]["reason"] = "started";
		m["body"]["threadId"] = threadId;
		return m;
	}
}
