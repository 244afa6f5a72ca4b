#include "LuaDebuggeeNode.h"

#include "lua.h"
#include "lauxlib.h"

#include "RageException.h"

namespace LuaDebug
{
	namespace
	{
		constexpr int NO_TABLE = LUA_NOREF; // -2

		// A number key's text as Lua writes numbers, made from a copy so that
		// a running lua_next is not disturbed.
		std::string NumberKeyText(lua_State *L, int index)
		{
			lua_pushvalue(L, index);
			size_t len = 0;
			const char *text = lua_tolstring(L, -1, &len);
			std::string result(text, len);
			lua_pop(L, 1);
			return result;
		}

		std::string StringAt(lua_State *L, int index)
		{
			size_t len = 0;
			const char *text = lua_tolstring(L, index, &len);
			return std::string(text, len);
		}
	}

	DebuggeeNode::DebuggeeNode() : m_type(Type::Root) {}

	DebuggeeNode::DebuggeeNode(Type type, DebuggeeNode *parent) : m_type(type), m_parent(parent)
	{
		if (parent != nullptr)
		{
			m_L = parent->m_L;
			m_threadId = parent->m_threadId;
			m_level = parent->m_level;
		}
	}

	DebuggeeNode::~DebuggeeNode()
	{
		if (m_id != 0 && m_parent != nullptr)
			Root().m_nodesById.erase(m_id);
		if (m_type == Type::References && m_index != NO_TABLE && m_L != nullptr)
		{
			luaL_unref(m_L, LUA_REGISTRYINDEX, m_index);
			m_index = NO_TABLE;
		}
		DestroyChildren();
	}

	DebuggeeNode &DebuggeeNode::Invalid()
	{
		static DebuggeeNode s_invalidNode(Type::Invalid, nullptr);
		return s_invalidNode;
	}

	bool DebuggeeNode::IsVariable() const
	{
		return m_type == Type::NamedVariable || m_type == Type::IndexedVariable || m_type == Type::MetatableVariable;
	}

	bool DebuggeeNode::IsScope() const
	{
		return m_type == Type::GlobalsScope || m_type == Type::UpvaluesScope || m_type == Type::LocalsScope;
	}

	bool DebuggeeNode::IsVariableContainer() const
	{
		return m_type >= Type::References && m_type <= Type::MetatableVariable;
	}

	bool DebuggeeNode::IsTemporary() const { return IsVariable() && (m_name.empty() || m_name[0] == '('); }

	DebuggeeNode &DebuggeeNode::Root()
	{
		DebuggeeNode *node = this;
		while (node->m_parent != nullptr)
			node = node->m_parent;
		return *node;
	}

	DebuggeeNode &DebuggeeNode::AddChild(Type type, const std::string &name, int index)
	{
		auto child = std::unique_ptr<DebuggeeNode>(new DebuggeeNode(type, this));
		child->m_name = name;
		child->m_index = index;
		DebuggeeNode &root = Root();
		child->m_id = root.m_nextId++;
		root.m_nodesById[child->m_id] = child.get();
		m_children.push_back(std::move(child));
		return *m_children.back();
	}

	void DebuggeeNode::DestroyChildren()
	{
		while (!m_children.empty())
			m_children.pop_back();
	}

	void DebuggeeNode::AddThread(int threadId, lua_State *L)
	{
		auto child = std::unique_ptr<DebuggeeNode>(new DebuggeeNode(Type::Thread, this));
		child->m_L = L;
		child->m_threadId = threadId;
		m_children.push_back(std::move(child));
	}

	void DebuggeeNode::RemoveThread(int threadId)
	{
		for (auto it = m_children.begin(); it != m_children.end(); ++it)
		{
			if ((*it)->m_type == Type::Thread && (*it)->m_threadId == threadId)
			{
				m_children.erase(it);
				return;
			}
		}
	}

	const std::vector<std::unique_ptr<DebuggeeNode>> &DebuggeeNode::GetChildren()
	{
		if (!m_childrenListed && IsValid())
		{
			m_childrenListed = true;
			ListChildren();
		}
		return m_children;
	}

	void DebuggeeNode::ListChildren()
	{
		switch (m_type)
		{
		case Type::Thread: ListThread(); break;
		case Type::StackFrame: ListFrame(); break;
		case Type::LocalsScope: ListLocals(); break;
		case Type::UpvaluesScope: ListUpvalues(); break;
		case Type::GlobalsScope: ListGlobals(); break;
		case Type::NamedVariable:
		case Type::IndexedVariable:
		case Type::MetatableVariable: ListTableEntries(); break;
		default: break;
		}
	}

