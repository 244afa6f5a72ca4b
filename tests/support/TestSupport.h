#pragma once
// Helpers shared by the test binaries.

#include <string>

namespace TestSupport
{
	// Folder of the small data files that tests read.
	std::string FixturePath(const std::string &name);

	// A fresh, empty temporary folder, removed when the object dies.
	class TempDir
	{
	public:
		TempDir();
		~TempDir();
		TempDir(const TempDir &) = delete;
		TempDir &operator=(const TempDir &) = delete;
		const std::string &Path() const { return m_sPath; }
		// Path of an entry inside the folder.
		std::string operator/(const std::string &name) const { return m_sPath + "/" + name; }

	private:
		std::string m_sPath;
	};

	// Reads a whole operating-system file; empty when it cannot be read.
	std::string ReadOsFile(const std::string &path);
	// Writes a whole operating-system file, creating missing folders.
	void WriteOsFile(const std::string &path, const std::string &contents);
}
