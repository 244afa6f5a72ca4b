#pragma once
// The base of every OpenGL renderer object that holds GL names and must hear
// when the GL context is replaced. Objects register themselves for their
// whole life.

class InvalidateObject
{
public:
	InvalidateObject();
	virtual ~InvalidateObject();
	InvalidateObject(const InvalidateObject &) = delete;
	InvalidateObject &operator=(const InvalidateObject &) = delete;

	// Forget every GL name held: the context that owned them is gone. The
	// object creates them again when next used.
	virtual void Invalidate() = 0;

	// Invalidate on every live object, in registration-set order.
	static void InvalidateAll();
};
