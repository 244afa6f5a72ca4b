#pragma once
// The effect modes' colour formulas computed on the CPU, for comparing the
// pixels the shaders draw. Colours are straight (not premultiplied) 0..1.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "RenderStates.h"

namespace EffectFormulas
{
	using Bytes = std::array<uint8_t, 4>;

	struct Color
	{
		float r = 0, g = 0, b = 0, a = 0;
	};
	inline Color FromBytes(const Bytes &b) { return {b[0] / 255.f, b[1] / 255.f, b[2] / 255.f, b[3] / 255.f}; }

	inline float Mix(float x, float y, float t) { return x + (y - x) * t; }
	inline float Clamp01(float x) { return std::min(std::max(x, 0.f), 1.f); }

	// The effects' formulas, channel by channel, as the shaders should compute them.
	using Channel = float (*)(float under, float over, float fill, float underA, float overA);

	inline Color PerChannel(const Color &u, const Color &o, float fill, Channel f)
	{
		return {f(u.r, o.r, fill, u.a, o.a), f(u.g, o.g, fill, u.a, o.a), f(u.b, o.b, fill, u.a, o.a), u.a * o.a};
	}

	inline float Vivid(float u, float ov, float fill, float ua, float oa)
	{
		const float o = (Mix(0.5f, ov, fill) - 0.5f) * 2;
		const float v = (u + std::min(o, 0.f)) / std::max(1 - std::fabs(o), 0.000001f);
		return Clamp01(v * ua) * oa;
	}

	inline Color Blend(EffectMode mode, const Color &u, const Color &o, float fill)
	{
		const float a = u.a * o.a;
		switch (mode)
		{
		case EffectMode_ColorBurn:
			return PerChannel(u, o, fill, [](float u, float ov, float fill, float ua, float oa) {
				const float o = Mix(1, ov, fill);
				return Clamp01((o + u - 1) / std::max(o, 0.000001f) * ua * oa);
			});
		case EffectMode_ColorDodge:
			return PerChannel(u, o, fill, [](float u, float ov, float fill, float ua, float oa) {
				const float o = Mix(0, ov, fill);
				return std::min(u / std::max(1 - o, 0.000001f), 1.f) * ua * oa;
			});
		case EffectMode_VividLight: return PerChannel(u, o, fill, Vivid);
		case EffectMode_HardMix:
			return PerChannel(u, o, fill, [](float u, float ov, float fill, float ua, float oa) {
				const float a = ua * oa;
				float v = Vivid(u, ov, fill, ua, oa);
				v = a > 0 ? v / a : 0;
				const float f = fill * fill;
				const float low = 0.5f - (1 - f) * 0.5f, high = 0.5f + (1 - f) * 0.5f + 0.00001f;
				return Clamp01((v - low) / (high - low)) * a;
			});
		case EffectMode_Overlay:
			return PerChannel(u, o, fill, [](float u, float ov, float fill, float ua, float oa) {
				return std::min(u * Mix(0.5f, ov, fill) * 2, 1.f) * ua * oa;
			});
		case EffectMode_Screen:
			return PerChannel(u, o, fill, [](float u, float ov, float fill, float ua, float oa) {
				return std::min(1 - (1 - u) * (1 - Mix(0.5f, ov, fill)), 1.f) * ua * oa;
			});
		default: return {0, 0, 0, a};
		}
	}

	inline Color Composite(Color r, const Color &u, const Color &o, float fill)
	{
		float *rgb[3] = {&r.r, &r.g, &r.b};
		const float uc[3] = {u.r, u.g, u.b}, oc[3] = {o.r, o.g, o.b};
		for (int i = 0; i < 3; ++i)
			*rgb[i] += (1 - o.a) * uc[i] * u.a;
		r.a += (1 - o.a) * u.a;
		const float overA = o.a * fill;
		for (int i = 0; i < 3; ++i)
			*rgb[i] += (1 - u.a) * oc[i] * overA;
		r.a += (1 - u.a) * overA;
		for (int i = 0; i < 3; ++i)
			*rgb[i] = r.a > 0 ? *rgb[i] / r.a : 0;
		return r;
	}

	inline Color Unpremultiply(Color c)
	{
		if (c.a != 0)
			c = {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
		return c;
	}

	inline Color Expected(EffectMode mode, const Color &u, const Color &o, const Color &v)
	{
		switch (mode)
		{
		case EffectMode_Unpremultiply: return Unpremultiply(u);
		case EffectMode_CompositeAlpha:
		{
			Color c = Unpremultiply(u);
			return {c.r * v.r, c.g * v.g, c.b * v.b, c.a * v.a * o.r};
		}
		case EffectMode_LifeBar:
			return {Mix(v.r, u.r, u.g), Mix(v.g, u.r, u.g), Mix(v.b, u.r, u.g), u.a * v.a};
		default: return Composite(Blend(mode, u, o, v.a), u, o, v.a);
		}
	}

	inline Color YuvToRgb(float y, float u, float v)
	{
		y -= 16 / 255.f;
		u -= 128 / 255.f;
		v -= 128 / 255.f;
		return {1.1643f * y + 1.5958f * v, 1.1643f * y - 0.39173f * u - 0.81290f * v, 1.1643f * y + 2.017f * u, 1};
	}

	inline void ExpectNear(const Bytes &actual, const Color &expected, const std::string &what)
	{
		const float e[4] = {Clamp01(expected.r), Clamp01(expected.g), Clamp01(expected.b), Clamp01(expected.a)};
		for (int i = 0; i < 4; ++i)
			EXPECT_NEAR(actual[i], e[i] * 255, 1.0) << what << ", channel " << i;
	}
}
