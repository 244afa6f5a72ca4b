#pragma once
// Turning backtrace addresses into report lines. The look-ups of a crashed
// process's addresses run in the crash-report child, which reads the crashed
// process's memory map and optional symbol files (".sym": lines of a
// hexadecimal address relative to the file's load base, one space, a name).

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct FrameInfo
{
	std::string symbol;	 // empty when none was found
	std::string file;	 // path of the executable or library; empty when unknown
	uint64_t address = 0;
	int32_t offset = 0;	 // address - symbol start; 0 without a symbol start
	uint64_t base = 0;	 // load base of the file; 0 when no file was found

	// Fills the frame from the dynamic linker for an address of this process.
	void LookUp(uint64_t address);
	// "%016lx: " + symbol + " " + "(" + file name + "+0x..." + ")".
	std::string ToText() const;
	// Symbols are shown as looked up; kept as the one place to tidy them.
	void TidySymbol() {}
};

// The symbol file beside an executable or library: its last extension replaced by ".sym".
std::string SymbolFileFor(const std::string &path);

class SymbolTable
{
public:
	// Returns true when the table holds at least one entry afterwards.
	bool Load(const std::string &path);
	// The name of the last entry at or below the address, or false when none.
	bool Find(uint64_t address, std::string &name) const;
	bool IsEmpty() const { return m_Entries.empty(); }

private:
	std::vector<std::pair<uint64_t, std::string>> m_Entries;
};

struct MapRegion
{
	uint64_t start = 0;
	uint64_t end = 0;  // exclusive
	std::string path;
};

// Reads "/proc/<pid>/maps": executable regions in file order, and the load base
// (first mapping at file offset 0) of each file not yet in `bases`.
void ReadProcessMaps(pid_t pid, std::vector<MapRegion> &regions, std::map<std::string, uint64_t> &bases);

// Load base of the module holding this code (the engine library, which holds
// the crash handler); 0 when the dynamic linker cannot say.
uint64_t OwnModuleBase();
// Path of that module as the dynamic linker names it; empty when unknown.
std::string OwnModulePath();

// The crashed process whose addresses ResolveCrashedFrame resolves: its process
// ID, the load base there of the module holding this code, and that module's
// path (empty when unknown), whose symbol file is loaded. Resets the caches.
void SetCrashedProcess(pid_t pid, uint64_t parentModuleBase, const std::string &modulePath);
// Resolves one address of the crashed process into a frame.
void ResolveCrashedFrame(uint64_t address, FrameInfo &frame);
