#pragma once
// The registry of the live objects of one kind: a set of pointers, created by
// the first subscription and never destroyed, so that static objects may
// subscribe during static construction and leave during static destruction.

#include "RageException.h"

#include <set>

template <class T>
class SubscriptionManager
{
public:
	// Null until the first subscription.
	std::set<T *> *m_pSubscribers = nullptr;

	void Subscribe(T *p)
	{
		if (m_pSubscribers == nullptr)
			m_pSubscribers = new std::set<T *>;
		m_pSubscribers->insert(p);
	}

	void Unsubscribe(T *p)
	{
		if (m_pSubscribers == nullptr)
			m_pSubscribers = new std::set<T *>;
		auto iter = m_pSubscribers->find(p);
		ASSERT(iter != m_pSubscribers->end());
		m_pSubscribers->erase(iter);
	}
};
