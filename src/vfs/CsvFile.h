#pragma once
// A table of texts read from or written to a comma-separated file. Every value
// is written quoted; a doubled quote inside a quoted value reads as one quote.

#include <string>
#include <vector>

class RageFileBasic;

class CsvFile
{
public:
	using Row = std::vector<std::string>;

	CsvFile() = default;

	bool LoadFromPath(const std::string &path);
	// Replaces the rows; false only when reading a line fails.
	bool LoadFromOpenFile(RageFileBasic &file);
	// Writes the whole file or leaves the old one in place.
	bool SaveToPath(const std::string &path);
	bool SaveToOpenFile(RageFileBasic &file);

	const std::string &GetError() const { return m_sError; }
	const std::string &GetPath() const { return m_sPath; }

	std::vector<Row> m_rows;

private:
	std::string m_sPath;
	std::string m_sError;
};
