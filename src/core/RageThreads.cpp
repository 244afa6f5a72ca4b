#include "RageThreads.h"

#include "Backtrace.h"
#include "CrashHandler.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageTimer.h"
#include "RageUtil.h"
#include "Threads.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
	// The table lives for the whole process and is never torn down, so that the
	// crash path can read it up to the last moment.
	ThreadSlot g_ThreadSlots[MAX_THREADS];
	std::atomic<ThreadSlot *> g_pUnknownThreadSlot{nullptr};
	std::atomic<bool> g_bDialogShowing{false};

	// Guards taking and freeing slots. Made on first use and never deleted.
	RageMutex &GetThreadSlotsLock()
	{
		static RageMutex *lock = new RageMutex("ThreadSlots");
		return *lock;
	}

	void CopyText(char (&dest)[1024], const char *text)
	{
		snprintf(dest, sizeof(dest), "%s", text);
	}

	int TakeFreeThreadSlot()
	{
		RageMutex &lock = GetThreadSlotsLock();
		lock.Lock();
		for (int i = 0; i < MAX_THREADS; ++i)
		{
			if (g_ThreadSlots[i].m_bUsed)
				continue;
			g_ThreadSlots[i].m_bUsed = true;
			lock.Unlock();
			return i;
		}
		lock.Unlock();
		RageException::Throw("Out of thread slots!");
	}

	void ClearSlot(ThreadSlot &slot)
	{
		delete slot.m_pImpl;
		slot.m_pImpl = nullptr;
		slot.m_iID = RageThread::GetInvalidId();
		slot.m_iNumCheckpoints = 0;
		slot.m_iCurCheckpoint = 0;
		slot.m_bUsed = false;
	}

	void SetUpUnknownThreadSlot()
	{
		if (g_pUnknownThreadSlot.load() != nullptr)
			return;
		RageMutex &lock = GetThreadSlotsLock();
		lock.Lock();
		if (g_pUnknownThreadSlot.load() == nullptr)
		{
			ThreadSlot &slot = g_ThreadSlots[TakeFreeThreadSlot()];
			CopyText(slot.m_szName, "Unknown thread");
			CopyText(slot.m_szThreadFormattedOutput, "Unknown thread");
			slot.m_iID = RageThread::GetInvalidId();
			g_pUnknownThreadSlot.store(&slot);
		}
		lock.Unlock();
	}

	// Fills a slot taken for a new thread with its name and heading.
	void NameSlot(ThreadSlot &slot, const char *name)
	{
		CopyText(slot.m_szName, name);
		char heading[1024];
		snprintf(heading, sizeof(heading), "Thread: %s", name);
		CopyText(slot.m_szThreadFormattedOutput, heading);
	}

	const char *NameOfSlot(ThreadSlot *slot)
	{
		if (slot == nullptr)
			return "???";
		slot->m_szName[sizeof(slot->m_szName) - 1] = '\0';
		return slot->m_szName;
	}
}

ThreadSlot *GetThreadSlotByIndex(int index)
{
	if (index < 0 || index >= MAX_THREADS)
		return nullptr;
	return &g_ThreadSlots[index];
}

ThreadSlot *FindThreadSlotById(uint64_t id)
{
	SetUpUnknownThreadSlot();
	for (ThreadSlot &slot : g_ThreadSlots)
	{
		if (slot.m_bUsed && slot.m_iID == id)
			return &slot;
	}
	return nullptr;
}

ThreadSlot *GetUnknownThreadSlot()
{
	SetUpUnknownThreadSlot();
	return g_pUnknownThreadSlot.load();
}

RageThread::RageThread() = default;

RageThread::~RageThread()
{
	if (m_pSlot != nullptr)
		Wait();
}

void RageThread::Create(int (*func)(void *), void *data)
{
	ASSERT(m_pSlot == nullptr);

	SetUpUnknownThreadSlot();
	RageMutex &lock = GetThreadSlotsLock();
	lock.Lock();

	m_pSlot = &g_ThreadSlots[TakeFreeThreadSlot()];
	if (LOG)
		LOG->LogTrace("Starting thread: %s", m_sName.c_str());
	NameSlot(*m_pSlot, m_sName.c_str());
	m_pSlot->m_pImpl = MakeThread(func, data, &m_pSlot->m_iID);

	lock.Unlock();
}

