#pragma once
// Reads back what the program logged, through the log's ring of recent lines.

#include <string>
#include <vector>

namespace TestSupport
{
	// Creates the global log when there is none (kept for the process).
	void EnsureLog();
	// Marks the current end of the ring; later calls see only newer lines.
	class RecentLogLines
	{
	public:
		RecentLogLines();
		// Lines logged since construction (at most the ring's 40).
		std::vector<std::string> Lines() const;
		// How many of those lines contain the text.
		int Count(const std::string &text) const;

	private:
		std::vector<std::string> m_Before;
	};
}
