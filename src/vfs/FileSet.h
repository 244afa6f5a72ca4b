#pragma once
// One cached folder of a driver's name cache: its entries ordered by
// lower-cased name, and the matching walks the cache runs over it.

#include <set>
#include <string>
#include <vector>

struct FileSet;

// One entry of a folder.
struct File
{
	std::string name;      // as the driver reported it
	std::string lowerName; // ASCII-lowered; the set's order and every comparison use it
	bool isDirectory = false;
	int size = -1;                // bytes; -1 when unknown
	int hash = -1;                // change stamp chosen by the driver; -1 when unknown
	void *driverData = nullptr;   // owned by the driver, never touched by the cache
	FileSet *subdirSet = nullptr; // the cached set of the folder this entry names; not owned

	File() = default;
	// A look-up key (or a bare entry) for the name.
	explicit File(const std::string &fileName);

	bool operator<(const File &other) const { return lowerName < other.lowerName; }
	bool operator==(const File &other) const { return lowerName == other.lowerName; }
};
using FileSetEntry = File;

struct FileSet
{
	std::set<File> files;
	double age = 0;  // when the set was last filled, on the owning cache's clock
	bool filled = false;     // false while the filling thread owns it
	bool incomplete = false; // the folder was not read completely; never reused

	// Appends the reported names whose lower-cased name begins with `prefix`,
	// holds `fragment` between prefix and suffix, and ends with `suffix`; each
	// after `pathPrefix`.
	void ListMatching(const std::string &prefix, const std::string &fragment, const std::string &suffix,
			  std::vector<std::string> &names, bool onlyFolders,
			  const std::string &pathPrefix = std::string()) const;
	// Appends the reported name of the entry named `name` in any case, after `pathPrefix`.
	void ListExact(const std::string &name, std::vector<std::string> &names, bool onlyFolders,
		       const std::string &pathPrefix = std::string()) const;
};

// ASCII lower-casing in the "C" locale; other bytes unchanged.
std::string LowerAscii(const std::string &text);
inline char LowerAsciiChar(char c)
{
	return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// "a/./b//c" -> folder "a/b/", name "c"; one trailing slash is dropped first.
void SplitFolderAndName(const std::string &path, std::string &folder, std::string &name);
