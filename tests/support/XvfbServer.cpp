#include "XvfbServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace TestSupport
{
	namespace
	{
		// How long the server may take to name its display.
		constexpr int START_TIMEOUT_MS = 15000;

		bool OnPath(const std::string &name)
		{
			const char *path = std::getenv("PATH");
			std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
			size_t start = 0;
			while (start <= dirs.size())
			{
				size_t end = dirs.find(':', start);
				if (end == std::string::npos)
					end = dirs.size();
				const std::string dir = dirs.substr(start, end - start);
				if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
					return true;
				start = end + 1;
			}
			return false;
		}
	}

	XvfbServer::XvfbServer(const std::string &screenGeometry)
	{
		if (const char *display = std::getenv("DISPLAY"))
		{
			m_bHadDisplay = true;
			m_sOldDisplay = display;
		}
		if (!Installed())
		{
			m_sError = "Xvfb is not installed";
			return;
		}
		Start(screenGeometry);
	}

	XvfbServer::~XvfbServer()
	{
		Stop(SIGTERM);
		if (m_bHadDisplay)
			setenv("DISPLAY", m_sOldDisplay.c_str(), 1);
		else
			unsetenv("DISPLAY");
	}

	bool XvfbServer::Installed()
	{
		return OnPath("Xvfb");
	}

	void XvfbServer::Start(const std::string &screenGeometry)
	{
		int fds[2];
		if (pipe(fds) != 0)
		{
			m_sError = std::string("pipe: ") + std::strerror(errno);
			return;
		}
		fcntl(fds[0], F_SETFD, FD_CLOEXEC);

		const pid_t parent = getpid();
		const pid_t pid = fork();
		if (pid < 0)
		{
			m_sError = std::string("fork: ") + std::strerror(errno);
			close(fds[0]);
			close(fds[1]);
			return;
		}
		if (pid == 0)
		{
			// The server goes with the test process, however that ends (death
			// tests and crashes included).
			prctl(PR_SET_PDEATHSIG, SIGKILL);
			if (getppid() != parent)
				_exit(1);
			setpgid(0, 0);
			const int devNull = open("/dev/null", O_RDWR);
			if (devNull >= 0)
			{
				dup2(devNull, STDIN_FILENO);
				dup2(devNull, STDOUT_FILENO);
				if (std::getenv("KORR_XVFB_VERBOSE") == nullptr)
					dup2(devNull, STDERR_FILENO);
			}
			const std::string fd = std::to_string(fds[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screenGeometry.c_str(),
			       "-nolisten", "tcp", "-noreset", "+extension", "GLX", "+extension", "RANDR",
			       static_cast<char *>(nullptr));
			_exit(127);
		}
		close(fds[1]);

		// The server writes its display number and a line feed once it accepts
		// connections.
		std::string number;
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_TIMEOUT_MS);
		while (number.find('\n') == std::string::npos)
		{
			const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
				deadline - std::chrono::steady_clock::now()).count();
			if (left <= 0)
				break;
			pollfd p{fds[0], POLLIN, 0};
			const int ready = poll(&p, 1, static_cast<int>(left));
			if (ready < 0 && errno == EINTR)
				continue;
			if (ready <= 0)
				break;
			char buffer[32];
			const ssize_t got = read(fds[0], buffer, sizeof(buffer));
			if (got < 0 && errno == EINTR)
				continue;
			if (got <= 0)
				break;
			number.append(buffer, static_cast<size_t>(got));
		}
		close(fds[0]);

		if (number.find('\n') == std::string::npos)
		{
			m_Pid = pid;
			Stop(SIGKILL);
			m_sError = "Xvfb did not start (run with KORR_XVFB_VERBOSE=1 to see its messages)";
			return;
		}
		number.erase(number.find('\n'));
		m_Pid = pid;
		m_sDisplay = ":" + number;
		setenv("DISPLAY", m_sDisplay.c_str(), 1);
		// Mesa's software rasteriser; Xvfb has no hardware behind it anyway.
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
		setenv("GALLIUM_DRIVER", "llvmpipe", 0);
	}

	void XvfbServer::Stop(int signal)
	{
		if (m_Pid <= 0)
			return;
		kill(m_Pid, signal);
		// Give it a moment to remove its lock file and socket, then insist.
		for (int i = 0; i < 200; ++i)
		{
			if (waitpid(m_Pid, nullptr, WNOHANG) == m_Pid)
			{
				m_Pid = -1;
				return;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		kill(m_Pid, SIGKILL);
		waitpid(m_Pid, nullptr, 0);
		m_Pid = -1;
	}

	void XvfbServer::Kill()
	{
		Stop(SIGKILL);
	}

	XvfbServer *XvfbTest::s_pServer = nullptr;

	void XvfbTest::SetUpTestSuite()
	{
		if (s_pServer == nullptr && XvfbServer::Installed())
			s_pServer = new XvfbServer;
	}

	void XvfbTest::TearDownTestSuite()
	{
		delete s_pServer;
		s_pServer = nullptr;
	}

	void XvfbTest::SetUp()
	{
		SKIP_WITHOUT_XVFB();
		ASSERT_NE(s_pServer, nullptr);
		ASSERT_TRUE(s_pServer->Running()) << s_pServer->Error();
	}
}
