#include "PresentTimingGLX.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <GL/glx.h>
#include <GL/glxext.h>

#include "RageTimer.h"
#include "TimingRecord.h"

namespace
{
	// A UST further than this from CLOCK_MONOTONIC is some other clock.
	constexpr int64_t MAX_CLOCK_DIFFERENCE_US = 1000000;
	// The period is averaged over at least this much time.
	constexpr int64_t MIN_PERIOD_SPAN_US = 1000000;

	int64_t MonotonicMicroseconds()
	{
		timespec ts{};
		clock_gettime(CLOCK_MONOTONIC, &ts);
		return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
	}

	int64_t ProgramNowMicroseconds()
	{
		RageTimer now;
		now.Reset();
		return TimerToMicroseconds(now);
	}

	bool HasExtension(Display *pDisplay, const char *szName)
	{
		const char *szList = glXQueryExtensionsString(pDisplay, DefaultScreen(pDisplay));
		if (szList == nullptr)
			return false;
		const size_t iLen = strlen(szName);
		for (const char *p = strstr(szList, szName); p != nullptr; p = strstr(p + iLen, szName))
		{
			const bool bStart = p == szList || p[-1] == ' ';
			const bool bEnd = p[iLen] == ' ' || p[iLen] == '\0';
			if (bStart && bEnd)
				return true;
		}
		return false;
	}

	class GlxSource : public PresentTimingSource
	{
	public:
		Display *m_pDisplay = nullptr;
		GLXDrawable m_Window = 0;
		PFNGLXGETSYNCVALUESOMLPROC m_pGetSyncValues = nullptr;
		PFNGLXWAITFORSBCOMLPROC m_pWaitForSbc = nullptr;
		int64_t m_iPresentCount = 0;
		PresentTimingGLX::Anchor m_Anchor;

		int64_t GetPresentCount() override { return m_iPresentCount; }

		bool GetPresentTiming(PresentTiming &out) override
		{
			if (m_pGetSyncValues == nullptr || m_pWaitForSbc == nullptr || m_pDisplay == nullptr || m_Window == 0)
				return false;

			PresentTimingGLX::SyncValues current;
			if (!m_pGetSyncValues(m_pDisplay, m_Window, &current.ust, &current.msc, &current.sbc))
				return false;

			// Waiting for a swap that has completed returns at once.
			PresentTimingGLX::SyncValues completed;
			bool bCompleted = false;
			if (current.sbc > 0)
				bCompleted = m_pWaitForSbc(m_pDisplay, m_Window, current.sbc, &completed.ust, &completed.msc,
					&completed.sbc);

			return PresentTimingGLX::MakePresentTiming(current, bCompleted ? &completed : nullptr,
				MonotonicMicroseconds(), ProgramNowMicroseconds(), m_iPresentCount, m_Anchor, out);
		}
	};

	GlxSource g_Source;
}

void PresentTimingGLX::SetWindow(_XDisplay *pDisplay, unsigned long window)
{
	g_Source.m_iPresentCount = 0;
	g_Source.m_pDisplay = pDisplay;
	g_Source.m_Window = window;
	g_Source.m_pGetSyncValues = nullptr;
	g_Source.m_pWaitForSbc = nullptr;
	if (pDisplay == nullptr || window == 0)
	{
		FramePacing::SetPresentTimingSource(nullptr);
		return;
	}
	if (HasExtension(pDisplay, "GLX_OML_sync_control"))
	{
		g_Source.m_pGetSyncValues = reinterpret_cast<PFNGLXGETSYNCVALUESOMLPROC>(
			glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glXGetSyncValuesOML")));
		g_Source.m_pWaitForSbc = reinterpret_cast<PFNGLXWAITFORSBCOMLPROC>(
			glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glXWaitForSbcOML")));
	}
	FramePacing::SetPresentTimingSource(&g_Source);
}

void PresentTimingGLX::CountPresent()
{
	++g_Source.m_iPresentCount;
}

void PresentTimingGLX::ClearAnchor()
{
	g_Source.m_Anchor = Anchor();
}

bool PresentTimingGLX::MakePresentTiming(const SyncValues &current, const SyncValues *pCompleted,
	int64_t monotonic_us, int64_t programNow_us, int64_t presentCount, Anchor &anchor, PresentTiming &out)
{
	if (current.ust == 0 || std::llabs(current.ust - monotonic_us) > MAX_CLOCK_DIFFERENCE_US)
		return false;

	const int64_t iOffset = programNow_us - monotonic_us;
	out = PresentTiming();
	out.vblankTime_us = current.ust + iOffset;
	out.vblankCounter = current.msc;
	out.presentCount = presentCount;
	out.completedPresents = current.sbc;

	if (pCompleted != nullptr && pCompleted->ust != 0)
	{
		out.completedPresents = pCompleted->sbc;
		out.lastPresentTime_us = pCompleted->ust + iOffset;
		out.lastPresentCounter = pCompleted->msc;
	}

	if (anchor.time_us != 0 && anchor.counter <= current.msc)
	{
		const int64_t iRefreshes = current.msc - anchor.counter;
		const int64_t iSpan = current.ust - anchor.time_us;
		if (iRefreshes > 0 && iSpan >= MIN_PERIOD_SPAN_US)
			out.refreshPeriod_us = iSpan / iRefreshes;
	}
	else
	{
		anchor.time_us = current.ust;
		anchor.counter = current.msc;
	}
	return true;
}
