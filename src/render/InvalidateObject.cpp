#include "InvalidateObject.h"

#include <set>

namespace
{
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
	// Copied: an object may not unregister another during the walk, but the
	// copy keeps the loop safe if one does.
	const std::set<InvalidateObject *> objects = InvalidateObjects();
	for (InvalidateObject *p : objects)
		p->Invalidate();
}
