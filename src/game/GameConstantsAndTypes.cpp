#include "GameConstantsAndTypes.h"

static const char *TapNoteScoreNames[] = {
	"None", "HitMine", "AvoidMine", "CheckpointMiss", "Miss", "LiftMiss",
	"W15", "W14", "W13", "W12", "W11", "W10", "W9", "W8", "W7", "W6", "W5", "W4", "W3", "W2", "W1",
	"LiftW2", "LiftW1", "CheckpointHit",
};
XToString(TapNoteScore);
LuaXType(TapNoteScore);

TapNoteScore StringToTapNoteScore(const std::string &s)
{
	for (int i = 0; i < NUM_TapNoteScore; ++i)
		if (s == TapNoteScoreNames[i])
			return static_cast<TapNoteScore>(i);
	return TapNoteScore_Invalid;
}

static const char *CoinModeNames[] = {"Home", "Pay", "Free"};
XToString(CoinMode);
StringToX(CoinMode);
LuaXType(CoinMode);

static const char *PlayerControllerNames[] = {"Human", "Autoplay", "Cpu", "Replay"};
XToString(PlayerController);
StringToX(PlayerController);
LuaXType(PlayerController);
