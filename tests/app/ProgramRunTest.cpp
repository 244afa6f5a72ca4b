// The game binary run as a new process in a temporary program folder:
// headless (null renderer, null sound, no dialogs), reading its exit status,
// its log and the files it writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DecodedImage.h"
#include "ProgramFolder.h"
#include "ProgramRunFixture.h"
#include "TestSupport.h"
#include "XvfbServer.h"

namespace fs = std::filesystem;

namespace
{
	class ProgramRun : public TestSupport::ProgramRunFixture
	{
	};
}

TEST_F(ProgramRun, HeadlessStartShowsTheFirstScreenAndQuitsWhenIdle)
{
	ASSERT_EQ(Run({}), 0) << m_Child.Stderr();
	const std::string sLog = Log();
	EXPECT_NE(sLog.find("PushScreen: \"ScreenTitleMenu\""), std::string::npos) << sLog;
	EXPECT_NE(sLog.find("Video renderers: 'null'"), std::string::npos);
	EXPECT_NE(sLog.find("ScreenManager::~ScreenManager()"), std::string::npos);
	// The preferences were written back, the video mode among them.
	const std::string sPrefs = TestSupport::ReadOsFile(m_Dir / "Save/Preferences.ini");
	EXPECT_NE(sPrefs.find("QuitAfterIdleSeconds=1"), std::string::npos) << sPrefs;
	EXPECT_NE(sPrefs.find("DisplayColorDepth=32"), std::string::npos) << sPrefs;
}

TEST_F(ProgramRun, VersionWritesTheBannerAndExitsAtOnce)
{
	ASSERT_EQ(Run({"--version"}), 0);
	const std::string sLog = Log();
	EXPECT_NE(sLog.find("Korrindale" KORR_VERSION), std::string::npos) << sLog;
	EXPECT_NE(sLog.find("Command line args (count=1): [[--version]]"), std::string::npos);
	EXPECT_EQ(sLog.find("PushScreen"), std::string::npos);
}

TEST_F(ProgramRun, BadMetricArgumentIsFatal)
{
	EXPECT_EQ(Run({"--metric=Bad"}), 1);
	EXPECT_NE(Log().find("Invalid argument \"--metric=Bad\"."), std::string::npos);
}

TEST_F(ProgramRun, UnknownRendererIsFatalWithItsName)
{
	TestSupport::WritePreferences(m_Dir.Path(), TestSupport::HeadlessPreferences("", "bogus"));
	EXPECT_EQ(Run({}), 1);
	EXPECT_NE(Log().find("Unknown video renderer value: bogus"), std::string::npos);
}

TEST_F(ProgramRun, ExportLuaInformationDescribesTheInterfaceBeforeAnyDisplay)
{
	ASSERT_EQ(Run({"--exportluainformation"}), 0);
	const std::string sXml = TestSupport::ReadOsFile(m_Dir / "Save/Lua.xml");
	for (const char *szEntry : {"<Class name='ScreenManager'>", "<Class base='Screen' name='ScreenWithMenuElements'>",
		     "<Singleton class='ThemeManager' name='THEME'/>", "<Constant name='SCREEN_WIDTH' value='854'/>",
		     "<Constant name='SCREEN_HEIGHT' value='481'/>", "<Constant name='SCREEN_CENTER_Y' value='240.500000'/>",
		     "<EnumValue name='&apos;ScreenType_Gameplay&apos;' value='2'/>"})
		EXPECT_NE(sXml.find(szEntry), std::string::npos) << szEntry;
	EXPECT_EQ(Log().find("Video renderers:"), std::string::npos);
}

TEST_F(ProgramRun, SongsOnlyExportOfNothingFails)
{
	EXPECT_EQ(Run({"--songcache-export=/tmp/none.db", "--songcache-folder=Songs/X"}), 1);
	EXPECT_NE(m_Child.Stderr().find("Song cache: 0 songs of Songs/X in /tmp/none.db"), std::string::npos)
		<< m_Child.Stderr();
	EXPECT_EQ(Log().find("Video renderers:"), std::string::npos);
}

