#pragma once
// POSIX threads behind the thread table and the lock fronts.

#include "Threads.h"

#include <pthread.h>
#include <string>

class SemaImpl_Pthreads;

class ThreadImpl_Pthreads : public ThreadImpl
{
public:
	int Halt(bool kill) override;
	void Resume() override;
	uint64_t GetThreadId() const override { return m_iThreadId; }
	int Wait() override;

	pthread_t m_Thread{};
	char m_szKernelName[16] = {};
	uint64_t m_iThreadId = 0;
	int (*m_pFunc)(void *) = nullptr;
	void *m_pData = nullptr;
	uint64_t *m_piThreadIdOut = nullptr;
	SemaImpl_Pthreads *m_pStartFinished = nullptr;
};

class MutexImpl_Pthreads : public MutexImpl
{
public:
	explicit MutexImpl_Pthreads(RageMutex *parent);
	~MutexImpl_Pthreads() override;
	bool Lock() override;
	bool TryLock() override;
	void Unlock() override;

	RageMutex *m_pParent;
	pthread_mutex_t m_Mutex;
};

class EventImpl_Pthreads : public EventImpl
{
public:
	explicit EventImpl_Pthreads(MutexImpl_Pthreads *mutex);
	~EventImpl_Pthreads() override;
	bool Wait(const RageTimer *timeout) override;
	void Signal() override;
	void Broadcast() override;
	bool WaitTimeoutSupported() const override { return true; }

private:
	MutexImpl_Pthreads *m_pParent;
	pthread_cond_t m_Cond;
};

class SemaImpl_Pthreads : public SemaImpl
{
public:
	explicit SemaImpl_Pthreads(int initialValue);
	~SemaImpl_Pthreads() override;
	int GetValue() const override;
	void Post() override;
	bool Wait() override;
	bool TryWait() override;

private:
	pthread_cond_t m_Cond;
	mutable pthread_mutex_t m_Mutex;
	int m_iValue;
};

// The kernel name for a thread name: at most 15 characters. `truncated` is set
// when a long name had to be shortened to its ends.
std::string KernelThreadName(const std::string &name, bool &truncated);

// Turns a deadline on the GetMonotonicMicroseconds scale into a wall-clock
// deadline, given both clocks' readings of now (condition variables whose
// clock cannot be set).
struct timespec MonotonicDeadlineToWallClock(const RageTimer &deadline, const RageTimer &monotonicNow,
	const struct timespec &wallNow);