	void DebuggeeNode::ListThread()
	{
		if (m_L == nullptr)
			return;
		AddChild(Type::GlobalsScope, std::string(), 0);
		AddChild(Type::References, std::string(), NO_TABLE);
		lua_Debug ar;
		for (int level = 0; lua_getstack(m_L, level, &ar) != 0; ++level)
			AddChild(Type::StackFrame, std::string(), 0).m_level = level;
	}

	void DebuggeeNode::ListFrame()
	{
		lua_Debug ar;
		if (lua_getstack(m_L, m_level, &ar) == 0 || lua_getinfo(m_L, "u", &ar) == 0)
			return;
		AddChild(Type::LocalsScope, std::string(), 0);
		if (ar.nups > 0)
			AddChild(Type::UpvaluesScope, std::string(), 0);
	}

	void DebuggeeNode::ListLocals()
	{
		lua_Debug ar;
		if (lua_getstack(m_L, m_level, &ar) == 0)
			return;
		for (int n = 1;; ++n)
		{
			const char *name = lua_getlocal(m_L, &ar, n);
			if (name == nullptr)
				break;
			// Temporary slots without a value are Lua's scratch space.
			const bool skip = name[0] == '(' && lua_isnil(m_L, -1);
			lua_pop(m_L, 1);
			if (!skip)
				AddChild(Type::IndexedVariable, name, n);
		}
	}

	void DebuggeeNode::ListUpvalues()
	{
		lua_Debug ar;
		if (lua_getstack(m_L, m_level, &ar) == 0)
			return;
		lua_getinfo(m_L, "f", &ar);
		if (!lua_isnil(m_L, -1))
		{
			for (int n = 1;; ++n)
			{
				const char *name = lua_getupvalue(m_L, -1, n);
				if (name == nullptr)
					break;
				lua_pop(m_L, 1);
				AddChild(Type::IndexedVariable, name, n);
			}
		}
		lua_pop(m_L, 1);
	}

	void DebuggeeNode::ListGlobals()
	{
		if (m_L == nullptr)
			return;
		lua_checkstack(m_L, 4);
		lua_pushvalue(m_L, LUA_GLOBALSINDEX);
		lua_pushnil(m_L);
		while (lua_next(m_L, -2) != 0)
		{
			const int keyType = lua_type(m_L, -2);
			if (keyType == LUA_TSTRING)
				AddChild(Type::NamedVariable, StringAt(m_L, -2), 0);
			else if (keyType == LUA_TNUMBER)
				AddChild(Type::NamedVariable, NumberKeyText(m_L, -2), 0);
			lua_pop(m_L, 1);
		}
		if (lua_getmetatable(m_L, -1) != 0)
		{
			lua_pop(m_L, 1);
			AddChild(Type::MetatableVariable, "__metatable", 0);
		}
		lua_pop(m_L, 1);
	}

	void DebuggeeNode::ListTableEntries()
	{
		ASSERT(IsVariable());
		lua_checkstack(m_L, 4);
		PushValue();
		if (lua_istable(m_L, -1))
		{
			lua_pushnil(m_L);
			while (lua_next(m_L, -2) != 0)
			{
				const int keyType = lua_type(m_L, -2);
				if (keyType == LUA_TNUMBER)
				{
					const int number = static_cast<int>(lua_tonumber(m_L, -2));
					AddChild(Type::IndexedVariable, std::to_string(number), number);
				}
				else if (keyType == LUA_TSTRING)
				{
					AddChild(Type::NamedVariable, StringAt(m_L, -2), 0);
				}
				lua_pop(m_L, 1);
			}
			if (lua_getmetatable(m_L, -1) != 0)
			{
				lua_pop(m_L, 1);
				AddChild(Type::MetatableVariable, "__metatable", 0);
			}
		}
		lua_pop(m_L, 1);
	}

	DebuggeeNode &DebuggeeNode::GetNode(int id)
	{
		DebuggeeNode &root = Root();
		auto it = root.m_nodesById.find(id);
		return it == root.m_nodesById.end() ? Invalid() : *it->second;
	}

	DebuggeeNode &DebuggeeNode::FindThread(int threadId)
	{
		for (auto &child : Root().m_children)
			if (child->m_type == Type::Thread && child->m_threadId == threadId)
				return *child;
		return Invalid();
	}

	DebuggeeNode &DebuggeeNode::FindThreadByState(lua_State *L)
	{
		for (auto &child : Root().m_children)
			if (child->m_type == Type::Thread && child->m_L == L)
				return *child;
		return Invalid();
	}

	DebuggeeNode &DebuggeeNode::GetOwningThread()
	{
		for (DebuggeeNode *node = this; node != nullptr; node = node->m_parent)
			if (node->m_type == Type::Thread)
				return *node;
		return Invalid();
	}

