#include "SignalCallbacks.h"

#include <vector>

const int HandledSignals[14] = {SIGALRM, SIGBUS, SIGFPE, SIGHUP, SIGILL, SIGINT, SIGABRT,
	SIGQUIT, SIGSEGV, SIGTRAP, SIGTERM, SIGVTALRM, SIGXCPU, SIGXFSZ};

namespace
{
	constexpr int NUM_HANDLED = sizeof(HandledSignals) / sizeof(HandledSignals[0]);

	std::vector<SignalCallback> &Callbacks()
	{
		// Never destroyed: a signal may arrive while static destructors run.
		static auto *callbacks = new std::vector<SignalCallback>;
		return *callbacks;
	}

	struct sigaction *g_pSavedActions = nullptr;

	// Puts the actions in force before the first registration back at exit.
	struct RestoreAtExit
	{
		~RestoreAtExit()
		{
			if (g_pSavedActions == nullptr)
				return;
			struct sigaction *saved = g_pSavedActions;
			g_pSavedActions = nullptr;
			SignalCallbacks::RestoreActions(saved);
		}
	} g_RestoreAtExit;

	void InstallHandler()
	{
		struct sigaction action = {};
		action.sa_sigaction = SignalCallbacks::Dispatch;
		sigemptyset(&action.sa_mask);
		action.sa_flags = SA_SIGINFO | SA_NODEFER;
		for (int signal : HandledSignals)
			sigaction(signal, &action, nullptr);

		struct sigaction ignore = {};
		ignore.sa_handler = SIG_IGN;
		sigemptyset(&ignore.sa_mask);
		ignore.sa_flags = SA_SIGINFO | SA_NODEFER;
		sigaction(SIGPIPE, &ignore, nullptr);
	}
}

struct sigaction *SignalCallbacks::SaveActions()
{
	auto *saved = new struct sigaction[NUM_HANDLED];
	for (int i = 0; i < NUM_HANDLED; ++i)
		sigaction(HandledSignals[i], nullptr, &saved[i]);
	return saved;
}

void SignalCallbacks::RestoreActions(struct sigaction *saved)
{
	for (int i = 0; i < NUM_HANDLED; ++i)
		sigaction(HandledSignals[i], &saved[i], nullptr);
	delete[] saved;
}

void SignalCallbacks::Add(SignalCallback callback)
{
	if (g_pSavedActions == nullptr)
	{
		g_pSavedActions = SaveActions();
		InstallHandler();
	}
	Callbacks().push_back(callback);
}

void SignalCallbacks::Dispatch(int signal, siginfo_t *info, void *context)
{
	bool handled = false;
	for (SignalCallback callback : Callbacks())
		handled = callback(signal, info, static_cast<const ucontext_t *>(context)) || handled;
	if (handled)
		return;
	RaiseWithDefaultAction(signal);
}

void RaiseWithDefaultAction(int signal)
{
	struct sigaction defaultAction = {};
	defaultAction.sa_handler = SIG_DFL;
	sigemptyset(&defaultAction.sa_mask);
	defaultAction.sa_flags = 0;
	struct sigaction old;
	sigaction(signal, &defaultAction, &old);
	raise(signal);
	sigaction(signal, &old, nullptr);
}
