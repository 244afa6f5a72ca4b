#include "GameConstantsAndTypes.h"

#include "EnumHelper.h"

static const char *TapNoteScoreNames[] = {
	"None", "HitMine", "AvoidMine", "CheckpointMiss", "Miss", "LiftMiss", "W15", "W14",
	"W13", "W12", "W11", "W10", "W9", "W8", "W7", "W6",
	"W5", "W4", "W3", "W2", "W1", "LiftW2", "LiftW1", "CheckpointHit",
};
XToString(TapNoteScore);