	DebuggeeNode &DebuggeeNode::GetOwningFrame()
	{
		for (DebuggeeNode *node = this; node != nullptr; node = node->m_parent)
			if (node->m_type == Type::StackFrame)
				return *node;
		return Invalid();
	}

	DebuggeeNode &DebuggeeNode::FindChildOfType(Type type)
	{
		for (auto &child : GetChildren())
			if (child->m_type == type)
				return *child;
		return Invalid();
	}

	DebuggeeNode &DebuggeeNode::FindStackFrame(int level)
	{
		DebuggeeNode &thread = GetOwningThread();
		if (!thread.IsValid())
			return Invalid();
		for (auto &child : thread.GetChildren())
			if (child->m_type == Type::StackFrame && child->m_level == level)
				return *child;
		return Invalid();
	}

	DebuggeeNode &DebuggeeNode::GetGlobalsScope()
	{
		DebuggeeNode &thread = GetOwningThread();
		return thread.IsValid() ? thread.FindChildOfType(Type::GlobalsScope) : Invalid();
	}

	DebuggeeNode &DebuggeeNode::GetLocalsScope()
	{
		DebuggeeNode &frame = GetOwningFrame();
		return frame.IsValid() ? frame.FindChildOfType(Type::LocalsScope) : Invalid();
	}

	DebuggeeNode &DebuggeeNode::GetUpvaluesScope()
	{
		DebuggeeNode &frame = GetOwningFrame();
		return frame.IsValid() ? frame.FindChildOfType(Type::UpvaluesScope) : Invalid();
	}

	DebuggeeNode &DebuggeeNode::FindVariable(const std::string &name)
	{
		for (auto &child : GetChildren())
			if (child->IsVariable() && child->m_name == name)
				return *child;
		return Invalid();
	}

	DebuggeeNode &DebuggeeNode::FindLastVariable(const std::string &name)
	{
		const auto &children = GetChildren();
		for (auto it = children.rbegin(); it != children.rend(); ++it)
			if ((*it)->IsVariable() && (*it)->m_name == name)
				return **it;
		return Invalid();
	}

	// Pushes the value of the topmost variable of a chain from its scope or
	// References parent.
	bool DebuggeeNode::PushTopValue()
	{
		lua_State *L = m_L;
		const Type parentType = m_parent->m_type;
		lua_Debug ar;
		switch (parentType)
		{
		case Type::References:
		{
			ASSERT(m_type == Type::IndexedVariable);
			lua_rawgeti(L, LUA_REGISTRYINDEX, m_parent->m_index);
			if (!lua_istable(L, -1))
			{
				lua_pop(L, 1);
				lua_pushnil(L);
				return false;
			}
			lua_rawgeti(L, -1, m_index);
			lua_remove(L, -2);
			return !lua_isnil(L, -1);
		}
		case Type::GlobalsScope:
			if (m_type == Type::NamedVariable)
			{
				lua_pushlstring(L, m_name.data(), m_name.size());
				lua_rawget(L, LUA_GLOBALSINDEX);
				return true;
			}
			if (m_type == Type::MetatableVariable)
			{
				if (lua_getmetatable(L, LUA_GLOBALSINDEX) != 0)
					return true;
				lua_pushnil(L);
				return false;
			}
			FAIL_M("invalid type");
		case Type::UpvaluesScope:
			ASSERT(m_type == Type::IndexedVariable);
			if (lua_getstack(L, m_level, &ar) == 0)
			{
				lua_pushnil(L);
				return false;
			}
			lua_getinfo(L, "f", &ar);
			if (lua_isnil(L, -1) || lua_getupvalue(L, -1, m_index) == nullptr)
			{
				lua_pop(L, 1);
				lua_pushnil(L);
				return false;
			}
			lua_remove(L, -2);
			return true;
		case Type::LocalsScope:
			ASSERT(m_type == Type::IndexedVariable);
			if (lua_getstack(L, m_level, &ar) == 0 || lua_getlocal(L, &ar, m_index) == nullptr)
			{
				lua_pushnil(L);
				return false;
			}
			return true;
		default: FAIL_M("invalid type");
		}
	}

	bool DebuggeeNode::PushValue()
	{
		ASSERT(IsVariable());
		lua_State *L = m_L;
		const int top = lua_gettop(L);
		lua_checkstack(L, 6);

		std::vector<DebuggeeNode *> chain;
		DebuggeeNode *topmost = this;
		chain.push_back(topmost);
		while (topmost->m_parent != nullptr && topmost->m_parent->IsVariable())
		{
			topmost = topmost->m_parent;
			chain.push_back(topmost);
		}

		bool found = topmost->PushTopValue();
		for (size_t i = chain.size() - 1; i-- > 0 && found;)
		{
			const DebuggeeNode &var = *chain[i];
			if (!lua_istable(L, -1))
			{
				lua_pop(L, 1);
				lua_pushnil(L);
				found = false;
				break;
			}
			if (var.m_type == Type::IndexedVariable)
				lua_rawgeti(L, -1, var.m_index);
			else if (var.m_type == Type::NamedVariable)
			{
				lua_pushlstring(L, var.m_name.data(), var.m_name.size());
				lua_rawget(L, -2);
			}
			else if (lua_getmetatable(L, -1) == 0)
				lua_pushnil(L);
			lua_remove(L, -2);
		}
		ASSERT(lua_gettop(L) == top + 1);
		return found;
	}

