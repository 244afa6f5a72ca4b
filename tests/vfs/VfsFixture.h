#pragma once
// A fresh file manager per test, with temporary folders to mount.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RageFile.h"
#include "RageFileManager.h"
#include "TestSupport.h"

class VfsTest : public ::testing::Test
{
protected:
	void SetUp() override { FILEMAN = new RageFileManager(""); }
	void TearDown() override
	{
		delete FILEMAN;
		FILEMAN = nullptr;
	}

	static std::string ReadVirtual(const std::string &path)
	{
		RageFile f;
		if (!f.Open(path, ModeRead))
			return "<" + f.GetError() + ">";
		std::string out;
		f.Read(out, -1);
		return out;
	}

	static bool WriteVirtual(const std::string &path, const std::string &text, int mode = ModeWrite)
	{
		RageFile f;
		if (!f.Open(path, mode))
			return false;
		if (f.WriteString(text) != int(text.size()))
			return false;
		return f.Close();
	}

	static std::vector<std::string> List(const std::string &mask, bool onlyFolders = false, bool fullPaths = false)
	{
		std::vector<std::string> out;
		FILEMAN->GetDirListing(mask, out, onlyFolders, fullPaths);
		return out;
	}
};

// The lines of captured standard error, each without its "file:line: " prefix.
inline std::vector<std::string> LinesWithoutLocation(const std::string &text)
{
	std::vector<std::string> lines;
	size_t start = 0;
	while (start < text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(start, end - start);
		const size_t colon = line.find(':');
		const size_t mark = line.find(": ");
		if (colon != std::string::npos && mark != std::string::npos && colon < mark &&
		    line.find_first_not_of("0123456789", colon + 1) == mark)
			line = line.substr(mark + 2);
		lines.push_back(line);
		start = end + 1;
	}
	return lines;
}