int RageThread::Wait()
{
	ASSERT(m_pSlot != nullptr);
	ASSERT(m_pSlot->m_pImpl != nullptr);

	const int result = m_pSlot->m_pImpl->Wait();

	RageMutex &lock = GetThreadSlotsLock();
	lock.Lock();
	ClearSlot(*m_pSlot);
	m_pSlot = nullptr;
	lock.Unlock();
	return result;
}

uint64_t RageThread::GetCurrentId()
{
	return GetCurrentThreadId();
}

void RageThread::SetDialogShowing(bool showing)
{
	g_bDialogShowing.store(showing);
}

bool RageThread::IsDialogShowing()
{
	return g_bDialogShowing.load();
}

ThreadRegistration::ThreadRegistration(const char *name)
{
	SetUpUnknownThreadSlot();
	RageMutex &lock = GetThreadSlotsLock();
	lock.Lock();
	m_pSlot = &g_ThreadSlots[TakeFreeThreadSlot()];
	NameSlot(*m_pSlot, name);
	m_pSlot->m_iID = GetCurrentThreadId();
	m_pSlot->m_pImpl = MakeCurrentThreadImpl();
	lock.Unlock();
}

ThreadRegistration::~ThreadRegistration()
{
	RageMutex &lock = GetThreadSlotsLock();
	lock.Lock();
	ClearSlot(*m_pSlot);
	lock.Unlock();
}

const char *GetThreadNameById(uint64_t id)
{
	return NameOfSlot(FindThreadSlotById(id));
}

const char *GetCurrentThreadName()
{
	return GetThreadNameById(GetCurrentThreadId());
}

bool GetThreadIdBySlot(int index, uint64_t &id)
{
	if (index < 0 || index >= MAX_THREADS)
		return false;
	RageMutex &lock = GetThreadSlotsLock();
	lock.Lock();
	const ThreadSlot &slot = g_ThreadSlots[index];
	id = slot.m_bUsed ? slot.m_iID : RageThread::GetInvalidId();
	lock.Unlock();
	return true;
}

void HaltOtherThreads(bool kill)
{
	const uint64_t self = GetCurrentThreadId();
	for (ThreadSlot &slot : g_ThreadSlots)
	{
		if (slot.m_bUsed && slot.m_iID != self && slot.m_pImpl != nullptr)
			slot.m_pImpl->Halt(kill);
	}
}

void ResumeOtherThreads()
{
	const uint64_t self = GetCurrentThreadId();
	for (ThreadSlot &slot : g_ThreadSlots)
	{
		if (slot.m_bUsed && slot.m_iID != self && slot.m_pImpl != nullptr)
			slot.m_pImpl->Resume();
	}
}

namespace
{
	// Names of mutexes whose waits may last without a deadlock report, with a
	// count of the holders of that permission.
	std::mutex &UnboundedWaitsLock()
	{
		static std::mutex s_lock;
		return s_lock;
	}
	std::map<std::string, int> &UnboundedWaits()
	{
		static std::map<std::string, int> s_names;
		return s_names;
	}
	bool AreUnboundedWaitsAllowed(const std::string &name)
	{
		std::lock_guard<std::mutex> guard(UnboundedWaitsLock());
		return UnboundedWaits().count(name) != 0;
	}
}

RageMutex::RageMutex(const std::string &name) : m_pMutex(MakeMutex(this)), m_sName(name)
{
}

RageMutex::~RageMutex()
{
	delete m_pMutex;
}

void RageMutex::Lock()
{
	const uint64_t self = RageThread::GetCurrentId();
	if (m_LockedBy == self)
	{
		++m_LockCnt;
		return;
	}
	while (!m_pMutex->Lock())
	{
		if (!AreUnboundedWaitsAllowed(m_sName))
			ReportDeadlock();
	}
	m_LockedBy = self;
}

void RageMutex::AllowUnboundedWaits(const std::string &name, bool allow)
{
	std::lock_guard<std::mutex> guard(UnboundedWaitsLock());
	int &count = UnboundedWaits()[name];
	count += allow ? 1 : -1;
	if (count <= 0)
		UnboundedWaits().erase(name);
}

