// Start-up checks of the real game binary, run as a new process in a
// temporary program folder: every engine symbol resolves at load, and a start
// without a display fails with a message that says what to do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

namespace
{
	class ProgramStart : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			TestSupport::CopyProgram(m_Dir.Path());
		}

		void WritePreferences(const std::string &sRenderers)
		{
			TestSupport::WritePreferences(m_Dir.Path(), TestSupport::HeadlessPreferences("", sRenderers));
		}

		// Runs the game; the exit status, or -1 when it did not exit.
		int Run(const std::vector<std::string> &args)
		{
			std::vector<std::string> argv = {m_Dir / "korrindale"};
			argv.insert(argv.end(), args.begin(), args.end());
			m_Child.Start(argv);
			const int status = m_Child.Wait();
			m_sStdout = m_Child.RestOfStdout();
			return TestSupport::ExitStatus(status);
		}

		TestSupport::TempDir m_Dir;
		TestSupport::ChildProcess m_Child;
		std::string m_sStdout;
	};
}

// The dynamic loader binds every symbol at once: one the engine uses but does
// not define ends the process before main.
TEST_F(ProgramStart, EveryEngineSymbolResolvesAtLoad)
{
	WritePreferences("null");
	m_Child.SetEnv("LD_BIND_NOW", "1");
	EXPECT_EQ(Run({"--version"}), 0) << m_Child.Stderr();
	EXPECT_EQ(m_Child.Stderr().find("symbol lookup error"), std::string::npos) << m_Child.Stderr();
}

TEST_F(ProgramStart, NoDisplaySaysSoAndPointsToTheXvfbScript)
{
	WritePreferences("opengl");
	m_Child.UnsetEnv("DISPLAY");
	EXPECT_EQ(Run({}), 1) << m_Child.Stderr();
	const std::string sMessage =
		"Cannot open the X display: DISPLAY is not set. Without a display, tools/run.sh starts the game under Xvfb.";
	EXPECT_NE(m_sStdout.find("Error: " + sMessage + "\n"), std::string::npos) << m_sStdout;
	EXPECT_EQ(m_sStdout.find("is missing"), std::string::npos) << m_sStdout;
	EXPECT_NE(TestSupport::ReadOsFile(m_Dir / "Logs/log.txt").find("Exception: " + sMessage), std::string::npos);
}
