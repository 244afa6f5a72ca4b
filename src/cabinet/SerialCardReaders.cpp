#include "SerialCardReaders.h"

#include "ManagerCallLog.h"

SerialCardReaders::SerialCardReaders()
{
	ManagerCallLog::Record("new SerialCardReaders");
}

SerialCardReaders::~SerialCardReaders()
{
	ManagerCallLog::Record("delete SerialCardReaders");
}

void SerialCardReaders::Start()
{
	ManagerCallLog::Record("SerialCardReaders::Start");
}

void SerialCardReaders::Stop()
{
	ManagerCallLog::Record("SerialCardReaders::Stop");
}