void RageMutex::ReportDeadlock()
{
	// The slots are found without "ThreadSlots": that mutex may be the stuck one.
	ThreadSlot *waiter = FindThreadSlotById(RageThread::GetCurrentId());
	ThreadSlot *holder = FindThreadSlotById(m_LockedBy);

	auto describe = [](ThreadSlot *slot) {
		if (slot == nullptr)
			return std::string("(?\?\?)");
		return FormatString("%s (%i)", NameOfSlot(slot), int(slot->m_iID));
	};
	const std::string reason = FormatString("Thread deadlock on mutex %s between %s and %s", m_sName.c_str(),
		describe(waiter).c_str(), describe(holder).c_str());

	const uint64_t holderId = holder ? holder->m_iID : RageThread::GetInvalidId();
	CrashWithThreadDump(reason.c_str(), holderId);
}

bool RageMutex::TryLock()
{
	const uint64_t self = RageThread::GetCurrentId();
	if (m_LockedBy == self)
	{
		++m_LockCnt;
		return true;
	}
	if (!m_pMutex->TryLock())
		return false;
	m_LockedBy = self;
	return true;
}

void RageMutex::Unlock()
{
	if (m_LockCnt > 0)
	{
		--m_LockCnt;
		return;
	}
	m_LockedBy = RageThread::GetInvalidId();
	m_pMutex->Unlock();
}

bool RageMutex::IsLockedByThisThread() const
{
	return m_LockedBy == RageThread::GetCurrentId();
}

ScopedMutexLock::ScopedMutexLock(RageMutex &mutex, const char *file, int line)
	: m_Mutex(mutex), m_szFile(file), m_iLine(line), m_iLockedAt(GetMicrosecondsSinceStart()), m_bLocked(false)
{
	m_Mutex.Lock();
	m_bLocked = true;
}

ScopedMutexLock::~ScopedMutexLock()
{
	if (m_bLocked)
		m_Mutex.Unlock();
}

void ScopedMutexLock::Unlock()
{
	ASSERT(m_bLocked);
	m_bLocked = false;
	m_Mutex.Unlock();

	if (m_szFile == nullptr || m_iLockedAt == uint64_t(-1))
		return;
	const uint64_t held = GetMicrosecondsSinceStart() - m_iLockedAt;
	if (held > 15000 && LOG)
		LOG->LogTrace("Lock at %s:%i took %lu microseconds", m_szFile, m_iLine, (unsigned long)held);
}

RageEvent::RageEvent(const std::string &name) : RageMutex(name), m_pEvent(MakeEvent(m_pMutex))
{
}

RageEvent::~RageEvent()
{
	delete m_pEvent;
}

void RageEvent::CheckHeldOnce() const
{
	ASSERT(IsLockedByThisThread());
	ASSERT(m_LockCnt == 0);
}

bool RageEvent::Wait(const RageTimer *timeout)
{
	CheckHeldOnce();
	const uint64_t self = m_LockedBy;
	m_LockedBy = RageThread::GetInvalidId();
	const bool woken = m_pEvent->Wait(timeout);
	m_LockedBy = self;
	return woken;
}

void RageEvent::Signal()
{
	CheckHeldOnce();
	m_pEvent->Signal();
}

void RageEvent::Broadcast()
{
	CheckHeldOnce();
	m_pEvent->Broadcast();
}

bool RageEvent::WaitTimeoutSupported() const
{
	return m_pEvent->WaitTimeoutSupported();
}

RageSemaphore::RageSemaphore(const std::string &name, int initialValue)
	: m_pSema(MakeSemaphore(initialValue)), m_sName(name)
{
}

RageSemaphore::~RageSemaphore()
{
	delete m_pSema;
}

int RageSemaphore::GetValue() const
{
	return m_pSema->GetValue();
}

void RageSemaphore::Post()
{
	m_pSema->Post();
}

bool RageSemaphore::TryWait()
{
	return m_pSema->TryWait();
}

void RageSemaphore::Wait(bool failOnTimeout)
{
	while (!m_pSema->Wait())
	{
		// A user looking at a dialog stalls the thread legitimately.
		if (!failOnTimeout || RageThread::IsDialogShowing())
			continue;
		ThreadSlot *slot = FindThreadSlotById(RageThread::GetCurrentId());
		const std::string reason = FormatString("Semaphore timeout on mutex %s on thread %s", m_sName.c_str(),
			slot ? NameOfSlot(slot) : "(?\?\?)");
		CrashWithThreadDump(reason.c_str(), RageThread::GetInvalidId());
	}
}
