#pragma once
// Base of a thread that performs numbered requests for another thread, one at
// a time. The caller waits only until its deadline: a late request returns
// false at once, and the worker finishes it later and is told so through
// OnRequestTimedOut. An optional heartbeat runs between requests.

#include <string>

#include "RageThreads.h"
#include "RageTimer.h"

class RageWorkerThread
{
public:
	explicit RageWorkerThread(const std::string &sWorkerName);
	virtual ~RageWorkerThread();

	// Negative: no deadline; otherwise the deadline is now + fSeconds. The
	// deadline is absolute and stays until set again.
	void SetRequestTimeout(float fSeconds);
	// True when a request whose caller gave up is still running; no new
	// request may be submitted meanwhile.
	bool HasTimedOutRequest() const { return m_bTimedOut; }
	// Waits until the next heartbeat has run (true) or the request deadline
	// has passed (false). Only for workers with a heartbeat.
	bool AwaitHeartbeat();

protected:
	enum
	{
		REQ_EXIT = -1,
		REQ_NONE = -2,
	};

	// For derived classes: in the constructor, before StartWorker.
	void SetHeartbeat(float fSeconds);
	void StartWorker();
	// Ends the worker loop and joins the thread; a derived class calls it in
	// its own destructor.
	void StopWorker();

	// True when the worker finished the request before the deadline.
	bool SubmitRequest(int iRequest);

	// Run on the worker thread, with no lock of this class held.
	virtual void HandleRequest(int iRequest) = 0;
	virtual void OnRequestTimedOut() {}
	virtual void OnHeartbeat() {}

private:
	static int StartWorkerMain(void *pThis);
	void WorkerMain();
	bool HasDeadline() const;

	RageThread m_WorkerThread;
	RageEvent m_RequestEvent;
	std::string m_sWorkerName;

	// Guarded by m_RequestEvent.
	int m_iRequest;
	bool m_bRequestDone;
	bool m_bTimedOut;
	RageTimer m_RequestDeadline;

	// Set before the thread starts, then used by the worker alone.
	float m_fHeartbeat;
	RageTimer m_HeartbeatDue;
	RageEvent m_BeatEvent;
};
