#include "GlExtensionList.h"

#include <algorithm>

#include "RageUtil.h"

namespace
{
	constexpr size_t MAX_LINE = 120;

	std::vector<std::string> Pieces(const std::string &sName)
	{
		std::vector<std::string> v;
		SplitString(sName, "_", v, true);
		return v;
	}

	// "GL_ARB" for "GL_ARB_multitexture"; names of two pieces or fewer share
	// the empty family.
	std::string Family(const std::string &sName)
	{
		const std::vector<std::string> v = Pieces(sName);
		return v.size() > 2 ? v[0] + "_" + v[1] : std::string();
	}

	std::string ShortName(const std::string &sName)
	{
		const std::vector<std::string> v = Pieces(sName);
		std::vector<std::string> rest;
		if (v.size() > 2)
			rest.assign(v.begin() + 2, v.end());
		return JoinStrings("_", rest);
	}
}

std::vector<std::string> FormatExtensionList(const std::string &sExtensions)
{
	std::vector<std::string> names;
	SplitString(sExtensions, " ", names, true);
	std::sort(names.begin(), names.end());

	std::vector<std::string> lines;
	size_t i = 0;
	while (i < names.size())
	{
		const std::string sFamily = Family(names[i]);
		size_t end = i + 1;
		while (end < names.size() && Family(names[end]) == sFamily)
			++end;

		if (end - i == 1)
		{
			lines.push_back("  " + names[i]);
			i = end;
			continue;
		}

		std::string sLine = "  " + sFamily + ": ";
		for (size_t k = i; k < end; ++k)
		{
			const bool bLast = k + 1 == end;
			sLine += ShortName(names[k]);
			if (!bLast)
				sLine += ", ";
			if (bLast || sLine.size() + names[k + 1].size() > MAX_LINE)
			{
				lines.push_back(sLine);
				sLine = "    ";
			}
		}
		i = end;
	}
	return lines;
}
