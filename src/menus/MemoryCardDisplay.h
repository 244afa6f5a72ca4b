#pragma once
// One player's memory-card state icon. Least form: the player it shows.

#include "ActorFrame.h"
#include "PlayerNumber.h"

class MemoryCardDisplay : public ActorFrame
{
public:
	void Load(PlayerNumber pn) { m_Player = pn; }
	PlayerNumber GetPlayer() const { return m_Player; }

private:
	PlayerNumber m_Player = PlayerNumber_Invalid;
};
