#include "BacktraceNames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

void FrameInfo::LookUp(uint64_t addr)
{
	address = addr;
	Dl_info info;
	if (dladdr(reinterpret_cast<void *>(addr), &info) == 0)
		return;

	if (info.dli_sname == nullptr)
	{
		// A return address just past a call at the end of a function lies in
		// the next symbol or none; the call itself is a little earlier.
		Dl_info before;
		if (dladdr(reinterpret_cast<void *>(addr - 8), &before) != 0 && before.dli_sname != nullptr &&
			before.dli_fbase == info.dli_fbase)
			info = before;
	}

	symbol = info.dli_sname != nullptr ? info.dli_sname : "";
	file = info.dli_fname != nullptr ? info.dli_fname : "";
	base = uint64_t(uintptr_t(info.dli_fbase));
	offset = info.dli_saddr != nullptr ? int32_t(addr - uint64_t(uintptr_t(info.dli_saddr))) : 0;
}

std::string FrameInfo::ToText() const
{
	char buffer[64];
	std::snprintf(buffer, sizeof(buffer), "%0*lx: ", 16, static_cast<unsigned long>(address));
	std::string line = buffer;
	if (!symbol.empty())
		line += symbol + " ";
	if (!file.empty())
	{
		const size_t slash = file.rfind('/');
		line += "(" + (slash == std::string::npos ? file : file.substr(slash + 1));
		if (base != 0 && base <= address)
		{
			std::snprintf(buffer, sizeof(buffer), "+0x%lx", static_cast<unsigned long>(address - base));
			line += buffer;
		}
		line += ")";
	}
	return line;
}

std::string SymbolFileFor(const std::string &path)
{
	const size_t separator = path.find_last_of("/\\");
	const size_t dot = path.rfind('.');
	std::string result = path;
	if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
		result.erase(dot);
	return result + ".sym";
}

bool SymbolTable::Load(const std::string &path)
{
	m_Entries.clear();
	FILE *f = std::fopen(path.c_str(), "rb");
	if (f == nullptr)
		return false;

	char line[1024];
	while (std::fgets(line, sizeof(line), f) != nullptr)
	{
		if (line[0] == '#')
			continue;
		char *end = nullptr;
		const unsigned long address = std::strtoul(line, &end, 16);
		if (end == line || *end != ' ')
			continue;
		std::string name = end + 1;
		while (!name.empty() && (name.back() == '\r' || name.back() == '\n'))
			name.pop_back();
		if (name.empty())
			continue;
		m_Entries.emplace_back(uint64_t(address), std::move(name));
	}
	std::fclose(f);
	std::sort(m_Entries.begin(), m_Entries.end(),
		[](const auto &a, const auto &b) { return a.first < b.first; });
	return !m_Entries.empty();
}

bool SymbolTable::Find(uint64_t address, std::string &name) const
{
	auto it = std::upper_bound(m_Entries.begin(), m_Entries.end(), address,
		[](uint64_t value, const auto &entry) { return value < entry.first; });
	if (it == m_Entries.begin())
		return false;
	name = std::prev(it)->second;
	return true;
}

void ReadProcessMaps(pid_t pid, std::vector<MapRegion> &regions, std::map<std::string, uint64_t> &bases)
{
	char mapsPath[64];
	std::snprintf(mapsPath, sizeof(mapsPath), "/proc/%d/maps", int(pid));
	FILE *f = std::fopen(mapsPath, "r");
	if (f == nullptr)
		return;

	char line[4224];
	while (std::fgets(line, sizeof(line), f) != nullptr)
	{
		unsigned long start = 0, end = 0, fileOffset = 0;
		char permissions[8] = {};
		char path[4096] = {};
		const int fields =
			std::sscanf(line, "%lx-%lx %7s %lx %*s %*s %4095[^\n]", &start, &end, permissions, &fileOffset, path);
		if (fields < 4 || path[0] != '/')
			continue;
		if (fileOffset == 0 && bases.find(path) == bases.end())
			bases[path] = start;
		if (std::strchr(permissions, 'x') != nullptr)
			regions.push_back(MapRegion{start, end, path});
	}
	std::fclose(f);
}

namespace
{
	struct OwnModule
	{
		uint64_t base = 0;
		std::string path;
	};

