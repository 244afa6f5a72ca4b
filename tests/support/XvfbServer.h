#pragma once
// A private X server for tests: Xvfb on a free display number, with Mesa's
// software OpenGL (llvmpipe) through GLX. DISPLAY points at it while it runs
// and is put back afterwards. Tests derived from XvfbTest are skipped with a
// message when Xvfb is not installed.

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>

namespace TestSupport
{
	class XvfbServer
	{
	public:
		// Starts the server with one screen of the given geometry; see Running().
		explicit XvfbServer(const std::string &screenGeometry = "1920x1080x24");
		// Stops the server and restores DISPLAY.
		~XvfbServer();
		XvfbServer(const XvfbServer &) = delete;
		XvfbServer &operator=(const XvfbServer &) = delete;

		// Whether Xvfb is on PATH.
		static bool Installed();

		bool Running() const { return m_Pid > 0; }
		// Why the server is not running.
		const std::string &Error() const { return m_sError; }
		// ":N"
		const std::string &DisplayName() const { return m_sDisplay; }
		pid_t Pid() const { return m_Pid; }
		// Ends the server now (SIGKILL), as a crashed or vanished server would.
		void Kill();

	private:
		void Start(const std::string &screenGeometry);
		void Stop(int signal);

		pid_t m_Pid = -1;
		std::string m_sDisplay;
		std::string m_sError;
		bool m_bHadDisplay = false;
		std::string m_sOldDisplay;
	};

	// A fixture whose tests share one private server per test suite. Each test
	// is skipped when Xvfb is not installed and fails when it would not start.
	class XvfbTest : public testing::Test
	{
	protected:
		static void SetUpTestSuite();
		static void TearDownTestSuite();
		void SetUp() override;

		static XvfbServer &Server() { return *s_pServer; }

	private:
		static XvfbServer *s_pServer;
	};
}

// Inside a test: skips it when Xvfb is missing.
#define SKIP_WITHOUT_XVFB() \
	do { \
		if (!TestSupport::XvfbServer::Installed()) \
			GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); skipping the X11 test"; \
	} while (false)
