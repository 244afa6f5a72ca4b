#pragma once
// Runs a program in a child process for tests that must crash, signal or
// change the environment: standard output is read through a pipe, standard
// error goes to a temporary file, descriptor 3 can be given.

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace TestSupport
{
	class ChildProcess
	{
	public:
		ChildProcess() = default;
		~ChildProcess();
		ChildProcess(const ChildProcess &) = delete;
		ChildProcess &operator=(const ChildProcess &) = delete;

		// Environment changes for the child: a value sets, "\x01" unsets.
		void SetEnv(const std::string &name, const std::string &value) { m_Env[name] = value; }
		void UnsetEnv(const std::string &name) { m_Env[name] = "\x01"; }
		// The file opened read-only as the child's descriptor 3.
		void SetFd3(const std::string &path) { m_sFd3 = path; }
		// Puts the child in a new session, so it has no controlling terminal.
		void SetNoTerminal() { m_bNoTerminal = true; }

		void Start(const std::vector<std::string> &args);
		// The next line of the child's standard output, without its line feed;
		// false at the end of the output or after `seconds`.
		bool ReadLine(std::string &line, int seconds = 20);
		void Signal(int signal);
		// Waits for the end; returns the raw waitpid status.
		int Wait();
		pid_t Pid() const { return m_Pid; }
		std::string Stderr() const;
		// Whatever of standard output was not read yet (after Wait).
		std::string RestOfStdout();

		// Start, then Wait.
		int Run(const std::vector<std::string> &args)
		{
			Start(args);
			return Wait();
		}

	private:
		std::map<std::string, std::string> m_Env;
		std::string m_sFd3;
		bool m_bNoTerminal = false;
		pid_t m_Pid = -1;
		int m_iStdout = -1;
		std::string m_sBuffered;
		std::string m_sStderrPath;
		bool m_bWaited = false;
	};

	// The program tests crash on purpose (tests/support/programs/CrashProbe.cpp).
	std::string CrashProbePath();
}
