#include "SampleHistory.h"

#include <cstddef>

SampleHistory::SampleHistory()
	: m_iLastHistory(0), m_iHistorySamplesPerSecond(60), m_fHistorySeconds(10.0f), m_fToSample(1.0f / 60)
{
	m_afHistory.resize(static_cast<size_t>(m_fHistorySeconds * m_iHistorySamplesPerSecond), 0.0f);
}
