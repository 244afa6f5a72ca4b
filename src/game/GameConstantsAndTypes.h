#pragma once
// Game-wide enumerations. Least form: the judgment of a step.

#include <string>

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
// The name without prefix: "Miss", "W1".
const std::string &TapNoteScoreToString(TapNoteScore tns);
