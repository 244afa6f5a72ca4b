#include "ThreadedFileWorker.h"

#include <cstdio>

#include "RageFileManager.h"
#include "RageLog.h"
#include "RageUtil.h"

namespace
{
	void Trace(const std::string &text)
	{
		if (LOG != nullptr)
			LOG->LogTrace("%s", text.c_str());
	}
}

ThreadedFileWorker::ThreadedFileWorker(const std::string &root) : m_sPath(root)
{
	if (FILEMAN != nullptr)
		m_pChildDriver = FILEMAN->GetFileDriver(root);
	if (m_pChildDriver == nullptr)
		LogAtLocation(__FILE__, __LINE__,
			      FormatString("ThreadedFileWorker: Mountpoint \"%s\" not found", root.c_str()), true);

	m_Thread.SetName(m_sPath);
	m_Thread.Create(StartWorkerMain, this);
}

ThreadedFileWorker::~ThreadedFileWorker()
{
	{
		std::lock_guard<std::mutex> lock(m_Lock);
		m_bShutdown = true;
		if (m_bTimedOut)
			Trace(FormatString("Waiting for timed-out operations on \"%s\" to complete ...", m_sPath.c_str()));
	}
	m_WakeUp.notify_all();
	m_Thread.Wait();

	if (m_pChildDriver != nullptr && FILEMAN != nullptr)
		FILEMAN->ReleaseFileDriver(m_pChildDriver);
	m_Queue.clear();
}

void ThreadedFileWorker::SetDeadline(float seconds)
{
	std::lock_guard<std::mutex> lock(m_Lock);
	if (seconds < 0)
		m_Deadline = Clock::time_point::max();
	else
		m_Deadline = Clock::now() + std::chrono::nanoseconds(int64_t(double(seconds) * 1e9));
}

ThreadedFileWorker::OperationPtr ThreadedFileWorker::Enqueue(std::function<void()> function, bool keep)
{
	auto op = std::make_shared<Operation>();
	op->function = std::move(function);
	op->keep = keep;
	m_Queue.push_back(op);
	m_WakeUp.notify_one();
	return op;
}

bool ThreadedFileWorker::Run(std::function<void()> function, float seconds)
{
	std::unique_lock<std::mutex> lock(m_Lock);
	if (m_pChildDriver == nullptr || m_bTimedOut || Clock::now() >= m_Deadline)
	{
		AddFailure();
		return false;
	}

	OperationPtr op = Enqueue(std::move(function), false);
	const bool ok = WaitForOperation(lock, op, seconds, m_Deadline);
	if (!ok)
		AddFailure();
	return ok;
}

void ThreadedFileWorker::RunAlways(std::function<void()> function)
{
	std::unique_lock<std::mutex> lock(m_Lock);
	OperationPtr op = Enqueue(std::move(function), true);
	WaitForOperation(lock, op, 5, Clock::time_point::max());
}

bool ThreadedFileWorker::WaitForOperation(std::unique_lock<std::mutex> &lock, const OperationPtr &op, float seconds,
					  Clock::time_point deadline)
{
	const bool hasDeadline = deadline != Clock::time_point::max();

	// Until the worker thread takes it up.
	while (!op->started)
	{
		if (op->abandoned || m_bTimedOut)
		{
			op->abandoned = !op->keep;
			return false;
		}
		if (hasDeadline)
			op->signal.wait_until(lock, deadline);
		else
			op->signal.wait(lock);
		if (hasDeadline && Clock::now() >= deadline)
		{
			if (!op->started)
			{
				op->abandoned = !op->keep;
				return false;
			}
			break;
		}
	}

	// The time limit counts from the start.
	Clock::time_point end =
		Clock::now() + std::chrono::nanoseconds(int64_t(double(seconds) * 1e9));
	if (hasDeadline && deadline < end)
		end = deadline;
	while (!op->finished)
	{
		if (op->signal.wait_until(lock, end) == std::cv_status::timeout && !op->finished)
		{
			m_bTimedOut = true;
			for (const OperationPtr &queued : m_Queue)
			{
				queued->abandoned = !queued->keep;
				queued->signal.notify_all();
			}
			const std::string text = FormatString(
				"An operation on \"%s\" timed out; failing further access until it completes", m_sPath.c_str());
			if (LOG != nullptr)
				LOG->LogWarning("%s", text.c_str());
			return false;
		}
	}
	return true;
}

int ThreadedFileWorker::StartWorkerMain(void *p)
{
	static_cast<ThreadedFileWorker *>(p)->WorkerMain();
	return 0;
}

void ThreadedFileWorker::WorkerMain()
{
	std::unique_lock<std::mutex> lock(m_Lock);
	for (;;)
	{
		while (m_Queue.empty())
		{
			if (m_bShutdown)
				return;
			m_WakeUp.wait(lock);
		}

		OperationPtr op = m_Queue.front();
		m_Queue.pop_front();

		if (!op->abandoned)
		{
			op->started = true;
			op->signal.notify_all();
			lock.unlock();
			op->function();
			lock.lock();
			op->finished = true;
			op->signal.notify_all();
		}

		if (m_bTimedOut && m_Queue.empty())
		{
			m_bTimedOut = false;
			Trace(FormatString("Timed-out operations on \"%s\" have completed", m_sPath.c_str()));
		}

		// What the work captured may be freed here; never with the lock held.
		lock.unlock();
		op.reset();
		lock.lock();
	}
}
