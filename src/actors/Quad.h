#pragma once
// A plain rectangle of the actor's size in its diffuse colours, without texture.

#include "Actor.h"

class Quad : public Actor
{
public:
	Quad() = default;

protected:
	void DrawPrimitives() override;
};
