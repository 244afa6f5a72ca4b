#include "TouchActors.h"

void TouchActors::ForgetActor(Actor *)
{
}

int TouchActors::CountTouches(const Actor *)
{
	return 0;
}
