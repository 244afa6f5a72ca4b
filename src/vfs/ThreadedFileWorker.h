#pragma once
// The worker thread of one time-out mount: runs every operation on the
// wrapped driver, one at a time, while callers wait with a time limit. An
// operation that overruns puts the worker into a timed-out state in which
// further requests fail at once, until the stuck operation returns.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "RageThreads.h"

class RageFileDriver;

class ThreadedFileWorker
{
public:
	// root: the mount point of the driver to wrap.
	explicit ThreadedFileWorker(const std::string &root);
	~ThreadedFileWorker();
	ThreadedFileWorker(const ThreadedFileWorker &) = delete;
	ThreadedFileWorker &operator=(const ThreadedFileWorker &) = delete;

	struct Operation
	{
		std::function<void()> function;
		bool keep = false;
		bool started = false;
		bool finished = false;
		bool abandoned = false;
		std::condition_variable signal;
	};

	// Runs the function on the worker thread, waiting at most `seconds` once it
	// has started. False, counted as a failure, when refused or timed out.
	bool Run(std::function<void()> function, float seconds);
	// Clean-up work: never abandoned; waits at most 5 s, or not at all while
	// timed out. Not counted.
	void RunAlways(std::function<void()> function);

	// seconds >= 0: no request may start or be waited for after now + seconds;
	// negative: no deadline.
	void SetDeadline(float seconds);
	int GetFailureCount() const { return m_iFailures.load(); }
	void AddFailure() { m_iFailures.fetch_add(1); }

	RageFileDriver *GetChildDriver() const { return m_pChildDriver; }
	const std::string &GetPath() const { return m_sPath; }

private:
	using Clock = std::chrono::steady_clock;
	using OperationPtr = std::shared_ptr<Operation>;

	OperationPtr Enqueue(std::function<void()> function, bool keep);
	bool WaitForOperation(std::unique_lock<std::mutex> &lock, const OperationPtr &op, float seconds,
			      Clock::time_point deadline);
	static int StartWorkerMain(void *p);
	void WorkerMain();

	std::string m_sPath;
	RageFileDriver *m_pChildDriver = nullptr;
	RageThread m_Thread;
	std::mutex m_Lock;
	std::condition_variable m_WakeUp;
	std::deque<OperationPtr> m_Queue;
	bool m_bTimedOut = false;
	Clock::time_point m_Deadline = Clock::time_point::max();
	bool m_bShutdown = false;
	std::atomic<int32_t> m_iFailures{0};
};
