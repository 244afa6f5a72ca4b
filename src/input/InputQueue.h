#pragma once
// The input queue: each mapped input per player.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <deque>
#include <string>

#include "MappedInput.h"

class InputQueue
{
public:
	InputQueue();
	virtual ~InputQueue();
	InputQueue(const InputQueue &) = delete;
	InputQueue &operator=(const InputQueue &) = delete;

	// Keeps the event in its player's recent inputs (the last 16).
	void RememberInput(const MappedInput &input);
	const std::deque<MappedInput> &GetQueue(PlayerNumber pn) const { return m_Queue[pn]; }

private:
	std::deque<MappedInput> m_Queue[NUM_PlayerNumber];
};

// Null until the main routine creates it.
extern InputQueue *INPUTQUEUE;
