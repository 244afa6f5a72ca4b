#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "FilenameDB.h"
#include "RageFileObjMem.h"
#include "RageFileDriverTimeout.h"
#include "RageUtil.h"
#include "RecentLogLines.h"
#include "VfsFixture.h"

namespace
{
	// A device that stops answering: while closed, every open waits for it.
	struct Latch
	{
		std::mutex m;
		std::condition_variable cv;
		bool open = true;
		std::atomic<int> opens{0};
		std::atomic<int> deleted{0};

		void Close()
		{
			std::lock_guard<std::mutex> lock(m);
			open = false;
		}
		void Open()
		{
			{
				std::lock_guard<std::mutex> lock(m);
				open = true;
			}
			cv.notify_all();
		}
		void Pass()
		{
			std::unique_lock<std::mutex> lock(m);
			cv.wait(lock, [this] { return open; });
		}
	};
	Latch g_Latch;

	class CountedFile : public RageFileObjMem
	{
	public:
		CountedFile() { SetString("card data"); }
		~CountedFile() override { ++g_Latch.deleted; }
	};

	// Holds "/a.txt", "/broken.txt" and "/dir/"; opens pass through the latch.
	class LatchDriver : public RageFileDriver
	{
	public:
		LatchDriver() : RageFileDriver(new NullFilenameDB)
		{
			m_pFilenameDB->AddFile("/a.txt", 9, 1);
			m_pFilenameDB->AddFile("/dir/", 0, 0);
			m_pFilenameDB->AddFile("/broken.txt", 1, 1); // listed, but never opens
		}
		RageFileBasic *Open(const std::string &path, int mode, int &error) override
		{
			++g_Latch.opens;
			g_Latch.Pass();
			if ((mode & ModeWrite) || LowerAscii(path) != "/a.txt")
			{
				error = ENOENT;
				return nullptr;
			}
			return new CountedFile;
		}
	};

	struct FileDriverEntry_Latch : public FileDriverEntry
	{
		FileDriverEntry_Latch() : FileDriverEntry("LATCH") {}
		RageFileDriver *Create(const std::string &) const override { return new LatchDriver; }
	};
	const FileDriverEntry_Latch g_RegisterLatch;
}

class TimeoutMountTest : public VfsTest
{
protected:
	void SetUp() override
	{
		TestSupport::EnsureLog();
		VfsTest::SetUp();
		g_Latch.Open();
		g_Latch.opens = 0;
		g_Latch.deleted = 0;
	}
	void TearDown() override
	{
		g_Latch.Open();
		if (m_pDriver != nullptr)
			FILEMAN->ReleaseFileDriver(m_pDriver);
		VfsTest::TearDown();
	}

	// The card: a latch driver at "/@mc1int/" behind a time-out mount at "/@mc1/".
	void MountCard(const std::string &childType = "latch")
	{
		if (!childType.empty())
			ASSERT_TRUE(FILEMAN->Mount(childType, "card", "/@mc1int/"));
		ASSERT_TRUE(FILEMAN->Mount("timeout", "/@mc1int/", "/@mc1/"));
		m_pDriver = dynamic_cast<RageFileDriverTimeout *>(FILEMAN->GetFileDriver("/@mc1/"));
		ASSERT_NE(m_pDriver, nullptr);
	}

	RageFileBasic *OpenOnDriver(const std::string &path, int mode, int &error)
	{
		return m_pDriver->Open(path, mode, error);
	}

	RageFileDriverTimeout *m_pDriver = nullptr;
};

TEST_F(TimeoutMountTest, ReadsAndWritesThroughTheWorker)
{
	TestSupport::TempDir card;
	ASSERT_TRUE(FILEMAN->Mount("dir", card.Path(), "/@mc1int/"));
	MountCard("");
	ASSERT_TRUE(WriteVirtual("/@mc1/Profile/Stats.xml", "<Stats/>"));
	EXPECT_EQ(TestSupport::ReadOsFile(card / "Profile/Stats.xml"), "<Stats/>");
	EXPECT_EQ(ReadVirtual("/@mc1/profile/stats.xml"), "<Stats/>");
	EXPECT_EQ(List("/@mc1/Profile/*"), (std::vector<std::string>{"Stats.xml"}));
	EXPECT_TRUE(FILEMAN->Move("/@mc1/Profile/Stats.xml", "/@mc1/Profile/Old.xml"));
	EXPECT_EQ(ReadVirtual("/@mc1/Profile/Old.xml"), "<Stats/>");
	EXPECT_EQ(m_pDriver->GetFailureCount(), 0);
}

