#include "InputQueue.h"

#include "ManagerCallLog.h"

InputQueue *INPUTQUEUE = nullptr;

InputQueue::InputQueue()
{
	ManagerCallLog::Record("new InputQueue");
}

InputQueue::~InputQueue()
{
	ManagerCallLog::Record("delete InputQueue");
}

void InputQueue::RememberInput(const MappedInput &input)
{
	if (input.pn < 0 || input.pn >= NUM_PlayerNumber)
		return;
	std::deque<MappedInput> &queue = m_Queue[input.pn];
	queue.push_back(input);
	if (queue.size() > 16)
		queue.pop_front();
}
