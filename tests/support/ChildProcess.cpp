#include "ChildProcess.h"

#include "TestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport
{
	ChildProcess::~ChildProcess()
	{
		if (m_Pid > 0 && !m_bWaited)
		{
			kill(m_Pid, SIGKILL);
			Wait();
		}
		if (m_iStdout != -1)
			close(m_iStdout);
		if (!m_sStderrPath.empty())
			unlink(m_sStderrPath.c_str());
	}

	void ChildProcess::Start(const std::vector<std::string> &args)
	{
		char stderrPath[] = "/tmp/korr-child-stderr-XXXXXX";
		const int stderrFd = mkstemp(stderrPath);
		if (stderrFd == -1)
			throw std::runtime_error("mkstemp failed");
		m_sStderrPath = stderrPath;

		int out[2];
		if (pipe(out) != 0)
			throw std::runtime_error("pipe failed");

		m_Pid = fork();
		if (m_Pid == -1)
			throw std::runtime_error("fork failed");
		if (m_Pid == 0)
		{
			if (m_bNoTerminal)
				setsid();
			dup2(out[1], 1);
			dup2(stderrFd, 2);
			if (!m_sFd3.empty())
			{
				const int fd = open(m_sFd3.c_str(), O_RDONLY);
				dup2(fd, 3);
			}
			for (int fd = 4; fd < 1024; ++fd)
				close(fd);
			for (const auto &[name, value] : m_Env)
			{
				if (value == "\x01")
					unsetenv(name.c_str());
				else
					setenv(name.c_str(), value.c_str(), 1);
			}
			std::vector<char *> argv;
			for (const std::string &arg : args)
				argv.push_back(const_cast<char *>(arg.c_str()));
			argv.push_back(nullptr);
			execv(argv[0], argv.data());
			_exit(127);
		}
		close(out[1]);
		close(stderrFd);
		m_iStdout = out[0];
	}

	bool ChildProcess::ReadLine(std::string &line, int seconds)
	{
		for (;;)
		{
			const size_t end = m_sBuffered.find('\n');
			if (end != std::string::npos)
			{
				line = m_sBuffered.substr(0, end);
				m_sBuffered.erase(0, end + 1);
				return true;
			}
			struct pollfd p = {m_iStdout, POLLIN, 0};
			if (poll(&p, 1, seconds * 1000) <= 0)
				return false;
			char buffer[4096];
			const ssize_t got = read(m_iStdout, buffer, sizeof(buffer));
			if (got <= 0)
				return false;
			m_sBuffered.append(buffer, size_t(got));
		}
	}

	void ChildProcess::Signal(int signal)
	{
		kill(m_Pid, signal);
	}

	int ChildProcess::Wait()
	{
		int status = 0;
		while (waitpid(m_Pid, &status, 0) == -1 && errno == EINTR)
		{
		}
		m_bWaited = true;
		return status;
	}

	std::string ChildProcess::Stderr() const
	{
		return ReadOsFile(m_sStderrPath);
	}

	std::string ChildProcess::RestOfStdout()
	{
		char buffer[4096];
		ssize_t got;
		while ((got = read(m_iStdout, buffer, sizeof(buffer))) > 0)
			m_sBuffered.append(buffer, size_t(got));
		std::string rest;
		rest.swap(m_sBuffered);
		return rest;
	}

	std::string CrashProbePath()
	{
		return KORR_CRASH_PROBE;
	}
}
