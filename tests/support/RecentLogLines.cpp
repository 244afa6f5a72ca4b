#include "RecentLogLines.h"

#include <algorithm>

#include "RageLog.h"

namespace
{
	std::vector<std::string> AllRecentLines()
	{
		std::vector<std::string> lines;
		for (int i = 0;; ++i)
		{
			const char *line = RageLog::GetRecentLine(i);
			if (line == nullptr)
				break;
			lines.emplace_back(line);
		}
		return lines;
	}
}

namespace TestSupport
{
	void EnsureLog()
	{
		if (LOG == nullptr)
			LOG = new RageLog;
	}

	RecentLogLines::RecentLogLines() : m_Before(AllRecentLines()) {}

	std::vector<std::string> RecentLogLines::Lines() const
	{
		// Lines are stamped with the time, so a new line never equals an old
		// one; drop the longest old prefix still present at the ring's start.
		std::vector<std::string> now = AllRecentLines();
		size_t skip = 0;
		for (size_t start = 0; start < m_Before.size(); ++start)
		{
			const size_t overlap = m_Before.size() - start;
			if (overlap <= now.size() && std::equal(m_Before.begin() + start, m_Before.end(), now.begin()))
			{
				skip = overlap;
				break;
			}
		}
		return std::vector<std::string>(now.begin() + skip, now.end());
	}

	int RecentLogLines::Count(const std::string &text) const
	{
		int n = 0;
		for (const std::string &line : Lines())
			if (line.find(text) != std::string::npos)
				++n;
		return n;
	}
}
