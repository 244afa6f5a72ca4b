#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "FatalErrorCapture.h"
#include "RageFileManager.h"
#include "RageFileObj.h"
#include "RageUtil_FileHelpers.h"
#include "RecentLogLines.h"
#include "TestSupport.h"

namespace
{
	// A file in memory whose writes fail once a byte budget is spent, and
	// whose reads can fail on demand.
	class ScriptedFile : public RageFileObj
	{
	public:
		explicit ScriptedFile(std::string contents = "", int iWriteBudget = 1 << 30)
			: m_sContents(std::move(contents)), m_iWriteBudget(iWriteBudget)
		{
		}
		RageFileBasic *Copy() const override { return new ScriptedFile(*this); }
		int GetFileSize() const override { return static_cast<int>(m_sContents.size()); }

		bool m_bFailReads = false;
		std::string m_sWritten;

	protected:
		int ReadInternal(void *buffer, size_t bytes) override
		{
			if (m_bFailReads)
			{
				SetError("device gone");
				return -1;
			}
			const size_t n = std::min(bytes, m_sContents.size() - m_iReadPos);
			memcpy(buffer, m_sContents.data() + m_iReadPos, n);
			m_iReadPos += n;
			return static_cast<int>(n);
		}
		int WriteInternal(const void *buffer, size_t bytes) override
		{
			if (static_cast<int>(bytes) > m_iWriteBudget)
			{
				SetError("disk full");
				return -1;
			}
			m_iWriteBudget -= static_cast<int>(bytes);
			m_sWritten.append(static_cast<const char *>(buffer), bytes);
			return static_cast<int>(bytes);
		}

	private:
		std::string m_sContents;
		size_t m_iReadPos = 0;
		int m_iWriteBudget;
	};

	// The virtual file system with one writable folder mounted at "/".
	class FileHelpersTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			TestSupport::EnsureLog();
			ASSERT_EQ(FILEMAN, nullptr);
			FILEMAN = new RageFileManager("korrindale");
			FILEMAN->Mount("dir", m_Dir.Path(), "/");
		}
		void TearDown() override
		{
			delete FILEMAN;
			FILEMAN = nullptr;
		}
		void Write(const std::string &path, const std::string &contents)
		{
			TestSupport::WriteOsFile(m_Dir / path, contents);
			FILEMAN->FlushDirCache();
		}
		bool OsFileExists(const std::string &path) { return std::filesystem::exists(m_Dir / path); }

		TestSupport::TempDir m_Dir;
	};
}

TEST(CopyFileContents, CopiesEverythingAndFlushes)
{
	const std::string big(100000, 'x'); // several chunks
	ScriptedFile source(big), destination;
	std::string sError = "untouched";
	EXPECT_TRUE(CopyFileContents(source, destination, sError));
	EXPECT_EQ(destination.m_sWritten, big);
	EXPECT_EQ(sError, "untouched");
}

TEST(CopyFileContents, StopsAtTheFirstFailure)
{
	{
		ScriptedFile source("abc"), destination;
		source.m_bFailReads = true;
		std::string sError;
		EXPECT_FALSE(CopyFileContents(source, destination, sError));
		EXPECT_EQ(sError, "read error: device gone");
	}
	{
		ScriptedFile source(std::string(100000, 'y')), destination("", 1000);
		std::string sError;
		EXPECT_FALSE(CopyFileContents(source, destination, sError));
		EXPECT_EQ(sError, "write error: disk full");
	}
}

TEST_F(FileHelpersTest, CopyOverItselfWarnsAndOpensNothing)
{
	TestSupport::RecentLogLines log;
	EXPECT_FALSE(FileCopy("Save/a.txt", "save/A.TXT"));
	EXPECT_EQ(log.Count("WARNING: Tried to copy \"Save/a.txt\" over itself"), 1);
	EXPECT_FALSE(OsFileExists("save/A.TXT"));
}

TEST_F(FileHelpersTest, CopiesAFileThroughTheFileSystem)
{
	Write("from.txt", "hello\n");
	Write("empty.txt", "");
	EXPECT_TRUE(FileCopy("/from.txt", "/Sub/to.txt"));
	EXPECT_EQ(TestSupport::ReadOsFile(m_Dir / "Sub/to.txt"), "hello\n");
	EXPECT_TRUE(FileCopy("/empty.txt", "/empty2.txt"));
	EXPECT_TRUE(OsFileExists("empty2.txt"));
	EXPECT_EQ(TestSupport::ReadOsFile(m_Dir / "empty2.txt"), "");
}

