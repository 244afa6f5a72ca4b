#pragma once
// The game binary in a fresh program folder (see ProgramFolder.h), set to
// start headless, run as a child process with its error dialogs off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

namespace TestSupport
{
	class ProgramRunFixture : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			CopyProgram(m_Dir.Path());
			WritePreferences(m_Dir.Path(), HeadlessPreferences());
		}

		// Runs the game with the arguments; the exit status, or -1 when it did not exit.
		int Run(const std::vector<std::string> &args = {})
		{
			std::vector<std::string> argv = {m_Dir / "korrindale"};
			argv.insert(argv.end(), args.begin(), args.end());
			m_Child.SetEnv("QV_NO_DIALOGS", "1");
			m_Child.Start(argv);
			return ExitStatus(m_Child.Wait());
		}

		std::string Log() const { return ReadOsFile(m_Dir / "Logs/log.txt"); }

		TempDir m_Dir;
		ChildProcess m_Child;
	};
}
