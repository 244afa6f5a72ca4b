// The requests with which a client looks at a stopped script. They run on
// the stopped thread, under m_luaDebugMutex, and may use its Lua stack.

#include "LuaDebugger.h"

#include "lua.h"

#include "LuaDebugHelpers.h"

namespace LuaDebug
{
	namespace
	{
		std::string TypeName(lua_State *L, int index) { return lua_typename(L, lua_type(L, index)); }

		std::string FrameName(const lua_Debug &ar, Json::Value &frame)
		{
			if (ar.name != nullptr && ar.name[0] != '\0')
				return ar.name;
			const std::string what = ar.what != nullptr ? ar.what : "";
			if (what == "Lua")
				return "<Lua function>";
			if (what == "C")
				return "<C function>";
			if (what == "tail")
			{
				frame["presentationHint"] = "label";
				return "<tail call>";
			}
			return "<unknown>";
		}

		Json::Value Scope(const char *name, int reference, bool expensive)
		{
			Json::Value scope;
			scope["name"] = name;
			scope["variablesReference"] = reference;
			scope["expensive"] = expensive;
			return scope;
		}
	}

	void Debugger::OnThreads(const Message &request)
	{
		Json::Value threads(Json::arrayValue);
		for (const auto &child : m_debuggee.GetChildren())
		{
			if (child->GetType() != DebuggeeNode::Type::Thread)
				continue;
			Json::Value thread;
			thread["id"] = child->GetThreadId();
			thread["name"] = "Thread " + std::to_string(child->GetThreadId());
			threads.append(thread);
		}
		if (threads.empty())
		{
			Json::Value none;
			none["id"] = 0;
			none["name"] = "No threads";
			threads.append(none);
		}
		Message response = MakeResponse(request);
		response["body"]["threads"] = threads;
		SendMessage(std::move(response));
	}

	void Debugger::OnStackTrace(const Message &request)
	{
		if (!IsStopped())
		{
			SendMessage(MakeNotStoppedResponse(request));
			return;
		}
		const Json::Value &args = request["arguments"];
		const int threadId = args["threadId"].asInt();
		const int startFrame = args["startFrame"].asInt();
		int levels = args["levels"].asInt();
		if (levels < 1)
			levels = INT32_MAX;

		Json::Value frames(Json::arrayValue);
		int totalFrames = 0;
		DebuggeeNode &thread = m_debuggee.FindThread(threadId);
		if (thread.IsValid())
		{
			lua_State *L = thread.GetLuaThread();
			for (const auto &child : thread.GetChildren())
			{
				if (static_cast<int>(frames.size()) >= levels)
					break;
				if (child->GetType() != DebuggeeNode::Type::StackFrame || startFrame < 0 || child->GetLevel() < startFrame)
					continue;
				lua_Debug ar;
				if (lua_getstack(L, child->GetLevel(), &ar) == 0)
					continue;
				lua_getinfo(L, "lnS", &ar);
				Json::Value frame;
				frame["id"] = child->GetId();
				frame["name"] = FrameName(ar, frame);
				const std::string path = ChunkNameToClientPath(ar.source != nullptr ? ar.source : "");
				if (!path.empty())
				{
					frame["source"]["name"] = ar.short_src;
					frame["source"]["path"] = path;
				}
				frame["line"] = ar.currentline < 1 ? 0 : ar.currentline + m_lineBase;
				frame["column"] = 0;
				frames.append(frame);
			}
			lua_Debug ar;
			while (lua_getstack(L, totalFrames, &ar) != 0)
				++totalFrames;
		}
		Message response = MakeResponse(request);
		response["body"]["stackFrames"] = frames;
		response["body"]["totalFrames"] = totalFrames;
		SendMessage(std::move(response));
	}

	void Debugger::OnScopes(const Message &request)
	{
		if (!IsStopped())
		{
			SendMessage(MakeNotStoppedResponse(request));
			return;
		}
		Json::Value scopes(Json::arrayValue);
		DebuggeeNode &node = m_debuggee.GetNode(request["arguments"]["frameId"].asInt());
		if (node.GetType() == DebuggeeNode::Type::StackFrame)
		{
			DebuggeeNode &locals = node.GetLocalsScope();
			if (locals.IsValid())
			{
				Json::Value scope = Scope("Locals", locals.GetId(), false);
				scope["presentationHint"] = "locals";
				scopes.append(scope);
			}
			DebuggeeNode &upvalues = node.GetUpvaluesScope();
			if (upvalues.IsValid())
				scopes.append(Scope("Upvalues", upvalues.GetId(), false));
			DebuggeeNode &globals = node.GetGlobalsScope();
			if (globals.IsValid())
				scopes.append(Scope("Globals", globals.GetId(), true));
		}
		Message response = MakeResponse(request);
		response["body"]["scopes"] = scopes;
		SendMessage(std::move(response));
	}

