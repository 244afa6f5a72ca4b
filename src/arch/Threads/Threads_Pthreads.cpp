#include "Threads_Pthreads.h"

#include "Backtrace.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageThreads.h"
#include "RageTimer.h"
#include "RageUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <mutex>
#include <sys/time.h>

namespace
{
	// Lock and semaphore deadlines run on CLOCK_MONOTONIC, so that setting the
	// wall clock never turns a normal wait into a false deadlock report.
	timespec MonotonicDeadline(int seconds)
	{
		timespec ts;
		clock_gettime(CLOCK_MONOTONIC, &ts);
		ts.tv_sec += seconds;
		return ts;
	}

	void *StartThread(void *p)
	{
		auto *impl = static_cast<ThreadImpl_Pthreads *>(p);
		impl->m_iThreadId = GetCurrentThreadId();
		*impl->m_piThreadIdOut = impl->m_iThreadId;
		impl->m_pStartFinished->Post();
		// The creator deletes the semaphore once woken; do not touch it after this.
		const int result = impl->m_pFunc(impl->m_pData);
		return new int(result);
	}

	using SetClockFunc = int (*)(pthread_condattr_t *, clockid_t);
	SetClockFunc g_pSetClock = nullptr;
	std::once_flag g_SetClockLookup;

	void LookUpSetClock()
	{
		auto func = reinterpret_cast<SetClockFunc>(dlsym(RTLD_DEFAULT, "pthread_condattr_setclock"));
		if (func == nullptr)
			return;
		pthread_condattr_t attr;
		pthread_condattr_init(&attr);
		if (func(&attr, GetTimeBaseClock()) != 0)
		{
			printf("pthread_condattr_setclock failed\n");
			func = nullptr;
		}
		pthread_condattr_destroy(&attr);
		g_pSetClock = func;
	}
}

int ThreadImpl_Pthreads::Halt(bool kill)
{
	return StopThreadForTrace(m_iThreadId);
}

void ThreadImpl_Pthreads::Resume()
{
	ReleaseTracedThread(m_iThreadId);
}

int ThreadImpl_Pthreads::Wait()
{
	void *value = nullptr;
	const int ret = pthread_join(m_Thread, &value);
	if (ret != 0)
		FAIL_M(FormatString("pthread_join: %s", strerror(ret)));
	int *boxed = static_cast<int *>(value);
	const int result = boxed ? *boxed : 0;
	delete boxed;
	return result;
}

std::string KernelThreadName(const std::string &name, bool &truncated)
{
	truncated = false;
	if (name.size() <= 15)
		return name;
	const size_t paren = name.find('(');
	if (name.find("Worker thread") != std::string::npos && paren != std::string::npos)
		return name.substr(paren, 15);
	truncated = true;
	return FormatString("%.6s..%s", name.c_str(), name.c_str() + name.size() - 7);
}

ThreadImpl *MakeThread(int (*func)(void *), void *data, uint64_t *threadIdOut)
{
	auto *impl = new ThreadImpl_Pthreads;
	impl->m_pFunc = func;
	impl->m_pData = data;
	impl->m_piThreadIdOut = threadIdOut;
	impl->m_pStartFinished = new SemaImpl_Pthreads(0);

	const int ret = pthread_create(&impl->m_Thread, nullptr, StartThread, impl);
	if (ret != 0)
		FAIL_M(FormatString("MakeThread: pthread_create: %s", strerror(ret)));

	// Ignored on time-out: a thread that is slow to start keeps the invalid ID.
	impl->m_pStartFinished->Wait();
	delete impl->m_pStartFinished;
	impl->m_pStartFinished = nullptr;

	bool truncated;
	const std::string name = GetThreadNameById(*threadIdOut);
	const std::string kernelName = KernelThreadName(name, truncated);
	if (truncated && LOG)
		LOG->LogTrace("Truncated thread name due to size limit of %zu: %s", size_t(16), name.c_str());
	snprintf(impl->m_szKernelName, sizeof(impl->m_szKernelName), "%s", kernelName.c_str());

	const int nameRet = pthread_setname_np(impl->m_Thread, impl->m_szKernelName);
	if (nameRet != 0 && LOG)
		LOG->LogTrace("pthead_setname_np: %s", strerror(nameRet));
	return impl;
}

ThreadImpl *MakeCurrentThreadImpl()
{
	auto *impl = new ThreadImpl_Pthreads;
	impl->m_Thread = pthread_self();
	impl->m_iThreadId = GetCurrentThreadId();
	return impl;
}

MutexImpl_Pthreads::MutexImpl_Pthreads(RageMutex *parent) : m_pParent(parent)
{
	pthread_mutex_init(&m_Mutex, nullptr);
}

MutexImpl_Pthreads::~MutexImpl_Pthreads()
{
	// A failed destroy (a mutex still held at exit) is harmless and not reported.
	pthread_mutex_destroy(&m_Mutex);
}

bool MutexImpl_Pthreads::Lock()
{
	// A free mutex is taken without reading the clock for a deadline.
	if (pthread_mutex_trylock(&m_Mutex) == 0)
		return true;

	// 10 seconds, then 1 second more, before the caller declares a deadlock.
	for (int seconds : {10, 1})
	{
		int ret;
		do
		{
			const timespec deadline = MonotonicDeadline(seconds);
			ret = pthread_mutex_clocklock(&m_Mutex, CLOCK_MONOTONIC, &deadline);
		} while (ret == EINTR);

		if (ret == 0)
			return true;
		if (ret != ETIMEDOUT)
			FAIL_M(FormatString("pthread_mutex_timedlock: %s", strerror(ret)));
	}
	return false;
}

