#include "ModelManager.h"

#include "ManagerCallLog.h"

ModelManager *MODELMAN = nullptr;

ModelManager::ModelManager()
{
	ManagerCallLog::Record("new ModelManager");
}

ModelManager::~ModelManager()
{
	ManagerCallLog::Record("delete ModelManager");
}

bool ModelManager::ApplySettings(bool bDelayedDelete)
{
	ManagerCallLog::Record("ModelManager::ApplySettings");
	return {};
}
