#pragma once
// A rectangle of whole pixels: left, top, right, bottom.

struct RectI
{
	int left = 0;
	int top = 0;
	int right = 0;
	int bottom = 0;
	bool operator==(const RectI &) const = default;
};