namespace
{
	// A theme script defining a function that reports what it sees of the
	// display and takes a screenshot; the first screen's name is a metric
	// calling it, so it runs once the display exists.
	const char *const DISPLAY_PROBE = R"(
function ProbeDisplay()
	if DISPLAY then
		local specs = DISPLAY:GetDisplaySpecs()
		local spec = specs[1]
		local mode = spec:GetCurrentMode()
		lua.Trace(string.format("probe: %d display, %s, %dx%d at %g Hz, VPF %s", #specs, spec:GetName(),
			mode:GetWidth(), mode:GetHeight(), mode:GetRefreshRate(), type(DISPLAY:GetVPF())))
		local written, path = SaveScreenshot(nil, false, false, "probe", "")
		lua.Trace("probe screenshot: " .. tostring(written) .. " " .. path)
	end
	return "ScreenTitleMenu"
end
)";

	std::vector<fs::path> FilesNamed(const fs::path &folder, const std::string &prefix)
	{
		std::vector<fs::path> out;
		for (const auto &entry : fs::recursive_directory_iterator(folder))
			if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0)
				out.push_back(entry.path());
		return out;
	}
}

TEST_F(ProgramRun, ThemeScriptSeesTheNullDisplayAndItsScreenshotIsBlack)
{
	TestSupport::WriteOsFile(m_Dir / "Themes/_fallback/Scripts/99 probe.lua", DISPLAY_PROBE);
	TestSupport::WriteOsFile(m_Dir / "Themes/Korrindale/metrics.ini", "[Common]\nInitialScreen=ProbeDisplay()\n");
	ASSERT_EQ(Run({}), 0) << m_Child.Stderr();
	const std::string sLog = Log();
	EXPECT_NE(sLog.find("probe: 1 display, NullDisplay, 640x480 at 30 Hz, VPF number"), std::string::npos) << sLog;
	EXPECT_NE(sLog.find("probe screenshot: true Screenshots/probe"), std::string::npos) << sLog;

	const std::vector<fs::path> shots = FilesNamed(m_Dir.Path(), "probe");
	ASSERT_EQ(shots.size(), 1u);
	EXPECT_EQ(shots[0].extension(), ".png");
	TestSupport::DecodedImage image;
	ASSERT_TRUE(TestSupport::DecodeImage(TestSupport::ReadOsFile(shots[0]), image));
	EXPECT_EQ(image.width, 640);
	EXPECT_EQ(image.height, 480);
	EXPECT_TRUE(image.AllBlack());
}

TEST_F(ProgramRun, LoadingWindowShowsUnderXvfbAndStartUpGoesOnWithoutADisplay)
{
	TestSupport::WriteOsFile(m_Dir / "Save/Preferences.ini",
		"[Options]\nVideoRenderers=null\nLastSeenVideoDriver=OpenGL\nSoundDrivers=Null\n"
		"ShowLoadingWindow=1\nQuitAfterIdleSeconds=1\n");

	m_Child.UnsetEnv("DISPLAY");
	m_Child.UnsetEnv("WAYLAND_DISPLAY");
	ASSERT_EQ(Run({}), 0) << m_Child.Stderr();
	std::string sLog = Log();
	EXPECT_NE(sLog.find("Couldn't load driver gtk: Couldn't initialize gtk (cannot open display)"), std::string::npos)
		<< sLog;
	EXPECT_NE(sLog.find("Loading window: null"), std::string::npos);
	EXPECT_NE(sLog.find("PushScreen: \"ScreenTitleMenu\""), std::string::npos);

	SKIP_WITHOUT_XVFB();
	TestSupport::XvfbServer server;
	ASSERT_TRUE(server.Running()) << server.Error();
	m_Child.SetEnv("DISPLAY", server.DisplayName());
	ASSERT_EQ(Run({}), 0) << m_Child.Stderr();
	sLog = Log();
	EXPECT_NE(sLog.find("Loading window: gtk"), std::string::npos) << sLog;
	EXPECT_EQ(sLog.find("Couldn't load driver gtk"), std::string::npos);
}
