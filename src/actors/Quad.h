#pragma once
// A plain coloured rectangle. Least form: an actor without texture whose
// drawing the renderer will take over.

#include "Actor.h"

class Quad : public Actor
{
public:
	Quad() = default;
};
