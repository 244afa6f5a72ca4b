// The whole main routine run in-process on a headless program folder, with
// the managers' call log on: the order of start-up, the frame and shutdown.
// The program folder is the executable's, so a copy of this test binary is
// placed in the folder and runs the routine there as a child; it writes the
// call log to "calls.txt" for the parent to check.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "ChildProcess.h"
#include "GameMain.h"
#include "ManagerCallLog.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace
{
	// Where each entry is first found at or after the previous entry's place;
	// the entry itself is named in the failure.
	void ExpectInOrder(const std::vector<std::string> &calls, const std::vector<std::string> &expected)
	{
		size_t iFrom = 0;
		for (const std::string &entry : expected)
		{
			size_t i = iFrom;
			while (i < calls.size() && calls[i] != entry)
				++i;
			ASSERT_LT(i, calls.size()) << "\"" << entry << "\" missing or out of order";
			iFrom = i + 1;
		}
	}

	size_t IndexOf(const std::vector<std::string> &calls, const std::string &entry, size_t iFrom = 0)
	{
		for (size_t i = iFrom; i < calls.size(); ++i)
			if (calls[i] == entry)
				return i;
		return calls.size();
	}

	const char *const CHILD_MARK = "KORR_STARTUP_ORDER_CHILD";

	class StartupOrderRun : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			TestSupport::CopyProgramData(m_Dir.Path());
			TestSupport::WritePreferences(m_Dir.Path(), TestSupport::HeadlessPreferences());
			fs::copy_file(fs::read_symlink("/proc/self/exe"), m_Dir / "korrindale-test");
		}

		// The child's call log; empty when it failed.
		std::vector<std::string> RunMainInChild()
		{
			TestSupport::ChildProcess child;
			child.SetEnv(CHILD_MARK, "1");
			child.SetEnv("QV_NO_DIALOGS", "1");
			const std::string sSelf = m_Dir / "korrindale-test";
			const int status = child.Run({sSelf, "--gtest_filter=StartupOrder.ChildRunsTheMainRoutine"});
			EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.Stderr();
			std::vector<std::string> calls;
			std::string sText = TestSupport::ReadOsFile(m_Dir / "calls.txt");
			for (size_t start = 0; start < sText.size();)
			{
				const size_t end = sText.find('\n', start);
				calls.push_back(sText.substr(start, end - start));
				start = end == std::string::npos ? sText.size() : end + 1;
			}
			return calls;
		}

		TestSupport::TempDir m_Dir;
	};
}

// Runs only as the child of StartupOrderRun, from the copied binary.
TEST(StartupOrder, ChildRunsTheMainRoutine)
{
	if (std::getenv(CHILD_MARK) == nullptr)
		GTEST_SKIP() << "runs as the child of ManagersComeAndGoInTheirFixedOrder";
	std::string sProgram = fs::read_symlink("/proc/self/exe");
	char *argv[] = {sProgram.data(), nullptr};
	ManagerCallLog::Enable(true);
	ManagerCallLog::Clear();
	const int iStatus = qv_main(1, argv);
	ManagerCallLog::Enable(false);
	std::string sCalls;
	for (const std::string &call : ManagerCallLog::Take())
		sCalls += call + "\n";
	TestSupport::WriteOsFile(fs::path(sProgram).parent_path() / "calls.txt", sCalls);
	EXPECT_EQ(iStatus, 0);
}

TEST_F(StartupOrderRun, ManagersComeAndGoInTheirFixedOrder)
{
	const std::vector<std::string> calls = RunMainInChild();

	// The game is set before the input mapper exists and again after, when
	// the mapper takes the game's input scheme.
	ExpectInOrder(calls, {"new GameState", "new LoadingWindow", "new GameManager", "new AnnouncerManager",
							 "new NoteSkinManager", "GameState::SetGame(dance)", "new RageSoundManager",
							 "new GameSoundManager", "new Bookkeeper", "new LightsManager", "new StageShow",
							 "new InputFilter", "new InputMapper", "GameState::SetGame(dance)",
							 "InputMapper::UseGameScheme(dance)", "new InputQueue", "new SongCacheIndex",
							 "new ImageCache", "new SongManager", "new CryptManager", "new MemoryCardManager",
							 "new CharacterManager", "ProfileManager::Init", "new UnlockManager",
							 "new NetworkManager", "new MultiplayerManager", "new OnlineManager", "new LoginManager",
							 "new NetworkStatus", "new PackageManager", "new LibraryManager", "new PlayLinkManager",
							 "new WifiManager", "new BluetoothManager", "new StatsManager", "delete LoadingWindow",
							 "new RageTextureManager", "new ModelManager", "new RageInput", "SerialCardReaders::Start",
							 "new FontManager", "new TouchControls", "CodeDetector::RefreshCacheItems()",
							 "GameState::Update"});

	// Nothing is drawn while songs load: the renderer's textures come after
	// the loading window is gone.
	EXPECT_LT(IndexOf(calls, "delete LoadingWindow"), IndexOf(calls, "new RageTextureManager"));

	const size_t iShutdown = IndexOf(calls, "delete BluetoothManager");
	ASSERT_LT(iShutdown, calls.size());
	const std::vector<std::string> tail(calls.begin() + static_cast<long>(iShutdown), calls.end());
	ExpectInOrder(tail, {"delete BluetoothManager", "delete WifiManager", "delete LibraryManager",
							"delete PackageManager", "delete NetworkStatus", "delete LoginManager",
							"delete OnlineManager", "delete MultiplayerManager", "delete NetworkManager",
							"delete TouchControls", "delete StatsManager", "delete RageInput", "delete InputQueue",
							"delete InputMapper", "delete InputFilter", "delete ModelManager",
							"delete CharacterManager", "delete UnlockManager", "delete CryptManager",
							"delete MemoryCardManager", "delete PlayLinkManager", "delete SongManager",
							"delete ImageCache", "delete SongCacheIndex", "delete GameSoundManager",
							"delete GameState", "delete GameManager", "delete NoteSkinManager",
							"delete AnnouncerManager", "delete Bookkeeper", "delete StageShow", "delete LightsManager",
							"delete RageSoundManager", "delete FontManager", "delete RageTextureManager"});
	EXPECT_TRUE(fs::exists(m_Dir / "Save/Preferences.ini"));
}