TEST_F(FileHelpersTest, CopyFromAMissingFileCreatesNothing)
{
	EXPECT_FALSE(FileCopy("/missing.txt", "/to.txt"));
	EXPECT_FALSE(OsFileExists("to.txt"));
}

TEST_F(FileHelpersTest, FailedWriteLeavesNoDestination)
{
	Write("big.bin", std::string(200000, 'z'));
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// In a child, where writes past 64 KiB fail with EFBIG instead of raising SIGXFSZ.
	auto copyUnderSizeLimit = [this] {
		signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = {65536, 65536};
		setrlimit(RLIMIT_FSIZE, &limit);
		TestSupport::RecentLogLines log;
		const bool bCopied = FileCopy("/big.bin", "/copy.bin");
		fprintf(stderr, "copied=%d exists=%d warned=%d\n", bCopied, OsFileExists("copy.bin"),
		        log.Count("WARNING: FileCopy(/big.bin,/copy.bin): write error: "));
		fflush(stderr);
		_exit(0);
	};
	EXPECT_EXIT(copyUnderSizeLimit(), testing::ExitedWithCode(0), "copied=0 exists=0 warned=1");
}

TEST_F(FileHelpersTest, ReadsLinesWithoutLineEnds)
{
	Write("crlf.txt", "a\r\nb");
	Write("trailing.txt", "one\n\nthree\n");
	std::vector<std::string> lines = {"kept"};
	EXPECT_TRUE(GetFileContents("/crlf.txt", lines));
	EXPECT_EQ(lines, (std::vector<std::string>{"kept", "a", "b"}));
	lines.clear();
	EXPECT_TRUE(GetFileContents("/trailing.txt", lines));
	EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "three"}));

	TestSupport::RecentLogLines log;
	EXPECT_FALSE(GetFileContents("/missing.txt", lines));
	EXPECT_EQ(log.Count("WARNING: GetFileContents(/missing.txt): "), 1);
}

TEST_F(FileHelpersTest, FolderIsEmptyWhenItListsNothing)
{
	Write("Full/file.txt", "x");
	std::filesystem::create_directories(m_Dir / "Empty");
	FILEMAN->FlushDirCache();
	EXPECT_TRUE(IsFolderEmpty(""));
	EXPECT_TRUE(IsFolderEmpty("/Nowhere"));
	EXPECT_TRUE(IsFolderEmpty("/Empty/"));
	EXPECT_FALSE(IsFolderEmpty("/Full/"));
}

TEST_F(FileHelpersTest, RedirectsLeadToTheirTargets)
{
	Write("Graphics/Arrow.redir", "../Other/Arrow\r\nignored");
	Write("Other/Arrow.png", "png");
	Write("Graphics/Chain.redir", "Arrow");
	Write("Graphics/Empty.redir", "\nOther/Arrow");

	EXPECT_EQ(FollowRedirects("/Graphics/Arrow.redir"), "/Other/Arrow.png");
	EXPECT_EQ(FollowRedirects("/Graphics/Chain.redir"), "/Other/Arrow.png"); // a redirect to a redirect
	EXPECT_EQ(FollowRedirects("/Graphics/Empty.redir"), "");
	EXPECT_EQ(FollowRedirects("/Graphics/Missing.redir"), "");
	// Not redirects: returned as they are, without touching the files.
	EXPECT_EQ(FollowRedirects("Graphics/Arrow.png"), "Graphics/Arrow.png");
	EXPECT_EQ(FollowRedirects("Graphics/Arrow.REDIR"), "Graphics/Arrow.REDIR");
}

TEST_F(FileHelpersTest, BadRedirectsAreFatal)
{
	Write("G/Two.redir", "../T/Arrow");
	Write("T/Arrow.png", "");
	Write("T/Arrow 2.png", "");
	Write("G/None.redir", "Nothing");
	Write("G/A.redir", "B");
	Write("G/B.redir", "A");
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	struct Case
	{
		const char *path, *message;
	};
	const Case cases[] = {
		{"/G/Two.redir", "The redirect \"/G/Two.redir\" references a file \"/T/Arrow\\*\" with multiple matches\\."},
		{"/G/None.redir", "The redirect \"/G/None.redir\" references a file \"/G/Nothing\\*\" which doesn't exist\\."},
		{"/G/A.redir", "Circular redirect \"/G/[AB].redir\"\\."},
	};
	for (const Case &c : cases)
		EXPECT_EXIT((TestSupport::ReportFatalErrorsOnStderr(), FollowRedirects(c.path)), testing::ExitedWithCode(1),
		            c.message)
			<< c.path;
}
