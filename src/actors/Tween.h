#pragma once
// Tween curves: each maps the linear progress of a tween (0 to 1) to an eased
// progress.

enum TweenType
{
	TWEEN_LINEAR,
	TWEEN_ACCELERATE,
	TWEEN_DECELERATE,
	TWEEN_SPRING,
	TWEEN_BEZIER,
	NUM_TweenType,
	TweenType_Invalid
};

class ITween
{
public:
	virtual ~ITween() = default;
	virtual float Tween(float f) const = 0;
	// A new curve of the same kind; the caller owns it.
	virtual ITween *Copy() const = 0;

	// A new curve for Linear, Accelerate, Decelerate or Spring, owned by the
	// caller; any other type is a fatal error.
	static ITween *MakeByType(TweenType type);
};
