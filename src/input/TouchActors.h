#pragma once
// The touch layer's bookkeeping of which actors each touch point reached.
// Least form: no touch point tracks actors yet.

class Actor;

namespace TouchActors
{
	// Drops the actor from every touch point's list and from any capture.
	void ForgetActor(Actor *pActor);
	// The active touch points that captured the actor, each counted once.
	int CountTouches(const Actor *pActor);
}
