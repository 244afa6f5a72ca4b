#pragma once
// Named threads in a fixed table of 128 slots, and the locks every subsystem
// shares: recursive mutexes with deadlock reports, events and semaphores.

#include <atomic>
#include <cstdint>
#include <string>

class ThreadImpl;
class MutexImpl;
class EventImpl;
class SemaImpl;
class RageTimer;

// One checkpoint of a thread (see RecordCheckpoint in RageException.h).
struct ThreadCheckpoint
{
	const char *m_szFile = nullptr; // null while the record is empty
	const char *m_szMessage = nullptr;
	int m_iLine = 0;
	char m_szFormattedText[1024] = {}; // "        file:line message"
};

// One entry of the thread table. Read without locks by the crash path: every
// text keeps a terminator at its last position.
struct ThreadSlot
{
	static constexpr int NUM_CHECKPOINTS = 5;

	char m_szName[1024] = {};
	char m_szThreadFormattedOutput[1024] = {}; // "Thread: name", or "Unknown thread"
	bool m_bUsed = false;
	uint64_t m_iID = 0;
	ThreadImpl *m_pImpl = nullptr;
	ThreadCheckpoint m_Checkpoints[NUM_CHECKPOINTS];
	int m_iCurCheckpoint = 0; // the record the next checkpoint overwrites
	int m_iNumCheckpoints = 0;
};

constexpr int MAX_THREADS = 128;

// Table access for checkpoints and the crash path. None of these lock.
ThreadSlot *GetThreadSlotByIndex(int index); // null outside 0..127
ThreadSlot *FindThreadSlotById(uint64_t id); // first used slot with the ID, or null
ThreadSlot *GetUnknownThreadSlot(); // sets the unknown-thread slot up on first use

class RageThread
{
public:
	RageThread();
	~RageThread();
	RageThread(const RageThread &) = delete;
	RageThread &operator=(const RageThread &) = delete;

	void SetName(const std::string &name) { m_sName = name; }
	const std::string &GetName() const { return m_sName; }
	void Create(int (*func)(void *), void *data);
	bool IsCreated() const { return m_pSlot != nullptr; }
	// Joins the thread; returns what its function returned. The slot is free afterwards.
	int Wait();

	static uint64_t GetCurrentId();
	static uint64_t GetInvalidId() { return 0; }
	// Set while a modal dialog may be up: stalls then are legitimate.
	static void SetDialogShowing(bool showing);
	static bool IsDialogShowing();

private:
	ThreadSlot *m_pSlot = nullptr;
	std::string m_sName = "unnamed";
};

// Enters a thread that RageThread did not start (the main thread, foreign
// threads) into a slot for the object's lifetime.
class ThreadRegistration
{
public:
	explicit ThreadRegistration(const char *name);
	~ThreadRegistration();
	ThreadRegistration(const ThreadRegistration &) = delete;
	ThreadRegistration &operator=(const ThreadRegistration &) = delete;

private:
	ThreadSlot *m_pSlot;
};

// "???" when no used slot holds the ID.
const char *GetThreadNameById(uint64_t id);
const char *GetCurrentThreadName();
// False for an index outside 0..127; otherwise the slot's ID (0 when free) and true.
bool GetThreadIdBySlot(int index, uint64_t &id);
// Halt or resume every other thread in the table (crash handler).
void HaltOtherThreads(bool kill);
void ResumeOtherThreads();

// A named recursive mutex. Lock never waits forever: after 11 seconds it
// reports a deadlock naming both threads and ends the program.
class RageMutex
{
public:
	explicit RageMutex(const std::string &name);
	virtual ~RageMutex();
	RageMutex(const RageMutex &) = delete;
	RageMutex &operator=(const RageMutex &) = delete;

	virtual void Lock();
	virtual bool TryLock();
	virtual void Unlock();
	// Trustworthy only when it answers true.
	virtual bool IsLockedByThisThread() const;

	const std::string &GetName() const { return m_sName; }

	// While allowed (calls nest), waits for the mutexes of that name never end
	// in a deadlock report: the script debugger keeps "Lua" locked for as long
	// as a script is stopped.
	static void AllowUnboundedWaits(const std::string &name, bool allow);

protected:
	MutexImpl *m_pMutex;
	std::string m_sName;
	std::atomic<uint64_t> m_LockedBy{0}; // owner's thread ID, 0 while free; read unguarded
	int m_LockCnt = 0; // locks by the owner beyond the first

private:
	[[noreturn]] void ReportDeadlock();
};

// Holds a mutex for a scope. With a source file given, an early Unlock after
// more than 15 ms (waiting included) writes a trace line.
class ScopedMutexLock
{
public:
	ScopedMutexLock(RageMutex &mutex, const char *file = nullptr, int line = 0);
	~ScopedMutexLock();
	ScopedMutexLock(const ScopedMutexLock &) = delete;
	ScopedMutexLock &operator=(const ScopedMutexLock &) = delete;

	void Unlock();

private:
	RageMutex &m_Mutex;
	const char *m_szFile;
	int m_iLine;
	uint64_t m_iLockedAt; // microseconds since start; (uint64_t)-1: not timed
	bool m_bLocked;
};

// Holds `m` to the end of the scope, timed at this source line.
#define RAGE_LOCK_NAME2(a, b) a##b
#define RAGE_LOCK_NAME(a, b) RAGE_LOCK_NAME2(a, b)
#define LockMut(m) ScopedMutexLock RAGE_LOCK_NAME(LocalLock, __LINE__)(m, __FILE__, __LINE__)

// A mutex with a condition variable. Wait, Signal and Broadcast need the
// mutex held exactly once by the caller.
class RageEvent : public RageMutex
{
public:
	explicit RageEvent(const std::string &name);
	~RageEvent() override;

	// `timeout` is a deadline on the GetMonotonicMicroseconds scale; null or a
	// zero timer waits without time-out. False only on time-out; the mutex is
	// held again on return.
	bool Wait(const RageTimer *timeout = nullptr);
	void Signal();
	void Broadcast();
	bool WaitTimeoutSupported() const;

private:
	void CheckHeldOnce() const;
	EventImpl *m_pEvent;
};

// A named counting semaphore.
class RageSemaphore
{
public:
	explicit RageSemaphore(const std::string &name, int initialValue = 0);
	~RageSemaphore();
	RageSemaphore(const RageSemaphore &) = delete;
	RageSemaphore &operator=(const RageSemaphore &) = delete;

	const std::string &GetName() const { return m_sName; }
	int GetValue() const;
	void Post();
	// With failOnTimeout, a stall of about 11 seconds while no dialog shows
	// ends the program with a report of every thread.
	void Wait(bool failOnTimeout = true);
	bool TryWait();

private:
	SemaImpl *m_pSema;
	std::string m_sName;
};
