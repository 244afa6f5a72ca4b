#pragma once
// A ring of float samples taken at a fixed rate. Least form: construction.

#include <vector>

class SampleHistory
{
public:
	// Ten seconds at 60 samples a second, all 0.
	SampleHistory();

private:
	std::vector<float> m_afHistory;
	int m_iLastHistory;
	int m_iHistorySamplesPerSecond;
	float m_fHistorySeconds;
	float m_fToSample;
};
