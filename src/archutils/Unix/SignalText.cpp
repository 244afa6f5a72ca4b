#include "SignalText.h"

#include <csignal>
#include <cstddef>
#include <cstdint>

namespace
{
	// Writes prefix + decimal number into buffer; no allocation, no stdio.
	const char *UnknownText(char (&buffer)[128], const char *prefix, uint32_t number)
	{
		size_t pos = 0;
		for (const char *p = prefix; *p != '\0' && pos < sizeof(buffer) - 12; ++p)
			buffer[pos++] = *p;
		char digits[11];
		size_t count = 0;
		do
		{
			digits[count++] = char('0' + number % 10);
			number /= 10;
		} while (number != 0);
		while (count > 0)
			buffer[pos++] = digits[--count];
		buffer[pos] = '\0';
		return buffer;
	}

	const char *CodeOf(const char *const *table, size_t size, int code)
	{
		if (code < 1 || size_t(code) > size)
			return nullptr;
		return table[code - 1];
	}
}

const char *SignalText(int signal)
{
	switch (signal)
	{
	case SIGHUP: return "Hangup";
	case SIGINT: return "Interrupt";
	case SIGQUIT: return "Quit";
	case SIGILL: return "Illegal instruction";
	case SIGTRAP: return "Trace trap";
	case SIGABRT: return "Aborted";
	case SIGBUS: return "Bus error";
	case SIGFPE: return "Floating point exception";
	case SIGSEGV: return "Segmentation fault";
	case SIGPIPE: return "Broken pipe";
	case SIGALRM: return "Alarm";
	case SIGTERM: return "Termination";
	case SIGXCPU: return "CPU limit exceeded";
	case SIGXFSZ: return "File size limit exceeded";
	case SIGVTALRM: return "Virtual alarm clock";
	}
	static char buffer[128];
	return UnknownText(buffer, "Unknown signal ", uint32_t(signal));
}

const char *SignalCauseText(int signal, int code)
{
	// Codes that mean the same for every signal win over the per-signal ones.
	switch (code)
	{
	case 0: return "user signal";
	case 128: return "kernel signal";
	case -1: return "sigqueue signal";
	case -2: return "timer expired";
	case -3: return "mesgq state changed";
	case -4: return "async I/O completed";
	case -5: return "queued SIGIO";
	}

	static const char *const ill[] = {"illegal opcode", "illegal operand", "illegal addressing mode",
		"illegal trap", "privileged opcode", "privileged register", "coprocessor error", "internal stack error"};
	static const char *const trap[] = {"process breakpoint", "process trace trap"};
	static const char *const bus[] = {"invalid address alignment", "nonexistent physical address",
		"object specific hardware error"};
	static const char *const fpe[] = {"integer divide by zero", "integer overflow", "floating point divide by zero",
		"floating point overflow", "floating point underflow", "floating point inexact result",
		"floating point invalid operation", "subscript out of range"};
	static const char *const segv[] = {"address not mapped", "invalid permissions"};
	static const char *const chld[] = {"child has exited", "child was killed", "child terminated abnormally",
		"traced child has trapped", "child has stopped", "stopped child has continued"};
	static const char *const io[] = {"data input available", "output buffers available", "input message available",
		"i/o error", "high priority input available", "device disconnected"};

	const char *text = nullptr;
	switch (signal)
	{
	case SIGILL: text = CodeOf(ill, sizeof(ill) / sizeof(*ill), code); break;
	case SIGTRAP: text = CodeOf(trap, sizeof(trap) / sizeof(*trap), code); break;
	case SIGBUS: text = CodeOf(bus, sizeof(bus) / sizeof(*bus), code); break;
	case SIGFPE: text = CodeOf(fpe, sizeof(fpe) / sizeof(*fpe), code); break;
	case SIGSEGV: text = CodeOf(segv, sizeof(segv) / sizeof(*segv), code); break;
	case SIGCHLD: text = CodeOf(chld, sizeof(chld) / sizeof(*chld), code); break;
	case SIGIO: text = CodeOf(io, sizeof(io) / sizeof(*io), code); break;
	}
	if (text != nullptr)
		return text;
	static char buffer[128];
	return UnknownText(buffer, "Unknown code ", uint32_t(code));
}
