#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Dialog.h"
#include "DialogDriver.h"
#include "Preference.h"
#include "PrefsManager.h"
#include "RecentLogLines.h"

namespace
{
	// A driver that records what reaches it and answers what no default is,
	// registered under a name the driver list tries before "null". It starts
	// only while a test enables it; otherwise it reports why not and the list
	// goes on to the null driver.
	struct RecordingDialogDriver : DialogDriver
	{
		static bool s_bEnabled;
		static std::vector<std::string> s_Calls;

		void ShowError(std::string sMessage, std::string sID) override { s_Calls.push_back("error:" + sMessage); }
		void ShowMessage(std::string sMessage, std::string sID) override { s_Calls.push_back("message:" + sMessage); }
		DialogAnswer AskOKCancel(std::string sMessage, std::string sID) override { return Ask(sMessage); }
		DialogAnswer AskAbortRetryIgnore(std::string sMessage, std::string sID) override { return Ask(sMessage); }
		DialogAnswer AskAbortRetry(std::string sMessage, std::string sID) override { return Ask(sMessage); }
		DialogAnswer AskYesNo(std::string sMessage, std::string sID) override { return Ask(sMessage); }
		std::string Init() override { return s_bEnabled ? "" : "not enabled by the test"; }

		DialogAnswer Ask(const std::string &sMessage)
		{
			s_Calls.push_back("ask:" + sMessage);
			return DialogAnswer_Retry;
		}
	};
	bool RecordingDialogDriver::s_bEnabled = false;
	std::vector<std::string> RecordingDialogDriver::s_Calls;

	DialogDriverRegistration g_RegisterRecording("ios", [] { return static_cast<DialogDriver *>(new RecordingDialogDriver); });

	IPreference &IgnoredDialogs()
	{
		IPreference *pref = IPreference::FindByName("IgnoredDialogs");
		EXPECT_NE(pref, nullptr);
		return *pref;
	}

	// Counts saves instead of writing the preference files.
	struct CountingPrefsManager : PrefsManager
	{
		int m_iSaves = 0;
		void SavePreferences() override { ++m_iSaves; }
	};

	class DialogTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			TestSupport::EnsureLog();
			unsetenv("QV_NO_DIALOGS");
			Dialog::Shutdown();
			Dialog::SetWindowedMode(true);
			Dialog::SetCountOnly(false);
			IgnoredDialogs().FromString("");
			RecordingDialogDriver::s_bEnabled = true;
			RecordingDialogDriver::s_Calls.clear();
		}
		void TearDown() override
		{
			Dialog::Shutdown();
			RecordingDialogDriver::s_bEnabled = false;
			unsetenv("QV_NO_DIALOGS");
		}
		const std::vector<std::string> &Calls() { return RecordingDialogDriver::s_Calls; }
	};
}

TEST_F(DialogTest, WindowedQuestionsReachTheDriverAndAreLogged)
{
	TestSupport::RecentLogLines log;
	EXPECT_EQ(Dialog::AskYesNo("Save?", "SaveID"), DialogAnswer_Retry);
	Dialog::ShowMessage("Hello");
	EXPECT_EQ(Calls(), (std::vector<std::string>{"ask:Save?", "message:Hello"}));
	EXPECT_EQ(log.Count("Dialog: \"Save?\" [SaveID]"), 1);
	EXPECT_EQ(log.Count("Dialog: \"Hello\" []"), 1);
}

TEST_F(DialogTest, FullScreenGivesDefaultAnswersButErrorsStillShow)
{
	Dialog::SetWindowedMode(false);
	EXPECT_EQ(Dialog::AskOKCancel("q"), DialogAnswer_OK);
	EXPECT_EQ(Dialog::AskAbortRetryIgnore("q"), DialogAnswer_Ignore);
	EXPECT_EQ(Dialog::AskAbortRetry("q"), DialogAnswer_Abort);
	EXPECT_EQ(Dialog::AskYesNo("q"), DialogAnswer_No);
	Dialog::ShowMessage("m");
	Dialog::ShowError("broken");
	EXPECT_EQ(Calls(), (std::vector<std::string>{"error:broken"}));
}

TEST_F(DialogTest, CountOnlyCountsMessagesAndQuestionsButShowsErrors)
{
	IgnoredDialogs().FromString("Quiet");
	const int iBefore = Dialog::GetCountedDialogs();
	Dialog::SetCountOnly(true);
	Dialog::ShowMessage("one");
	Dialog::ShowMessage("two");
	Dialog::ShowMessage("three", "quiet"); // counted although ignored
	EXPECT_EQ(Dialog::AskAbortRetry("four"), DialogAnswer_Abort);
	Dialog::ShowError("shown");
	Dialog::SetCountOnly(false);
	EXPECT_EQ(Dialog::GetCountedDialogs() - iBefore, 4);
	EXPECT_EQ(Calls(), (std::vector<std::string>{"error:shown"}));
}

