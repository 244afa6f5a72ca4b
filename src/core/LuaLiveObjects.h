#pragma once
// Which native objects handed to Lua as bare pointers still exist. Lua values
// of plain objects (curves, splines) do not own them; a method called through a
// value whose object is gone must raise a Lua error instead of touching freed
// memory. Objects are entered when pushed and leave in their destructor.

#include <mutex>
#include <unordered_set>

struct lua_State;

class LuaLiveObjects
{
public:
	void Add(const void *p)
	{
		std::lock_guard<std::mutex> lock(m_Lock);
		m_Objects.insert(p);
	}
	void Remove(const void *p)
	{
		std::lock_guard<std::mutex> lock(m_Lock);
		m_Objects.erase(p);
	}
	bool Contains(const void *p) const
	{
		std::lock_guard<std::mutex> lock(m_Lock);
		return m_Objects.count(p) != 0;
	}

	// Raises "stale %s referenced (object used but no longer exists)" unless p
	// is entered.
	void Check(lua_State *L, const void *p, const char *className) const;

private:
	mutable std::mutex m_Lock;
	std::unordered_set<const void *> m_Objects;
};
