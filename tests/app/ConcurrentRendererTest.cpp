// The render thread that takes over drawing and the screen update between
// StartConcurrentRendering and FinishConcurrentRendering.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ArchHooks.h"
#include "FatalErrorCapture.h"
#include "GameLoop.h"
#include "LuaManager.h"
#include "ManagerFixtures.h"
#include "MessageManager.h"
#include "RageDisplay.h"
#include "RageThreads.h"
#include "RecentLogLines.h"
#include "ScreenManager.h"

namespace
{
	struct Call
	{
		std::string sName;
		uint64_t iThread;
	};
	std::mutex g_CallsLock;
	std::vector<Call> g_Calls;

	void Note(const std::string &sName)
	{
		std::lock_guard<std::mutex> lock(g_CallsLock);
		g_Calls.push_back({sName, RageThread::GetCurrentId()});
	}

	std::vector<Call> TakeCalls()
	{
		std::lock_guard<std::mutex> lock(g_CallsLock);
		std::vector<Call> calls;
		calls.swap(g_Calls);
		return calls;
	}

	// Notes the concurrent-rendering operations with their threads; draws no frame.
	class RecordingDisplay : public RageDisplay
	{
	public:
		void BeginConcurrentMainThread() override { Note("BeginConcurrentMainThread"); }
		void EndConcurrentMainThread() override { Note("EndConcurrentMainThread"); }
		void BeginConcurrentRendering() override { Note("BeginConcurrentRendering"); }
		void EndConcurrentRendering() override { Note("EndConcurrentRendering"); }
		bool BeginFrame() override
		{
			++m_iFrames;
			return false;
		}
		std::atomic<int> m_iFrames{0};
	};

	class RecordingHooks : public ArchHooks
	{
	public:
		float GetScreenAspectRatio() const override { return 16.0f / 9.0f; }
		void PrepareRenderThread() override { Note("PrepareRenderThread"); }
	};

	class ConcurrentRendering : public TestSupport::LuaManagersFixture
	{
	protected:
		void SetUp() override
		{
			TestSupport::LuaManagersFixture::SetUp();
			DISPLAY = &m_Display;
			m_pOldHooks = HOOKS;
			HOOKS = &m_Hooks;
			SCREENMAN = new ScreenManager;
			// The screen update needs a screen.
			ScreenEntry entry;
			entry.pScreen = new Screen;
			entry.pScreen->SetName("ScreenTest");
			SCREENMAN->PushScreen(entry);
			TakeCalls();
		}

		// The render thread lives on; the screen manager is only left alone
		// after Finish, which the tests always reach.
		void TearDown() override
		{
			delete SCREENMAN;
			SCREENMAN = nullptr;
			HOOKS = m_pOldHooks;
			DISPLAY = nullptr;
			TestSupport::LuaManagersFixture::TearDown();
		}

		RecordingDisplay m_Display;
		RecordingHooks m_Hooks;
		ArchHooks *m_pOldHooks = nullptr;
	};
}

TEST_F(ConcurrentRendering, RenderThreadTakesOverAndHandsBackEachTimeOnTheSameThread)
{
	const uint64_t iMain = RageThread::GetCurrentId();
	uint64_t iRenderThread = 0;
	for (int iRound = 0; iRound < 2; ++iRound)
	{
		TestSupport::RecentLogLines log;
		StartConcurrentRendering();
		// Start returns only once the render thread is drawing.
		EXPECT_EQ(log.Count("ConcurrentRenderer::RenderThread start"), 1);
		const int iFramesAtStart = m_Display.m_iFrames;
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
		while (m_Display.m_iFrames == iFramesAtStart && std::chrono::steady_clock::now() < deadline)
			std::this_thread::yield();
		EXPECT_GT(m_Display.m_iFrames, iFramesAtStart) << "the render thread draws";

		FinishConcurrentRendering();
		EXPECT_EQ(log.Count("ConcurrentRenderer::RenderThread done"), 1);

		const std::vector<Call> calls = TakeCalls();
		ASSERT_EQ(calls.size(), 5u);
		const char *const expected[] = {"BeginConcurrentMainThread", "BeginConcurrentRendering",
			"PrepareRenderThread", "EndConcurrentRendering", "EndConcurrentMainThread"};
		for (size_t i = 0; i < 5; ++i)
			EXPECT_EQ(calls[i].sName, expected[i]);
		EXPECT_EQ(calls[0].iThread, iMain);
		EXPECT_EQ(calls[4].iThread, iMain);
		EXPECT_NE(calls[1].iThread, iMain);
		if (iRound == 0)
			iRenderThread = calls[1].iThread;
		EXPECT_EQ(calls[1].iThread, iRenderThread) << "the same thread serves every start";
		EXPECT_EQ(calls[3].iThread, iRenderThread);
	}
	// Nothing draws once finished.
	const int iFrames = m_Display.m_iFrames;
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_EQ(m_Display.m_iFrames, iFrames);
}

TEST_F(ConcurrentRendering, WrongOrderIsFatal)
{
	EXPECT_EXIT(FinishConcurrentRendering(), ::testing::ExitedWithCode(1),
		"Assertion 'm_State == RENDERING_ACTIVE' failed");
	EXPECT_EXIT(
		{
			StartConcurrentRendering();
			StartConcurrentRendering();
		},
		::testing::ExitedWithCode(1), "Assertion 'm_State == RENDERING_IDLE' failed");
}
