// The main routine's renderer list reaching the OpenGL ES 2 renderer.

#include <memory>

#include "LuaManager.h"
#include "MessageManager.h"
#include "PreferenceAccess.h"
#include "PrefsManager.h"
#include "RageDisplay_GLES2.h"
#include "RageFileManager.h"
#include "RecentLogLines.h"
#include "TestSupport.h"
#include "VideoModes.h"
#include "XvfbServer.h"

namespace
{
class GLES2CreateDisplay : public TestSupport::XvfbTest
{
protected:
	void SetUp() override
	{
		XvfbTest::SetUp();
		if (IsSkipped() || HasFatalFailure())
			return;
		TestSupport::EnsureLog();
		new LuaManager;
		new MessageManager;
		FILEMAN = new RageFileManager("");
		FILEMAN->Mount("dir", m_Dir.Path(), "/");
		PREFSMAN = new PrefsManager;
		SetDeviceTreeModelPath(m_Dir / "model");
		PreferenceAccess::Set("Windowed", true);
		PreferenceAccess::Set("DisplayHeight", 96);
		PreferenceAccess::Set("DisplayAspectRatio", std::string("1.5"));
	}
	void TearDown() override
	{
		if (PREFSMAN == nullptr)
			return;
		SetDeviceTreeModelPath("/proc/device-tree/model");
		delete PREFSMAN;
		PREFSMAN = nullptr;
		delete FILEMAN;
		FILEMAN = nullptr;
		delete MESSAGEMAN;
		delete LUA;
		LUA = nullptr;
	}

	TestSupport::TempDir m_Dir;
};
} // namespace

TEST_F(GLES2CreateDisplay, NameInAnyCaseStartsTheRenderer)
{
	PreferenceAccess::Set("VideoRenderers", std::string("GLES2,null"));
	PreferenceAccess::Set("LastSeenVideoDriver", std::string("OpenGL"));
	TestSupport::RecentLogLines log;
	std::unique_ptr<RageDisplay> pDisplay(CreateDisplay());
	ASSERT_NE(dynamic_cast<RageDisplay_GLES2 *>(pDisplay.get()), nullptr);
	EXPECT_EQ(pDisplay->GetActualVideoModeParams().windowHeight, 96);
	EXPECT_EQ(pDisplay->GetActualVideoModeParams().windowWidth, 144);
	EXPECT_EQ(log.Count("GL Vendor: "), 1);
}
