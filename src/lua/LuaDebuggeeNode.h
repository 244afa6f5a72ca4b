#pragma once
// The debugger's picture of the stopped theme scripts: a tree of Lua threads,
// their stack frames, scopes and variables, listed on demand and numbered for
// the client. Values are read and written raw (no metamethods run). All of it
// is dropped at the end of each stop, when reference numbers restart at 1.
//
// Every operation runs under the debugger's lock; those that touch Lua run on
// the thread holding the Lua lock. Look-ups return Invalid(), never null.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct lua_State;

namespace LuaDebug
{
	class DebuggeeNode
	{
	public:
		enum class Type
		{
			Invalid,
			Root,
			Thread,
			StackFrame,
			References,
			GlobalsScope,
			UpvaluesScope,
			LocalsScope,
			NamedVariable,
			IndexedVariable,
			MetatableVariable,
		};

		DebuggeeNode(); // the root
		~DebuggeeNode();
		DebuggeeNode(const DebuggeeNode &) = delete;
		DebuggeeNode &operator=(const DebuggeeNode &) = delete;

		// The node every failed look-up returns.
		static DebuggeeNode &Invalid();

		bool IsValid() const { return m_type != Type::Invalid; }
		bool IsVariable() const;
		bool IsScope() const;
		bool IsVariableContainer() const;
		// A variable of Lua's own: empty name or one beginning with "(".
		bool IsTemporary() const;

		int GetId() const { return m_id; }
		Type GetType() const { return m_type; }
		lua_State *GetLuaThread() const { return m_L; }
		int GetThreadId() const { return m_threadId; }
		int GetLevel() const { return m_level; }
		const std::string &GetName() const { return m_name; }
		int GetIndex() const { return m_index; }

		void AddThread(int threadId, lua_State *L);
		void RemoveThread(int threadId);

		const std::vector<std::unique_ptr<DebuggeeNode>> &GetChildren();

		DebuggeeNode &GetNode(int id);
		DebuggeeNode &FindThread(int threadId);
		DebuggeeNode &FindThreadByState(lua_State *L);
		DebuggeeNode &GetOwningThread();
		DebuggeeNode &GetOwningFrame();
		DebuggeeNode &FindStackFrame(int level);
		DebuggeeNode &GetGlobalsScope();
		DebuggeeNode &GetLocalsScope();
		DebuggeeNode &GetUpvaluesScope();
		// The first variable child of exactly that name.
		DebuggeeNode &FindVariable(const std::string &name);
		// The last one: when locals share a name, the one Lua resolves.
		DebuggeeNode &FindLastVariable(const std::string &name);

		// Pushes exactly one value (nil and false when it cannot be found).
		bool PushValue();
		// Pops the value on top and assigns it; false when it cannot be assigned.
		bool SetValue();
		// Pops the value on top into the owning thread's References table.
		DebuggeeNode &AddReference();
		// Root: everything but the Thread nodes goes and numbering restarts at
		// 1. A variable: its children go, to be listed again.
		void Reset();

	private:
		DebuggeeNode(Type type, DebuggeeNode *parent);

		DebuggeeNode &Root();
		DebuggeeNode &AddChild(Type type, const std::string &name, int index);
		DebuggeeNode &FindChildOfType(Type type);
		void DestroyChildren();
		void ListChildren();
		void ListThread();
		void ListFrame();
		void ListLocals();
		void ListUpvalues();
		void ListGlobals();
		void ListTableEntries();
		bool PushTopValue();
		bool SetTopValue();

		int m_id = 0;
		Type m_type = Type::Invalid;
		DebuggeeNode *m_parent = nullptr;
		lua_State *m_L = nullptr;
		int m_threadId = 0;
		int m_level = 0;
		std::string m_name;
		int m_index = 0;
		std::vector<std::unique_ptr<DebuggeeNode>> m_children;
		bool m_childrenListed = false;
		std::unordered_map<int, DebuggeeNode *> m_nodesById;
		int m_nextId = 1;
	};
}
