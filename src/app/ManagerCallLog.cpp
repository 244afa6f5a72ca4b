#include "ManagerCallLog.h"

#include <atomic>
#include <mutex>

namespace
{
	std::mutex g_Lock;
	// Set under the lock; read without it first, so that a disabled log
	// (every frame of the game) takes no lock.
	std::atomic<bool> g_bEnabled{false};
	std::vector<std::string> g_Entries;
}

void ManagerCallLog::Enable(bool bEnabled)
{
	std::lock_guard<std::mutex> lock(g_Lock);
	g_bEnabled = bEnabled;
}

bool ManagerCallLog::IsEnabled()
{
	std::lock_guard<std::mutex> lock(g_Lock);
	return g_bEnabled;
}

void ManagerCallLog::Record(const std::string &sEntry)
{
	if (!g_bEnabled.load(std::memory_order_relaxed))
		return;
	std::lock_guard<std::mutex> lock(g_Lock);
	if (g_bEnabled)
		g_Entries.push_back(sEntry);
}

void ManagerCallLog::Record(const char *szEntry)
{
	if (!g_bEnabled.load(std::memory_order_relaxed))
		return;
	Record(std::string(szEntry));
}

std::vector<std::string> ManagerCallLog::Take()
{
	std::lock_guard<std::mutex> lock(g_Lock);
	std::vector<std::string> out;
	out.swap(g_Entries);
	return out;
}

void ManagerCallLog::Clear()
{
	std::lock_guard<std::mutex> lock(g_Lock);
	g_Entries.clear();
}
