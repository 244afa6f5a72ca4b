#pragma once
// A shared owner of one heap object: the last owner deletes it through its
// virtual destructor.  Used above all for shared LuaReference values.

#include <utility>

template <class T>
class AutoPtrCopyOnWrite
{
public:
	AutoPtrCopyOnWrite() = default;
	// Takes ownership of p.
	explicit AutoPtrCopyOnWrite(T *p) : m_pPtr(p), m_pRefCount(new int(1)) {}
	AutoPtrCopyOnWrite(const AutoPtrCopyOnWrite &other) : m_pPtr(other.m_pPtr), m_pRefCount(other.m_pRefCount)
	{
		if (m_pRefCount != nullptr)
			++*m_pRefCount;
	}
	AutoPtrCopyOnWrite &operator=(const AutoPtrCopyOnWrite &other)
	{
		AutoPtrCopyOnWrite copy(other);
		Swap(copy);
		return *this;
	}
	~AutoPtrCopyOnWrite() { Release(); }

	// Replaces the held object by p, of which this becomes the sole owner.
	void Reset(T *p)
	{
		AutoPtrCopyOnWrite fresh(p);
		Swap(fresh);
	}
	void Swap(AutoPtrCopyOnWrite &other)
	{
		std::swap(m_pPtr, other.m_pPtr);
		std::swap(m_pRefCount, other.m_pRefCount);
	}

	T *Get() const { return m_pPtr; }
	T &operator*() const { return *m_pPtr; }
	T *operator->() const { return m_pPtr; }
	bool IsSet() const { return m_pPtr != nullptr; }
	int GetRefCount() const { return m_pRefCount != nullptr ? *m_pRefCount : 0; }

private:
	void Release()
	{
		if (m_pRefCount != nullptr && --*m_pRefCount == 0)
		{
			delete m_pPtr;
			delete m_pRefCount;
		}
		m_pPtr = nullptr;
		m_pRefCount = nullptr;
	}

	T *m_pPtr = nullptr;
	int *m_pRefCount = nullptr;
};
