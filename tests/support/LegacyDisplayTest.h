#pragma once
// The OpenGL renderer started in a window on a private Xvfb and published as
// DISPLAY, with a file manager over a temporary folder mounted at "/".
// Files the tests need at start-up go into m_Dir before this SetUp runs.

#include <memory>

#include "RageDisplay_Legacy.h"
#include "RageFileManager.h"
#include "RecentLogLines.h"
#include "TestSupport.h"
#include "XvfbServer.h"

namespace TestSupport
{
	class LegacyDisplayTest : public XvfbTest
	{
	protected:
		explicit LegacyDisplayTest(const VideoModeParams &startMode) : m_StartMode(startMode) {}

		void SetUp() override
		{
			XvfbTest::SetUp();
			if (IsSkipped() || HasFatalFailure())
				return;
			EnsureLog();
			FILEMAN = new RageFileManager("korrtest");
			FILEMAN->Mount("dir", m_Dir.Path(), "/");
			m_pDisplay = std::make_unique<RageDisplay_Legacy>();
			DISPLAY = m_pDisplay.get();
			ASSERT_EQ(m_pDisplay->Init(m_StartMode, false), "");
		}
		void TearDown() override
		{
			DISPLAY = nullptr;
			m_pDisplay.reset();
			delete FILEMAN;
			FILEMAN = nullptr;
		}

		TempDir m_Dir;
		std::unique_ptr<RageDisplay_Legacy> m_pDisplay;

	private:
		VideoModeParams m_StartMode;
	};
}
