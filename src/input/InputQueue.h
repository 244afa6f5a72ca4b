#pragma once
// The input queue: each mapped input per player.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class InputQueue
{
public:
	InputQueue();
	virtual ~InputQueue();
	InputQueue(const InputQueue &) = delete;
	InputQueue &operator=(const InputQueue &) = delete;
};

// Null until the main routine creates it.
extern InputQueue *INPUTQUEUE;
