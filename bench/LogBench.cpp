// One short log line through the log with its files open, beside fprintf of
// the same line to a file. Info lines also go to standard output, which is
// pointed at a file while they are measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "RageFileManager.h"
#include "RageLog.h"

namespace fs = std::filesystem;

namespace
{
	// A file manager with "/Logs/" in a temporary folder and the log files open.
	class LogSetup
	{
	public:
		LogSetup()
		{
			FILEMAN = new RageFileManager("");
			FILEMAN->Mount("dir", m_Root.Path().string(), "/Logs/");
			LOG = new RageLog;
			LOG->SetMainFileEnabled(true);
			LOG->SetInfoFileEnabled(true);
			LOG->SetUserFileEnabled(true);
		}
		~LogSetup()
		{
			delete LOG;
			LOG = nullptr;
			delete FILEMAN;
			FILEMAN = nullptr;
		}
		const fs::path &Root() const { return m_Root.Path(); }

	private:
		BenchTempDir m_Root{"korr-logbench"};
	};

	LogSetup &TheLog()
	{
		static LogSetup setup;
		return setup;
	}

	// Points standard output at a file for its lifetime.
	class StdoutToFile
	{
	public:
		explicit StdoutToFile(const fs::path &path)
		{
			std::fflush(stdout);
			m_Saved = dup(STDOUT_FILENO);
			if (std::freopen(path.c_str(), "w", stdout) == nullptr)
				std::abort();
		}
		~StdoutToFile()
		{
			std::fflush(stdout);
			dup2(m_Saved, STDOUT_FILENO);
			close(m_Saved);
			clearerr(stdout);
		}

	private:
		int m_Saved;
	};
}

static void BM_LogTrace(benchmark::State &state)
{
	TheLog();
	int n = 0;
	for (auto _ : state)
		LOG->LogTrace("Loaded song %d in 3 ms", ++n);
	LOG->Flush();
}
BENCHMARK(BM_LogTrace);

static void BM_LogInfo(benchmark::State &state)
{
	const StdoutToFile redirect(TheLog().Root() / "stdout.txt");
	int n = 0;
	for (auto _ : state)
		LOG->LogInfo("Loaded song %d in 3 ms", ++n);
	LOG->Flush();
}
BENCHMARK(BM_LogInfo);

// The baseline: the same line with fprintf to a file.
static void BM_FprintfToFile(benchmark::State &state)
{
	FILE *f = std::fopen((TheLog().Root() / "fprintf.txt").c_str(), "w");
	int n = 0;
	for (auto _ : state)
		std::fprintf(f, "00:01.234: Loaded song %d in 3 ms\n", ++n);
	std::fclose(f);
}
BENCHMARK(BM_FprintfToFile);
