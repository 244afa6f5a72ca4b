#pragma once
// The surroundings of the preference and theme tests: the managers up to the
// files (ManagerFixtures.h), a command line, and a record of the messages
// broadcast.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManagerFixtures.h"
#include "MessageManager.h"
#include "PrefsManager.h"
#include "RageFileManager.h"
#include "RageUtil.h"
#include "RecentLogLines.h"
#include "TestSupport.h"

// Records the names of the messages it subscribed to, in arrival order.
class MessageCapture : public MessageSubscriber
{
public:
	explicit MessageCapture(const std::vector<std::string> &names)
	{
		for (const std::string &name : names)
			SubscribeToMessage(name);
	}
	~MessageCapture() override { UnsubscribeAll(); }
	void HandleMessage(const Message &msg) override { m_Received.push_back(msg.GetName()); }
	std::vector<std::string> m_Received;
};

// A log, Lua manager and message bus, a file manager with a temporary folder
// m_Dir mounted read-write at "/", and a command line; the preferences are
// made by the test (MakePrefs).
class PrefsTest : public TestSupport::FileManagerFixture
{
protected:
	void SetUp() override
	{
		TestSupport::FileManagerFixture::SetUp();
		SetArguments({});
	}

	void TearDown() override
	{
		delete PREFSMAN;
		PREFSMAN = nullptr;
		TestSupport::FileManagerFixture::TearDown();
		SetArguments({});
	}

	// The program's arguments after its name.
	void SetArguments(const std::vector<std::string> &args)
	{
		m_Args = {"korrindale"};
		m_Args.insert(m_Args.end(), args.begin(), args.end());
		m_Argv.clear();
		for (std::string &arg : m_Args)
			m_Argv.push_back(arg.data());
		m_Argv.push_back(nullptr);
		SetCommandLineArguments(static_cast<int>(m_Args.size()), m_Argv.data());
	}

	void WriteFile(const std::string &path, const std::string &contents) const
	{
		TestSupport::WriteOsFile(m_Dir / path, contents);
		FILEMAN->FlushDirCache();
	}
	std::string ReadFile(const std::string &path) const { return TestSupport::ReadOsFile(m_Dir / path); }

	PrefsManager &MakePrefs()
	{
		PREFSMAN = new PrefsManager;
		return *PREFSMAN;
	}

private:
	std::vector<std::string> m_Args;
	std::vector<char *> m_Argv;
};
