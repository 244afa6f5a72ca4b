#include "ManagerCallLog.h"

#include <mutex>

namespace
{
	std::mutex g_Lock;
	bool g_bEnabled = false;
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
	std::lock_guard<std::mutex> lock(g_Lock);
	if (g_bEnabled)
		g_Entries.push_back(sEntry);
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
