#pragma once
// Platform objects behind the thread, mutex, event and semaphore fronts of RageThreads.h.

#include <cstdint>

class RageMutex;
class RageTimer;

class ThreadImpl
{
public:
	virtual ~ThreadImpl() = default;
	// Stops the thread for tracing; `kill` is passed on by the callers and unused.
	virtual int Halt(bool kill) = 0;
	virtual void Resume() = 0;
	virtual uint64_t GetThreadId() const = 0;
	// Joins the thread and returns its exit code.
	virtual int Wait() = 0;
};

class MutexImpl
{
public:
	virtual ~MutexImpl() = default;
	// False means deadlock: the lock could not be had within 10 + 1 seconds.
	virtual bool Lock() = 0;
	virtual bool TryLock() = 0;
	virtual void Unlock() = 0;
};

class EventImpl
{
public:
	virtual ~EventImpl() = default;
	// Null or a zero timer: no time-out. False only on time-out.
	virtual bool Wait(const RageTimer *timeout) = 0;
	virtual void Signal() = 0;
	virtual void Broadcast() = 0;
	virtual bool WaitTimeoutSupported() const = 0;
};

class SemaImpl
{
public:
	virtual ~SemaImpl() = default;
	virtual int GetValue() const = 0;
	virtual void Post() = 0;
	// Gives up after about 11 seconds (false).
	virtual bool Wait() = 0;
	virtual bool TryWait() = 0;
};

// Starts `func(data)` on a new thread and returns once the thread has written
// its kernel ID into `threadIdOut` (or after the start-up wait gave up).
ThreadImpl *MakeThread(int (*func)(void *), void *data, uint64_t *threadIdOut);
// The platform object for the calling thread (used by ThreadRegistration).
ThreadImpl *MakeCurrentThreadImpl();
MutexImpl *MakeMutex(RageMutex *parent);
// `mutex` must be the implementation of the event's own RageMutex.
EventImpl *MakeEvent(MutexImpl *mutex);
SemaImpl *MakeSemaphore(int initialValue);
