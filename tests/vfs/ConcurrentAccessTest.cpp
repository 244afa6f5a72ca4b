#include <atomic>
#include <thread>

#include "VfsFixture.h"

using TestSupport::TempDir;
using TestSupport::WriteOsFile;

class ConcurrentAccessTest : public VfsTest
{
};

// Readers, writers and cache flushes on several threads at once: every
// reader always sees the files that never change.
TEST_F(ConcurrentAccessTest, ListingsStayWholeWhileCachesAreFlushed)
{
	TempDir d;
	for (int i = 0; i < 20; ++i)
		WriteOsFile(d / ("pack/song" + std::to_string(i) + "/a.qv"), "x");
	FILEMAN->Mount("dir", d.Path(), "/Songs/");

	std::atomic<bool> stop{false};
	std::atomic<int> bad{0};
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; ++t)
		threads.emplace_back([&, t] {
			for (int i = 0; i < 150; ++i)
			{
				std::vector<std::string> names;
				FILEMAN->GetDirListing("/Songs/Pack/*", names, true, false);
				if (names.size() != 20)
					++bad;
				if (!FILEMAN->IsAFile("/songs/pack/song" + std::to_string(i % 20) + "/A.QV"))
					++bad;
				const std::string mine = "/Songs/w" + std::to_string(t) + "/f";
				RageFile f;
				if (!f.Open(mine, ModeWrite) || f.WriteString("data") != 4 || !f.Close())
					++bad;
			}
		});
	threads.emplace_back([&] {
		while (!stop)
		{
			FILEMAN->FlushDirCache();
			FILEMAN->FlushDirCacheTree("/Songs/pack/song3");
			std::this_thread::yield();
		}
	});
	for (int t = 0; t < 4; ++t)
		threads[size_t(t)].join();
	stop = true;
	threads.back().join();
	EXPECT_EQ(bad, 0);
	for (int t = 0; t < 4; ++t)
		EXPECT_EQ(ReadVirtual("/Songs/w" + std::to_string(t) + "/f"), "data");
}