TEST_F(TimeoutMountTest, WithoutAChildOpensFailUncountedAndTheRestIsRefused)
{
	TestSupport::RecentLogLines log;
	MountCard("");
	EXPECT_EQ(log.Count("ThreadedFileWorker: Mountpoint \"/@mc1int/\" not found"), 1);

	int error = 0;
	EXPECT_EQ(OpenOnDriver("/a.txt", ModeRead, error), nullptr);
	EXPECT_EQ(error, 19);
	EXPECT_EQ(m_pDriver->GetFailureCount(), 0);

	EXPECT_TRUE(List("/@mc1/*").empty());
	EXPECT_FALSE(m_pDriver->Remove("/a.txt"));
	EXPECT_FALSE(m_pDriver->Move("/a.txt", "/b.txt"));
	EXPECT_EQ(m_pDriver->GetFailureCount(), 3);
}

TEST_F(TimeoutMountTest, PastTheDeadlineEveryRequestFailsAtOnce)
{
	MountCard();
	EXPECT_EQ(ReadVirtual("/@mc1/a.txt"), "card data");
	EXPECT_EQ(g_Latch.deleted, 1); // the inner file was deleted on the worker

	m_pDriver->SetDeadline(0);
	int error = 0;
	EXPECT_EQ(OpenOnDriver("/a.txt", ModeRead, error), nullptr);
	EXPECT_EQ(error, 14);
	EXPECT_EQ(m_pDriver->GetFailureCount(), 1);
	m_pDriver->FlushDirCache("/");
	EXPECT_TRUE(List("/@mc1/*").empty()); // the listing is refused too
	EXPECT_GE(m_pDriver->GetFailureCount(), 3);

	m_pDriver->SetDeadline(-1);
	EXPECT_EQ(List("/@mc1/*"), (std::vector<std::string>{"a.txt", "broken.txt", "dir"}));
	EXPECT_EQ(ReadVirtual("/@mc1/a.txt"), "card data");
}

TEST_F(TimeoutMountTest, MissingFileIsNotCountedButAListedOneIs)
{
	MountCard();
	int error = 0;
	EXPECT_EQ(OpenOnDriver("/none.txt", ModeRead, error), nullptr);
	EXPECT_EQ(m_pDriver->GetFailureCount(), 0);
	EXPECT_EQ(OpenOnDriver("/broken.txt", ModeRead, error), nullptr);
	EXPECT_EQ(error, ENOENT);
	EXPECT_EQ(m_pDriver->GetFailureCount(), 1);
}

TEST_F(TimeoutMountTest, SlowStalledDeviceFailsOnceThenAtOnceAndRecovers)
{
	MountCard();
	ASSERT_EQ(List("/@mc1/*").size(), 3u); // listed before the device stalls
	g_Latch.Close();

	TestSupport::RecentLogLines log;
	// Three requests queued behind the stuck one fail when it overruns, unrun.
	std::atomic<int> queuedFailed{0};
	std::thread stuck([&] {
		int error = 0;
		const auto start = std::chrono::steady_clock::now();
		EXPECT_EQ(OpenOnDriver("/a.txt", ModeRead, error), nullptr);
		EXPECT_EQ(error, 14);
		const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		EXPECT_GE(seconds, 4.9);
		EXPECT_LT(seconds, 7.0);
	});
	while (g_Latch.opens == 0)
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	std::vector<std::thread> queued;
	for (int i = 0; i < 3; ++i)
		queued.emplace_back([&] {
			int error = 0;
			if (OpenOnDriver("/a.txt", ModeRead, error) == nullptr && error == 14)
				++queuedFailed;
		});
	stuck.join();
	for (std::thread &t : queued)
		t.join();
	EXPECT_EQ(queuedFailed, 3);
	EXPECT_EQ(g_Latch.opens, 1);
	EXPECT_EQ(log.Count("An operation on \"/@mc1int/\" timed out; failing further access until it completes"), 1);

	// While it is stuck, requests fail at once and are counted.
	const int before = m_pDriver->GetFailureCount();
	int error = 0;
	const auto start = std::chrono::steady_clock::now();
	EXPECT_EQ(OpenOnDriver("/a.txt", ModeRead, error), nullptr);
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
	EXPECT_EQ(m_pDriver->GetFailureCount(), before + 1);

	// The device answers: the late object is deleted and the worker is ready.
	g_Latch.Open();
	for (int i = 0; i < 200 && log.Count("Timed-out operations on \"/@mc1int/\" have completed") == 0; ++i)
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	EXPECT_EQ(log.Count("Timed-out operations on \"/@mc1int/\" have completed"), 1);
	EXPECT_EQ(g_Latch.deleted, 1);
	EXPECT_EQ(ReadVirtual("/@mc1/a.txt"), "card data");
}
