#include "RageUtil_TimeAndLists.h"

#include <cmath>
#include <cstdlib>

#include "RageException.h"
#include "RageUnicode.h"
#include "RageUtil.h"

float TimeStringToSeconds(const std::string &sText)
{
	std::vector<std::string> pieces;
	SplitString(sText, ":", pieces, false);
	while (pieces.size() < 3)
		pieces.insert(pieces.begin(), "0");

	// In 64 bits: a huge hour field in a data file must not overflow.
	const float fHours = static_cast<float>(static_cast<int64_t>(ParseInt(pieces[0])) * 3600);
	const float fMinutes = static_cast<float>(static_cast<int64_t>(ParseInt(pieces[1])) * 60);
	float fSeconds = strtof(pieces[2].c_str(), nullptr);
	if (!std::isfinite(fSeconds))
		fSeconds = 0;
	return fHours + fMinutes + fSeconds;
}

std::string JoinInts(const std::vector<int> &numbers, const std::string &sSeparator)
{
	std::vector<std::string> texts;
	texts.reserve(numbers.size());
	for (int n : numbers)
		texts.push_back(FormatString("%d", n));
	return JoinStrings(sSeparator, texts);
}

void DropPointsFarFromLine(std::vector<std::pair<float, float>> &points, float fSlope, float fIntercept,
                           float fTolerance)
{
	std::erase_if(points, [&](const std::pair<float, float> &p) {
		const float fDistance = std::fabs(fSlope * p.first + fIntercept - p.second);
		return !(fDistance < fTolerance); // NaN distances go too
	});
}

bool TextMatchesEncodings(const std::string &sText, const std::string &sEncodings)
{
	if (sText.empty())
		return true;

	std::vector<std::string> names;
	SplitString(sEncodings, ",", names, true);
	for (const std::string &sName : names)
	{
		if (sName == "utf-8")
		{
			if (IsValidUtf8(sText))
				return true;
		}
		else if (sName == "english" || sName == "japanese" || sName == "korean")
		{
			// Known, but no conversion from them exists on this platform.
		}
		else
		{
			RageException::Throw("Unexpected conversion string \"%s\" (string \"%s\").", sName.c_str(), sText.c_str());
		}
	}
	return false;
}