bool MutexImpl_Pthreads::TryLock()
{
	const int ret = pthread_mutex_trylock(&m_Mutex);
	if (ret == EBUSY)
		return false;
	if (ret != 0)
		FAIL_M(FormatString("pthread_mutex_trylock failed: %s", strerror(ret)));
	return true;
}

void MutexImpl_Pthreads::Unlock()
{
	pthread_mutex_unlock(&m_Mutex);
}

MutexImpl *MakeMutex(RageMutex *parent)
{
	return new MutexImpl_Pthreads(parent);
}

EventImpl_Pthreads::EventImpl_Pthreads(MutexImpl_Pthreads *mutex) : m_pParent(mutex)
{
	std::call_once(g_SetClockLookup, LookUpSetClock);
	pthread_condattr_t attr;
	pthread_condattr_init(&attr);
	if (g_pSetClock)
		g_pSetClock(&attr, GetTimeBaseClock());
	pthread_cond_init(&m_Cond, &attr);
	pthread_condattr_destroy(&attr);
}

EventImpl_Pthreads::~EventImpl_Pthreads()
{
	pthread_cond_destroy(&m_Cond);
}

timespec MonotonicDeadlineToWallClock(const RageTimer &deadline, const RageTimer &monotonicNow, const timespec &wallNow)
{
	const RageTimer wall(uint64_t(wallNow.tv_sec), uint64_t(wallNow.tv_nsec / 1000));
	const RageTimer result = wall.Plus(deadline.Minus(monotonicNow));
	timespec ts;
	ts.tv_sec = time_t(result.m_secs);
	ts.tv_nsec = long(result.m_us) * 1000;
	return ts;
}

bool EventImpl_Pthreads::Wait(const RageTimer *timeout)
{
	if (timeout == nullptr || timeout->IsZero())
	{
		pthread_cond_wait(&m_Cond, &m_pParent->m_Mutex);
		return true;
	}

	timespec deadline;
	if (g_pSetClock || GetTimeBaseClock() == CLOCK_REALTIME)
	{
		deadline.tv_sec = time_t(timeout->m_secs);
		deadline.tv_nsec = long(timeout->m_us) * 1000;
	}
	else
	{
		RageTimer now;
		now.Reset();
		timespec wallNow;
		clock_gettime(CLOCK_REALTIME, &wallNow);
		deadline = MonotonicDeadlineToWallClock(*timeout, now, wallNow);
	}

	// Anything but a time-out counts as a wake-up; callers re-check their condition.
	return pthread_cond_timedwait(&m_Cond, &m_pParent->m_Mutex, &deadline) != ETIMEDOUT;
}

void EventImpl_Pthreads::Signal()
{
	pthread_cond_signal(&m_Cond);
}

void EventImpl_Pthreads::Broadcast()
{
	pthread_cond_broadcast(&m_Cond);
}

EventImpl *MakeEvent(MutexImpl *mutex)
{
	return new EventImpl_Pthreads(static_cast<MutexImpl_Pthreads *>(mutex));
}

SemaImpl_Pthreads::SemaImpl_Pthreads(int initialValue)
{
	pthread_condattr_t attr;
	pthread_condattr_init(&attr);
	pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
	int ret = pthread_cond_init(&m_Cond, &attr);
	pthread_condattr_destroy(&attr);
	if (ret != 0)
		FAIL_M(FormatString("SemaImpl_Pthreads: pthread_cond_init: %s", strerror(ret)));
	ret = pthread_mutex_init(&m_Mutex, nullptr);
	if (ret != 0)
		FAIL_M(FormatString("SemaImpl_Pthreads: pthread_mutex_init: %s", strerror(ret)));
	m_iValue = initialValue;
}

SemaImpl_Pthreads::~SemaImpl_Pthreads()
{
	pthread_cond_destroy(&m_Cond);
	pthread_mutex_destroy(&m_Mutex);
}

int SemaImpl_Pthreads::GetValue() const
{
	pthread_mutex_lock(&m_Mutex);
	const int value = m_iValue;
	pthread_mutex_unlock(&m_Mutex);
	return value;
}

void SemaImpl_Pthreads::Post()
{
	pthread_mutex_lock(&m_Mutex);
	// Signalled on every post, not only from 0 to 1: with two waiters and two
	// quick posts the second waiter would otherwise sleep until its deadline.
	++m_iValue;
	pthread_cond_signal(&m_Cond);
	pthread_mutex_unlock(&m_Mutex);
}

bool SemaImpl_Pthreads::TryWait()
{
	pthread_mutex_lock(&m_Mutex);
	if (m_iValue == 0)
	{
		pthread_mutex_unlock(&m_Mutex);
		return false;
	}
	--m_iValue;
	pthread_mutex_unlock(&m_Mutex);
	return true;
}

bool SemaImpl_Pthreads::Wait()
{
	timespec deadline = MonotonicDeadline(10);
	pthread_mutex_lock(&m_Mutex);

	int timeouts = 0;
	while (timeouts < 2)
	{
		if (m_iValue > 0)
		{
			--m_iValue;
			pthread_mutex_unlock(&m_Mutex);
			return true;
		}
		const int ret = pthread_cond_timedwait(&m_Cond, &m_Mutex, &deadline);
		if (ret == 0 || ret == EINTR)
			continue;
		if (ret != ETIMEDOUT)
			FAIL_M(FormatString("pthread_cond_timedwait: %s", strerror(ret)));
		++timeouts;
		deadline = MonotonicDeadline(1);
	}

	if (m_iValue > 0)
	{
		--m_iValue;
		pthread_mutex_unlock(&m_Mutex);
		return true;
	}
	pthread_mutex_unlock(&m_Mutex);
	return false;
}

SemaImpl *MakeSemaphore(int initialValue)
{
	return new SemaImpl_Pthreads(initialValue);
}
