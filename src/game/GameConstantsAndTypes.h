#pragma once
// Game-wide enumerations: judgments, coin modes and who controls a player.

#include <string>

#include "EnumHelper.h"

// Judgments of a step, from none to the best.
enum TapNoteScore
{
	TNS_None,
	TNS_HitMine,
	TNS_AvoidMine,
	TNS_CheckpointMiss,
	TNS_Miss,
	TNS_LiftMiss,
	TNS_W15,
	TNS_W14,
	TNS_W13,
	TNS_W12,
	TNS_W11,
	TNS_W10,
	TNS_W9,
	TNS_W8,
	TNS_W7,
	TNS_W6,
	TNS_W5,
	TNS_W4,
	TNS_W3,
	TNS_W2,
	TNS_W1,
	TNS_LiftW2,
	TNS_LiftW1,
	TNS_CheckpointHit,
	NUM_TapNoteScore,
	TapNoteScore_Invalid
};
const std::string &TapNoteScoreToString(TapNoteScore tns);
// Matches the names in their exact case only.
TapNoteScore StringToTapNoteScore(const std::string &s);
LuaDeclareType(TapNoteScore);

enum CoinMode
{
	CoinMode_Home,
	CoinMode_Pay,
	CoinMode_Free,
	NUM_CoinMode,
	CoinMode_Invalid
};
const std::string &CoinModeToString(CoinMode cm);
CoinMode StringToCoinMode(const std::string &s);
LuaDeclareType(CoinMode);

enum PlayerController
{
	PC_HUMAN,
	PC_AUTOPLAY,
	PC_CPU,
	PC_REPLAY,
	NUM_PlayerController,
	PlayerController_Invalid
};
const std::string &PlayerControllerToString(PlayerController pc);
PlayerController StringToPlayerController(const std::string &s);
LuaDeclareType(PlayerController);
