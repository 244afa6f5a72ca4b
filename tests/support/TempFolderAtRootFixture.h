#pragma once
// A file manager over a fresh temporary folder mounted read-write at "/",
// and the log; for tests that read files the engine's way without the Lua
// managers (see ManagerFixtures.h for those).

#include <gtest/gtest.h>

#include <string>

#include "RageFileManager.h"
#include "TestSupport.h"

namespace TestSupport
{
	class TempFolderAtRootFixture : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			EnsureLog();
			FILEMAN = new RageFileManager("");
			ASSERT_TRUE(FILEMAN->Mount("dir", m_Dir.Path(), "/"));
		}
		void TearDown() override
		{
			delete FILEMAN;
			FILEMAN = nullptr;
		}

		// Writes the file into the folder and lets the file manager see it.
		void Write(const std::string &name, const std::string &bytes)
		{
			WriteOsFile(m_Dir / name, bytes);
			FILEMAN->FlushDirCache("/");
		}

		TempDir m_Dir;
	};
}
