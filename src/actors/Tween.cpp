#include "Tween.h"

#include <cmath>

#include "RageException.h"
#include "RageUtil.h"

namespace
{
	template<typename Derived> class TweenBase : public ITween
	{
	public:
		ITween *Copy() const override { return new Derived(static_cast<const Derived &>(*this)); }
	};

	class TweenLinear : public TweenBase<TweenLinear>
	{
	public:
		float Tween(float f) const override { return f; }
	};
	class TweenAccelerate : public TweenBase<TweenAccelerate>
	{
	public:
		float Tween(float f) const override { return f * f; }
	};
	class TweenDecelerate : public TweenBase<TweenDecelerate>
	{
	public:
		float Tween(float f) const override { return 1 - (1 - f) * (1 - f); }
	};
	class TweenSpring : public TweenBase<TweenSpring>
	{
	public:
		float Tween(float f) const override
		{
			const float fPi = 3.1415927f;
			return 1 - std::cos(f * fPi * 2.5f) / (f * 3 + 1);
		}
	};
}

ITween *ITween::MakeByType(TweenType type)
{
	switch (type)
	{
	case TWEEN_LINEAR: return new TweenLinear;
	case TWEEN_ACCELERATE: return new TweenAccelerate;
	case TWEEN_DECELERATE: return new TweenDecelerate;
	case TWEEN_SPRING: return new TweenSpring;
	default: FAIL_M(FormatString("Invalid TweenType: %i", static_cast<int>(type)));
	}
}
