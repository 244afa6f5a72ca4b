#pragma once
// One gesture of the touch recogniser, as screens are offered it.

#include "PlayerNumber.h"

enum TouchGestureKind
{
	TouchGestureKind_Tap,
	TouchGestureKind_DragBegin,
	TouchGestureKind_DragMove,
	TouchGestureKind_DragEnd
};

struct TouchGesture
{
	TouchGestureKind kind = TouchGestureKind_Tap;
	// Current position, in screen units.
	float fX = 0, fY = 0;
	float fStartX = 0, fStartY = 0;
	float fVelocityX = 0, fVelocityY = 0;
	PlayerNumber pn = PlayerNumber_Invalid;
};
