#pragma once
// ptrace helpers for stopping and reading other threads of this process.

#include <sys/types.h>

// Waits until a thread attached with ptrace has stopped: 0, or -1 with errno.
// Uses waitpid's __WALL until the kernel rejects it once.
int WaitForTraceStop(pid_t threadId);
