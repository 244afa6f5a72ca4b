// Archives in Packages/ as the program mounts them at every start, run as a
// new headless process: a broken archive is logged and the start goes on.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "ChildProcess.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

TEST(PackageStartRun, PackageHoldingABrokenArchiveIsSkippedAndTheGameStarts)
{
	TestSupport::TempDir dir;
	TestSupport::CopyProgram(dir.Path());
	TestSupport::WritePreferences(dir.Path(), TestSupport::HeadlessPreferences());
	// Packages/sub/inner.zip inside; its member's data lies past its end.
	TestSupport::WriteOsFile(dir / "Packages/outer.zip",
		TestSupport::ReadOsFile(TestSupport::FixturePath("repro/zip_nested_package_outer.zip")));

	TestSupport::ChildProcess child;
	child.SetEnv("QV_NO_DIALOGS", "1");
	const int status = child.Run({dir / "korrindale"});
	ASSERT_TRUE(WIFEXITED(status)) << child.Stderr();
	EXPECT_EQ(WEXITSTATUS(status), 0) << child.Stderr();

	const std::string sLog = TestSupport::ReadOsFile(dir / "Logs/log.txt");
	EXPECT_NE(sLog.find("VFS: found /Packages/sub/inner.zip"), std::string::npos) << sLog;
	EXPECT_NE(sLog.find("File \"Packages/sub/deeper/innermost.zip\" in \"/Packages/sub/inner.zip\" lies past the end "
			    "of the archive"),
		  std::string::npos)
		<< sLog;
	EXPECT_NE(sLog.find("PushScreen: \"ScreenTitleMenu\""), std::string::npos) << sLog;
}
