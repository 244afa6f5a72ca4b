#include "DataFileTestEnv.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "RageFileManager.h"
#include "RageLog.h"

void DataFileTest::SetUp()
{
	if (LOG == nullptr)
		LOG = new RageLog;
	FILEMAN = new RageFileManager("/proc/self/exe");
	ASSERT_TRUE(FILEMAN->Mount("dir", m_dir.Path(), "/data/"));
}

void DataFileTest::TearDown()
{
	delete FILEMAN;
	FILEMAN = nullptr;
}

void DataFileTest::WriteOs(const std::string &name, const std::string &contents) const
{
	TestSupport::WriteOsFile(m_dir / name, contents);
}

std::string DataFileTest::ReadOs(const std::string &name) const
{
	return TestSupport::ReadOsFile(m_dir / name);
}

bool DataFileTest::OsFileExists(const std::string &name) const
{
	return access((m_dir / name).c_str(), F_OK) == 0;
}

bool RecentLogContains(const std::string &text)
{
	for (int i = 0;; ++i)
	{
		const char *line = RageLog::GetRecentLine(i);
		if (line == nullptr)
			return false;
		if (std::string(line).find(text) != std::string::npos)
			return true;
	}
}

FileSizeLimit::FileSizeLimit(long bytes)
{
	// Past the limit write() fails with EFBIG instead of killing the process.
	m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
	rlimit limit{};
	getrlimit(RLIMIT_FSIZE, &limit);
	m_oldSoft = static_cast<long>(limit.rlim_cur);
	limit.rlim_cur = static_cast<rlim_t>(bytes);
	setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
	rlimit limit{};
	getrlimit(RLIMIT_FSIZE, &limit);
	limit.rlim_cur = static_cast<rlim_t>(m_oldSoft);
	setrlimit(RLIMIT_FSIZE, &limit);
	std::signal(SIGXFSZ, m_oldHandler);
}
