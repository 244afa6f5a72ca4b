#include "RageUtil_WorkerThread.h"

#include "RageException.h"
#include "RageLog.h"
#include "RageUtil.h"

RageWorkerThread::RageWorkerThread(const std::string &sWorkerName)
	: m_RequestEvent("\"" + sWorkerName + "\" worker event"),
	  m_sWorkerName(sWorkerName),
	  m_iRequest(REQ_NONE),
	  m_bRequestDone(false),
	  m_bTimedOut(false),
	  m_fHeartbeat(-1),
	  m_BeatEvent("\"" + sWorkerName + "\" heartbeat event")
{
	m_WorkerThread.SetName("Worker thread (" + sWorkerName + ")");
	m_HeartbeatDue.Reset();
}

RageWorkerThread::~RageWorkerThread()
{
	ASSERT(!m_WorkerThread.IsCreated());
}

void RageWorkerThread::SetHeartbeat(float fSeconds)
{
	m_fHeartbeat = fSeconds;
	m_HeartbeatDue.Reset();
}

void RageWorkerThread::StartWorker()
{
	ASSERT(!m_WorkerThread.IsCreated());
	m_WorkerThread.Create(StartWorkerMain, this);
}

void RageWorkerThread::StopWorker()
{
	m_RequestEvent.Lock();
	if (m_bTimedOut)
	{
		if (LOG != nullptr)
			LOG->LogTrace("Waiting for timed-out worker thread \"%s\" to complete ...", m_sWorkerName.c_str());
		while (m_bTimedOut)
			m_RequestEvent.Wait();
	}
	m_RequestDeadline = RageTimer();
	m_RequestEvent.Unlock();

	SubmitRequest(REQ_EXIT);
	m_WorkerThread.Wait();
}

void RageWorkerThread::SetRequestTimeout(float fSeconds)
{
	m_RequestEvent.Lock();
	if (fSeconds < 0)
	{
		m_RequestDeadline = RageTimer();
	}
	else
	{
		RageTimer now;
		now.Reset();
		m_RequestDeadline = now.Plus(fSeconds);
	}
	m_RequestEvent.Unlock();
}

bool RageWorkerThread::HasDeadline() const
{
	return !m_RequestDeadline.IsZero();
}

bool RageWorkerThread::SubmitRequest(int iRequest)
{
	m_RequestEvent.Lock();
	ASSERT(!m_bTimedOut);
	ASSERT(m_iRequest == REQ_NONE);
	if (!HasDeadline() && iRequest != REQ_EXIT && LOG != nullptr)
		LOG->LogWarning("Request made with timeout disabled (%s, iRequest = %i)", m_sWorkerName.c_str(), iRequest);

	m_iRequest = iRequest;
	m_RequestEvent.Broadcast();

	while (!m_bRequestDone)
	{
		const RageTimer deadline = m_RequestDeadline;
		if (!m_RequestEvent.Wait(&deadline) && !m_bRequestDone)
		{
			m_bTimedOut = true;
			m_RequestEvent.Unlock();
			return false;
		}
	}

	m_bRequestDone = false;
	m_RequestEvent.Unlock();
	return true;
}

bool RageWorkerThread::AwaitHeartbeat()
{
	ASSERT(m_fHeartbeat != -1);

	m_RequestEvent.Lock();
	const RageTimer deadline = m_RequestDeadline;
	m_RequestEvent.Unlock();

	m_BeatEvent.Lock();
	const bool bWoken = m_BeatEvent.Wait(&deadline);
	m_BeatEvent.Unlock();
	return bWoken;
}

int RageWorkerThread::StartWorkerMain(void *pThis)
{
	static_cast<RageWorkerThread *>(pThis)->WorkerMain();
	return 0;
}

void RageWorkerThread::WorkerMain()
{
	for (;;)
	{
		// Wait for a request, running heartbeats while none comes.
		m_RequestEvent.Lock();
		int iRequest = REQ_NONE;
		for (;;)
		{
			if (m_iRequest != REQ_NONE)
			{
				iRequest = m_iRequest;
				m_iRequest = REQ_NONE;
				m_RequestEvent.Unlock();
				break;
			}

			const bool bHeartbeat = m_fHeartbeat != -1;
			if (m_RequestEvent.Wait(bHeartbeat ? &m_HeartbeatDue : nullptr))
				continue;

			// The heartbeat is due: take whatever request is waiting, then beat.
			iRequest = m_iRequest;
			m_iRequest = REQ_NONE;
			m_RequestEvent.Unlock();

			OnHeartbeat();
			m_BeatEvent.Lock();
			m_BeatEvent.Broadcast();
			m_BeatEvent.Unlock();
			RageTimer now;
			now.Reset();
			m_HeartbeatDue = now.Plus(m_fHeartbeat);

			if (iRequest != REQ_NONE)
				break;
			m_RequestEvent.Lock();
		}

		if (iRequest != REQ_EXIT)
		{
			CHECKPOINT_M(FormatString("HandleRequest(%i)", iRequest));
			HandleRequest(iRequest);
			CHECKPOINT_M(FormatString("HandleRequest(%i) done", iRequest));
		}

		m_RequestEvent.Lock();
		if (m_bTimedOut)
		{
			if (LOG != nullptr)
				LOG->LogTrace("Request %i timed out", iRequest);
			m_RequestEvent.Unlock();
			OnRequestTimedOut();
			m_RequestEvent.Lock();
			m_bTimedOut = false;
		}
		else
		{
			CHECKPOINT_M(FormatString("HandleRequest(%i) OK", iRequest));
			m_bRequestDone = true;
		}
		m_RequestEvent.Broadcast();
		m_RequestEvent.Unlock();

		if (iRequest == REQ_EXIT)
			return;
	}
}
