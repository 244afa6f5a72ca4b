#include "LyricsLoader.h"

bool LyricsLoader::CompareStartTimes(const LyricSegment &a, const LyricSegment &b)
{
	return a.m_fStartTime < b.m_fStartTime;
}