	const OwnModule &GetOwnModule()
	{
		static OwnModule module;
		static std::once_flag once;
		std::call_once(once, [] {
			Dl_info info;
			if (dladdr(reinterpret_cast<void *>(&OwnModuleBase), &info) == 0)
				return;
			module.base = uint64_t(uintptr_t(info.dli_fbase));
			if (info.dli_fname != nullptr)
				module.path = info.dli_fname;
		});
		return module;
	}
}

uint64_t OwnModuleBase()
{
	return GetOwnModule().base;
}

std::string OwnModulePath()
{
	return GetOwnModule().path;
}

namespace
{
	// State of the crash-report child; built on first use, kept until it ends.
	struct CrashedProcess
	{
		pid_t pid = 0;
		uint64_t moduleBase = 0;
		std::string modulePath;
		SymbolTable moduleSymbols;
		bool mapsRead = false;
		std::vector<MapRegion> regions;
		std::map<std::string, uint64_t> parentBases;
		std::map<std::string, uint64_t> childBases;
		std::map<std::string, SymbolTable> symbolTables;
	};

	CrashedProcess &Crashed()
	{
		static CrashedProcess state;
		return state;
	}

	bool ResolveInExecutable(CrashedProcess &p, uint64_t address, FrameInfo &frame)
	{
		const uint64_t ownBase = OwnModuleBase();
		if (ownBase == 0 || p.moduleBase == 0 || address < p.moduleBase)
			return false;
		frame.LookUp(ownBase + (address - p.moduleBase));
		if (frame.base != ownBase)
			return false;
		frame.address = address;
		frame.base = p.moduleBase;
		if (!p.modulePath.empty())
			frame.file = p.modulePath;
		if (frame.symbol.empty() && !p.moduleSymbols.IsEmpty())
			p.moduleSymbols.Find(address - p.moduleBase, frame.symbol);
		return true;
	}

	bool ResolveInRegions(CrashedProcess &p, uint64_t address, FrameInfo &frame)
	{
		if (!p.mapsRead)
		{
			p.mapsRead = true;
			ReadProcessMaps(p.pid, p.regions, p.parentBases);
			std::vector<MapRegion> ownRegions;
			ReadProcessMaps(getpid(), ownRegions, p.childBases);
		}
		for (const MapRegion &region : p.regions)
		{
			if (address < region.start || address >= region.end)
				continue;
			auto parentBase = p.parentBases.find(region.path);
			if (parentBase == p.parentBases.end())
				continue;

			frame.address = address;
			frame.file = region.path;
			frame.base = parentBase->second;
			const uint64_t relative = address - parentBase->second;

			auto childBase = p.childBases.find(region.path);
			if (childBase != p.childBases.end())
			{
				Dl_info info;
				const uint64_t own = childBase->second + relative;
				if (dladdr(reinterpret_cast<void *>(own), &info) != 0 && info.dli_sname != nullptr &&
					uint64_t(uintptr_t(info.dli_fbase)) == childBase->second)
					frame.symbol = info.dli_sname;
			}
			if (frame.symbol.empty())
			{
				auto table = p.symbolTables.find(region.path);
				if (table == p.symbolTables.end())
				{
					table = p.symbolTables.emplace(region.path, SymbolTable()).first;
					table->second.Load(SymbolFileFor(region.path));
				}
				table->second.Find(relative, frame.symbol);
			}
			return true;
		}
		return false;
	}
}

void SetCrashedProcess(pid_t pid, uint64_t parentModuleBase, const std::string &modulePath)
{
	CrashedProcess &p = Crashed();
	p = CrashedProcess();
	p.pid = pid;
	p.moduleBase = parentModuleBase;
	p.modulePath = modulePath;
	if (!modulePath.empty())
		p.moduleSymbols.Load(SymbolFileFor(modulePath));
}

void ResolveCrashedFrame(uint64_t address, FrameInfo &frame)
{
	CrashedProcess &p = Crashed();
	frame = FrameInfo();
	if (!ResolveInExecutable(p, address, frame))
	{
		frame = FrameInfo();
		if (!ResolveInRegions(p, address, frame))
			frame.LookUp(address);
	}
	frame.TidySymbol();
}
