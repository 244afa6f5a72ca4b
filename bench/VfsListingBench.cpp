// A recursive listing of a song library (2,000 song folders, 8,000 files)
// through the file manager, cold and cached, beside a plain walk of the same
// tree with std::filesystem.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "RageFileManager.h"

namespace fs = std::filesystem;

namespace
{
	constexpr int PACKS = 20;
	constexpr int SONGS_PER_PACK = 100;
	const char *const SONG_FILES[] = {"song.qv", "music.ogg", "banner.png", "background.png"};

	// Builds the library once, in a fresh temporary folder removed at exit.
	class Library
	{
	public:
		Library()
		{
			for (int p = 0; p < PACKS; ++p)
				for (int s = 0; s < SONGS_PER_PACK; ++s)
				{
					const fs::path song =
						Root() / ("Pack " + std::to_string(p)) / ("Song " + std::to_string(s));
					fs::create_directories(song);
					for (const char *name : SONG_FILES)
						if (FILE *f = std::fopen((song / name).c_str(), "w"))
							std::fclose(f);
				}
			FILEMAN = new RageFileManager("");
			FILEMAN->Mount("dir", Root().string(), "/Songs/");
		}
		~Library()
		{
			delete FILEMAN;
			FILEMAN = nullptr;
		}
		const fs::path &Root() const { return m_Root.Path(); }

	private:
		BenchTempDir m_Root{"korr-vfsbench"};
	};

	Library &TheLibrary()
	{
		static Library library;
		return library;
	}

	size_t ListSongs()
	{
		std::vector<std::string> files;
		GetDirListingRecursive("/Songs/", "*", files);
		return files.size();
	}
}

static void BM_ListRecursiveCold(benchmark::State &state)
{
	TheLibrary();
	for (auto _ : state)
	{
		state.PauseTiming();
		FILEMAN->FlushDirCache();
		state.ResumeTiming();
		benchmark::DoNotOptimize(ListSongs());
	}
	state.counters["files"] = double(ListSongs());
}
BENCHMARK(BM_ListRecursiveCold)->Unit(benchmark::kMillisecond);

static void BM_ListRecursiveCached(benchmark::State &state)
{
	TheLibrary();
	ListSongs();
	for (auto _ : state)
		benchmark::DoNotOptimize(ListSongs());
	state.counters["files"] = double(ListSongs());
}
BENCHMARK(BM_ListRecursiveCached)->Unit(benchmark::kMillisecond);

// The baseline: every file path of the tree, folders left out, as the listing gives them.
static void BM_FilesystemWalk(benchmark::State &state)
{
	const fs::path &root = TheLibrary().Root();
	size_t count = 0;
	for (auto _ : state)
	{
		std::vector<std::string> files;
		for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root))
			if (!entry.is_directory())
				files.push_back(entry.path().string());
		count = files.size();
		benchmark::DoNotOptimize(files.data());
	}
	state.counters["files"] = double(count);
}
BENCHMARK(BM_FilesystemWalk)->Unit(benchmark::kMillisecond);

// For scale: the same walk reading each file's size and modification time, as
// the name cache records them.
static void BM_FilesystemWalkWithStat(benchmark::State &state)
{
	const fs::path &root = TheLibrary().Root();
	for (auto _ : state)
	{
		std::vector<std::string> files;
		uintmax_t bytes = 0;
		for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root))
		{
			if (entry.is_directory())
				continue;
			std::error_code ignored;
			bytes += fs::file_size(entry.path(), ignored);
			benchmark::DoNotOptimize(fs::last_write_time(entry.path(), ignored));
			files.push_back(entry.path().string());
		}
		benchmark::DoNotOptimize(bytes);
		benchmark::DoNotOptimize(files.data());
	}
}
BENCHMARK(BM_FilesystemWalkWithStat)->Unit(benchmark::kMillisecond);
