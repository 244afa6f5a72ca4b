#pragma once
// Elimination factors of the spline systems, which depend only on the point
// count: kept for the 16 most recently solved counts per kind, process-wide.
// Used only while solving, which happens under the Lua lock.

#include <cstddef>
#include <list>
#include <utility>
#include <vector>

class SplineFactorCache
{
public:
	using Entry = std::pair<std::vector<float>, std::vector<float>>; // diagonal, factors
	using List = std::list<Entry>;

	// `diagonal` holds n floats on entry (n is the point count); both lists are
	// filled, from the cache or computed and stored.
	void factor_natural(std::vector<float> &diagonal, std::vector<float> &factors);
	void factor_periodic(std::vector<float> &diagonal, std::vector<float> &factors);

	static bool find(const List &list, std::vector<float> &diagonal, std::vector<float> &factors);
	static void insert(List &list, const std::vector<float> &diagonal, const std::vector<float> &factors);

	static constexpr size_t MaxEntries = 16;

private:
	List m_natural, m_periodic;
};

extern SplineFactorCache g_SplineFactorCache;
