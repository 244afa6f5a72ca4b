#pragma once
// The surroundings of the data-file tests: a log, a file manager with a fresh
// temporary folder mounted read-write at "/data/", and helpers to look at
// what was logged and written.

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

class DataFileTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	// The virtual path of a file in the mounted folder.
	static std::string Vfs(const std::string &name) { return "/data/" + name; }
	void WriteOs(const std::string &name, const std::string &contents) const;
	std::string ReadOs(const std::string &name) const;
	bool OsFileExists(const std::string &name) const;

	TestSupport::TempDir m_dir;
};

// Whether one of the log's recent lines contains the text.
bool RecentLogContains(const std::string &text);

// Lowers the largest file this process may write, so that writes past it fail
// as on a full disk; restores the old limit when it goes away.
class FileSizeLimit
{
public:
	explicit FileSizeLimit(long bytes);
	~FileSizeLimit();
	FileSizeLimit(const FileSizeLimit &) = delete;
	FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
	long m_oldSoft;
	void (*m_oldHandler)(int);
};
