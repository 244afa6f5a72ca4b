#include "StageShow.h"

#include "ManagerCallLog.h"

StageShow *STAGESHOW = nullptr;

StageShow::StageShow()
{
	ManagerCallLog::Record("new StageShow");
}

StageShow::~StageShow()
{
	ManagerCallLog::Record("delete StageShow");
}
