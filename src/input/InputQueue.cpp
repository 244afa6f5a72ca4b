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