	// Assigns the value on top (consumed) through the parent of this variable.
	bool DebuggeeNode::SetTopValue()
	{
		lua_State *L = m_L;
		lua_Debug ar;
		switch (m_parent->m_type)
		{
		case Type::References:
			ASSERT(m_type == Type::IndexedVariable);
			lua_rawgeti(L, LUA_REGISTRYINDEX, m_parent->m_index);
			lua_insert(L, -2);
			lua_rawseti(L, -2, m_index);
			lua_pop(L, 1);
			return true;
		case Type::GlobalsScope:
			if (m_type == Type::MetatableVariable)
			{
				if (!lua_istable(L, -1))
				{
					lua_pop(L, 1);
					return false;
				}
				lua_setmetatable(L, LUA_GLOBALSINDEX);
				return true;
			}
			lua_pushlstring(L, m_name.data(), m_name.size());
			lua_insert(L, -2);
			lua_rawset(L, LUA_GLOBALSINDEX);
			return true;
		case Type::UpvaluesScope:
			ASSERT(m_type == Type::IndexedVariable);
			if (lua_getstack(L, m_level, &ar) == 0)
			{
				lua_pop(L, 1);
				return false;
			}
			lua_getinfo(L, "f", &ar);
			if (lua_isnil(L, -1))
			{
				lua_pop(L, 2);
				return false;
			}
			lua_insert(L, -2);
			if (lua_setupvalue(L, -2, m_index) == nullptr)
			{
				lua_pop(L, 2);
				return false;
			}
			lua_pop(L, 1);
			return true;
		case Type::LocalsScope:
			ASSERT(m_type == Type::IndexedVariable);
			if (lua_getstack(L, m_level, &ar) == 0 || lua_setlocal(L, &ar, m_index) == nullptr)
			{
				lua_pop(L, 1);
				return false;
			}
			return true;
		case Type::NamedVariable:
		case Type::IndexedVariable:
		case Type::MetatableVariable:
			m_parent->PushValue();
			if (!lua_istable(L, -1))
			{
				lua_pop(L, 2);
				return false;
			}
			lua_insert(L, -2); // parent table below the value
			if (m_type == Type::IndexedVariable)
				lua_rawseti(L, -2, m_index);
			else if (m_type == Type::NamedVariable)
			{
				lua_pushlstring(L, m_name.data(), m_name.size());
				lua_insert(L, -2);
				lua_rawset(L, -3);
			}
			else if (lua_istable(L, -1))
				lua_setmetatable(L, -2);
			else
			{
				lua_pop(L, 2);
				return false;
			}
			lua_pop(L, 1);
			return true;
		default: FAIL_M("invalid scope type");
		}
	}

	bool DebuggeeNode::SetValue()
	{
		ASSERT(IsVariable());
		lua_State *L = m_L;
		const int top = lua_gettop(L);
		lua_checkstack(L, 6);
		const bool ok = SetTopValue();
		if (ok)
			Reset();
		ASSERT(lua_gettop(L) == top - 1);
		return ok;
	}

	DebuggeeNode &DebuggeeNode::AddReference()
	{
		DebuggeeNode &thread = GetOwningThread();
		ASSERT(thread.IsValid());
		DebuggeeNode &references = thread.FindChildOfType(Type::References);
		ASSERT(references.IsValid());
		lua_State *L = thread.m_L;
		const int top = lua_gettop(L);
		if (references.m_index == NO_TABLE)
		{
			lua_newtable(L);
			references.m_index = luaL_ref(L, LUA_REGISTRYINDEX);
		}
		const int n = static_cast<int>(references.m_children.size()) + 1;
		references.m_childrenListed = true;
		DebuggeeNode &child = references.AddChild(Type::IndexedVariable, std::to_string(n), n);
		const bool ok = child.SetValue();
		ASSERT(lua_gettop(L) == top - 1);
		return ok ? child : Invalid();
	}

	void DebuggeeNode::Reset()
	{
		for (size_t i = 0; i < m_children.size();)
		{
			if (m_children[i]->m_type == Type::Thread)
			{
				m_children[i]->Reset();
				++i;
			}
			else
				m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
		}
		m_childrenListed = false;
		m_nextId = 1;
	}
}