	void Debugger::OnVariables(const Message &request)
	{
		if (!IsStopped())
		{
			SendMessage(MakeNotStoppedResponse(request));
			return;
		}
		const Json::Value &args = request["arguments"];
		DebuggeeNode &container = m_debuggee.GetNode(args["variablesReference"].asInt());
		if (!container.IsVariableContainer())
		{
			SendMessage(MakeErrorResponse(request, "no such variable"));
			return;
		}
		const std::string filter = args["filter"].asString();
		lua_State *L = container.GetLuaThread();
		lua_checkstack(L, 4);

		Json::Value variables(Json::arrayValue);
		for (const auto &child : container.GetChildren())
		{
			if (!child->IsVariable())
				continue;
			const bool indexed = child->GetType() == DebuggeeNode::Type::IndexedVariable;
			if (filter == "indexed" && !indexed)
				continue;
			if (filter == "named" && container.IsScope() && indexed)
				continue;
			if (!child->PushValue())
			{
				lua_pop(L, 1);
				continue;
			}
			Json::Value variable;
			variable["name"] = child->GetName();
			variable["value"] = LuaValueToString(L, -1, true);
			if (m_variableTypes)
				variable["type"] = TypeName(L, -1);
			variable["variablesReference"] = lua_istable(L, -1) ? child->GetId() : 0;
			const char *kind = nullptr;
			if (child->GetType() == DebuggeeNode::Type::MetatableVariable || (container.IsScope() && child->IsTemporary()))
				kind = "virtual";
			else if (lua_isfunction(L, -1))
				kind = "method";
			else if (container.IsScope())
				kind = "property";
			if (kind != nullptr)
				variable["presentationHint"]["kind"] = kind;
			lua_pop(L, 1);
			variables.append(variable);
		}
		Message response = MakeResponse(request);
		response["body"]["variables"] = variables;
		SendMessage(std::move(response));
	}

	void Debugger::OnEvaluate(const Message &request)
	{
		if (!IsStopped())
		{
			SendMessage(MakeNotStoppedResponse(request));
			return;
		}
		const Json::Value &args = request["arguments"];
		const std::string expression = args["expression"].asString();
		const int frameId = args["frameId"].asInt();
		DebuggeeNode &context = frameId == 0 ? m_debuggee.FindThread(m_stoppedThreadId) : m_debuggee.GetNode(frameId);
		if (!context.IsValid())
		{
			SendMessage(MakeErrorResponse(request, "no such frame"));
			return;
		}
		lua_State *L = context.GetLuaThread();
		const int count = Evaluate(expression, context);
		if (count < 0)
		{
			const std::string message = LuaValueToString(L, -1, false);
			lua_pop(L, 1);
			SendMessage(MakeErrorResponse(request, message));
			return;
		}

		std::string result, types;
		for (int n = 0; n < count; ++n)
		{
			if (n > 0)
			{
				result += ", ";
				types += ", ";
			}
			result += LuaValueToString(L, -count + n, true);
			types += TypeName(L, -count + n);
		}
		int reference = 0;
		lua_checkstack(L, 4);
		if (count > 1)
		{
			lua_newtable(L);
			for (int n = 0; n < count; ++n)
			{
				lua_pushvalue(L, -count - 1 + n);
				lua_rawseti(L, -2, n + 1);
			}
			reference = context.AddReference().GetId();
		}
		else if (count == 1 && lua_istable(L, -1))
		{
			lua_pushvalue(L, -1);
			reference = context.AddReference().GetId();
		}
		lua_pop(L, count);

		Message response = MakeResponse(request);
		response["body"]["result"] = result;
		if (m_variableTypes)
			response["body"]["type"] = types;
		response["body"]["variablesReference"] = reference;
		SendMessage(std::move(response));
	}

	void Debugger::OnSetVariable(const Message &request)
	{
		if (!IsStopped())
		{
			SendMessage(MakeNotStoppedResponse(request));
			return;
		}
		const Json::Value &args = request["arguments"];
		const int reference = args["variablesReference"].asInt();
		const std::string name = args["name"].asString();
		const std::string valueText = args["value"].asString();

		DebuggeeNode &container = m_debuggee.GetNode(reference);
		DebuggeeNode &variable = container.IsValid() ? container.FindVariable(name) : DebuggeeNode::Invalid();
		if (!variable.IsValid())
		{
			SendMessage(MakeErrorResponse(request, "no such variable"));
			return;
		}
		DebuggeeNode &thread = container.GetOwningThread();
		lua_State *L = thread.GetLuaThread();
		const int count = Evaluate(valueText, thread);
		if (count < 0)
		{
			const std::string message = LuaValueToString(L, -1, false);
			lua_pop(L, 1);
			SendMessage(MakeErrorResponse(request, message));
			return;
		}
		if (count == 0)
			lua_pushnil(L);
		else if (count > 1)
			lua_pop(L, count - 1);

		lua_checkstack(L, 2);
		lua_pushvalue(L, -1);
		if (!variable.SetValue())
		{
			lua_pop(L, 1);
			SendMessage(MakeErrorResponse(request, "error setting variable"));
			return;
		}
		Message response = MakeResponse(request);
		response["body"]["value"] = LuaValueToString(L, -1, true);
		if (m_variableTypes)
			response["body"]["type"] = TypeName(L, -1);
		if (lua_istable(L, -1))
			response["body"]["variablesReference"] = variable.GetId();
		lua_pop(L, 1);
		SendMessage(std::move(response));
	}
}
