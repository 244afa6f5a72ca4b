#include "PlayerNumber.h"

static const char *PlayerNumberNames[] = {"P1", "P2"};
XToString(PlayerNumber);
StringToX(PlayerNumber);
LuaXType(PlayerNumber);