TEST_F(DialogTest, IgnoredIdsCompareWithoutAsciiCase)
{
	IgnoredDialogs().FromString("FooID,,bar");
	struct Case
	{
		const char *id;
		bool ignored;
	};
	for (const Case &c : {Case{"fooid", true}, Case{"BAR", true}, Case{"foo", false}, Case{"", false}})
		EXPECT_EQ(Dialog::IsMessageIgnored(c.id), c.ignored) << c.id;

	EXPECT_EQ(Dialog::AskYesNo("q", "FOOID"), DialogAnswer_No);
	Dialog::ShowError("e", "bar");
	Dialog::ShowError("f", "foo");
	EXPECT_EQ(Calls(), (std::vector<std::string>{"error:f"}));
}

TEST_F(DialogTest, AddingAnIgnoredIdStoresAndSavesOnce)
{
	CountingPrefsManager prefs;
	PREFSMAN = &prefs;
	IgnoredDialogs().FromString("FooID,,bar");

	Dialog::AddIgnoredMessage("baz");
	EXPECT_EQ(IgnoredDialogs().ToString(), "FooID,bar,baz");
	EXPECT_EQ(prefs.m_iSaves, 1);
	EXPECT_TRUE(Dialog::IsMessageIgnored("BAZ"));

	// Already listed in another case, or no ID at all: nothing changes.
	Dialog::AddIgnoredMessage("FOOID");
	Dialog::AddIgnoredMessage("");
	EXPECT_EQ(IgnoredDialogs().ToString(), "FooID,bar,baz");
	EXPECT_EQ(prefs.m_iSaves, 1);
	PREFSMAN = nullptr;
}

TEST_F(DialogTest, AddingAnIgnoredIdBeforeThePreferencesExistOnlyWarns)
{
	ASSERT_EQ(PREFSMAN, nullptr);
	TestSupport::RecentLogLines log;
	Dialog::AddIgnoredMessage("early");
	Dialog::AddIgnoredMessage("");
	EXPECT_EQ(IgnoredDialogs().ToString(), "");
	EXPECT_EQ(log.Count("WARNING: Dialog: message \"early\" set ID too early for ignorable messages"), 1);
	EXPECT_EQ(log.Count("set ID too early"), 1);
}

TEST_F(DialogTest, DriverThatFailsToStartIsLoggedAndSkipped)
{
	RecordingDialogDriver::s_bEnabled = false;
	TestSupport::RecentLogLines log;
	testing::internal::CaptureStdout();
	Dialog::ShowError("to the null driver", "SomeID");
	EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::EndsWith("\nError: to the null driver\n"));
	EXPECT_EQ(log.Count("Couldn't load driver ios: not enabled by the test"), 1);
	EXPECT_TRUE(Calls().empty());
}

TEST_F(DialogTest, NoDialogsVariableChoosesTheNullDriverEvenWhenEmpty)
{
	setenv("QV_NO_DIALOGS", "", 1);
	TestSupport::RecentLogLines log;
	testing::internal::CaptureStdout();
	Dialog::ShowError("quiet");
	EXPECT_EQ(Dialog::AskAbortRetryIgnore("q"), DialogAnswer_Ignore);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: quiet\n");
	EXPECT_TRUE(Calls().empty());
	EXPECT_EQ(log.Count("Couldn't load driver"), 0);
}

TEST_F(DialogTest, ShutdownDropsTheDriverAndTheNextDialogChoosesAgain)
{
	Dialog::ShowMessage("first");
	Dialog::Shutdown();
	RecordingDialogDriver::s_bEnabled = false;
	testing::internal::CaptureStdout();
	Dialog::ShowError("second");
	EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::EndsWith("\nError: second\n"));
	EXPECT_EQ(Calls(), (std::vector<std::string>{"message:first"}));
}

// "QV_INPUT_SCRIPT" is read once per process: each case runs in a child.
TEST_F(DialogTest, InputScriptSilencesEverythingButTheTraceLine)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	auto dialogsUnderInputScript = [] {
		setenv("QV_INPUT_SCRIPT", "1", 1);
		TestSupport::RecentLogLines log;
		Dialog::ShowError("hidden error");
		const DialogAnswer answer = Dialog::AskAbortRetryIgnore("hidden question");
		fprintf(stderr, "calls=%zu answer=%d traces=%d\n", RecordingDialogDriver::s_Calls.size(), int(answer),
		        log.Count("Dialog: \"hidden"));
		fflush(stderr);
		_exit(0);
	};
	EXPECT_EXIT(dialogsUnderInputScript(), testing::ExitedWithCode(0), "calls=0 answer=4 traces=2");
}
