#include <gtest/gtest.h>

#include <memory>

#include "ManagerFixtures.h"
#include "PreferenceAccess.h"
#include "RageDisplay_Null.h"
#include "RecentLogLines.h"
#include "TestSupport.h"
#include "VideoModes.h"

namespace
{
	class VideoModes : public TestSupport::PrefsManagerFixture
	{
	protected:
		void SetUp() override
		{
			TestSupport::PrefsManagerFixture::SetUp();
			SetDeviceTreeModelPath(m_Dir / "model");
		}

		void TearDown() override
		{
			SetDeviceTreeModelPath("/proc/device-tree/model");
			TestSupport::PrefsManagerFixture::TearDown();
		}
	};
}

TEST_F(VideoModes, WindowedWidthIsTheEvenCeilingOfHeightTimesAspect)
{
	struct Case
	{
		int iHeight;
		const char *szAspect;
		int iWidth;
	};
	const Case cases[] = {{720, "1.5", 1080}, {601, "1.25", 752}, {602, "1.25", 752}};
	PreferenceAccess::Set("Windowed", true);
	for (const Case &c : cases)
	{
		PreferenceAccess::Set("DisplayHeight", c.iHeight);
		PreferenceAccess::Set("DisplayAspectRatio", std::string(c.szAspect));
		const VideoModeParams p = VideoModeFromPreferences();
		EXPECT_EQ(p.width, c.iWidth) << c.iHeight << "x" << c.szAspect;
		EXPECT_EQ(p.height, c.iHeight);
	}
}

TEST_F(VideoModes, FirstStartWithoutModelFileAppliesTheOpenGLRow)
{
	PreferenceAccess::Set("VideoRenderers", std::string());
	ApplyVideoCardDefaults();
	EXPECT_EQ(PreferenceAccess::GetString("VideoRenderers"), "opengl");
	EXPECT_EQ(PreferenceAccess::GetString("LastSeenVideoDriver"), "OpenGL");
	EXPECT_EQ(PreferenceAccess::GetInt("DisplayWidth"), 1280);
	EXPECT_EQ(PreferenceAccess::GetInt("DisplayHeight"), 720);
	EXPECT_EQ(PreferenceAccess::GetInt("MaxTextureResolution"), 2048);
	EXPECT_TRUE(PreferenceAccess::GetBool("SmoothLines"));
}

TEST_F(VideoModes, RaspberryPiModelChoosesTheGLES2Row)
{
	TestSupport::WriteOsFile(m_Dir / "model", std::string("Raspberry Pi 4 Model B Rev 1.4") + '\0');
	EXPECT_EQ(GetVideoDriverName(), "OpenGL (Raspberry Pi)");
	PreferenceAccess::Set("VideoRenderers", std::string());
	ApplyVideoCardDefaults();
	EXPECT_EQ(PreferenceAccess::GetString("VideoRenderers"), "gles2,opengl");
	EXPECT_FALSE(PreferenceAccess::GetBool("SmoothLines"));
}

TEST_F(VideoModes, NullBeforeOpenGLIsTakenUntried)
{
	PreferenceAccess::Set("VideoRenderers", std::string("null,opengl"));
	PreferenceAccess::Set("LastSeenVideoDriver", std::string("OpenGL"));
	TestSupport::RecentLogLines log;
	std::unique_ptr<RageDisplay> pDisplay(CreateDisplay());
	EXPECT_NE(dynamic_cast<RageDisplay_Null *>(pDisplay.get()), nullptr);
	EXPECT_EQ(log.Count("Video renderer list has been changed from 'opengl' to 'null,opengl'"), 1);
}
