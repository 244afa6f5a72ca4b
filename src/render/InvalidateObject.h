#pragma once
// Base of every object that holds GL names (buffers, textures it made
// itself). While it exists it is registered with the OpenGL renderer, which
// calls Invalidate when the window replaced the GL context: the old names are
// gone, and the object makes new ones when it is next used.

class InvalidateObject
{
public:
	InvalidateObject();
	virtual ~InvalidateObject();
	InvalidateObject(const InvalidateObject &) = delete;
	InvalidateObject &operator=(const InvalidateObject &) = delete;

	virtual void Invalidate() = 0;

	// Invalidate on every live object, in no particular order.
	static void InvalidateAll();
};
