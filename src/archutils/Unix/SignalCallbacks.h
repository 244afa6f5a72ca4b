#pragma once
// One handler for the process's fatal and quit signals that calls every
// registered callback in turn and falls back to the signal's default action.

#include <csignal>
#include <ucontext.h>

// Returns true when it has handled the signal; runs inside the signal handler.
using SignalCallback = bool (*)(int signal, siginfo_t *info, const ucontext_t *context);

// The signals the handler is installed for, in installation order.
extern const int HandledSignals[14];

namespace SignalCallbacks
{
	// Registers a callback; the first call installs the handler and ignores SIGPIPE.
	// Not thread-safe: register during start-up on the main thread.
	void Add(SignalCallback callback);
	// The installed handler: every callback runs; unhandled signals take their default action.
	void Dispatch(int signal, siginfo_t *info, void *context);

	// The current action of each of HandledSignals (new array, HandledSignals order).
	struct sigaction *SaveActions();
	// Puts a saved list back and frees it.
	void RestoreActions(struct sigaction *saved);
}

// Raises the signal in the calling thread with its default action; puts the
// old action back if the process survives.
void RaiseWithDefaultAction(int signal);
