#pragma once
// Reads a song's LRC lyrics. Least form: the order of lyric lines.

#include <string>

#include "RageColor.h"

// One lyric line: when it starts, its colour and its text.
struct LyricSegment
{
	float m_fStartTime = 0;
	RageColor m_Color;
	std::string m_sLyric;
};

namespace LyricsLoader
{
	// True when the first line starts before the second.
	bool CompareStartTimes(const LyricSegment &a, const LyricSegment &b);
}
