#include "SplineFactorCache.h"

SplineFactorCache g_SplineFactorCache;

namespace
{
	// Tridiagonal 2, 4, ..., 4, 2 with 1 beside the diagonal: n - 1 forward
	// factors, then n - 1 backward ones.
	void ComputeNatural(std::vector<float> &q, std::vector<float> &m)
	{
		const size_t n = q.size();
		q.assign(n, 4.0f);
		q.front() = 2.0f;
		q.back() = 2.0f;
		m.clear();
		q[1] -= 0.5f;
		m.push_back(0.5f);
		for (size_t j = 1; j + 1 < n; ++j)
		{
			const float f = 1.0f / q[j];
			q[j + 1] -= f;
			m.push_back(f);
		}
		for (size_t i = n - 1; i >= 1; --i)
			m.push_back(1.0f / q[i]);
	}

	// Cyclic tridiagonal 4 / 1 with 1 in both corners, the last column treated
	// as a border; 3n - 3 factors.
	void ComputePeriodic(std::vector<float> &q, std::vector<float> &m)
	{
		const size_t n = q.size();
		q.assign(n, 4.0f);
		std::vector<float> u(n - 1, 0.0f);
		u[0] = 1.0f;
		u[n - 2] = 1.0f;
		m.clear();
		for (size_t j = 0; j + 3 <= n; ++j)
		{
			const float f = 1.0f / q[j];
			q[j + 1] -= f;
			u[j + 1] -= u[j] * f;
			m.push_back(f);
		}
		{
			const float f = 1.0f / q[n - 2];
			q[n - 1] -= u[n - 2] * f;
			m.push_back(f);
		}
		for (size_t i = n - 2; i >= 1; --i)
		{
			const float f = 1.0f / q[i];
			u[i - 1] -= u[i] * f;
			m.push_back(f);
		}
		{
			const float f = 1.0f / q[0];
			q[n - 1] -= u[0] * f;
			m.push_back(f);
		}
		for (size_t j = 0; j + 1 < n; ++j)
			m.push_back(u[j] / q[n - 1]);
	}
}

bool SplineFactorCache::find(const List &list, std::vector<float> &diagonal, std::vector<float> &factors)
{
	for (const Entry &entry : list)
	{
		if (entry.first.size() == diagonal.size())
		{
			diagonal = entry.first;
			factors = entry.second;
			return true;
		}
	}
	return false;
}

void SplineFactorCache::insert(List &list, const std::vector<float> &diagonal, const std::vector<float> &factors)
{
	if (list.size() >= MaxEntries)
		list.pop_back();
	list.emplace_front(diagonal, factors);
}

void SplineFactorCache::factor_natural(std::vector<float> &diagonal, std::vector<float> &factors)
{
	if (find(m_natural, diagonal, factors))
		return;
	ComputeNatural(diagonal, factors);
	insert(m_natural, diagonal, factors);
}

void SplineFactorCache::factor_periodic(std::vector<float> &diagonal, std::vector<float> &factors)
{
	if (find(m_periodic, diagonal, factors))
		return;
	ComputePeriodic(diagonal, factors);
	insert(m_periodic, diagonal, factors);
}
