#include "InvalidateObject.h"

#include <set>

namespace
{
	// Function-local so objects made during static initialisation find it.
	std::set<InvalidateObject *> &InvalidateObjects()
	{
		static std::set<InvalidateObject *> s;
		return s;
	}
}

InvalidateObject::InvalidateObject()
{
	InvalidateObjects().insert(this);
}

InvalidateObject::~InvalidateObject()
{
	InvalidateObjects().erase(this);
}

void InvalidateObject::InvalidateAll()
{
	// Invalidate may not create or delete other objects, so the set is stable.
	for (InvalidateObject *p : InvalidateObjects())
		p->Invalidate();
}
